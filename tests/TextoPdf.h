#pragma once
// Documents the program writes, read back as a reader sees them: LibreOffice converts them
// (all in one run, it starts slowly) and pdftotext gives the PDF's text.
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "NumeroCsv.h"

inline bool ProgramaInstalado(const char* programa) {
    return std::system(("command -v " + std::string(programa) + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string LerTexto(const std::filesystem::path& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The files (names inside pasta, separated by spaces) converted to `formato` beside them;
// false with LibreOffice's output in `log`. The C locale, so that a CSV it writes takes the
// decimal point.
inline bool ConverterComLibreOffice(const std::filesystem::path& pasta, const std::string& formato,
                                    const std::string& arquivos, std::string& log) {
    const std::string comando = "cd '" + pasta.string() +
                                "' && LC_ALL=C.UTF-8 LANG=C.UTF-8 soffice -env:UserInstallation=file://" +
                                (pasta / "perfil").string() + " --headless --convert-to " + formato + " " + arquivos +
                                " >saida.log 2>&1";
    const bool ok = std::system(comando.c_str()) == 0;
    log = LerTexto(pasta / "saida.log");
    return ok;
}

// The PDF's text, "" when pdftotext fails.
inline std::string TextoPdf(const std::filesystem::path& pdf) {
    const std::filesystem::path txt = std::filesystem::path(pdf).replace_extension(".txt");
    if (std::system(("pdftotext -enc UTF-8 '" + pdf.string() + "' '" + txt.string() + "'").c_str()) != 0) return "";
    return LerTexto(txt);
}

// Without white space, so that lines wrapped inside narrow cells compare whole.
inline std::string Compacto(const std::string& t) {
    std::string s;
    for (char c : t)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f') s += c;
    return s;
}

// A word of a PDF page with its box in points (from the page's top left).
struct PalavraPdf {
    double x0, y0, x1, y1;
    std::string texto;
    int pagina;  // from 1
};

// The PDF's words in reading order (pdftotext -bbox; `paginas` such as "-f 1 -l 1"); none
// when pdftotext fails. The boxes are read with the decimal point whatever the locale.
inline std::vector<PalavraPdf> PalavrasPdf(const std::filesystem::path& pdf, const std::string& paginas = "") {
    const std::filesystem::path html = std::filesystem::path(pdf).replace_extension(".html");
    if (std::system(("pdftotext -bbox -enc UTF-8 " + paginas + " '" + pdf.string() + "' '" + html.string() + "'")
                        .c_str()) != 0)
        return {};
    const std::string texto = LerTexto(html);
    static const std::regex palavra(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<PalavraPdf> saida;
    int pagina = 0;
    for (size_t inicio = texto.find("<page"); inicio != std::string::npos;) {
        const size_t fim = texto.find("<page", inicio + 1);
        const auto a = texto.begin() + static_cast<std::ptrdiff_t>(inicio);
        const auto b = fim == std::string::npos ? texto.end() : texto.begin() + static_cast<std::ptrdiff_t>(fim);
        ++pagina;
        for (std::sregex_iterator it(a, b, palavra), f; it != f; ++it)
            saida.push_back({NumeroCsv((*it)[1]), NumeroCsv((*it)[2]), NumeroCsv((*it)[3]), NumeroCsv((*it)[4]),
                             (*it)[5], pagina});
        inicio = fim;
    }
    return saida;
}
