// Rules over the rows, computed variables, deleting variables, dummy groups and simulations,
// on the Baltimore sample; the figures were counted from baltimore.csv by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ModeloBaltimore.h"
#include "editing/OperacoesModelo.h"

namespace {
// Collects the 1-based numbers of the rows whose considerado flag is off, in row order, so the
// results can be compared with data numbers counted in baltimore.csv (index 1 is datum 2).
std::vector<int> Desconsiderados(const TModelo& m) {
    std::vector<int> r;
    for (int i = 0; i < m.NumDados(); ++i)
        if (!m.dados[static_cast<size_t>(i)].considerado) r.push_back(i + 1);
    return r;
}
}  // namespace

// Only the test and its operands are set, so the rule runs with its default actions. The check
// shows that these defaults flag exactly ten rows as disregarded and remove none, so the sample
// keeps 211 rows.
TEST(OperarDados, PrecoEntre100E200Desconsiderado) {
    auto m = ModeloBaltimore();
    RegraOperarDados r;
    r.teste = 8;  // "A > B e A < C"
    r.a = m->IndiceVariavelPorNome("PRICE");
    r.valorB = 100;
    r.valorC = 200;
    // Pins entry 8 of TestesOperarDados to its label, so the bare number stored in r.teste keeps
    // the meaning this test relies on.
    ASSERT_EQ(std::string(TestesOperarDados[8]), "A > B e A < C");
    EXPECT_TRUE(AplicarOperarDados(*m, r));
    EXPECT_EQ(Desconsiderados(*m), (std::vector<int>{2, 3, 4, 7, 10, 44, 45, 48, 52, 58}));
    EXPECT_EQ(m->NumDados(), 211);
}

TEST(OperarDados, TestesExatosExclusaoEConversao) {
    auto m = ModeloBaltimore();
    const int age = m->IndiceVariavelPorNome("AGE");
    // A value of 1e-12 is very close to zero but not equal to it. With B = 0, the exclusion must
    // hit only the two exact zeros, so 211 - 2 = 209 rows remain.
    m->dados[0].valores[static_cast<size_t>(age)] = 1e-12;  // not 0
    RegraOperarDados r;
    r.a = age;  // "A = B" with B = 0: data 186 and 208
    r.acaoVerdadeiro = AcaoExcluir;
    EXPECT_TRUE(AplicarOperarDados(*m, r));
    EXPECT_EQ(m->NumDados(), 209);
    // Removing data 186 and 208 shifts every later row down. Index 185 now holds what was datum
    // 187, and it keeps its own address.
    EXPECT_EQ(m->dados[185].endereco, "Venda 187");

    // "A >= B e A <= C" with B > C holds nowhere; the false action converts every row.
    r.teste = 9;
    // With B = 50 and C = 10, no value can be both at least 50 and at most 10, so the test is
    // false on every row.
    r.valorB = 50;
    r.valorC = 10;
    // The false branch is switched on and set to convert. Every row fails the test, so each row's
    // AGE becomes conversaoFalso.
    r.agirFalso = true;
    r.acaoFalso = AcaoConverter;
    r.conversaoFalso = 7;
    EXPECT_TRUE(AplicarOperarDados(*m, r));
    // This also covers row 0, whose 1e-12 gave no exemption: all 209 remaining rows now hold 7.
    EXPECT_TRUE(std::all_of(m->dados.begin(), m->dados.end(), [&](const Dado& d) { return d.valores[static_cast<size_t>(age)] == 7; }));

    // Excluding on both outcomes empties the sample.
    r.acaoVerdadeiro = r.acaoFalso = AcaoExcluir;
    // Both outcomes exclude, so every row goes whatever the test gives, and the count drops from
    // 209 to 0.
    EXPECT_TRUE(AplicarOperarDados(*m, r));
    EXPECT_EQ(m->NumDados(), 0);
    // Without a variable A nothing is read or written.
    auto n = ModeloBaltimore();
    // With A = -1 the call returns false and the fresh 211 rows are left as they were.
    r.a = -1;
    EXPECT_FALSE(AplicarOperarDados(*n, r));
    EXPECT_EQ(n->NumDados(), 211);
}

// Each case gives a test number, the operands A, B and C, and the expected outcome. The test
// number is streamed on failure so the failing case can be told apart.
TEST(OperarDados, TabelaDosTestes) {
    struct Caso {
        int teste;
        double a, b, c;
        bool vale;
    } casos[] = {{0, 1, 1, 0, true},  {5, 1, 1, 0, false}, {6, 5, 1, 4, true},  {7, 4, 1, 4, true},
                 {8, 4, 4, 9, false}, {10, 1, 2, 1, false}, {13, 3, 2, 3, false}, {17, 2, 2, 3, true}};
    for (const Caso& c : casos) EXPECT_EQ(TestarOperarDados(c.teste, c.a, c.b, c.c), c.vale) << c.teste;
}

TEST(OperarVariaveis, LogDeAgeApontaOsDadosIndefinidos) {
    auto m = ModeloBaltimore();
    const int age = m->IndiceVariavelPorNome("AGE");
    // Operation 5 is applied to AGE with no second variable (-1). Data 186 and 208 have AGE 0, so
    // they are reported as undefined by their 1-based numbers and get 0.0 in the result. Row 0,
    // with AGE 148, gets log(148).
    const ResultadoOperacao r = CalcularNovaVariavel(*m, 5, age, -1, 0);
    EXPECT_EQ(r.indefinidos, (std::vector<int>{186, 208}));
    // ListaNumeros joins the last two numbers with "e".
    EXPECT_EQ(ListaNumeros(r.indefinidos), "186 e 208");
    EXPECT_DOUBLE_EQ(r.valores[0], std::log(148.0));
    EXPECT_EQ(r.valores[185], 0.0);

    // The new column goes in before the dependent: 16 variables become 17, LNAGE lands at index
    // 15, and PRICE moves to 16 keeping dependente "S". Datum 1's PRICE is 47.
    CriarVariavelCalculada(*m, "LNAGE", r.valores);
    ASSERT_EQ(m->NumVariaveis(), 17);
    EXPECT_EQ(m->variaveis[15].nome, "LNAGE");
    EXPECT_EQ(m->variaveis.back().nome, "PRICE");
    EXPECT_EQ(m->variaveis.back().dependente, "S");
    EXPECT_DOUBLE_EQ(m->dados[0].valores[15], std::log(148.0));
    EXPECT_EQ(m->dados[0].valores[16], 47.0);
}

TEST(OperarVariaveis, OperadoresEIndefinicoes) {
    struct Caso {
        int op;
        double a, b;
        bool definido;
        double valor;
    } casos[] = {{0, 2, 3, true, 5},   {1, 2, 3, true, -1},        {2, 2, 3, true, 6},   {3, 3, 2, true, 1.5},
                 {3, 3, 0, false, 0},  {4, 2, 10, true, 1024},     {4, -8, 0.5, false, 0}, {4, 10, 400, false, 0},
                 {5, 0, 0, false, 0},  {5, -1, 0, false, 0},       {6, -2.5, 0, true, 2.5}};
    for (const Caso& c : casos) {
        bool definido = true;
        const double v = CalcularOperacao(c.op, c.a, c.b, definido);
        EXPECT_EQ(definido, c.definido) << c.op << " " << c.a;
        EXPECT_EQ(v, c.valor) << c.op;
    }
}

TEST(OperarVariaveis, DependenteComoOperandoPermaneceUltima) {
    auto m = ModeloBaltimore();
    // Here the second variable is -1 and the constant is 2.0, so index 15 (PRICE) is doubled.
    // Datum 2's price of 113 becomes 226.
    const auto r = CalcularNovaVariavel(*m, 2, 15, -1, 2.0);  // PRICE * 2
    CriarVariavelCalculada(*m, "DOBRO", r.valores);
    // Using the dependent as an operand still puts the new column before it, so PRICE stays last.
    EXPECT_EQ(m->variaveis.back().nome, "PRICE");
    EXPECT_EQ(m->dados[1].valores[15], 226.0);
}

TEST(ExcluirVariaveis, DependenteSoComTodas) {
    auto m = ModeloBaltimore();
    std::vector<bool> marcadas(16, false);
    // Marking the dependent on its own is refused. The reason names PRICE, the call returns false,
    // and all 16 variables stay.
    marcadas[15] = true;  // PRICE alone
    EXPECT_NE(MotivoRecusaExclusao(*m, marcadas).find("PRICE"), std::string::npos);
    EXPECT_FALSE(ExcluirVariaveisMarcadas(*m, marcadas));
    EXPECT_EQ(m->NumVariaveis(), 16);

    marcadas.assign(16, false);
    marcadas[0] = marcadas[2] = true;  // NROOM and NBATH
    // Removing columns 0 and 2 shifts the rest left: DWELL moves to 0 and PATIO to 1. Each row's
    // values shift with them, so datum 2's first value is now its DWELL of 1.
    EXPECT_TRUE(ExcluirVariaveisMarcadas(*m, marcadas));
    ASSERT_EQ(m->NumVariaveis(), 14);
    EXPECT_EQ(m->variaveis[0].nome, "DWELL");
    EXPECT_EQ(m->variaveis[1].nome, "PATIO");
    EXPECT_EQ(m->dados[1].valores[0], 1.0);

    // Nothing marked gives false. Marking all 14, dependent included, is accepted and leaves no
    // variables.
    EXPECT_FALSE(ExcluirVariaveisMarcadas(*m, std::vector<bool>(14, false)));
    EXPECT_TRUE(ExcluirVariaveisMarcadas(*m, std::vector<bool>(14, true)));
    EXPECT_EQ(m->NumVariaveis(), 0);
}

TEST(Dicotomicas, BmentComoCodigoAlocado) {
    auto m = ModeloBaltimore();
    const int bment = m->IndiceVariavelPorNome("BMENT");
    // BMENT is set to type 5 before its codes are collected.
    m->variaveis[static_cast<size_t>(bment)].tipo = 5;
    const auto codigos = ColetarCodigos(*m, bment);
    // ColetarCodigos returns the distinct codes in ascending order, here four of them.
    ASSERT_EQ(codigos, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(TextoCodigo(3), "3");
    // TextoCodigo writes a whole code without decimals and uses a comma as the decimal mark.
    EXPECT_EQ(TextoCodigo(2.5), "2,5");
    // The spaces around " BMENT2 " are dropped, as the name check below shows. Four codes with
    // three names give dummies for codes 1, 2 and 3; the first code, 0, gets no column.
    const std::vector<std::string> nomes = {"BMENT1", " BMENT2 ", "BMENT3"};
    ASSERT_TRUE(CriarDicotomicas(*m, bment, "Porão", codigos, nomes));
    // 16 + 3 = 19 columns. The dummies take indices 15 to 17, and PRICE moves to 18.
    ASSERT_EQ(m->NumVariaveis(), 19);
    const int esperados[] = {5, 118, 59};
    for (int i = 0; i < 3; ++i) {
        const Variavel& v = m->variaveis[static_cast<size_t>(15 + i)];
        EXPECT_EQ(v.nome, "BMENT" + std::to_string(i + 1));
        EXPECT_EQ(v.tipo, 7);
        EXPECT_EQ(v.detalheTipo, "Porão");
        // Counts the rows holding 1.0 in this dummy: 5 rows have code 1, 118 have code 2 and 59
        // have code 3.
        const auto uns = std::count_if(m->dados.begin(), m->dados.end(), [&](const Dado& d) { return d.valores[static_cast<size_t>(15 + i)] == 1.0; });
        EXPECT_EQ(uns, esperados[i]) << v.nome;
    }
    EXPECT_EQ(m->variaveis.back().nome, "PRICE");
    // The source variable is switched off rather than removed, and the model is marked as edited.
    EXPECT_FALSE(m->variaveis[static_cast<size_t>(bment)].habilitada);
    EXPECT_TRUE(m->editado);
}

TEST(Dicotomicas, NomesRepetidosOuExistentesECodigoNaDependente) {
    auto m = ModeloBaltimore();
    // A name list is refused if it has duplicates, a name already used by a variable, or a blank
    // name.
    EXPECT_FALSE(NomesDicotomicasValidos(*m, {"G1", "G1"}));
    EXPECT_FALSE(NomesDicotomicasValidos(*m, {"G1", "AGE"}));
    EXPECT_FALSE(NomesDicotomicasValidos(*m, {"G1", "  "}));
    // A duplicate name list makes CriarDicotomicas return false before any column is added, so the
    // count stays at 16.
    EXPECT_FALSE(CriarDicotomicas(*m, 6, "g", {0, 1, 2}, {"X1", "X1"}));
    EXPECT_EQ(m->NumVariaveis(), 16);

    // The dependent as the code variable: it moves down as dummies go in before it, and it is
    // still the one read and switched off. Close values are one code; a disregarded row whose
    // code is unknown gets 0 everywhere.
    auto n = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    // A two-variable model in which COD, at index 1, is the dependent and the code variable.
    Variavel a, y;
    a.nome = "A";
    y.nome = "COD";
    y.dependente = "S";
    n->variaveis = {a, y};
    // Five rows with codes 1, 2, 2.000001, 3 and 9. The last row, code 9, is disregarded below.
    for (double c : {1.0, 2.0, 2.000001, 3.0, 9.0}) {
        Dado d(2, 0.0);
        d.valores = {0.0, c};
        n->dados.push_back(d);
    }
    n->dados.back().considerado = false;
    // 2.000001 is merged with 2, and the 9 of the disregarded row is not collected, leaving {1, 2,
    // 3}.
    const auto codigos = ColetarCodigos(*n, 1);
    ASSERT_EQ(codigos, (std::vector<double>{1, 2, 3}));
    // COD2 and COD3 take indices 1 and 2, pushing COD to index 3. That moved COD is the one
    // switched off.
    ASSERT_TRUE(CriarDicotomicas(*n, 1, "Grupo", codigos, {"COD2", "COD3"}));
    ASSERT_EQ(n->NumVariaveis(), 4);
    EXPECT_EQ(n->variaveis[3].nome, "COD");
    EXPECT_FALSE(n->variaveis[3].habilitada);
    EXPECT_EQ(n->dados[2].valores[1], 1.0);  // 2.000001 is code 2
    EXPECT_EQ(n->dados[3].valores[2], 1.0);
    // Code 9 is none of the collected codes, so both dummies are 0 in that row.
    EXPECT_EQ(n->dados[4].valores[1] + n->dados[4].valores[2], 0.0);
}

TEST(Simulacoes, ExcluirUmaOuTodasEImportar) {
    auto m = ModeloBaltimore();
    for (int i = 0; i < 3; ++i) {
        // Three simulations with 16 values each, every value equal to i.
        Dado s(16, static_cast<double>(i));
        s.endereco = "Sim " + std::to_string(i);
        m->IncluirSimulacao(s, true);
    }
    // With false, only simulation index 1 is removed, so "Sim 2" moves down to index 1.
    ExcluirSimulacoes(*m, false, 1);
    ASSERT_EQ(m->NumSimulacoes(), 2);
    EXPECT_EQ(m->simulacoes[1].endereco, "Sim 2");
    Dado d = m->Simulacao(1);
    d.valores.back() = 321.5;
    // The imported copy is appended as datum 212 with considerado off, and it keeps the 321.5
    // written into its last value.
    ImportarSimulacao(*m, d);
    ASSERT_EQ(m->NumDados(), 212);
    EXPECT_FALSE(m->dados.back().considerado);
    EXPECT_EQ(m->dados.back().valores.back(), 321.5);
    ImportarSimulacao(*m, Dado());  // no values: nothing
    EXPECT_EQ(m->NumDados(), 212);
    // With true, all simulations are removed whatever index is passed.
    ExcluirSimulacoes(*m, true, 0);
    EXPECT_EQ(m->NumSimulacoes(), 0);
}
