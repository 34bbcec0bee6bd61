// libFuzzer target for the variable library's reader: any file must load (possibly empty)
// or be marked unreadable, quickly and without deep recursion; what loads must save and load
// back to the same entries.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "editing/VariaveisProntas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    static const std::string caminho = "/tmp/kv-fuzz-variaveis-" + std::to_string(::getpid()) + ".kvv";
    static const std::string copia = caminho + ".copia";
    {
        std::ofstream s(caminho, std::ios::binary | std::ios::trunc);
        s.write(reinterpret_cast<const char*>(dados), static_cast<std::streamsize>(tamanho));
    }
    TVariaveisProntas p(TVariaveisProntas::Caminho{caminho});
    int total = 0;
    for (int tipo = 0; tipo <= 10; ++tipo) total += p.ContarDoTipo(tipo);
    if (p.ArquivoIlegivel() && p.Quantidade() != 0) __builtin_trap();
    if (p.Quantidade() == 0) return 0;

    // Saving what was read and reading it back gives the same entries.
    std::remove(copia.c_str());
    TVariaveisProntas q(TVariaveisProntas::Caminho{copia});
    for (int i = 0; i < p.Quantidade(); ++i) q.Adicionar(new TVariavelPronta(*p.Item(i)));
    if (!q.Salvar()) __builtin_trap();
    TVariaveisProntas r(TVariaveisProntas::Caminho{copia});
    if (r.ArquivoIlegivel() || r.Quantidade() != p.Quantidade()) __builtin_trap();
    for (int i = 0; i < p.Quantidade(); ++i) {
        const TVariavelPronta& a = *p.Item(i);
        const TVariavelPronta& b = *r.Item(i);
        if (a.IdTipo != b.IdTipo || a.PersonalizarAparencia != b.PersonalizarAparencia ||
            a.CasasDecimais != b.CasasDecimais)
            __builtin_trap();
    }
    (void)total;
    return 0;
}
