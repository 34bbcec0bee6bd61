// The data editor's working copy: reading typed and pasted numbers, pasting, the history,
// sorting, marks, removals and writing back into the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "ModeloBaltimore.h"
#include "editing/TabelaDados.h"
#include "model/TrechoTexto.h"
#include "platform/core/Separadores.h"
#include "platform/core/NumeroTexto.h"

namespace {
// Bit-for-bit equality of doubles.
bool MesmosBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Finds a grid column by its title and returns -1 if none matches. The variables follow the fixed
// leading columns, which is why the tests put A at column 4, B at 5 and Y at 6.
int ColunaDe(const TabelaDados& t, const std::string& nome) {
    for (int c = 0; c < t.NumColunas(); ++c)
        if (t.Titulo(c) == nome) return c;
    return -1;
}

// A small model: A (2 decimals), B (0 decimals) and the dependent Y, five rows.
std::unique_ptr<TModelo> ModeloCinco() {
    // A small model built without training. A shows 2 decimals. B has decimaisProprios on with the
    // default number of places and shows no decimals. Row i holds i*1.5, i*10 and i*100, so row
    // 2's A is 4.5.
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    for (const char* n : {"A", "B", "Y"}) {
        Variavel v;
        v.nome = n;
        m->variaveis.push_back(v);
    }
    m->variaveis[0].decimaisProprios = true;
    m->variaveis[0].casasDecimais = 2;
    m->variaveis[1].decimaisProprios = true;
    m->variaveis.back().dependente = "S";
    for (int i = 1; i <= 5; ++i) {
        Dado d(3, 0.0);
        d.valores = {i * 1.5, i * 10.0, i * 100.0};
        d.endereco = "Rua " + std::to_string(i);
        m->dados.push_back(d);
    }
    return m;
}
}  // namespace

// With "," as the decimal mark and "." for thousands, each thousands group must have exactly three
// digits and follow digits ("12.5", "1.23" and ".234" fail). Reversed separators fail. Surrounding
// spaces are trimmed, but an inner space is refused. An overflowing exponent gives no value.
TEST(LeituraCelula, SeparadoresEAgrupamento) {
    struct Caso {
        const char* texto;
        const char* dec;
        const char* mil;
        bool lido;
        double valor;
    } casos[] = {
        {"1.234,5", ",", ".", true, 1234.5},    {"1.234.567", ",", ".", true, 1234567},
        {"1234,5", ",", ".", true, 1234.5},     {" -0,25 ", ",", ".", true, -0.25},
        {",5", ",", ".", true, 0.5},            {"1,5E+03", ",", ".", true, 1500},
        {"12.5", ",", ".", false, 0},           {"1.23", ",", ".", false, 0},
        {"12.3456", ",", ".", false, 0},        {".234", ",", ".", false, 0},
        {"1.234,5", ".", ",", false, 0},        {"12,5", ".", ",", false, 0},
        {"1,234.5", ".", ",", true, 1234.5},    {"abc", ",", ".", false, 0},
        {"", ",", ".", false, 0},               {"-", ",", ".", false, 0},
        {"1e999", ",", ".", false, 0},          {"7 8", ",", ".", false, 0},
    };
    for (const Caso& c : casos) {
        const auto v = LerNumeroCelula(c.texto, c.dec, c.mil);
        EXPECT_EQ(v.has_value(), c.lido) << c.texto << " dec " << c.dec;
        // The value is compared only when a number was both expected and read, so a wrong
        // has_value is reported once and not again here.
        if (v && c.lido) {
            EXPECT_DOUBLE_EQ(*v, c.valor) << c.texto;
        }
    }
}

TEST(BlocoColado, LinhasCamposEFimDoTexto) {
    // A final line feed ends the last line and adds no empty line.
    BlocoTexto b = DividirBloco("1\t2\r\n3\t4\r\n");
    ASSERT_EQ(b.linhas.size(), 2u);
    EXPECT_EQ(b.linhas[1][1], "4");
    EXPECT_FALSE(b.ultimoCampoVazioIgnorado);
    // A last line of tabs only is no line of the block.
    b = DividirBloco("1\t2\n\t\r");
    EXPECT_EQ(b.linhas.size(), 1u);
    // An empty final field with no line feed after it is not written.
    b = DividirBloco("1\t2\n3\t");
    ASSERT_EQ(b.linhas.size(), 2u);
    EXPECT_TRUE(b.ultimoCampoVazioIgnorado);
}

TEST(TabelaDados, CarregarEAplicarSemMudancaGuardaOsValoresExatos) {
    auto m = ModeloBaltimore();
    const int lotsz = m->IndiceVariavelPorNome("LOTSZ");
    // LOTSZ is shown with one decimal, so datum 2's 279.51 appears as "279,5".
    m->variaveis[static_cast<size_t>(lotsz)].casasDecimais = 1;
    TabelaDados t;
    t.Carregar(*m);
    const int col = ColunaDe(t, "LOTSZ");
    EXPECT_EQ(t.Texto(1, col), "279,5");  // shown with one decimal
    // An edit elsewhere makes the close write every row back.
    ASSERT_TRUE(t.EditarCelula(0, ColunaDe(t, "AGE"), "149"));
    // A copy taken before writing back, so every value except the edited cell can be compared bit
    // for bit.
    const auto antes = m->dados;
    t.Aplicar(*m);
    EXPECT_TRUE(m->editado);
    EXPECT_TRUE(m->modificado);
    // The rounded "279,5" shown in the grid is not what gets stored: the exact 279.51 survives the
    // write back.
    EXPECT_EQ(m->dados[1].valores[static_cast<size_t>(lotsz)], 279.51);
    for (size_t i = 0; i < antes.size(); ++i)
        for (size_t j = 0; j < antes[i].valores.size(); ++j)
            if (!(i == 0 && static_cast<int>(j) == m->IndiceVariavelPorNome("AGE"))) {
                ASSERT_TRUE(MesmosBits(m->dados[i].valores[j], antes[i].valores[j])) << i << "," << j;
            }
    EXPECT_EQ(m->dados[0].valores[static_cast<size_t>(m->IndiceVariavelPorNome("AGE"))], 149.0);
}

TEST(TabelaDados, AmostraVaziaViraUmaLinhaDeZeros) {
    auto m = ModeloCinco();
    m->dados.clear();
    TabelaDados t;
    t.Carregar(*m);
    // An empty sample is loaded as one row of zeros, numbered 1, with A shown as "0,00".
    ASSERT_EQ(t.NumLinhas(), 1);
    EXPECT_EQ(t.Texto(0, 1), "1");
    EXPECT_EQ(t.Texto(0, 4), "0,00");
    t.AdicionarLinha();  // any change: the rows are written
    t.Aplicar(*m);
    ASSERT_EQ(m->NumDados(), 2);
    // After the added row, both rows are written back, and the first holds three zeros.
    EXPECT_EQ(m->dados[0].valores, std::vector<double>(3, 0.0));
}

TEST(TabelaDados, DigitarValorETexto) {
    auto m = ModeloCinco();
    TabelaDados t;
    t.Carregar(*m);
    EXPECT_TRUE(t.EditarCelula(0, 4, "12,5"));
    // The typed value is shown with A's two decimals.
    EXPECT_EQ(t.Texto(0, 4), "12,50");
    EXPECT_EQ(t.Valor(0, 4), 12.5);
    // A text that is not a number is refused and adds no command, so the history still holds one.
    EXPECT_FALSE(t.EditarCelula(0, 4, "doze"));
    EXPECT_EQ(t.NumComandos(), 1);
    // Column 3 takes free text.
    EXPECT_TRUE(t.EditarCelula(0, 3, "esquina"));
    EXPECT_EQ(t.Texto(0, 3), "esquina");
}

TEST(TabelaDados, ColagemComoPlanilhasEscrevem) {
    // CRLF line ends, a trailing CRLF and a thousands separator: the same values whether the
    // model uses the desktop's separators or its own "." and ",".
    const std::string texto = "1.234,5\t7\r\n2,25\t8\r\n";
    for (bool personalizados : {false, true}) {
        auto m = ModeloCinco();
        if (personalizados) {
            m->formatadores.SetSeparadoresPersonalizados(true);
            m->formatadores.SetSeparadorDecimal(".");
            m->formatadores.SetSeparadorMilhar(",");
        }
        TabelaDados t;
        t.Carregar(*m);
        std::string erro;
        // The paste starts at row 1, column 4, and covers a 2 by 2 block.
        ASSERT_TRUE(t.Colar(1, 4, texto, erro)) << erro;
        EXPECT_EQ(t.Valor(1, 4), 1234.5) << personalizados;
        EXPECT_EQ(t.Valor(1, 5), 7.0);
        EXPECT_EQ(t.Valor(2, 4), 2.25);
        EXPECT_EQ(t.Valor(2, 5), 8.0);
        // Row 3's A keeps its original 4 * 1.5 = 6.
        EXPECT_EQ(t.Valor(3, 4), 6.0);  // untouched
        // The whole paste is a single history command.
        EXPECT_EQ(t.NumComandos(), 1);  // one undo step
    }
}

// CR, LF and CR LF each end a line: "10\r20\r30\r" fills three rows, not one cell.
TEST(TabelaDados, ColagemComOsTresFinsDeLinha) {
    // Each text fills exactly three rows, whether or not it ends with a line end.
    for (const char* texto : {"10\r20\r30\r", "10\n20\n30\n", "10\r\n20\r\n30\r\n", "10\r20\n30"}) {
        auto m = ModeloBaltimore();
        TabelaDados t;
        t.Carregar(*m);
        const int nroom = ColunaDe(t, "NROOM");
        const double quarta = t.Valor(3, nroom);
        std::string erro;
        ASSERT_TRUE(t.Colar(0, nroom, texto, erro)) << erro;
        EXPECT_EQ(t.Valor(0, nroom), 10.0) << texto;
        EXPECT_EQ(t.Valor(1, nroom), 20.0) << texto;
        EXPECT_EQ(t.Valor(2, nroom), 30.0) << texto;
        // Row 3 keeps its earlier value, and the grid still has 211 rows.
        EXPECT_EQ(t.Valor(3, nroom), quarta) << texto;
        EXPECT_EQ(t.NumLinhas(), 211);
    }
    // Fields of lines that end in CR alone keep their tabs; a last line of tabs only is no line.
    const BlocoTexto b = DividirBloco("1\t2\r3\t4\r\t");
    // Lines ended by CR alone still split on tabs. The tab-only tail "\t" is dropped.
    ASSERT_EQ(b.linhas.size(), 2u);
    EXPECT_EQ(b.linhas[1], (std::vector<std::string>{"3", "4"}));
}

// A text longer than any number is refused at once, and a refusal quotes only its beginning.
TEST(TabelaDados, TextoLongoNaoENumeroEAMensagemCitaSoOComeco) {
    const std::string zeros(MaxCaracteresNumero, '0');
    // A text of exactly MaxCaracteresNumero characters (leading zeros then 7) is still read, while
    // one character more gives no value, so the limit is inclusive.
    EXPECT_EQ(LerNumeroCelula(zeros.substr(1) + "7", ",", "."), std::optional<double>(7.0));
    EXPECT_EQ(LerNumeroCelula(zeros + "7", ",", "."), std::nullopt);
    auto m = ModeloCinco();
    TabelaDados t;
    t.Carregar(*m);
    std::string erro;
    // A 1 MiB run of '9' is refused. The message quotes only 60 characters followed by "...",
    // stays under 200 characters, and no command is recorded.
    const std::string enorme(1 << 20, '9');
    EXPECT_FALSE(t.Colar(0, 4, enorme, erro));
    EXPECT_LT(erro.size(), 200u);
    EXPECT_NE(erro.find("\"" + std::string(60, '9') + "...\" do dado 1, coluna \"A\", não é um número"), std::string::npos)
        << erro.substr(0, 200);
    EXPECT_EQ(t.NumComandos(), 0);
}

// A paste told to stop while its block is read leaves the grid as it was.
TEST(TabelaDados, ColagemInterrompidaNaoMudaNada) {
    auto m = ModeloCinco();
    TabelaDados t;
    t.Carregar(*m);
    std::string bloco;
    // 20000 lines, one number each. The callback receives the lines read so far and the total of
    // 20000.
    for (int i = 0; i < 20000; ++i) bloco += std::to_string(i) + "\n";
    std::string erro = "antes";
    std::vector<long long> ouvidas;
    // The callback returns false on its third call. That stops the paste, clears erro from "antes"
    // to empty, and leaves 5 rows, A = 1.5 and an empty history.
    EXPECT_FALSE(t.Colar(0, 4, bloco, erro, [&](long long lidas, long long total) {
        EXPECT_EQ(total, 20000);
        ouvidas.push_back(lidas);
        return ouvidas.size() < 3;
    }));
    EXPECT_EQ(erro, "");
    EXPECT_EQ(ouvidas.size(), 3u);
    EXPECT_EQ(t.NumLinhas(), 5);
    EXPECT_EQ(t.NumComandos(), 0);
    EXPECT_EQ(t.Valor(0, 4), 1.5);
    // With a callback that always returns true, pasting from row 0 grows the grid to 20000 rows.
    ASSERT_TRUE(t.Colar(0, 4, bloco, erro, [](long long, long long) { return true; }));
    EXPECT_EQ(t.NumLinhas(), 20000);
}

TEST(TabelaDados, ColagemRecusadaDizPorqueENadaMuda) {
    struct Caso {
        int coluna;
        const char* texto;
        const char* trecho;
    } casos[] = {
        {4, "1\t2\n3\n", "não forma um bloco retangular: a linha 2 tem 1 campos"},
        {5, "1\t2\t3\n", "passa da última coluna"},
        {4, "1\t2\n3\tx\n", "\"x\" do dado 4, coluna \"B\", não é um número"},
        {4, "1\n2\n3\n\n", "\"\" do dado 6, coluna \"A\""},  // would be a new row
    };
    for (const Caso& c : casos) {
        auto m = ModeloCinco();
        TabelaDados t;
        t.Carregar(*m);
        std::string erro;
        // On each refusal the grid keeps 5 rows, no command is recorded, and row 2's A stays 4.5.
        EXPECT_FALSE(t.Colar(2, c.coluna, c.texto, erro)) << c.texto;
        EXPECT_NE(erro.find(c.trecho), std::string::npos) << erro;
        EXPECT_EQ(t.NumLinhas(), 5);
        EXPECT_EQ(t.NumComandos(), 0);
        EXPECT_EQ(t.Valor(2, 4), 4.5);
    }
}

TEST(TabelaDados, ColagemQueCresceAGradeEDesfeitaDeUmaVez) {
    auto m = ModeloCinco();
    TabelaDados t;
    t.Carregar(*m);
    std::string erro;
    // Three rows by two columns starting at row 3: rows 3 and 4 are overwritten, and row 5 is
    // added as datum 6 with Y = 0.
    ASSERT_TRUE(t.Colar(3, 4, "1\t2\r\n3\t4\r\n5\t6\r\n", erro)) << erro;
    ASSERT_EQ(t.NumLinhas(), 6);
    EXPECT_EQ(t.Numero(5), 6);
    EXPECT_EQ(t.Valor(5, 5), 6.0);
    EXPECT_EQ(t.Valor(5, 6), 0.0);
    EXPECT_TRUE(t.DadosAlterados());
    // Undo returns the paste's top-left cell (3, 4). It removes the added row and restores row 3's
    // A to 4 * 1.5 = 6.
    EXPECT_EQ(t.Desfazer(), std::make_pair(3, 4));
    EXPECT_EQ(t.NumLinhas(), 5);
    EXPECT_EQ(t.Valor(3, 4), 6.0);
    t.Refazer();
    EXPECT_EQ(t.NumLinhas(), 6);
    // Redo brings back the added row and row 4's B of 4.
    EXPECT_EQ(t.Valor(4, 5), 4.0);
}

TEST(TabelaDados, HistoricoDesfazRefazEDescartaACauda) {
    auto m = ModeloCinco();
    TabelaDados t;
    t.Carregar(*m);
    EXPECT_FALSE(t.PodeDesfazer());
    t.EditarCelula(0, 4, "1");
    t.EditarCelula(1, 4, "2");
    t.EditarCelula(2, 4, "3");
    // After three edits, two undos leave only the first edit. Row 1's A is back to 2 * 1.5 = 3.
    t.Desfazer();
    t.Desfazer();
    EXPECT_TRUE(t.PodeRefazer());
    EXPECT_EQ(t.Valor(1, 4), 3.0);
    // A new edit discards the redo tail: the history now holds the first edit and this one.
    t.EditarCelula(4, 4, "9");
    EXPECT_FALSE(t.PodeRefazer());
    EXPECT_EQ(t.NumComandos(), 2);
    t.Desfazer();
    t.Desfazer();
    EXPECT_FALSE(t.PodeDesfazer());
    // Undoing both restores the loaded 1.5.
    EXPECT_EQ(t.Valor(0, 4), 1.5);
}

TEST(TabelaDados, DesfazerDepoisDeOrdenarAchaALinhaPeloDado) {
    auto m = ModeloCinco();
    TabelaDados t;
    t.Carregar(*m);
    t.EditarCelula(0, 4, "100");  // datum 1
    // At 100, datum 1 sorts after the others (3 to 7.5) and ends up on the last row.
    t.OrdenarPorCabecalho(4);     // ascending by A: datum 1 now last
    EXPECT_EQ(t.Numero(4), 1);
    // The undo reaches datum 1 where the sort put it.
    EXPECT_EQ(t.Desfazer(), std::make_pair(4, 4));
    EXPECT_EQ(t.Valor(4, 4), 1.5);
    EXPECT_EQ(t.Valor(0, 4), 3.0);
}

TEST(TabelaDados, OrdenacaoEstavelPorNumeroTextoEValor) {
    auto m = ModeloCinco();
    // Seven copies of datum 1 give 12 rows, eight of them with A = 1.5.
    for (int i = 0; i < 7; ++i) m->dados.push_back(m->dados[0]);  // 12 rows, ties in A
    TabelaDados t;
    t.Carregar(*m);
    // The "Dado" column starts ascending, so clicking its header reverses it. Numbers are compared
    // as numbers, so 10 comes before 9.
    t.OrdenarPorCabecalho(1);  // "Dado" is sorted ascending at start: this reverses it
    EXPECT_FALSE(t.OrdemAscendente());
    EXPECT_EQ(t.Numero(0), 12);
    EXPECT_EQ(t.Numero(2), 10);
    EXPECT_EQ(t.Numero(3), 9);  // as numbers: 10 before 9 when descending
    // The stable ascending sort by A keeps the eight 1.5 ties in their descending order: 12 first
    // and datum 1 at row 7. Datum 2 (A = 3) follows at row 8.
    t.Ordenar(4, true);
    // Ties keep their previous (descending) order.
    EXPECT_EQ(t.Numero(0), 12);
    EXPECT_EQ(t.Numero(7), 1);
    EXPECT_EQ(t.Numero(8), 2);
    // Sorting by address puts "Rua 5" last. The copies share "Rua 1".
    t.Ordenar(2, true);  // texts: "Rua 1" … "Rua 5"
    EXPECT_EQ(t.Texto(11, 2), "Rua 5");
}

TEST(TabelaDados, TituloTerminadoEmSinalNaoEMarcaDeOrdem) {
    auto m = ModeloCinco();
    m->variaveis[0].nome = "AREA+";
    m->variaveis[1].nome = "A-B-";
    TabelaDados t;
    t.Carregar(*m);
    // A trailing "+" or "-" in a title is kept as part of the name. The sorted column is still the
    // initial column 1.
    EXPECT_EQ(t.Titulo(4), "AREA+");
    EXPECT_EQ(t.Titulo(5), "A-B-");
    EXPECT_EQ(t.ColunaOrdenada(), 1);
}

TEST(TabelaDados, RemocoesRenumeramEMantemCadaDadoComSuaLinha) {
    auto m = ModeloBaltimore();
    TabelaDados t;
    t.Carregar(*m);
    // Row 4's address is changed, then datum 2 is removed. The removal clears the history, and the
    // rows after it are numbered down by one.
    t.EditarCelula(4, 2, "editado");
    t.RemoverLinha(1);  // datum 2
    EXPECT_FALSE(t.PodeDesfazer());  // a removal closes the history
    EXPECT_EQ(t.Numero(1), 2);
    EXPECT_EQ(t.Texto(1, 2), "Venda 3");
    t.Aplicar(*m);
    ASSERT_EQ(m->NumDados(), 210);
    for (int i = 0; i < 210; ++i) {
        // Maps a kept position back to its original datum: position 0 is datum 1, and later
        // positions skip datum 2.
        const int estacao = i < 1 ? i + 1 : i + 2;
        if (estacao == 5) continue;
        EXPECT_EQ(m->dados[static_cast<size_t>(i)].endereco, "Venda " + std::to_string(estacao));
    }
    // The edited address travels with datum 5, now at index 3.
    EXPECT_EQ(m->dados[3].endereco, "editado");
}

TEST(TabelaDados, MarcasERemocaoDosDesconsiderados) {
    auto m = ModeloCinco();
    TabelaDados t;
    t.Carregar(*m);
    t.AdicionarLinha();
    t.AdicionarLinha();  // rows 6 and 7
    // Column 0 shows "*" for a marked row. Marking is a history step, so it can be undone and
    // redone.
    t.AlternarMarca(2);  // datum 3, undoable
    EXPECT_EQ(t.Texto(2, 0), "*");
    t.Desfazer();
    EXPECT_EQ(t.Texto(2, 0), "");
    t.Refazer();
    t.AlternarMarca(6);  // the added datum 7
    t.Ordenar(4, false);
    // Sorting first does not change which rows go: datum 3 and the added datum 7 are removed, and
    // the 5 remaining rows are renumbered 1 to 5.
    EXPECT_EQ(t.RemoverDesconsiderados(), 2);
    ASSERT_EQ(t.NumLinhas(), 5);
    std::vector<int> numeros;
    for (int r = 0; r < t.NumLinhas(); ++r) numeros.push_back(t.Numero(r));
    std::sort(numeros.begin(), numeros.end());
    EXPECT_EQ(numeros, (std::vector<int>{1, 2, 3, 4, 5}));
    // Inverting marks every remaining row, which counts as a change to the marks.
    t.InverterMarcas();
    EXPECT_TRUE(t.MarcasAlteradas());
    EXPECT_EQ(t.Texto(0, 0), "*");
}

TEST(TabelaDados, CopiarRetangulo) {
    auto m = ModeloCinco();
    TabelaDados t;
    t.Carregar(*m);
    // Rows 0 and 1 by columns 4 to 6, both ends included. Fields are joined by tabs and rows by
    // "\n", with no final line end, using the texts as shown.
    const std::string texto = t.Copiar(0, 4, 1, 6);
    EXPECT_EQ(texto, "1,50\t10\t100,00\n3,00\t20\t200,00");
    EXPECT_EQ(std::count(texto.begin(), texto.end(), '\t'), 4);
}

TEST(TabelaDados, SoEnderecoEObservacaoNaoPedemNovoCalculo) {
    auto m = ModeloCinco();
    m->calculado = true;
    TabelaDados t;
    t.Carregar(*m);
    t.EditarCelula(0, 2, "Av. Brasil");
    t.EditarCelula(0, 4, "2");
    // A value edit on a computed model counts as more than text.
    EXPECT_FALSE(t.SoTextoAlterado());
    t.Desfazer();
    // Once that edit is undone, only the address remains changed.
    EXPECT_TRUE(t.SoTextoAlterado());
    t.Aplicar(*m);
    // Writing back an address-only change leaves editado off but sets modificado.
    EXPECT_FALSE(m->editado);
    EXPECT_TRUE(m->modificado);  // the address edit is a change to save
    EXPECT_EQ(m->dados[0].endereco, "Av. Brasil");
}

TEST(TabelaDados, HistoricoDeUmaColagemGrandeCustaPoucoPorCelula) {
    auto m = ModeloCinco();
    TabelaDados t;
    t.Carregar(*m);
    std::string bloco;
    for (int i = 0; i < 2000; ++i) bloco += "1,5\t2\t3\n";
    std::string erro;
    ASSERT_TRUE(t.Colar(0, 4, bloco, erro));
    // A paste of 2000 rows by 3 cells must keep the history within 100 bytes per cell.
    EXPECT_LE(t.BytesHistorico(), 100u * 2000u * 3u);
}

// Random edits, pastes, sorts, undos, redos and removals against a plain vector of rows.
TEST(TabelaDados, HistoricoAleatorioContraReferencia) {
    // The reference model. valores is indexed by identity: load order, with added rows appended.
    // exibicao is the display order. numeracao is the order that gives each row's Numero. passos
    // holds full before and after snapshots. atual is the last applied step, or -1 if none.
    struct Ref {
        std::vector<std::vector<double>> valores;  // by identity
        std::vector<int> exibicao, numeracao;
        struct Passo {
            std::vector<std::vector<double>> antes, depois;
            std::vector<int> adicionados;
        };
        std::vector<Passo> passos;
        int atual = -1;
    };
    for (unsigned semente = 1; semente <= 6; ++semente) {
        std::mt19937 gerador(semente);
        auto sorteio = [&](int n) { return static_cast<int>(gerador() % static_cast<unsigned>(n)); };
        auto m = ModeloCinco();
        // Twenty rows, with A shifted by a random multiple of 1/7 so that sorts have varied keys.
        for (int i = 0; i < 15; ++i) m->dados.push_back(m->dados[static_cast<size_t>(i % 5)]);
        for (auto& d : m->dados) d.valores[0] += sorteio(1000) / 7.0;
        TabelaDados t;
        t.Carregar(*m);
        Ref ref;
        for (const Dado& d : m->dados) ref.valores.push_back(d.valores);
        for (int i = 0; i < 20; ++i) ref.exibicao.push_back(i), ref.numeracao.push_back(i);
        // The values a full undo must return to. It is reset at each removal, since a removal
        // clears the history.
        auto base = ref.valores;
        // Like the table's history, recording a step first drops any redo tail (steps after
        // atual).
        auto registrar = [&](std::vector<std::vector<double>> antes, std::vector<int> adicionados) {
            ref.passos.resize(static_cast<size_t>(ref.atual + 1));
            ref.passos.push_back({std::move(antes), ref.valores, std::move(adicionados)});
            ++ref.atual;
        };
        auto tirar = [](std::vector<int>& v, const std::vector<int>& ids) {
            std::erase_if(v, [&](int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); });
        };
        for (int passo = 0; passo < 300; ++passo) {
            // Actions: 0-2 edit, 3 paste, 4 sort, 5-6 undo, 7-8 redo, 9 removal when more than 3
            // rows remain.
            const int acao = sorteio(10);
            const int linhas = static_cast<int>(ref.exibicao.size());
            if (acao <= 2) {  // typed value
                const int r = sorteio(linhas), j = sorteio(3);
                const double v = sorteio(100000) / 8.0;
                auto antes = ref.valores;
                // v is a multiple of 1/8, so it has at most three decimals (12345/8 = 1543.125).
                // The text, with its '.' swapped for the table's ',', therefore reads back to the
                // same double.
                std::string digitado = TextoFixo(v, 6);
                digitado.replace(digitado.find('.'), 1, ",");
                ASSERT_TRUE(t.EditarCelula(r, 4 + j, digitado));
                ref.valores[static_cast<size_t>(ref.exibicao[static_cast<size_t>(r)])][static_cast<size_t>(j)] = v;
                registrar(std::move(antes), {});
            } else if (acao == 3) {  // paste, possibly past the last row
                // larg is capped so the block stays within the three variable columns. alt may run
                // past the last row.
                const int r = sorteio(linhas), j = sorteio(3), alt = 1 + sorteio(4), larg = 1 + sorteio(3 - j);
                std::string texto;
                std::vector<std::vector<double>> bloco(static_cast<size_t>(alt));
                for (int a = 0; a < alt; ++a) {
                    for (int b = 0; b < larg; ++b) {
                        const int v = sorteio(5000);
                        bloco[static_cast<size_t>(a)].push_back(v);
                        texto += (b ? "\t" : "") + std::to_string(v);
                    }
                    texto += "\r\n";
                }
                std::string erro;
                ASSERT_TRUE(t.Colar(r, 4 + j, texto, erro)) << erro;
                auto antes = ref.valores;
                std::vector<int> adicionados;
                for (int a = 0; a < alt; ++a) {
                    // A row past the end gets a new identity filled with zeros. The same zero row
                    // is added to antes so that undo resets it.
                    if (r + a >= static_cast<int>(ref.exibicao.size())) {
                        const int id = static_cast<int>(ref.valores.size());
                        ref.valores.push_back(std::vector<double>(3, 0.0));
                        antes.push_back(std::vector<double>(3, 0.0));
                        ref.exibicao.push_back(id);
                        ref.numeracao.push_back(id);
                        adicionados.push_back(id);
                    }
                    for (int b = 0; b < larg; ++b)
                        ref.valores[static_cast<size_t>(ref.exibicao[static_cast<size_t>(r + a)])][static_cast<size_t>(j + b)] =
                            bloco[static_cast<size_t>(a)][static_cast<size_t>(b)];
                }
                // Added identities are recorded so that undo drops them from display and
                // numbering, and redo appends them again.
                registrar(std::move(antes), std::move(adicionados));
            } else if (acao == 4) {  // sort
                const int j = sorteio(3);
                const bool asc = sorteio(2) == 0;
                t.Ordenar(4 + j, asc);
                // Mirrors the table's stable sort. A sort is not recorded as a step.
                std::stable_sort(ref.exibicao.begin(), ref.exibicao.end(), [&](int a, int b) {
                    const double x = ref.valores[static_cast<size_t>(a)][static_cast<size_t>(j)];
                    const double y = ref.valores[static_cast<size_t>(b)][static_cast<size_t>(j)];
                    return asc ? x < y : y < x;
                });
            } else if (acao <= 6) {  // undo
                t.Desfazer();
                // The reference steps back only when it has a step, matching an undo on an empty
                // history that changes nothing.
                if (ref.atual >= 0) {
                    auto& p = ref.passos[static_cast<size_t>(ref.atual--)];
                    for (size_t i = 0; i < p.antes.size(); ++i) ref.valores[i] = p.antes[i];
                    tirar(ref.exibicao, p.adicionados);
                    tirar(ref.numeracao, p.adicionados);
                }
            } else if (acao <= 8) {  // redo
                t.Refazer();
                if (ref.atual + 1 < static_cast<int>(ref.passos.size())) {
                    auto& p = ref.passos[static_cast<size_t>(++ref.atual)];
                    for (int id : p.adicionados) ref.exibicao.push_back(id), ref.numeracao.push_back(id);
                    // Redo appends the added identities first, then restores the after-values.
                    for (size_t i = 0; i < p.depois.size(); ++i) ref.valores[i] = p.depois[i];
                }
            } else if (linhas > 3) {  // removal
                const int r = sorteio(linhas);
                const int id = ref.exibicao[static_cast<size_t>(r)];
                t.RemoverLinha(r);
                tirar(ref.exibicao, {id});
                tirar(ref.numeracao, {id});
                // A removal clears the table's history, so the reference drops its steps and takes
                // a new base.
                ref.passos.clear();
                ref.atual = -1;
                base = ref.valores;
            }
            ASSERT_EQ(t.NumLinhas(), static_cast<int>(ref.exibicao.size())) << semente << " passo " << passo;
            for (int r = 0; r < t.NumLinhas(); ++r) {
                const int id = ref.exibicao[static_cast<size_t>(r)];
                // Each row is checked by its identity's values, and its Numero must be its
                // position in numeracao plus 1.
                ASSERT_EQ(t.DadoDaLinha(r).valores, ref.valores[static_cast<size_t>(id)]) << semente << " passo " << passo;
                const auto n = std::find(ref.numeracao.begin(), ref.numeracao.end(), id) - ref.numeracao.begin();
                ASSERT_EQ(t.Numero(r), n + 1);
            }
        }
        while (t.PodeDesfazer()) t.Desfazer();
        // After undoing everything in the table, the reference removes the added rows of every
        // step still held.
        for (; ref.atual >= 0; --ref.atual) {
            tirar(ref.exibicao, ref.passos[static_cast<size_t>(ref.atual)].adicionados);
            tirar(ref.numeracao, ref.passos[static_cast<size_t>(ref.atual)].adicionados);
        }
        ASSERT_EQ(t.NumLinhas(), static_cast<int>(ref.exibicao.size()));
        // Back to the values as they stood after the last removal, bit for bit.
        for (int r = 0; r < t.NumLinhas(); ++r) {
            const auto& v = t.DadoDaLinha(r).valores;
            const auto& b = base[static_cast<size_t>(ref.exibicao[static_cast<size_t>(r)])];
            for (size_t j = 0; j < v.size(); ++j) ASSERT_TRUE(MesmosBits(v[j], b[j]));
        }
    }
}
