#pragma once
// Documents the program writes, read back as a reader sees them: LibreOffice converts them
// (all in one run, it starts slowly) and pdftotext gives the PDF's text.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
