/*
 * Walks the document once, byte by byte, keeping the group depth and a stack with one flag per
 * open group that tells whether the group holds \pict. Each control word is read whole (its
 * letters, an optional minus sign, its digits and one optional space) and looked up in the known
 * set. After the walk, the text is searched for each marker of the four report tag tables. The
 * first failure returns a message that names it.
 */
#pragma once
// A well-formedness check of the RTF the program writes: 7-bit text, balanced groups,
// only control words we know, \'hh with two hexadecimal digits, picture groups holding
// hexadecimal data only, and no template marker left behind.
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "reports/engine/EtiquetasRtf.h"

// Empty when the document is sound; otherwise the first problem found.
inline std::string VerificarRtf(const std::string& rtf) {
    static const std::set<std::string> conhecidas = {
        "rtf", "ansi", "ansicpg", "deff", "uc", "fonttbl", "f", "fswiss", "froman", "fcharset", "colortbl",
        "red", "green", "blue", "paperw", "paperh", "margt", "margb", "margl", "margr", "headery", "pard",
        "plain", "qc", "qr", "ql", "qj", "fs", "b", "i", "ul", "cf", "sb", "sa", "sl", "tx", "tab", "par",
        "line", "header", "trowd", "trgaph", "trleft", "trqc", "trbrdrl", "trbrdrt", "trbrdrr", "trbrdrb",
        "brdrs", "brdrw", "trrh", "trpaddl", "trpaddr", "trpaddfl", "trpaddfr", "clbrdrl", "clbrdrt",
        "clbrdrr", "clbrdrb", "brdrcf", "cellx", "clvertalb", "clvertalc", "clcbpat", "intbl", "cell", "row",
        "pict", "pngblip", "jpegblip", "picwgoal", "pichgoal", "picscalex", "picscaley", "u", "sub", "super",
        "nosupersub", "horzvert", "rtlch", "ltrch", "loch", "pagebb", "page", "fi", "li", "pntext", "bullet",
        "pn", "pnlvlblt", "pnindent", "pntxtb", "keepn", "keep", "trkeep", "wmetafile", "picw", "pich"};
    if (rtf.rfind("{\\rtf1", 0) != 0) return "não começa com {\\rtf1";
    int profundidade = 0;
    // Pushed on each { and popped on each }, so its last entry always belongs to the innermost
    // open group.
    std::vector<bool> emFigura;  // per open group: inside a \pict group
    // Turns on once a control word inside a picture group ends with its delimiting space; from
    // then on, until the next }, plain bytes there must be hexadecimal.
    bool dadosFigura = false;
    for (size_t i = 0; i < rtf.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(rtf[i]);
        if (c > 127) return "byte fora de ASCII na posição " + std::to_string(i);
        // Taken before this byte is handled, so \pict itself (read while the flag is still false)
        // does not start the data; a later word such as \picw100 followed by a space does.
        const bool figura = !emFigura.empty() && emFigura.back();
        if (c == '{') {
            ++profundidade;
            emFigura.push_back(false);
            continue;
        }
        if (c == '}') {
            if (--profundidade < 0) return "} sem { na posição " + std::to_string(i);
            emFigura.pop_back();
            dadosFigura = false;
            // The brace that closes the outer group ends the document; only CR and LF may follow
            // it.
            if (profundidade == 0 && rtf.find_first_not_of("\r\n", i + 1) != std::string::npos)
                return "texto depois do fim do documento";
            continue;
        }
        if (c == '\\') {
            if (i + 1 >= rtf.size()) return "barra no fim";
            const char n = rtf[i + 1];
            if (std::isalpha(static_cast<unsigned char>(n))) {
                size_t j = i + 1;
                while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
                const std::string palavra = rtf.substr(i + 1, j - i - 1);
                if (!conhecidas.count(palavra)) return "palavra de controle desconhecida \\" + palavra;
                // A numeric parameter may be negative, as in \fi-360.
                if (j < rtf.size() && rtf[j] == '-') ++j;
                while (j < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[j]))) ++j;
                if (palavra == "pict" && !emFigura.empty()) emFigura.back() = true;
                if (palavra == "u" && (j >= rtf.size() || rtf[j] != '?')) return "\\u sem '?'";
                if (j < rtf.size() && rtf[j] == ' ') {
                    if (figura) dadosFigura = true;
                    ++j;
                }
                // The loop's ++i lands on the first byte after the word, its parameter and its
                // space.
                i = j - 1;
                continue;
            }
            if (n == '\'') {
                // The quote needs two more bytes after it, so i+3 must still lie inside the text.
                if (i + 3 >= rtf.size() || !std::isxdigit(static_cast<unsigned char>(rtf[i + 2])) ||
                    !std::isxdigit(static_cast<unsigned char>(rtf[i + 3])))
                    return "\\' sem dois dígitos hexadecimais";
                i += 3;
                continue;
            }
            // Escaped braces and backslashes, the optional hyphen, non-breaking characters, the \*
            // destination mark, and a backslash before a line break.
            if (n == '\\' || n == '{' || n == '}' || n == '*' || n == '~' || n == '-' || n == '_' || n == '\n' ||
                n == '\r') {
                ++i;
                continue;
            }
            return std::string("símbolo de controle desconhecido \\") + n;
        }
        if (figura && dadosFigura && c != '\r' && c != '\n' && !std::isxdigit(c))
            return "dado de figura que não é hexadecimal";
        // Control bytes other than CR, LF and tab are refused even outside pictures.
        if (c < 32 && c != '\r' && c != '\n' && c != '\t') return "caractere de controle no texto";
    }
    if (profundidade != 0) return "grupos desbalanceados";
    // No template marker left.
    std::vector<const std::vector<rtf_tags>*> tabelas = {&TagsRelatorioAvaliacao(), &TagsRelatorioCompleto(),
                                                          &TagsRelatorioDados(), &TagsRelatorioAderencia()};
    // Checked apart from the tables; then each tag name is tried with both the $$ and ## prefixes.
    if (rtf.find("$$header") != std::string::npos) return "marcador $$header restante";
    for (const auto* tabela : tabelas)
        for (const auto& t : *tabela) {
            if (rtf.find(std::string("$$") + t.nome) != std::string::npos) return std::string("marcador $$") + t.nome;
            if (rtf.find(std::string("##") + t.nome) != std::string::npos) return std::string("marcador ##") + t.nome;
        }
    return {};
}
