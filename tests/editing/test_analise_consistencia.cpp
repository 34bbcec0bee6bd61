#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTableWidget>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AmbienteQt.h"
#include "editing/AnaliseConsistencia.h"
#include "editing/AnalisarDados.h"
#include "model/Modelo.h"
#include "platform/ui/ExecucaoModal.h"

namespace {
struct Coluna {
    std::string nome;
    int tipo;
    std::vector<double> valores;
    std::string grupo = "";
    bool considerada = true;
};

// A model of the given columns (the last one the dependent), every row considered.
std::unique_ptr<TModelo> Modelo(const std::vector<Coluna>& colunas) {
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    for (const Coluna& c : colunas) {
        Variavel v;
        v.nome = c.nome;
        v.tipo = c.tipo;
        v.detalheTipo = c.grupo;
        v.habilitada = c.considerada;
        v.decimaisProprios = true;  // values written without decimals
        m->variaveis.push_back(v);
    }
    m->variaveis.back().dependente = "S";
    for (size_t r = 0; r < colunas[0].valores.size(); ++r) {
        Dado d;
        for (const Coluna& c : colunas) d.valores.push_back(c.valores[r]);
        m->dados.push_back(d);
    }
    return m;
}

std::vector<double> Sequencia(int n, double inicio = 1.0) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(inicio + i);
    return v;
}

// n values: `uns` ones first, zeros after.
std::vector<double> Dummy(int n, int uns) {
    std::vector<double> v(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < uns; ++i) v[static_cast<size_t>(i)] = 1.0;
    return v;
}

const std::string Micro1 = "NBR-14653-2 Micronumerosidade - O valor 1 possui 2 dado(s). Necessita 3.";
}  // namespace

TEST(AnaliseConsistencia, MinimoPorCategoria) {
    const std::pair<int, int> casos[] = {{0, 3}, {30, 3}, {31, 4}, {40, 4}, {41, 5}, {100, 10}, {101, 10}, {50000, 10}};
    for (auto [n, minimo] : casos) EXPECT_EQ(AnaliseConsistencia::MinimoPorCategoria(n), minimo) << n;
}

TEST(AnaliseConsistencia, LinhasPorTipoDeVariavel) {
    struct Caso {
        const char* descricao;
        Coluna coluna;
        std::vector<LinhaAnalise> linhas;
        bool achado;
    };
    const int n = 25;
    const Caso casos[] = {
        {"dummy bem representada", {"D", 1, Dummy(n, 10)}, {{"D", "Dicotômica", "Dados consistentes"}}, false},
        {"dummy com o valor 1 em 2 dados", {"D", 1, Dummy(n, 2)}, {{"D", "Dicotômica", Micro1}}, true},
        {"dummy isolada com um só valor",
         {"D", 6, Dummy(n, 0)},
         {{"D", "Dicotômica Isolada",
           "Variáveis dicotômicas devem ter apenas dois valores distintos. Essa variável possui 1 valores distintos"},
          {"D", "Dados", "Todos os valores são iguais"}},
         false},
        {"código ajustado", {"C", 10, Dummy(n, 2)}, {{"C", "Código Ajustado", Micro1}}, true},
        {"código alocado de três valores",
         {"C", 5, {1, 2, 3, 1, 2, 3, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1}},
         {{"C", "Código Alocado", "NBR-14653-2 Micronumerosidade - O valor 3 possui 2 dado(s). Necessita 3."}},
         true},
        {"quantitativa", {"Q", 3, Sequencia(n)}, {{"Q", "Quantitativa", "Dados consistentes"}}, false},
        {"quantitativa constante", {"Q", 3, std::vector<double>(n, 7.0)}, {{"Q", "Dados", "Todos os valores são iguais"}}, false},
        {"sem tipo", {"Q", 0, Sequencia(n)}, {{"Q", "", "Dados consistentes"}}, false},
    };
    for (const Caso& c : casos) {
        // The variable first (index 0), then a plain dependent: 2 variables, 25 rows.
        auto m = Modelo({c.coluna, {"Y", 3, Sequencia(n, 100)}});
        AnaliseConsistencia a;
        a.Analisar(*m);
        std::vector<LinhaAnalise> esperadas = c.linhas;
        esperadas.push_back({"Y", "Quantitativa", "Dados consistentes"});
        EXPECT_EQ(a.linhas, esperadas) << c.descricao;
        EXPECT_EQ(a.TemMicronumerosidade(0), c.achado) << c.descricao;
        EXPECT_FALSE(a.TemMicronumerosidade(1)) << c.descricao;
        EXPECT_FALSE(a.FaltamDados()) << c.descricao;
    }
}

TEST(AnaliseConsistencia, AmostraInsuficienteFicaAparteDaPrimeiraVariavel) {
    // 10 considered variables and 25 rows: 5 data missing; the first variable is sound. Each
    // column bends its own way, so that none is a linear function of another.
    std::vector<Coluna> colunas;
    for (int i = 0; i < 10; ++i) {
        std::vector<double> v = Sequencia(25, i * 100.0);
        for (size_t r = 0; r < v.size(); ++r) v[r] += 0.01 * (i + 1) * static_cast<double>(r * r);
        colunas.push_back({"V" + std::to_string(i), 3, v});
    }
    colunas.push_back({"FORA", 3, Sequencia(25), "", false});
    std::swap(colunas[9], colunas[10]);  // the dependent stays last and considered
    auto m = Modelo(colunas);
    AnaliseConsistencia a;
    a.Analisar(*m);
    ASSERT_EQ(a.linhas.size(), 11u);  // ten variables, then the whole sample
    EXPECT_EQ(a.linhas.back(), (LinhaAnalise{" - ", " - ", "NBR-14653-2 Micronumerosidade - Faltam 5 dados"}));
    EXPECT_TRUE(a.FaltamDados());
    EXPECT_FALSE(a.TemMicronumerosidade(0));
    EXPECT_TRUE(a.achados.empty());
    EXPECT_EQ(a.NumInconsistencias(), 1);

    // Five more rows: enough data.
    for (int r = 0; r < 5; ++r) m->dados.push_back(m->dados[static_cast<size_t>(r)]);
    a.Analisar(*m);
    EXPECT_FALSE(a.FaltamDados());
    EXPECT_EQ(a.NumInconsistencias(), 0);
}

TEST(AnaliseConsistencia, GrupoDeDicotomicas) {
    // A and B of group "G" over 12 rows (minimum 3): 6 rows both 0, 4 rows A alone at 1,
    // 1 row B alone at 1, 1 row with both at 1.
    const std::vector<double> a = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1};
    const std::vector<double> b = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
    auto m = Modelo({{"A", 7, a, "G"}, {"B", 7, b, "G"}, {"Y", 3, Sequencia(12)}});
    AnaliseConsistencia an;
    an.Analisar(*m);
    const std::vector<LinhaAnalise> esperadas = {
        {"B", "Dicotômica de Grupo Menor que Dois", "NBR-14653-2 Micronumerosidade - O valor 1 possui 2 dado(s). Necessita 3."},
        {"Y", "Quantitativa", "Dados consistentes"},
        {"A", "Dicotômica de Grupo Menor que Dois", "Dados consistentes"},
        {"G", "Grupo de dicotômicas", "Deve haver no mínimo 3 dados pra o caso A = 0 B = 1  mas apenas um dado foi encontrado"},
        {"G", "Grupo de dicotômicas",
         "Apenas uma variável dicotômica pode ter o valor máximo em cada dado. Existe(m) 1 caso(s) onde mais de uma "
         "variável tem o valor máximo no mesmo dado"},
    };
    // A's row comes first in model order.
    ASSERT_EQ(an.linhas.size(), 5u);
    EXPECT_EQ(an.linhas[0], esperadas[2]);
    EXPECT_EQ(an.linhas[1], esperadas[0]);
    EXPECT_EQ(an.linhas[2], esperadas[1]);
    EXPECT_EQ(an.linhas[3], esperadas[3]);
    EXPECT_EQ(an.linhas[4], esperadas[4]);
    EXPECT_TRUE(an.TemMicronumerosidade(1));
    ASSERT_EQ(an.achados.size(), 1u);
    EXPECT_EQ(an.achados[0].second, DicotomicaGrupoMenorQueDois);

    // A member with a single value has no case of its own; the other cases are still counted.
    auto semSegundo = Modelo({{"A", 7, a, "G"}, {"B", 7, std::vector<double>(12, 0.0), "G"}, {"Y", 3, Sequencia(12)}});
    an.Analisar(*semSegundo);
    EXPECT_EQ(std::count_if(an.linhas.begin(), an.linhas.end(), [](const LinhaAnalise& l) { return l.variavel == "G"; }), 0);

    // No considered row: no case at all, nothing read.
    for (Dado& d : semSegundo->dados) d.considerado = false;
    an.Analisar(*semSegundo);
    EXPECT_EQ(std::count_if(an.linhas.begin(), an.linhas.end(), [](const LinhaAnalise& l) { return l.variavel == "G"; }), 0);
}

TEST(AnaliseConsistencia, DadosDesconsideradosESegundaAnalise) {
    // The two rows holding 1 are disregarded: the dummy becomes constant.
    auto m = Modelo({{"D", 1, Dummy(25, 2)}, {"Y", 3, Sequencia(25)}});
    m->dados[0].considerado = m->dados[1].considerado = false;
    AnaliseConsistencia a;
    a.Analisar(*m);
    EXPECT_EQ(a.linhas[1], (LinhaAnalise{"D", "Dados", "Todos os valores são iguais"}));
    EXPECT_FALSE(a.TemMicronumerosidade(0));

    auto outro = Modelo({{"Q", 3, Sequencia(25)}, {"Y", 3, Sequencia(25)}});
    a.Analisar(*outro);
    EXPECT_EQ(a.linhas.size(), 2u);
    EXPECT_TRUE(a.achados.empty());

    // Without any considered variable nothing is written.
    for (Variavel& v : outro->variaveis) v.habilitada = false;
    a.Analisar(*outro);
    EXPECT_TRUE(a.linhas.empty());
}

// An empty cell (NaN, as a model file may hold) is named by the number of its data, counted
// over all rows as the data editor counts them; the other checks read the values there are.
TEST(AnaliseConsistencia, ValoresVaziosNomeadosPorDado) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto com = [nan](std::vector<double> v, std::initializer_list<int> vazios) {
        for (int r : vazios) v[static_cast<size_t>(r)] = nan;
        return v;
    };
    std::vector<double> todosVazios(25, nan);
    struct Caso {
        const char* descricao;
        Coluna coluna;
        std::vector<LinhaAnalise> linhas;
    };
    const int n = 25;
    const Caso casos[] = {
        {"quantitativa", {"Q", 3, com(Sequencia(n), {1})}, {{"Q", "Dados", "Valor vazio no dado 2"}}},
        {"três vazios", {"Q", 3, com(Sequencia(n), {0, 9, 24})}, {{"Q", "Dados", "Valores vazios nos dados 1, 10 e 25"}}},
        // Neither a third distinct value nor a value "NaN" with one data.
        {"dicotômica", {"D", 1, com(Dummy(n, 10), {20})}, {{"D", "Dados", "Valor vazio no dado 21"}}},
        {"dicotômica com poucos uns",
         {"D", 1, com(Dummy(n, 3), {0})},
         {{"D", "Dados", "Valor vazio no dado 1"}, {"D", "Dicotômica", Micro1}}},
        {"constante", {"Q", 3, com(std::vector<double>(n, 7.0), {3})},
         {{"Q", "Dados", "Valor vazio no dado 4"}, {"Q", "Dados", "Todos os valores são iguais"}}},
        {"toda vazia",
         {"Q", 3, todosVazios},
         {{"Q", "Dados", "Valores vazios em 25 dados: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 e mais 5"}}},
    };
    for (const Caso& c : casos) {
        auto m = Modelo({c.coluna, {"Y", 3, Sequencia(n, 100)}});
        AnaliseConsistencia a;
        a.Analisar(*m);
        std::vector<LinhaAnalise> esperadas = c.linhas;
        esperadas.push_back({"Y", "Quantitativa", "Dados consistentes"});
        EXPECT_EQ(a.linhas, esperadas) << c.descricao;
        EXPECT_GT(a.NumInconsistencias(), 0) << c.descricao;
    }

    // A disregarded row's empty cell is passed over, and still counts in the numbering; so is
    // a disregarded variable's. The dependent's empty cells are named as any other's.
    auto m = Modelo({{"Q", 3, com(Sequencia(n), {0, 5})}, {"FORA", 3, com(Sequencia(n), {2}), "", false},
                     {"Y", 3, com(Sequencia(n, 100), {7})}});
    m->dados[0].considerado = false;
    AnaliseConsistencia a;
    a.Analisar(*m);
    EXPECT_EQ(a.linhas, (std::vector<LinhaAnalise>{{"Q", "Dados", "Valor vazio no dado 6"}, {"Y", "Dados", "Valor vazio no dado 8"}}));
    EXPECT_EQ(TextoValoresVazios(*m), "Q: Valor vazio no dado 6\nY: Valor vazio no dado 8\n");
    EXPECT_EQ(TextoValoresVazios(*Modelo({{"Q", 3, Sequencia(n)}, {"Y", 3, Sequencia(n)}})), "");

    // A group member's empty cell falls in no case and is no overlap of the group.
    const std::vector<double> ga = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0};
    const std::vector<double> gb = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
    auto grupo = Modelo({{"A", 7, com(ga, {0}), "G"}, {"B", 7, com(gb, {11}), "G"}, {"Y", 3, Sequencia(12)}});
    a.Analisar(*grupo);
    std::vector<LinhaAnalise> doGrupo;
    for (const LinhaAnalise& l : a.linhas)
        if (l.variavel == "G") doGrupo.push_back(l);
    EXPECT_EQ(doGrupo, (std::vector<LinhaAnalise>{{"G", "Grupo de dicotômicas",
                                                   "Deve haver no mínimo 3 dados pra o caso A = 0 B = 1  mas apenas um dado foi encontrado"}}));
}

TEST(AnalisarDados, JanelaSoAbreComInconsistencia) {
    AplicacaoTeste();
    TfmAnalizarDados janela;
    RoteiroModal roteiro;
    auto bom = Modelo({{"D", 1, Dummy(25, 10)}, {"Y", 3, Sequencia(25)}});
    janela.Analisar(bom.get(), true);
    EXPECT_TRUE(roteiro.executados.empty());
    EXPECT_EQ(janela.sgAnalise->rowCount(), 2);

    auto ruim = Modelo({{"D", 1, Dummy(25, 2)}, {"Y", 3, Sequencia(25)}});
    roteiro.Planejar([](QDialog& d) {
        auto& j = static_cast<TfmAnalizarDados&>(d);
        j.sgAnalise->setCurrentCell(0, 1);
        EXPECT_EQ(j.mmDiagnostico->toPlainText().toStdString(), Micro1);
        j.sgAnaliseSelectCell(-1);
        EXPECT_TRUE(j.mmDiagnostico->toPlainText().isEmpty());
        return 0;
    });
    janela.Analisar(ruim.get(), true);
    EXPECT_EQ(roteiro.executados, std::vector<std::string>{"fmAnalizarDados"});
    EXPECT_TRUE(janela.TemMicronumerosidade(0));
    janela.Limpar();
    EXPECT_FALSE(janela.TemMicronumerosidade(0));
    // The hidden run of the report shows nothing.
    janela.Analisar(ruim.get(), false);
    EXPECT_EQ(roteiro.executados.size(), 1u);
}
