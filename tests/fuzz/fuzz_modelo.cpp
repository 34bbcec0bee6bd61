// libFuzzer target for the model file reader. Every input must load or fail cleanly; what
// loads must save to a file that loads back and saves to the same bytes again, and that no
// shorter part of loads.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/Modelo.h"
#include "model/ModeloArquivo.h"

namespace {

bool InstalarServicos() {
    ServicosArquivoModelo& s = ServicosArquivo();
    s.avisar = [](const std::string&) {};
    // Protected models open read-only, so that the rest of their file is reached too.
    s.pedirSenha = [](const std::string&, const std::string&) { return std::string(AcessoLeitura); };
    // The network section goes through the model's own network, as in the program.
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    static const bool instalados = InstalarServicos();
    (void)instalados;
    const std::string_view bytes(reinterpret_cast<const char*>(dados), tamanho);
    // Working models: the program's models train in a thread of their own, which only
    // slows the fuzzer down here.
    TModelo m{TModelo::SemTreinamento{}};
    if (LerModeloDeBytes(bytes, m) != ResultadoLeitura::Lido) return 0;
    const std::string salvo = GravarModeloEmBytes(m);
    TModelo relido{TModelo::SemTreinamento{}};
    if (LerModeloDeBytes(salvo, relido) != ResultadoLeitura::Lido) std::abort();
    if (GravarModeloEmBytes(relido) != salvo) std::abort();
    // A file of this version cut anywhere is refused, never read as a smaller model.
    TModelo cortado{TModelo::SemTreinamento{}};
    if (LerModeloDeBytes(std::string_view(salvo).substr(0, tamanho % salvo.size()), cortado) == ResultadoLeitura::Lido)
        std::abort();
    return 0;
}
