// Damaged and hostile workbooks, read here and through the reader process: each opens or is
// refused with its message, quickly, and the reader process's end never takes the program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "PlanilhasHostis.h"
#include "platform/planilha/LeitorPlanilha.h"

namespace fs = std::filesystem;

namespace {
// Built once per process on first use and shared by all three tests; the folder name carries the
// process id, so concurrent runs of the suite write their cases into separate folders.
const std::vector<CasoHostil>& Casos() {
    static const std::vector<CasoHostil> casos =
        CasosHostis(fs::temp_directory_path() / ("kv-hostis-" + std::to_string(::getpid())));
    return casos;
}

// What each workbook that opens must show.
void ConferirAberta(const std::string& nome, const LeitorPlanilha& l) {
    // Only cases expected to open reach here; each branch picks a case by the start of its name,
    // and any other case that opens only needs to have opened.
    if (nome.starts_with("referência")) {
        // The damaged text between "a" and "b" must come back as this exact byte sequence, with
        // both neighbours kept, rather than failing the sheet or cutting the text.
        EXPECT_EQ(l.Celula(0, 0, 0).texto, "a\xEF\xBF\xBD" "b");
    } else if (nome.starts_with("A1 e XFD")) {
        const IntervaloPlanilha i = l.Intervalo(0);
        EXPECT_EQ(EnderecoCelula(i.primeiraLinha, i.primeiraColuna), "A1");
        EXPECT_EQ(EnderecoCelula(i.ultimaLinha, i.ultimaColuna), "XFD1048576");
        // Zero-based row 1048575 and column 16383 are the last cell of the grid, XFD1048576; the
        // cell just left of it must stay empty.
        EXPECT_EQ(l.Celula(0, 1048575, 16383).numero, 2);
        EXPECT_EQ(l.Celula(0, 1048575, 16382).tipo, TipoCelula::Vazia);
    } else if (nome.starts_with("2 000")) {
        EXPECT_EQ(l.Intervalo(0).Linhas(), 2000);
        // 8u << 20 is 8 388 608 characters: the single huge text in the last of the 2000 rows must
        // arrive whole.
        EXPECT_EQ(l.Celula(0, 1999, 0).texto.size(), 8u << 20);
    } else if (nome.starts_with("1 200")) {
        ASSERT_EQ(l.Planilhas().size(), 1200u);
        // Sheet 1199 is the last of the 1200; its row 19999 is the 20000th, and the case stores
        // the row's number in column A.
        EXPECT_EQ(l.Intervalo(1199).Linhas(), 20000);
        EXPECT_EQ(l.Celula(1199, 19999, 0).numero, 20000);
    }
}
}  // namespace

TEST(LeitorIsolado, CadaCasoHostilAbreOuERecusadoComSuaMensagem) {
    for (const CasoHostil& c : Casos()) {
        SCOPED_TRACE(c.nome);
        LimitesLeitura limites;
        limites.programa = c.programa;
        limites.segundos = c.segundos;
        limites.memoriaBytes = c.memoria;
        const auto inicio = std::chrono::steady_clock::now();
        try {
            const auto l = AbrirIsolado(c.caminho, limites);
            EXPECT_EQ(c.mensagem, "") << "abriu";
            ConferirAberta(c.nome, *l);
        } catch (const ErroPlanilha& e) {
            EXPECT_NE(c.mensagem, "") << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
        }
        // Measured over opening and checking, against SegundosPorCaso (10 s, or 30 s with the
        // address sanitizer), not against the case's own time limit.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count(), SegundosPorCaso);
        // The same workbook in this process, where the reader program plays no part.
        if (!c.programa.empty()) continue;
        try {
            ConferirAberta(c.nome, *LeitorPlanilha::Abrir(c.caminho));
            EXPECT_EQ(c.mensagem, "");
        } catch (const ErroPlanilha& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
        }
    }
}

TEST(LeitorIsolado, CancelarEncerraOLeitor) {
    const CasoHostil* parado = nullptr;
    for (const auto& c : Casos())
        if (c.nome == "leitor que não termina") parado = &c;
    ASSERT_NE(parado, nullptr);
    LimitesLeitura limites;
    limites.programa = parado->programa;
    int chamadas = 0;
    const auto inicio = std::chrono::steady_clock::now();
    try {
        // The cancel callback returns true on calls 1 and 2 and false on call 3; the test expects
        // that false to end the read as Cancelada, with no fourth call and within 2 s.
        AbrirIsolado(parado->caminho, limites, [&chamadas] { return ++chamadas < 3; });
        ADD_FAILURE() << "abriu";
    } catch (const ErroPlanilha& e) {
        EXPECT_EQ(e.motivo, ErroPlanilha::Motivo::Cancelada);
    }
    EXPECT_EQ(chamadas, 3);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count(), 2);
}

// A reader program that is missing is told, not a crash.
TEST(LeitorIsolado, SemOProgramaLeitor) {
    LimitesLeitura limites;
    limites.programa = "/nao/existe/kv-leitor-planilha";
    try {
        // Any case's file will do, since no reader program is ever started.
        AbrirIsolado(Casos().front().caminho, limites);
        ADD_FAILURE() << "abriu";
    } catch (const ErroPlanilha& e) {
        EXPECT_EQ(e.motivo, ErroPlanilha::Motivo::NaoEncontrada);
    }
}
