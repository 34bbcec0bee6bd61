// The reader program: reads one workbook and writes its cells to standard output, for the
// program that started it (see AbrirIsolado). Run as
//   kv-leitor-planilha --ler <file> <unpacked-bytes limit> <cells-and-texts budget>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/planilha/LivroLido.h"

namespace {
bool Escrever(const std::string& s) {
    size_t feito = 0;
    while (feito < s.size()) {
        const ssize_t n = write(1, s.data() + feito, s.size() - feito);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        feito += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || std::strcmp(argv[1], "--ler") != 0) {
        const char uso[] = "uso: kv-leitor-planilha --ler <arquivo> <limite descompactado> <orçamento>\n";
        (void)!write(2, uso, sizeof uso - 1);
        return 2;
    }
    const std::uint64_t limite = std::strtoull(argv[3], nullptr, 10), orcamento = std::strtoull(argv[4], nullptr, 10);
    std::string resposta;
    try {
        resposta = planilha::SerializarLivro(planilha::LerLivro(argv[2], limite, orcamento));
    } catch (const ErroPlanilha& e) {
        resposta = planilha::SerializarErro(e);
    } catch (const std::bad_alloc&) {
        resposta = planilha::SerializarErro(
            ErroPlanilha(ErroPlanilha::Motivo::GrandeDemais, "Não há memória suficiente para ler a planilha."));
    }
    return Escrever(resposta) ? 0 : 1;
}
