// libFuzzer target for the CSV listing import: any file must import or be refused, and what
// imports must be a model of the fifteen variables with one row per valid line.
#include <cstdint>
#include <fstream>
#include <string>

#include <unistd.h>

#include "model/Modelo.h"
#include "spatial/ImportacaoListagem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    static const std::string caminho = "/tmp/kv-fuzz-listagem-" + std::to_string(::getpid()) + ".csv";
    {
        std::ofstream s(caminho, std::ios::binary | std::ios::trunc);
        s.write(reinterpret_cast<const char*>(dados), static_cast<std::streamsize>(tamanho));
    }
    KVRegEspImport importacao;
    TModelo modelo(TModelo::SemTreinamento{});
    if (!importacao.Importar(caminho, &modelo)) {
        if (modelo.NumVariaveis() != 0) __builtin_trap();
        return 0;
    }
    if (modelo.NumVariaveis() != 15 || modelo.NumDados() != importacao.LinhasImportadas()) __builtin_trap();
    for (const Dado& d : modelo.dados)
        if (d.valores.size() != 15) __builtin_trap();
    return 0;
}
