#pragma once
// Pieces of RTF text for the reports: plain texts made safe, numbers, paragraphs,
// superscripts and subscripts of equations, page breaks and picture groups.
#include <string>
#include <string_view>

// A plain UTF-8 text as an RTF fragment that shows it literally: "\", "{" and "}" are
// escaped; "$" and "#" are written as \'24 and \'23, so that no value forms a template
// marker; a tab becomes \tab, every line break (CR LF, LF or CR) \par; other control
// characters are dropped; Windows-1252 characters become \'hh and every other character
// \uN? (two of them for a character beyond the basic plane). The result is 7-bit ASCII.
std::string EscaparRtf(std::string_view texto);

// Decimal digits, a minus sign when negative, never grouped.
std::string InteiroParaStdStringRtf(int valor);

// Fixed notation with `precisao` decimals, the system's separators (SeparadoresSistema),
// the integer part grouped by three, right-aligned with spaces to at least `largura`
// characters. A separator outside ASCII is escaped.
std::string RealParaStdStringRtf(double valor, int largura, int precisao);

// Every CR LF becomes "\par "; nothing else changes.
std::string TextoParaParagrafosRtf(const std::string& texto);

// "{\horzvert0\rtlch \ltrch\loch " + texto + "}".
std::string TextoRtf(const std::string& texto);

// Raises the exponents of an equation text ("^") into superscript runs; rewrites the
// argument and returns a copy of it. Always ends; an exponent at the very end of the text
// gets its end mark appended, and a caret written right before its exponent ("x^1,50")
// is removed alone.
std::string EquacaoParaRtf(std::string& equacao);

// "\sub " + n + " \nosupersub".
std::string SubscritoRtf(int indice);

// "\pagebb " before the paragraph, or "\page " at the point.
std::string QuebraPaginaRtf(bool antes);

// The picture group: a line feed, "{\pict\<kind>\picwgoal<w/2>\pichgoal<h/2>
// \picscalex100\picscaley100 <hex>}". Sizes in hundredths of a millimetre. Kinds: 1 and 3
// PNG, 2 JPEG, 4 Windows metafile; any other kind, or no picture data, gives "".
std::string PictRtf(const std::string& hex, int largura, int altura, int tipo);

// Two lower-case hexadecimal digits per byte, nothing between them.
std::string BytesParaHex(std::string_view bytes);

// Line ends: every CR LF to LF, and every LF to CR LF (a CR LF already there stays one).
std::string ParaQuebrasLf(std::string_view texto);
std::string ParaQuebrasCrLf(std::string_view texto);
// The second for a text converted in pieces: `texto` goes on from a piece that ended with
// `anterior` ('\0' before the first piece) and is appended to `saida`.
void AcrescentarQuebrasCrLf(std::string_view texto, char anterior, std::string& saida);
