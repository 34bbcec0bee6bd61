#pragma once
// Fixtures of the report tests.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "AmbienteQt.h"
#include "reports/engine/RelatorioRtf.h"

// A report with a table of our choosing, whose maps the test fills directly.
class RelatorioTeste : public KVRelatorioRtf {
public:
    RelatorioTeste(std::string modelo, std::vector<rtf_tags> tags) : KVRelatorioRtf(std::move(modelo), std::move(tags)) {}
    const std::string& Nome() const override { return nome; }
    using KVRelatorioRtf::grupos;
    using KVRelatorioRtf::valores;
    std::string nome = "Teste";
};

inline std::string LerArquivo(const std::filesystem::path& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void GravarArquivo(const std::filesystem::path& caminho, const std::string& conteudo) {
    std::ofstream f(caminho, std::ios::binary);
    f << conteudo;
}

// A fresh folder under the test run's temporary folder.
inline std::filesystem::path PastaNova(const std::string& nome) {
    const auto p = PastaTemporariaTeste() / nome;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// Where the program's templates are installed (beside the test executable).
inline std::string PastaTemplatesInstalados() { return std::filesystem::path(KV_EXEMPLO).parent_path().string(); }

// The texts that must come back literally wherever they are sent.
inline const std::string& TextoTraicoeiro() {
    static const std::string t = "\\ { } $$rs_nome_modelo Ação € – “” 😀 fim\r\nlinha";
    return t;
}

// The numbers standing alone in a text laid out as printed (a chart's tick labels), in order.
inline std::vector<std::string> NumerosIsolados(const std::string& texto) {
    static const std::regex numero(R"((^|\s)(-?[0-9][0-9.]*(,[0-9]+)?)(?=\s|$))");
    std::vector<std::string> numeros;
    for (auto it = std::sregex_iterator(texto.begin(), texto.end(), numero); it != std::sregex_iterator(); ++it)
        numeros.push_back((*it)[2]);
    return numeros;
}
