/*
 * Builds the RTF fragments declared in the header from UTF-8 text. ProximoCaractere walks a text
 * one code point at a time and is shared by the escaping and the character count. EscaparRtf turns
 * each code point into a literal RTF form, using ByteWindows1252, Hex2 and Unicode for anything
 * outside ASCII. RealParaStdStringRtf builds a grouped, padded number and passes it through the
 * same escaping. The equation, paragraph and line-end helpers work on bytes with find and replace,
 * and PictRtf wraps hexadecimal picture data in a \pict group.
 */
#include "reports/engine/TextoRtf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "platform/core/NumeroTexto.h"
#include "platform/core/Separadores.h"

namespace {

// Windows-1252 bytes 0x80..0x9F by the character they stand for (0 = undefined byte).
constexpr char32_t kCp1252Alto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows-1252 byte of a character, or -1.
int ByteWindows1252(char32_t c) {
    // Code points U+00A0 to U+00FF have the same value as their Windows-1252 byte, so they map to
    // themselves; only bytes 0x80 to 0x9F need the table.
    if (c >= 0xA0 && c <= 0xFF) return static_cast<int>(c);
    // A linear search over the 32 entries. A zero entry marks an undefined byte and is skipped, so
    // no character maps to it, and a C1 control code point (U+0080 to U+009F) matches nothing and
    // gives -1.
    for (int i = 0; i < 32; ++i)
        if (kCp1252Alto[i] != 0 && kCp1252Alto[i] == c) return 0x80 + i;
    return -1;
}

// Next code point of a UTF-8 text; an invalid byte reads as U+FFFD and is skipped alone.
char32_t ProximoCaractere(std::string_view t, size_t& i) {
    // The lead byte picks the sequence length and its payload bits: 110xxxxx takes one
    // continuation byte, 1110xxxx two and 11110xxx three; a stray continuation byte, or 0xF8 and
    // above, is invalid.
    const auto b = static_cast<unsigned char>(t[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
        ++i;
        return b;
    } else if ((b & 0xE0) == 0xC0) {
        extra = 1;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        c = b & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The last continuation byte, at i + extra, must lie inside the text. A sequence cut off by
    // the end reads as U+FFFD with only its lead byte consumed, so the bytes after it are read
    // again on their own.
    if (i + static_cast<size_t>(extra) >= t.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto s = static_cast<unsigned char>(t[i + static_cast<size_t>(k)]);
        // A byte that is not 10xxxxxx ends the sequence early; only the lead byte is skipped, so
        // the offending byte starts the next read.
        if ((s & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (s & 0x3F);
    }
    // The whole sequence is consumed even when its value is refused just below, so a surrogate or
    // a value past U+10FFFF becomes a single U+FFFD.
    i += static_cast<size_t>(extra) + 1;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    return c;
}

void Hex2(std::string& saida, int byte) {
    static const char* const digitos = "0123456789abcdef";
    // High nibble first, lower-case, and only the low 8 bits of byte count: 0xE9 gives "e9".
    saida += digitos[(byte >> 4) & 0xF];
    saida += digitos[byte & 0xF];
}

void Unicode(std::string& saida, char32_t c) {
    // \uN takes a signed 16-bit number; '?' is what a reader without Unicode shows.
    auto unidade = [&](unsigned v) {
        saida += "\\u";
        // The cast through int16_t turns units of 0x8000 and above negative: 0xD83D is written as
        // -10179.
        saida += std::to_string(static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint16_t>(v))));
        saida += '?';
    };
    if (c > 0xFFFF) {
        const char32_t v = c - 0x10000;
        unidade(0xD800 + (v >> 10));
        unidade(0xDC00 + (v & 0x3FF));
    } else {
        unidade(static_cast<unsigned>(c));
    }
}

// Number of characters (code points) of a UTF-8 text.
size_t Caracteres(std::string_view t) {
    size_t n = 0;
    // Counts the way ProximoCaractere reads, so each invalid byte counts as one character.
    for (size_t i = 0; i < t.size();) {
        ProximoCaractere(t, i);
        ++n;
    }
    return n;
}

void SubstituirTodos(std::string& texto, const std::string& de, const std::string& para) {
    // Every search restarts at the beginning of the text, so a replacement containing `de` would
    // never end; the calls below replace with texts that do not contain their search text.
    for (size_t p = texto.find(de); p != std::string::npos; p = texto.find(de)) texto.replace(p, de.size(), para);
}

}  // namespace

std::string EscaparRtf(std::string_view texto) {
    std::string saida;
    saida.reserve(texto.size() + texto.size() / 8);
    for (size_t i = 0; i < texto.size();) {
        const char32_t c = ProximoCaractere(texto, i);
        switch (c) {
            case '\\': saida += "\\\\"; continue;
            case '{': saida += "\\{"; continue;
            case '}': saida += "\\}"; continue;
            case '$': saida += "\\'24"; continue;
            case '#': saida += "\\'23"; continue;
            case '\t': saida += "\\tab "; continue;
            case '\r':
                // CR LF is a single break: the LF is consumed here so it does not give a second
                // \par.
                if (i < texto.size() && texto[i] == '\n') ++i;
                saida += "\\par ";
                continue;
            case '\n': saida += "\\par "; continue;
            default: break;
        }
        // Any other control character, NUL and DEL included, is dropped; tab, CR and LF were
        // handled by the switch.
        if (c < 0x20 || c == 0x7F) continue;
        if (c < 0x80) {
            saida += static_cast<char>(c);
            continue;
        }
        const int b = ByteWindows1252(c);
        if (b >= 0) {
            saida += "\\'";
            Hex2(saida, b);
        } else {
            Unicode(saida, c);
        }
    }
    return saida;
}

std::string InteiroParaStdStringRtf(int valor) { return std::to_string(valor); }

std::string RealParaStdStringRtf(double valor, int largura, int precisao) {
    // The number of decimals is clamped to 0..30.
    if (precisao < 0) precisao = 0;
    if (precisao > 30) precisao = 30;
    std::string texto;
    // NaN and infinities get plain words with no grouping; they are still padded and escaped
    // below.
    if (!std::isfinite(valor)) {
        texto = std::isnan(valor) ? "nan" : (valor < 0 ? "-inf" : "inf");
    } else {
        const std::string bruto = TextoFixo(valor, precisao);
        const SeparadoresNumericos sep = SeparadoresSistema();
        // The sign is set apart so it is not grouped; the integer part is the digits of bruto
        // before its '.', or all of them when there is none.
        size_t inicio = (bruto[0] == '-') ? 1 : 0;
        const size_t ponto = bruto.find('.');
        const std::string inteiro = bruto.substr(inicio, (ponto == std::string::npos ? bruto.size() : ponto) - inicio);
        if (inicio) texto = "-";
        for (size_t k = 0; k < inteiro.size(); ++k) {
            // A separator goes before every digit that has a multiple of three digits to its
            // right: "1234567" (size 7) gets one before k = 1 and k = 4, giving 1.234.567 when the
            // separator is '.'.
            if (k > 0 && (inteiro.size() - k) % 3 == 0) texto += sep.milhar;
            texto += inteiro[k];
        }
        // With precision 0 bruto has no '.', so no decimal separator is written.
        if (ponto != std::string::npos) texto += sep.decimal + bruto.substr(ponto + 1);
    }
    // The width counts code points, not bytes, so a separator outside ASCII counts as one
    // character: "1.234,50" with largura 10 gets two leading spaces.
    const size_t n = Caracteres(texto);
    if (largura > 0 && n < static_cast<size_t>(largura)) texto.insert(0, static_cast<size_t>(largura) - n, ' ');
    return EscaparRtf(texto);
}

std::string TextoParaParagrafosRtf(const std::string& texto) {
    std::string saida = texto;
    // The next search starts just past the inserted "\par " (5 characters).
    for (size_t p = saida.find("\r\n"); p != std::string::npos; p = saida.find("\r\n", p + 5))
        saida.replace(p, 2, "\\par ");
    return saida;
}

std::string TextoRtf(const std::string& texto) { return "{\\horzvert0\\rtlch \\ltrch\\loch " + texto + "}"; }

std::string EquacaoParaRtf(std::string& t) {
    static const std::string fimSuper = " \\nosupersub ";
    static const std::string inicioSuper = "\\super ";

    // 1. Parenthesised exponents: "^ (" up to the first ")".
    for (;;) {
        // Step 1 loops until no "^ (" with a later ")" remains; each pass breaks its own match by
        // putting "\super " between "^ " and "(".
        const size_t p = t.find("^ (");
        if (p == std::string::npos) break;
        size_t q = t.find(')', p + 3);
        if (q == std::string::npos) break;
        // The end mark goes two characters past the ")", clamped to the end of the text. It is
        // inserted before the start mark so that p + 2 still points at the right place.
        t.insert(std::min(q + 2, t.size()), fimSuper);
        t.insert(p + 2, inicioSuper);
        // q follows the ")" as the start mark pushes it right, so the search below stops at the
        // exponent's own close.
        q += inicioSuper.size();
        // A subscript inside the exponent returns to superscript after its number.
        for (size_t s = t.find(fimSuper, p + 2); s != std::string::npos && s < q; s = t.find(fimSuper, p + 2)) {
            // An end mark before the ")" belongs to a run inside the exponent; turning it into a
            // start mark keeps the rest of the exponent raised, and q moves left by the
            // 6-character difference of the two marks (13 against 7).
            t.replace(s, fimSuper.size(), inicioSuper);
            q -= fimSuper.size() - inicioSuper.size();
        }
    }
    // 2. The base e keeps no caret of its own.
    for (size_t p = t.find("e ^"); p != std::string::npos; p = t.find("e ^")) t.erase(p + 1, 2);
    // 3. Every other caret: the exponent runs to the next blank.
    for (size_t h = t.find('^'); h != std::string::npos; h = t.find('^')) {
        if (h + 1 >= t.size()) {  // a caret with nothing after it
            t.erase(h, 1);
            continue;
        }
        // With a blank after the caret the exponent starts past it: "x^2 y" and "x^ 2 y" both
        // raise "2 ".
        const bool espacado = t[h + 1] == ' ';
        const size_t inicio = h + (espacado ? 2 : 1);
        size_t s = t.find(' ', inicio);
        // The exponent includes its closing blank; with no blank it runs to the end and the end
        // mark is appended.
        const size_t fim = (s == std::string::npos) ? t.size() : s + 1;
        // The later insertion comes first so inicio stays valid; erasing the caret (and its blank)
        // last shifts both marks left together.
        t.insert(fim, fimSuper);
        t.insert(inicio, inicioSuper);
        t.erase(h, inicio - h);
    }
    // 4. Runs of spaces become one.
    for (size_t p = t.find("  "); p != std::string::npos; p = t.find("  ", p)) t.erase(p, 1);
    // 5. A run that ends and at once starts again continues.
    SubstituirTodos(t, "\\nosupersub \\super", " \\super");
    // 6. No space before a start.
    SubstituirTodos(t, " \\super", "\\super");
    return t;
}

std::string SubscritoRtf(int indice) { return "\\sub " + InteiroParaStdStringRtf(indice) + " \\nosupersub"; }

std::string QuebraPaginaRtf(bool antes) { return antes ? "\\pagebb " : "\\page "; }

std::string PictRtf(const std::string& hex, int largura, int altura, int tipo) {
    const char* palavra = nullptr;
    switch (tipo) {
        case 1:
        case 3: palavra = "pngblip"; break;
        case 2: palavra = "jpegblip"; break;
        case 4: palavra = "wmetafile8"; break;
        // The kind is checked before the data, so an unknown kind gives "" even when data is
        // given.
        default: return {};
    }
    if (hex.empty()) return {};
    std::string saida;
    saida.reserve(hex.size() + 100);
    // The group starts on its own line; nothing is inserted inside the hex data.
    saida += "\n{\\pict\\";
    saida += palavra;
    // Both goals are the given sizes halved by integer division: 1001 gives 500.
    saida += "\\picwgoal" + std::to_string(largura / 2);
    saida += "\\pichgoal" + std::to_string(altura / 2);
    saida += "\\picscalex100\\picscaley100 ";
    saida += hex;
    saida += '}';
    return saida;
}

std::string BytesParaHex(std::string_view bytes) {
    std::string saida;
    saida.reserve(bytes.size() * 2);
    // Each char is cast to unsigned char so bytes of 0x80 and above give their own two digits:
    // '\xFF' gives "ff".
    for (char c : bytes) Hex2(saida, static_cast<unsigned char>(c));
    return saida;
}

std::string ParaQuebrasLf(std::string_view texto) {
    std::string saida;
    saida.reserve(texto.size());
    for (size_t i = 0; i < texto.size(); ++i) {
        // Only a CR right before an LF is dropped; a lone CR stays.
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') continue;
        saida += texto[i];
    }
    return saida;
}

std::string ParaQuebrasCrLf(std::string_view texto) {
    std::string saida;
    saida.reserve(texto.size() + texto.size() / 16);
    // '\0' as the previous character means an LF at the very start gets its CR.
    AcrescentarQuebrasCrLf(texto, '\0', saida);
    return saida;
}

void AcrescentarQuebrasCrLf(std::string_view texto, char anterior, std::string& saida) {
    // From one line feed to the next in whole runs.
    size_t de = 0;
    // Text is copied in runs, each ending just before a bare LF, followed by a CR. Since de is set
    // to the LF itself, the LF opens the next run: "a\nb" gives "a", "\r", then "\nb", so
    // "a\r\nb".
    for (size_t i = texto.find('\n'); i != std::string_view::npos; i = texto.find('\n', i + 1)) {
        // For an LF at the very start the character before it is the end of the previous piece, so
        // a CR LF split across two pieces gets no second CR.
        const char antes = i == 0 ? anterior : texto[i - 1];
        if (antes == '\r') continue;
        saida.append(texto.data() + de, i - de);
        saida += '\r';
        de = i;
    }
    // The tail from the last bare LF, or the whole text when there is none, goes out unchanged.
    saida.append(texto.data() + de, texto.size() - de);
}
