// libFuzzer target for the workbook reader (what the reader process runs, here in-process):
// any file must open or be refused with an ErroPlanilha, and whatever opens must answer for
// its sheets, used ranges and cells.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/planilha/LeitorPlanilha.h"
#include "platform/planilha/LivroLido.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    static const std::string caminho = "/tmp/kv-fuzz-planilha-" + std::to_string(::getpid());
    {
        std::ofstream s(caminho, std::ios::binary | std::ios::trunc);
        s.write(reinterpret_cast<const char*>(dados), static_cast<std::streamsize>(tamanho));
    }
    try {
        // A small budget keeps the fuzzer on the parsing rather than on huge allocations.
        const auto leitor = LeitorPlanilha::Abrir(caminho, 64u << 20, 64u << 20);
        const auto planilhas = leitor->Planilhas();
        for (int p = 0; p < static_cast<int>(planilhas.size()) && p < 4; ++p) {
            const IntervaloPlanilha i = leitor->Intervalo(p);
            for (int l = i.primeiraLinha; !i.vazio && l <= i.ultimaLinha && l < i.primeiraLinha + 8; ++l)
                for (int c = i.primeiraColuna; c <= i.ultimaColuna && c < i.primeiraColuna + 8; ++c)
                    (void)TextoCelula(leitor->Celula(p, l, c), ",");
            (void)leitor->Mescladas(p, i);
        }
    } catch (const ErroPlanilha&) {
    }
    // The same bytes as the reader process's answer: checked, never trusted.
    try {
        (void)planilha::DesserializarResposta(std::string_view(reinterpret_cast<const char*>(dados), tamanho), 64u << 20);
    } catch (const ErroPlanilha&) {
    }
    return 0;
}
