// The equation search: allowed codes, the walk of the combinations, the ranked list, the
// chooser and progress, degenerate fits, and the fast search checked against the literal
// one (one full transformation and accumulation per combination) record for record and bit
// for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

#include "Apoio.h"
#include "engine/AjusteRapido.h"
#include "engine/DistribuicaoDurbinWatson.h"
#include "engine/GuardaErroMatematico.h"
#include "engine/NucleoAjuste.h"
#include "engine/TriagemBusca.h"
#include "engine/TriagemOriginal.h"
#include "model/Transformacoes.h"
#include "platform/core/ErroMatematico.h"

using apoio::ModeloDeColunas;
using apoio::ServicosTeste;
using apoio::TodosTestes;

namespace {

uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }

// The general method as its steps define it, with the kernel's literal fit of every
// combination.
ListaEquacoes BuscaGeralLiteral(TModuloCalculo& m, int maximo, int criterio, const TestesTransformacao& testes,
                                long& ajustes) {
    const int k = m.numVariaveis;
    ListaEquacoes lista;
    for (int v = 0; v < k; ++v) {
        m.fixas[v] = m.codigosModelo[v] != 0;
        m.codigos[v] = m.fixas[v] ? m.codigosModelo[v] : 0;
    }
    for (bool primeiro = true;; primeiro = false) {
        const bool mais = m.ProximaCombinacao(m.codigos, m.fixas, k, testes);
        if (!mais && !primeiro) break;
        double valor = 0;
        if (m.AjustarCombinacao(criterio, valor)) m.InserirSimulacao(m.codigos, maximo, valor, lista);
        LimparErroMatematico();
        ++ajustes;
        if (!mais) break;
    }
    return lista;
}

// The simplified method as its steps define it, with the literal fit.
ListaEquacoes BuscaSimplificadaLiteral(TModuloCalculo& m, int maximo, int criterio, const TestesTransformacao& testes) {
    const int k = m.numVariaveis;
    ListaEquacoes lista;
    for (int v = 0; v < k; ++v) {
        m.fixas[v] = m.codigosModelo[v] != 0;
        m.codigos[v] = m.fixas[v] ? m.codigosModelo[v] : 0;
    }
    bool primeiroPasso = true, primeiraVolta = true, temMelhor = false;
    double melhor = 0;
    for (;;) {
        bool mais = m.ProximaSimplificada(m.codigos, m.fixas, k, m.melhoresCodigos, testes);
        double valor = 0;
        const bool ok = m.AjustarCombinacao(criterio, valor);
        LimparErroMatematico();
        if (primeiroPasso || (ok && (!temMelhor || valor > melhor))) {
            m.melhoresCodigos = m.codigos;
            if (ok) melhor = valor, temMelhor = true;
        }
        const std::vector<int> registrar = m.codigos;
        if (primeiraVolta && !mais) {
            primeiraVolta = false;
            mais = true;
            m.codigos[k - 1] = m.codigosModelo[k - 1] ? m.codigosModelo[k - 1] : 1;
            for (int v = 0; v < k; ++v) m.fixas[v] = m.codigosModelo[v] != 0;
            for (int v = k - 2; v >= 0; --v)
                if (m.codigosModelo[v] == 0) {
                    m.codigos[v] = 1;
                    break;
                }
        }
        if (!mais && !primeiroPasso) break;
        if (ok) m.IncluirSimulacao(registrar, maximo, valor, lista);
        primeiroPasso = false;
        if (!mais) break;
    }
    return lista;
}

// A random model: columns of every kind the rules tell apart (positive, with a zero, with
// negatives, two-valued with and without a zero, ±1 whose squares are constant), some
// variables fixed (a power among them), the dependent positive or with a zero.
std::unique_ptr<TModelo> ModeloAleatorio(unsigned semente, int& livres) {
    std::mt19937 gerador(semente);
    std::uniform_real_distribution<double> u(0.5, 20.0);
    const int n = 18 + static_cast<int>(gerador() % 10);
    const int k = 3 + static_cast<int>(gerador() % 3);
    std::vector<std::vector<double>> colunas(k, std::vector<double>(n));
    std::vector<int> codigos(k, 0);
    livres = 0;
    for (int j = 0; j < k; ++j) {
        const int tipo = j == k - 1 ? static_cast<int>(gerador() % 2) : static_cast<int>(gerador() % 7);
        for (int r = 0; r < n; ++r) {
            double x = u(gerador);
            switch (tipo) {
            case 1: x = r % 4 == 0 ? 0.0 : std::round(x); break;                  // with zeros
            case 2: x -= 8.0; break;                                               // with negatives
            case 3: x = (r * 7 + j) % 3 == 0 ? 1.0 : 0.0; break;                   // dummy
            case 4: x = (r * 5 + j) % 4 == 0 ? 5.0 : 2.0; break;                   // two-valued, positive
            case 5: x = (r * 3 + j) % 2 == 0 ? -1.0 : 1.0; break;                  // squares constant
            case 6: x = std::round(x / 4); break;                                  // small integers (ties)
            default: break;
            }
            colunas[j][r] = x;
        }
        if (j < k - 1 && gerador() % 4 == 0) codigos[j] = (gerador() % 2) ? TransfQuadrado : TransfPotencia;
        // A fixed dependent makes an independent variable the one whose codes change fastest.
        if (j == k - 1 && gerador() % 3 == 0) codigos[j] = tipo == 0 ? TransfLn : TransfRaiz;
        if (codigos[j] == TransfPotencia && tipo != 0 && tipo != 4 && tipo != 6) codigos[j] = TransfX;
        if (codigos[j] == 0) ++livres;
    }
    auto m = ModeloDeColunas(colunas);
    for (int j = 0; j < k; ++j) {
        m->variaveis[j].transformacao = codigos[j];
        m->variaveis[j].parametro = codigos[j] == TransfPotencia ? 0.7 : 0.0;
    }
    return m;
}

// The kept list of a search of the model, as codes and ranking values.
void CompararListas(const ListaEquacoes& rapida, const ListaEquacoes& literal, const std::string& caso) {
    ASSERT_EQ(rapida.size(), literal.size()) << caso;
    for (size_t i = 0; i < rapida.size(); ++i) {
        EXPECT_EQ(rapida[i]->transformacoes, literal[i]->transformacoes) << caso << " record " << i;
        EXPECT_EQ(Bits(rapida[i]->valorCriterio), Bits(literal[i]->valorCriterio)) << caso << " record " << i;
    }
}

}  // namespace

TEST(Busca, CodigosPermitidosPelosDados) {
    struct Caso {
        std::vector<double> valores;
        std::vector<int> codigos;  // "x" first, then every code the search may choose
    };
    const Caso casos[] = {
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 7}},
        {{0, 2, 3, 4, 5, 6}, {1, 4, 5}},          // a zero: no 1/x, ln, 1/x², 1/x½
        {{-1, 2, 3, 4, 5, 6}, {1, 2, 4, 6}},      // a negative: no ln, x½, 1/x½
        {{0, 1, 0, 1, 1, 0}, {1, 4, 5}},          // two-valued with a zero
        {{2, 5, 2, 5, 5, 2}, {1, 4, 5, 6, 7}},    // two-valued: no 1/x, ln
        {{-1, 1, -1, 1, 1, -1}, {1, 4, 6}},
    };
    for (const Caso& c : casos) {
        // The same rules hold for an independent variable and for the dependent.
        auto m = ModeloDeColunas({c.valores, {3, 1, 4, 1, 5, 9}, c.valores});
        TModuloCalculo motor(m.get(), false, false);
        for (int v : {0, 2}) {
            std::vector<int> obtidos{1};
            int codigo = 1;
            while (motor.ProximaTransformacao(&codigo, v, TodosTestes())) obtidos.push_back(codigo);
            EXPECT_EQ(obtidos, c.codigos) << "variable " << v << " values " << c.valores[0];
        }
    }
    // Only the tests set are tried.
    auto m = ModeloDeColunas({{1, 2, 3, 4}, {4, 3, 1, 2}});
    TModuloCalculo motor(m.get(), false, false);
    int codigo = 1;
    ASSERT_TRUE(motor.ProximaTransformacao(&codigo, 0, {true, false, true, false, false, false, true}));
    EXPECT_EQ(codigo, TransfLn);
    ASSERT_TRUE(motor.ProximaTransformacao(&codigo, 0, {true, false, true, false, false, false, true}));
    EXPECT_EQ(codigo, TransfInversoRaiz);
    EXPECT_FALSE(motor.ProximaTransformacao(&codigo, 0, {true, false, true, false, false, false, true}));
}

TEST(Busca, NumeroDeCombinacoesEProgresso) {
    struct Caso {
        TestesTransformacao testes;
        int fixadas;
        long combinacoes;
    };
    // Free: A positive (7 codes), D a dummy (x, x², x½), Y positive (7).
    const Caso casos[] = {
        {TodosTestes(), 0, 7 * 3 * 7},
        {{true, false, false, false, false, false, false}, 0, 1},  // only "x"
        {{true, true, false, false, false, false, false}, 0, 2 * 1 * 2},
        {TodosTestes(), 3, 1},  // every variable fixed
    };
    for (const Caso& c : casos) {
        ServicosTeste s;
        auto m = ModeloDeColunas({{1, 2, 3, 4, 6, 7, 9}, {0, 1, 1, 0, 1, 0, 0}, {2, 3, 5, 4, 9, 8, 12}});
        for (int j = 0; j < c.fixadas; ++j) m->variaveis[j].transformacao = TransfX;
        TModuloCalculo motor(m.get(), false, false);
        ListaEquacoes lista;
        motor.CalcularEquacoes(1, 1000, 0, false, lista, c.testes, false, true);
        EXPECT_EQ(s.progresso.mensagem, "Calculando equações");
        EXPECT_EQ(s.progresso.maximo, c.combinacoes);
        EXPECT_EQ(s.progresso.avancado, c.combinacoes);
        EXPECT_FALSE(s.progresso.oculto);
        EXPECT_TRUE(s.progresso.fechado);
        EXPECT_EQ(static_cast<long>(lista.size()), c.combinacoes);
        long literal = 0;
        BuscaGeralLiteral(motor, 1000, 0, c.testes, literal);
        EXPECT_EQ(literal, c.combinacoes);
        if (c.combinacoes == 1) {
            EXPECT_EQ(lista[0]->transformacoes, (std::vector<int>{1, 1, 1}));
        }
    }
}

TEST(Busca, TodasFixasUmaEquacaoEmAmbosOsMetodos) {
    ServicosTeste s;
    auto m = ModeloDeColunas({{1, 2, 3, 4, 6, 7}, {2, 3, 5, 4, 9, 8}});
    m->variaveis[0].transformacao = TransfLn;
    m->variaveis[1].transformacao = TransfInverso;
    for (int metodo : {1, 3}) {
        TModuloCalculo motor(m.get(), false, false);
        ListaEquacoes lista;
        motor.CalcularEquacoes(metodo, 100, 0, false, lista, TodosTestes(), false, false);
        ASSERT_EQ(lista.size(), 1u) << metodo;
        EXPECT_EQ(lista[0]->transformacoes, (std::vector<int>{3, 2}));
        EXPECT_EQ(lista[0]->numero, 1);
        EXPECT_TRUE(s.progresso.oculto);
    }
}

TEST(Busca, MaximoDaLista) {
    ServicosTeste s;
    auto m = apoio::ModeloBaltimore({"SQFT", "AGE", "LOTSZ"});
    TModuloCalculo motor(m.get(), false, false);
    ListaEquacoes cem, uma, nenhuma;
    motor.CalcularEquacoes(1, 100, 0, false, cem, TodosTestes(), false, false);
    motor.CalcularEquacoes(1, 1, 0, false, uma, TodosTestes(), true, false);
    ASSERT_EQ(cem.size(), 100u);
    ASSERT_EQ(uma.size(), 1u);
    EXPECT_EQ(uma[0]->transformacoes, cem[0]->transformacoes);
    EXPECT_EQ(Bits(uma[0]->valorCriterio), Bits(cem[0]->valorCriterio));
    for (size_t i = 1; i < cem.size(); ++i) EXPECT_GE(cem[i - 1]->valorCriterio, cem[i]->valorCriterio);
    EXPECT_EQ(s.seletor.chamadas, 1);

    // Below 1 nothing can be kept, and the chooser is not shown over an empty list.
    s.progresso = {};
    motor.CalcularEquacoes(1, 0, 0, false, nenhuma, TodosTestes(), true, true);
    EXPECT_TRUE(nenhuma.empty());
    EXPECT_EQ(s.seletor.chamadas, 1);
    EXPECT_EQ(motor.equacaoEscolhida, uma[0].get());
}

TEST(Busca, EmpatesNaOrdemEmQueForamEncontrados) {
    // A 0/1 variable is the same column under x, x² and x½: three equal values.
    ServicosTeste s;
    auto m = ModeloDeColunas({{0, 1, 1, 0, 1, 0, 0, 1}, {3, 1, 4, 1, 5, 9, 2, 6}, {2, 7, 8, 2, 8, 1, 3, 9}});
    m->variaveis[1].transformacao = TransfX;
    m->variaveis[2].transformacao = TransfX;
    TModuloCalculo motor(m.get(), false, false);
    ListaEquacoes tres, duas;
    motor.CalcularEquacoes(1, 3, 0, false, tres, TodosTestes(), false, false);
    ASSERT_EQ(tres.size(), 3u);
    EXPECT_EQ(tres[0]->valorCriterio, tres[2]->valorCriterio);
    EXPECT_EQ(tres[0]->transformacoes[0], TransfX);
    EXPECT_EQ(tres[1]->transformacoes[0], TransfQuadrado);
    EXPECT_EQ(tres[2]->transformacoes[0], TransfRaiz);
    // A full list does not admit a value equal to its smallest.
    motor.CalcularEquacoes(1, 2, 0, false, duas, TodosTestes(), false, false);
    ASSERT_EQ(duas.size(), 2u);
    EXPECT_EQ(duas[1]->transformacoes[0], TransfQuadrado);
}

TEST(Busca, CriterioNaoLinearOrdenaPelaRaizComSinal) {
    ServicosTeste s;
    auto m = ModeloDeColunas({{1, 2, 3, 4, 5, 6}, {10, 1, 9, 2, 8, 30}});
    TModuloCalculo motor(m.get(), false, false);
    ListaEquacoes lista;
    motor.CalcularEquacoes(1, 100, 1, false, lista, TodosTestes(), false, false);
    ASSERT_EQ(lista.size(), 49u);
    EXPECT_LT(lista.back()->valorCriterio, 0.0);
    EXPECT_GT(lista.front()->valorCriterio, 0.0);
    for (size_t i = 0; i < lista.size(); ++i) {
        if (i) {
            EXPECT_GE(lista[i - 1]->valorCriterio, lista[i]->valorCriterio);
        }
        // The ranking value is the evaluated record's R in the original scale, to the bit.
        EXPECT_EQ(Bits(lista[i]->valorCriterio), Bits(lista[i]->rOriginal)) << i;
    }
}

TEST(Busca, CancelarAposOPrimeiroPasso) {
    ServicosTeste s;
    s.progresso.cancelarApos = 1;
    s.seletor.confirmar = false;
    auto m = apoio::ModeloBaltimore({"SQFT", "AGE", "LOTSZ"});
    m->metodo = 3;
    m->criterio = 0;
    TModuloCalculo motor(m.get(), false, false);
    ListaEquacoes lista;
    motor.CalcularEquacoes(1, 100, 1, true, lista, TodosTestes(), true, true);
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0]->transformacoes, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_GT(lista[0]->r2, 0.0);  // evaluated
    EXPECT_EQ(lista[0]->veredictosDurbinWatson.size(), 4u);
    EXPECT_EQ(s.progresso.avancado, 1);
    EXPECT_EQ(s.seletor.chamadas, 1);
    // While it was open the chooser showed the search's method and criterion; cancelled,
    // the model's own come back and nothing is chosen.
    EXPECT_EQ(s.seletor.metodoNoModelo, 1);
    EXPECT_EQ(s.seletor.criterioNoModelo, 1);
    EXPECT_FALSE(s.seletor.preselecionar);
    EXPECT_EQ(m->metodo, 3);
    EXPECT_EQ(m->criterio, 0);
    EXPECT_EQ(motor.equacaoEscolhida, nullptr);
    EXPECT_FALSE(motor.GravarResultados(m.get()));
    EXPECT_FALSE(m->calculado);
}

TEST(Busca, EscolhaConfirmadaEGravada) {
    ServicosTeste s;
    s.tabelas->escalaF = 0.1;  // every F beyond the 99 % value
    auto m = apoio::ModeloBaltimore({"SQFT", "AGE", "LOTSZ"});
    TModuloCalculo motor(m.get(), false, false);
    motor.CalcularEquacoes(1, 10, 0, true, m->equacoes, TodosTestes(), true, true);
    ASSERT_EQ(m->equacoes.size(), 10u);
    ASSERT_EQ(motor.equacaoEscolhida, m->equacoes[0].get());
    EXPECT_EQ(m->metodo, 1);
    ASSERT_TRUE(motor.GravarResultados(m.get()));
    EXPECT_TRUE(m->calculado);
    EXPECT_EQ(m->equacaoAtual, 1);
    EXPECT_EQ(m->nivelConfiancaF, static_cast<double>(0.99f));
    const ResultadoEquacao& e = *m->equacoes[0];
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(m->variaveis[p].transformacao, e.transformacoes[p]);
        EXPECT_EQ(m->variaveis[p].coeficiente, e.coeficientes[p]);
    }
    // The tables were told the Durbin-Watson bounds to come before the first was read.
    using Antecipado = std::array<int, 3>;
    EXPECT_EQ(s.tabelas->antecipados, (std::vector<Antecipado>{{211, 3, 0}}));
    EXPECT_GT(s.tabelas->leiturasDurbinWatson, 0);
    // A new search over the same list discards the chosen record with it.
    motor.CalcularEquacoes(1, 10, 0, false, m->equacoes, TodosTestes(), false, false);
    EXPECT_EQ(motor.equacaoEscolhida, nullptr);
    EXPECT_EQ(s.tabelas->antecipados.size(), 1u);  // no Durbin-Watson asked this time
    EXPECT_FALSE(motor.GravarResultados(m.get()));
}

TEST(Busca, LimitesDurbinWatsonCalculadosDuranteABusca) {
    // Beyond the "DURB" table the bounds are worked out on threads of their own while the
    // search runs; the verdicts read the same doubles as the quantiles worked out directly.
    // 173 of baltimore's rows: an n no other test asks for, so the bounds are not yet known.
    ServicosTeste s(false);
    auto m = apoio::ModeloBaltimore({"SQFT", "AGE", "LOTSZ"});
    for (size_t r = 173; r < m->dados.size(); ++r) m->dados[r].considerado = false;
    TModuloCalculo motor(m.get(), false, false);
    ASSERT_EQ(motor.numDados, 173);
    motor.tarefasBusca = 4;
    ListaEquacoes lista;
    motor.CalcularEquacoes(1, 20, 0, true, lista, TodosTestes(), false, false);
    ASSERT_EQ(lista.size(), 20u);
    for (const auto& r : lista) EXPECT_EQ(r->veredictosDurbinWatson.size(), 4u);
    const DistribuicaoDurbinWatson::Limites limites = DistribuicaoDurbinWatson::LimitesExatos(173, 3);
    for (size_t v = 0; v < 3; ++v) {
        const double alfa = DistribuicaoDurbinWatson::kSignificancias[v];
        EXPECT_EQ(limites.dL[v], DistribuicaoDurbinWatson::Quantil(DistribuicaoDurbinWatson::Autovalores(173, 3, false), alfa));
        EXPECT_EQ(limites.dU[v], DistribuicaoDurbinWatson::Quantil(DistribuicaoDurbinWatson::Autovalores(173, 3, true), alfa));
    }
}

TEST(Busca, CombinacoesDegeneradasSaoPuladas) {
    // V0 takes ±1: its x² and 1/x² are constant columns. The search keeps the fits of x
    // and goes on.
    ServicosTeste s;
    auto m = ModeloDeColunas({{-1, 1, 1, -1, 1, -1, -1}, {1, 2, 3, 5, 4, 6, 7}, {3, 1, 4, 1, 5, 9, 2}});
    TModuloCalculo motor(m.get(), false, false);
    motor.tarefasBusca = 3;
    LimparErroMatematico();
    ListaEquacoes lista;
    motor.CalcularEquacoes(1, 1000, 0, false, lista, TodosTestes(), false, true);
    EXPECT_FALSE(HouveErroMatematico());
    EXPECT_EQ(s.progresso.avancado, 3 * 7 * 7);
    EXPECT_EQ(lista.size(), 7u * 7u);
    for (const auto& r : lista) EXPECT_EQ(r->transformacoes[0], TransfX);

    // When no combination can be fitted the list stays empty, the chooser is not shown and
    // the calling thread's record tells the calculation that it failed.
    m->variaveis[0].transformacao = TransfQuadrado;
    TModuloCalculo fixo(m.get(), false, false);
    fixo.tarefasBusca = 3;
    fixo.CalcularEquacoes(1, 100, 0, false, lista, TodosTestes(), true, true);
    EXPECT_TRUE(lista.empty());
    EXPECT_TRUE(HouveErroMatematico());
    EXPECT_EQ(s.seletor.chamadas, 0);
    EXPECT_TRUE(s.progresso.fechado);
    LimparErroMatematico();
}

TEST(Busca, ErroNaAvaliacaoNaoDeixaRegistrosPelaMetade) {
    ServicosTeste s;
    s.tabelas->falhar = true;
    auto m = apoio::ModeloBaltimore({"SQFT", "AGE"});
    TModuloCalculo motor(m.get(), false, false);
    try {
        motor.CalcularEquacoes(1, 100, 0, false, m->equacoes, TodosTestes(), true, true);
        ADD_FAILURE() << "the table error must reach the caller";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ARQ. SNEDECOR NAO ABRE");
    }
    EXPECT_TRUE(m->equacoes.empty());
    EXPECT_TRUE(s.progresso.fechado);
    EXPECT_EQ(s.seletor.chamadas, 0);
}

TEST(Busca, ProgressoNuncaTransbordaOInteiro) {
    // 12 free variables with 7 codes each: 7¹² combinations, beyond the int range.
    ServicosTeste s;
    s.progresso.cancelarApos = 1;
    std::vector<std::vector<double>> colunas;
    std::mt19937 g(7);
    for (int j = 0; j < 13; ++j) {
        colunas.emplace_back();
        for (int r = 0; r < 20; ++r) colunas.back().push_back(1.0 + g() % 1000);
    }
    auto m = ModeloDeColunas(colunas);
    TModuloCalculo motor(m.get(), false, false);
    ListaEquacoes lista;
    // Cancelled as soon as the bar moves, which happens within the first block of work.
    motor.CalcularEquacoes(1, 5, 0, false, lista, TodosTestes(), false, true);
    EXPECT_GT(s.progresso.maximo, 0);
    EXPECT_LE(s.progresso.maximo, INT_MAX);
    EXPECT_LE(s.progresso.avancado, s.progresso.maximo);
    EXPECT_FALSE(lista.empty());
}

TEST(Busca, RapidaIgualALiteral) {
    for (unsigned semente = 1; semente <= 16; ++semente) {
        int livres = 0;
        auto m = ModeloAleatorio(semente, livres);
        for (int criterio : {0, 1}) {
            const int maximo = std::vector<int>{1, 3, 10, 1000}[semente % 4];
            ServicosTeste s;
            TModuloCalculo motor(m.get(), false, false);
            long ajustes = 0;
            const ListaEquacoes literal = BuscaGeralLiteral(motor, maximo, criterio, TodosTestes(), ajustes);
            const ListaEquacoes simplificada = BuscaSimplificadaLiteral(motor, maximo, criterio, TodosTestes());
            for (int tarefas : {1, 4}) {
                const std::string caso = "seed " + std::to_string(semente) + " criterion " + std::to_string(criterio) +
                                         " threads " + std::to_string(tarefas);
                s.progresso = {};
                motor.tarefasBusca = tarefas;
                ListaEquacoes rapida;
                motor.CalcularEquacoes(1, maximo, criterio, false, rapida, TodosTestes(), false, true);
                CompararListas(rapida, literal, caso);
                EXPECT_EQ(s.progresso.avancado, ajustes) << caso;
            }
            // The same with every lesser instruction set the processor has.
            for (InstrucoesFaixas instrucoes : {InstrucoesFaixas::Avx2, InstrucoesFaixas::Base}) {
                if (!UsarInstrucoesFaixas(instrucoes)) continue;
                ListaEquacoes rapida;
                motor.CalcularEquacoes(1, maximo, criterio, false, rapida, TodosTestes(), false, false);
                CompararListas(rapida, literal, "instructions " + std::to_string(static_cast<int>(instrucoes)));
            }
            UsarInstrucoesFaixas(MelhoresInstrucoesFaixas());
            s.progresso = {};
            ListaEquacoes rapida;
            motor.CalcularEquacoes(3, maximo, criterio, false, rapida, TodosTestes(), false, true);
            CompararListas(rapida, simplificada, "simplified seed " + std::to_string(semente));
            EXPECT_EQ(s.progresso.mensagem, "Calculando equações (Método Simplificado)");
            // Every kept record's ranking value is the R of its own evaluation.
            for (const auto& r : rapida)
                EXPECT_EQ(Bits(r->valorCriterio), Bits(criterio == 0 ? r->r : r->rOriginal));
        }
    }
}

// ---------------------------------------------------------------------------------------
// The screened search against the search that fits every combination

namespace {

// Every figure of two kept lists, in order, compared bit for bit.
void CompararRegistros(const ListaEquacoes& a, const ListaEquacoes& b, const std::string& caso) {
    ASSERT_EQ(a.size(), b.size()) << caso;
    auto iguais = [](const std::vector<double>& x, const std::vector<double>& y) {
        return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0);
    };
    for (size_t i = 0; i < a.size(); ++i) {
        const ResultadoEquacao& x = *a[i];
        const ResultadoEquacao& y = *b[i];
        const std::string onde = caso + " record " + std::to_string(i);
        ASSERT_EQ(x.transformacoes, y.transformacoes) << onde;
        const double ex[] = {x.valorCriterio, x.r, x.rOriginal, x.r2, x.r2Ajustado, x.r2Original, x.f, x.s,
                             x.sOriginal, x.logVerossimilhanca, x.aic, x.bic, x.nivelConfiancaF};
        const double ey[] = {y.valorCriterio, y.r, y.rOriginal, y.r2, y.r2Ajustado, y.r2Original, y.f, y.s,
                             y.sOriginal, y.logVerossimilhanca, y.aic, y.bic, y.nivelConfiancaF};
        EXPECT_EQ(std::memcmp(ex, ey, sizeof ex), 0) << onde;
        EXPECT_TRUE(iguais(x.coeficientes, y.coeficientes)) << onde;
        EXPECT_TRUE(iguais(x.valoresT, y.valoresT)) << onde;
        EXPECT_TRUE(iguais(x.parametros, y.parametros)) << onde;
        EXPECT_TRUE(iguais(x.r2AjustadoSem, y.r2AjustadoSem)) << onde;
        EXPECT_TRUE(iguais(x.durbinWatson, y.durbinWatson)) << onde;
        EXPECT_EQ(x.ajusteFino, y.ajusteFino) << onde;
        EXPECT_EQ(x.veredictosDurbinWatson, y.veredictosDurbinWatson) << onde;
        EXPECT_EQ(std::memcmp(x.faixasResiduos, y.faixasResiduos, sizeof x.faixasResiduos), 0) << onde;
        EXPECT_EQ(x.numAcima2S, y.numAcima2S) << onde;
        EXPECT_EQ(x.numAcima2SOriginal, y.numAcima2SOriginal) << onde;
        EXPECT_EQ(x.numero, y.numero) << onde;
    }
}

// A model for the screen: n rows, `livres` free independent variables of every kind the
// rules and the arithmetic tell apart, some fixed ones (a power, x², an unnamed code read
// as a power), a dependent built from a few of them with noise.
std::unique_ptr<TModelo> ModeloTriagem(unsigned semente, int n, int livres, bool variado = true) {
    std::mt19937 g(semente);
    std::uniform_real_distribution<double> u(0.5, 20.0);
    std::normal_distribution<double> ruido(0.0, 1.0);
    std::vector<std::vector<double>> colunas;
    std::vector<int> codigos;
    const int fixas = variado ? static_cast<int>(g() % 3) : 0;
    for (int j = 0; j < livres + fixas; ++j) {
        // Fixed variables avoid the kinds whose codes overflow, which would leave no fit.
        const int sorteio = static_cast<int>(g() % 12);
        const int tipo = !variado ? (sorteio % 3 == 0 ? 7 : 0)
                         : j >= livres && (sorteio == 8 || sorteio == 9) ? 0
                                                                          : sorteio;
        std::vector<double> x(n);
        for (int r = 0; r < n; ++r) {
            double v = u(g);
            switch (tipo) {
            case 1: v = r % 4 == 0 ? 0.0 : std::round(v); break;       // zeros
            case 2: v -= 8.0; break;                                    // negatives
            case 3: v = g() % 3 == 0 ? 1.0 : 0.0; break;                // dummy: x, x², x½ tie
            case 4: v = g() % 4 == 0 ? 5.0 : 2.0; break;                // two-valued
            case 5: v = g() % 2 == 0 ? -1.0 : 1.0; break;               // x², 1/x² constant
            case 6: v = std::round(v / 4); break;                       // small integers
            case 7: v = 1.0 + 1e-7 * v; break;                          // near 1: codes nearly tie
            case 8: v = r == 1 ? 1e160 : v; break;                      // x² overflows
            case 9: v = r == 2 ? 1e-170 : v; break;                     // 1/x² overflows
            case 10:                                                     // near-collinear with the last
                v = colunas.empty() ? v : colunas.back()[r] * (1.0 + 1e-6 * ruido(g));
                break;
            default: break;
            }
            x[r] = v;
        }
        colunas.push_back(x);
        int codigo = 0;
        if (j >= livres) {
            const int escolha = static_cast<int>(g() % 3);
            codigo = escolha == 0 ? TransfQuadrado : (tipo == 0 || tipo == 6 || tipo == 4) ? (escolha == 1 ? TransfPotencia : 8)
                                                                                            : TransfX;
        }
        codigos.push_back(codigo);
    }
    std::vector<double> y(n);
    for (int r = 0; r < n; ++r) {
        double v = 50.0 + 5.0 * ruido(g);
        for (size_t j = 0; j < std::min<size_t>(colunas.size(), 4); ++j) {
            const double x = colunas[j][r];
            if (std::fabs(x) < 1e6) v += (j % 2 ? 2.0 : -1.5) * x;
        }
        y[r] = variado && g() % 5 == 0 && semente % 2 ? 0.0 : std::fabs(v) + 1.0;
    }
    colunas.push_back(y);
    codigos.push_back(variado && semente % 4 == 3 ? TransfLn : 0);
    if (codigos.back() == TransfLn)
        for (double& v : colunas.back()) v = std::max(v, 0.5);
    auto m = ModeloDeColunas(colunas);
    for (size_t j = 0; j < codigos.size(); ++j) {
        m->variaveis[j].transformacao = codigos[j];
        m->variaveis[j].parametro = codigos[j] == TransfPotencia || codigos[j] == 8 ? 0.7 : 0.0;
    }
    return m;
}

// The same search with and without the screen, on every thread count given; the reference
// is the search without the screen on one thread.
void CompararTriagem(TModelo& modelo, int maximo, int criterio, const TestesTransformacao& testes,
                     std::initializer_list<int> tarefas, const std::string& caso, long long* passadas = nullptr) {
    // The Durbin-Watson figures too, where the list is short enough to evaluate them quickly.
    const bool durbinWatson = maximo <= 1000;
    ServicosTeste s;
    TModuloCalculo motor(&modelo, false, false);
    motor.triagemBusca = false;
    motor.tarefasBusca = 1;
    ListaEquacoes referencia;
    motor.CalcularEquacoes(1, maximo, criterio, durbinWatson, referencia, testes, false, false);
    LimparErroMatematico();
    for (int t : tarefas) {
        motor.triagemBusca = true;
        motor.tarefasBusca = t;
        ListaEquacoes triada;
        motor.CalcularEquacoes(1, maximo, criterio, durbinWatson, triada, testes, false, false);
        LimparErroMatematico();
        CompararRegistros(triada, referencia, caso + " threads " + std::to_string(t));
        if (passadas) *passadas += motor.combinacoesPassadas;
    }
}

}  // namespace

TEST(BuscaTriada, IgualABuscaSemTriagem) {
    // Rows from 12 to 5 000 and 2 to 12 free variables; the combination counts stay small
    // by allowing fewer codes as the variables grow.
    const TestesTransformacao doisCodigos{true, true, false, false, false, false, false};
    const TestesTransformacao tresCodigos{true, false, true, false, true, false, false};
    struct Caso {
        int n, livres;
        TestesTransformacao testes;
        int maximo;
        bool variado;  // every kind of column, or positive ones only (every code allowed)
        int sementes;
    };
    const Caso casos[] = {
        {12, 2, TodosTestes(), 10, true, 3},     {30, 3, TodosTestes(), 10, true, 3},
        {60, 4, TodosTestes(), 10, true, 2},     {20, 4, TodosTestes(), 10000, false, 1},
        {200, 5, tresCodigos, 10, true, 2},      {5000, 2, TodosTestes(), 10, false, 1},
        {300, 8, doisCodigos, 10, true, 2},      {80, 11, doisCodigos, 10, false, 1},
        {25, 12, doisCodigos, 10, true, 2},      {1000, 6, tresCodigos, 10, false, 1},
    };
    long long passadas = 0;
    unsigned semente = 1;
    for (const Caso& c : casos) {
        for (int repeticao = 0; repeticao < c.sementes; ++repeticao, ++semente) {
            auto m = ModeloTriagem(semente, c.n, c.livres, c.variado);
            // The original-scale criterion, whose fits cost more, once per case.
            for (int criterio : {0, 1}) {
                if (criterio == 1 && repeticao > 0) continue;
                const std::string caso = "n " + std::to_string(c.n) + " free " + std::to_string(c.livres) + " seed " +
                                         std::to_string(semente) + " criterion " + std::to_string(criterio) +
                                         " kept " + std::to_string(c.maximo);
                if (c.maximo > 1000)
                    CompararTriagem(*m, c.maximo, criterio, c.testes, {1, 8}, caso, &passadas);
                else
                    CompararTriagem(*m, c.maximo, criterio, c.testes, {1, 3, 8}, caso, &passadas);
            }
        }
    }
    // The screen did pass over combinations: the comparison is not vacuous.
    EXPECT_GT(passadas, 0);
}

TEST(BuscaTriada, CriterioOriginalEmCadaCodigoDaDependente) {
    // The dependent fixed at each code in turn (the back-transforms: 1/z, exp, √|z|, z², √(1/|z|),
    // (1/z)² and powers with and without an integer inverse), and free, on the screen's
    // random models; the search ranks by the back-transformed R².
    struct Caso {
        int codigo;
        double parametro;
    };
    const Caso casos[] = {{TransfX, 0.0},        {TransfInverso, 0.0},          {TransfLn, 0.0},
                          {TransfQuadrado, 0.0}, {TransfRaiz, 0.0},             {TransfInversoQuadrado, 0.0},
                          {TransfInversoRaiz, 0.0}, {TransfPotencia, 0.7},      {8, -0.5},
                          {TransfPotencia, 1.0}, {TransfPotencia, 0.0},          {0, 0.0}};
    long long passadas = 0;
    unsigned semente = 300;
    for (const Caso& c : casos) {
        for (int maximo : {10, 10000}) {
            auto m = ModeloTriagem(++semente, maximo > 1000 ? 14 : 40, maximo > 1000 ? 3 : 4);
            m->variaveis.back().transformacao = c.codigo;
            m->variaveis.back().parametro = c.parametro;
            const std::string caso = "code " + std::to_string(c.codigo) + " p " + std::to_string(c.parametro) +
                                     " seed " + std::to_string(semente) + " kept " + std::to_string(maximo);
            CompararTriagem(*m, maximo, 1, TodosTestes(), {1, 3, 8}, caso, &passadas);
        }
    }
    EXPECT_GT(passadas, 0);
}

TEST(BuscaTriada, CriterioOriginalComErrosNaVolta) {
    // ln of the dependent at ±300 by the sign of a small swing of `a`, whose one outlying row
    // (where ln y is 0) draws the fitted ln y there past 709: its exp overflows, which fails
    // the fit whichever row the screen visits first. y² overflows (that code cannot be
    // fitted) and one dependent of 0 leaves 1/y and ln out of the free search.
    std::mt19937 g(7);
    std::normal_distribution<double> z(0.0, 1.0);
    const int n = 60, fora = 7;
    std::vector<double> a(n), b(n), c(n), y(n);
    for (int r = 0; r < n; ++r) {
        const double sinal = g() % 2 ? 1.0 : -1.0;
        a[r] = 2.0 + (r == fora ? 1.0 : 0.1 * sinal);
        b[r] = 2.0 + std::fabs(z(g));
        c[r] = 5.0 + z(g);
        y[r] = std::exp(r == fora ? 0.0 : 300.0 * sinal + 20.0 * z(g));
    }
    long long passadas = 0;
    for (bool zero : {false, true}) {
        auto m = ModeloDeColunas({a, b, c, y});
        if (zero) m->dados[5].valores[3] = 0.0;
        for (int codigo : {0, static_cast<int>(TransfLn)}) {
            m->variaveis[3].transformacao = codigo;
            for (int maximo : {1, 10, 100})
                CompararTriagem(*m, maximo, 1, TodosTestes(), {1, 3, 8},
                                "zero " + std::to_string(zero) + " code " + std::to_string(codigo) + " kept " +
                                    std::to_string(maximo),
                                &passadas);
        }
    }
    EXPECT_GT(passadas, 0);
}

TEST(BuscaTriada, ExpDaTriagemDentroDaMargem) {
    // The screen's exp against the library's over [−700, 700]: random points, and where
    // the reduction changes its multiple of ln 2 (the largest |r|) and the ends.
    std::mt19937 g(5);
    std::uniform_real_distribution<double> u(-700.0, 700.0);
    std::vector<double> pontos = {-700.0, 700.0, 0.0, -0.0, 1e-300, -1e-300, 0.5, -0.5};
    for (int j = -1010; j <= 1010; ++j)
        for (double d : {-1e-9, 0.0, 1e-9}) pontos.push_back((j + 0.5) * 0.6931471805599453 + d);
    for (int i = 0; i < 200000; ++i) pontos.push_back(u(g));
    double pior = 0.0;
    for (double z : pontos) {
        if (!(z >= -700.0 && z <= 700.0)) continue;
        const double exato = std::exp(z);
        pior = std::max(pior, std::fabs(ExpTriagem(z) - exato) / exato);
    }
    // 5.2e-13 from the screen's own error, and the library's ulp.
    EXPECT_LT(pior, 5.3e-13);
}

TEST(BuscaTriada, EliminacaoPorUltimaIgualAEliminarBloco) {
    // Sequences of blocks that share every row and column but the last, against the whole
    // elimination: the slopes of two right-hand sides, bit for bit, and the verdict at exact
    // zero pivots (the literal fit's refusal of pivots that are 0 only against their scale
    // the screen leaves to it). Small integers give exact zero pivots (exchanges, and
    // failures) at every step, the last one included; real entries the usual case.
    std::mt19937 g(11);
    std::uniform_int_distribution<int> pequeno(-2, 2);
    std::normal_distribution<double> real(0.0, 1.0);
    int exchanges = 0, falhas = 0, sucessos = 0;
    for (int k = 2; k <= 9; ++k) {
        for (int sequencia = 0; sequencia < 60; ++sequencia) {
            const bool inteiros = sequencia % 2 == 0;
            auto valor = [&] { return inteiros ? static_cast<double>(pequeno(g)) : real(g); };
            std::vector<double> a(static_cast<size_t>(k) * k);
            for (double& v : a) v = valor();
            EliminacaoPorUltima eliminacao(k);
            for (int chamada = 0; chamada < 6; ++chamada) {
                if (chamada > 0) {
                    // A new last variable: its row and column.
                    for (int i = 0; i < k - 1; ++i) a[static_cast<size_t>(i) * k + k - 2] = valor();
                    for (int j = 0; j < k - 1; ++j) a[static_cast<size_t>(k - 2) * k + j] = valor();
                }
                std::vector<double> w = a, f(static_cast<size_t>(k) * k);
                std::vector<char> troca(k);
                nucleo::MatrizPlana inteira{w.data(), k};
                const bool esperado = nucleo::EliminarBloco(inteira, k, f.data(), troca.data(), false);
                const bool obtido = eliminacao.Eliminar([&](int i, int j) { return a[static_cast<size_t>(i) * k + j]; },
                                                        chamada == 0);
                const std::string caso = "k " + std::to_string(k) + " sequence " + std::to_string(sequencia) +
                                         " call " + std::to_string(chamada);
                ASSERT_EQ(obtido, esperado) << caso;
                for (int i = 0; i + 2 < k; ++i) exchanges += troca[i];
                if (!esperado) {
                    ++falhas;
                    continue;
                }
                ++sucessos;
                for (int lado = 0; lado < 2; ++lado) {
                    std::vector<double> rhs1(k), rhs2(k), b1(k), b2(k);
                    for (int i = 0; i < k; ++i) rhs1[i] = rhs2[i] = real(g);
                    nucleo::ResolverColuna(inteira, k, f.data(), troca.data(), rhs1.data(), b1.data());
                    nucleo::MatrizPlana parcial{eliminacao.w.data(), k};
                    nucleo::ResolverColuna(parcial, k, eliminacao.f.data(), eliminacao.troca.data(), rhs2.data(),
                                           b2.data());
                    for (int j = 0; j < k - 1; ++j) EXPECT_EQ(Bits(b1[j]), Bits(b2[j])) << caso << " slope " << j;
                }
            }
        }
    }
    EXPECT_GT(exchanges, 0);
    EXPECT_GT(falhas, 0);
    EXPECT_GT(sucessos, 100);
}

TEST(BuscaTriada, DependenteFixaComAsIndependentesLivres) {
    // The dependent at one code: the linear screen then takes each digit pair of the last two
    // independent variables with several codes side by side, and the original-scale one the
    // last variable's digits, two combinations at a time. Every independent variable free,
    // then some fixed among them and after them. Columns of every kind, overflowing codes and
    // near-collinear ones among them.
    struct Caso {
        int n, livres;
        bool variado;
        int dependente;
        int maximo;
    };
    const Caso casos[] = {
        {30, 1, false, TransfLn, 10},       {12, 2, true, TransfLn, 10},   {40, 3, true, TransfInverso, 10},
        {90, 4, false, TransfLn, 10000},    {150, 4, true, TransfQuadrado, 10}, {211, 5, true, TransfLn, 37},
        {300, 5, false, TransfRaiz, 10},
    };
    long long passadas = 0;
    unsigned semente = 300;
    for (const Caso& c : casos) {
        for (int repeticao = 0; repeticao < 2; ++repeticao, ++semente) {
            auto m = ModeloTriagem(semente, c.n, c.livres, c.variado);
            if (repeticao == 0) {
                for (size_t j = 0; j + 1 < m->variaveis.size(); ++j) {
                    m->variaveis[j].transformacao = 0;
                    m->variaveis[j].parametro = 0.0;
                }
            } else {
                m->variaveis[c.livres / 2].transformacao = TransfX;
            }
            m->variaveis.back().transformacao = c.dependente;
            for (int criterio : {0, 1}) {
                const std::string caso = "n " + std::to_string(c.n) + " free " + std::to_string(c.livres) + " seed " +
                                         std::to_string(semente) + " dependent " + std::to_string(c.dependente) +
                                         " criterion " + std::to_string(criterio);
                CompararTriagem(*m, c.maximo, criterio, TodosTestes(), {1, 3, 8}, caso, &passadas);
            }
        }
    }
    EXPECT_GT(passadas, 0);
}

TEST(BuscaTriada, ResolverFaixasIgualAoKernelEmCadaFaixa) {
    // Eight last rows and columns side by side on one leading block, against the whole
    // elimination and solve of each lane's block: the verdict and the slopes, bit for bit;
    // with one right-hand side (ResolverFaixas) and with eight per block (ResolverPorUltima),
    // with every instruction set the processor has. Small integers give exact zero pivots at
    // every step (the last one included).
    std::mt19937 g(23);
    std::uniform_int_distribution<int> pequeno(-2, 2);
    std::normal_distribution<double> real(0.0, 1.0);
    int falhas = 0, sucessos = 0;
    for (int k = 2; k <= 9; ++k) {
        for (int sequencia = 0; sequencia < 40; ++sequencia) {
            const bool inteiros = sequencia % 2 == 0;
            auto valor = [&] { return inteiros ? static_cast<double>(pequeno(g)) : real(g); };
            const int ultima = k - 2;
            std::vector<double> a(static_cast<size_t>(k) * k);
            for (double& v : a) v = valor();
            std::vector<double> rhs(k);
            for (double& v : rhs) v = real(g);
            Faixas8 coluna[9], linha[9], rhsUltima;
            for (int d = 0; d < 8; ++d) {
                for (int i = 0; i < ultima; ++i) coluna[i][d] = valor();
                for (int j = 0; j <= ultima; ++j) linha[j][d] = valor();
                rhsUltima[d] = real(g);
            }
            EliminacaoPorUltima eliminacao(k);
            auto entrada = [&](int i, int j) { return a[static_cast<size_t>(i) * k + j]; };
            if (!eliminacao.Prefixo(entrada, true)) continue;
            Faixas8 b[9], pivos;
            eliminacao.ResolverFaixas(coluna, linha, rhs.data(), rhsUltima, b, pivos);
            for (int d = 0; d < 8; ++d) {
                std::vector<double> w = a, f(static_cast<size_t>(k) * k), r = rhs, bb(k);
                for (int i = 0; i < ultima; ++i) w[static_cast<size_t>(i) * k + ultima] = coluna[i][d];
                for (int j = 0; j <= ultima; ++j) w[static_cast<size_t>(ultima) * k + j] = linha[j][d];
                r[ultima] = rhsUltima[d];
                std::vector<char> troca(k);
                nucleo::MatrizPlana inteira{w.data(), k};
                const bool esperado = nucleo::EliminarBloco(inteira, k, f.data(), troca.data(), false);
                const std::string caso =
                    "k " + std::to_string(k) + " sequence " + std::to_string(sequencia) + " lane " + std::to_string(d);
                ASSERT_EQ(pivos[d] != 0.0, esperado) << caso;
                if (!esperado) {
                    ++falhas;
                    continue;
                }
                ++sucessos;
                nucleo::ResolverColuna(inteira, k, f.data(), troca.data(), r.data(), bb.data());
                for (int j = 0; j < k - 1; ++j) EXPECT_EQ(Bits(b[j][d]), Bits(bb[j])) << caso << " slope " << j;
            }
            // Eight right-hand sides per block, the first numUltimas blocks.
            const int numUltimas = 1 + sequencia % 8;
            Faixas8 rhsDep[9], rhsUltimas[8];
            for (int i = 0; i < ultima; ++i)
                for (int q = 0; q < 8; ++q) rhsDep[i][q] = real(g);
            for (int e = 0; e < numUltimas; ++e)
                for (int q = 0; q < 8; ++q) rhsUltimas[e][q] = real(g);
            for (InstrucoesFaixas instrucoes :
                 {InstrucoesFaixas::Avx512, InstrucoesFaixas::Avx2, InstrucoesFaixas::Base}) {
                if (!UsarInstrucoesFaixas(instrucoes)) continue;
                Faixas8 bOutras[9], pivosOutras;
                eliminacao.ResolverFaixas(coluna, linha, rhs.data(), rhsUltima, bOutras, pivosOutras);
                for (int d = 0; d < 8; ++d) {
                    ASSERT_EQ(Bits(pivosOutras[d]), Bits(pivos[d]));
                    if (pivos[d] == 0.0) continue;
                    for (int j = 0; j < k - 1; ++j) EXPECT_EQ(Bits(bOutras[j][d]), Bits(b[j][d])) << j;
                }
                alignas(64) Faixas8 bUltimas[8 * 8];
                double pivosUltimas[8];
                eliminacao.ResolverPorUltima(coluna, linha, rhsDep, rhsUltimas, numUltimas, bUltimas, pivosUltimas);
                for (int e = 0; e < numUltimas; ++e) {
                    const std::string caso = "k " + std::to_string(k) + " sequence " + std::to_string(sequencia) +
                                             " block " + std::to_string(e) + " instructions " +
                                             std::to_string(static_cast<int>(instrucoes));
                    ASSERT_EQ(Bits(pivosUltimas[e]), Bits(pivos[e])) << caso;
                    if (!(pivos[e] != 0.0)) continue;
                    for (int q = 0; q < 8; ++q) {
                        std::vector<double> w = a, f(static_cast<size_t>(k) * k), r(k), bb(k);
                        for (int i = 0; i < ultima; ++i) {
                            w[static_cast<size_t>(i) * k + ultima] = coluna[i][e];
                            r[i] = rhsDep[i][q];
                        }
                        for (int j = 0; j <= ultima; ++j) w[static_cast<size_t>(ultima) * k + j] = linha[j][e];
                        r[ultima] = rhsUltimas[e][q];
                        std::vector<char> troca(k);
                        nucleo::MatrizPlana inteira{w.data(), k};
                        ASSERT_TRUE(nucleo::EliminarBloco(inteira, k, f.data(), troca.data(), false)) << caso;
                        nucleo::ResolverColuna(inteira, k, f.data(), troca.data(), r.data(), bb.data());
                        for (int j = 0; j < k - 1; ++j)
                            EXPECT_EQ(Bits(bUltimas[e * (k - 1) + j][q]), Bits(bb[j]))
                                << caso << " lane " << q << " slope " << j;
                    }
                }
            }
            UsarInstrucoesFaixas(MelhoresInstrucoesFaixas());
        }
    }
    EXPECT_GT(falhas, 0);
    EXPECT_GT(sucessos, 500);
}

TEST(BuscaTriada, TriagemNaoPassaQuemChegaAoCorte) {
    // Each screen call by call, the cut at each combination's own literal value: no lane whose
    // literal value is not strictly below the cut may be passed over. With the dependent free
    // its codes go side by side (under the original scale they drop out at different blocks
    // of rows); with it fixed, the last independent variable's codes (under the linear
    // criterion, paired with the one before). One fixed variable in the middle in some cases.
    struct Caso {
        int n;
        bool variado;
        int dependente;  // 0: free
        bool fixaNoMeio;
    };
    const Caso casos[] = {{45, true, 0, false},         {150, false, 0, true},         {70, true, TransfLn, false},
                          {130, false, TransfLn, true}, {90, true, TransfInverso, false}, {100, false, TransfRaiz, false}};
    for (int criterio : {0, 1}) {
        long long passadas = 0, verificadas = 0;
        unsigned semente = 500;
        for (const Caso& c : casos) {
            for (int repeticao = 0; repeticao < 2; ++repeticao, ++semente) {
                auto m = ModeloTriagem(semente, c.n, 4, c.variado);
                const int k = static_cast<int>(m->variaveis.size());
                std::vector<std::vector<int>> codigos(k, std::vector<int>{1, 2, 3, 4, 5, 6, 7});
                if (c.dependente != 0) codigos[k - 1] = {c.dependente};
                if (c.fixaNoMeio) codigos[1] = {TransfX};
                ServicosTeste s;
                TModuloCalculo motor(m.get(), false, false);
                GuardaErroMatematico guarda;
                TabelaAjusteRapido tabela(motor, codigos, criterio);
                AjustadorRapido ajustador(tabela);
                std::unique_ptr<TabelaTriagem> linear;
                std::unique_ptr<TabelaTriagemOriginal> original;
                std::unique_ptr<TriagemBusca> telaLinear;
                std::unique_ptr<TriagemOriginal> telaOriginal;
                if (criterio == 0) {
                    linear = std::make_unique<TabelaTriagem>(tabela);
                    telaLinear = std::make_unique<TriagemBusca>(*linear);
                } else {
                    original = std::make_unique<TabelaTriagemOriginal>(tabela);
                    telaOriginal = std::make_unique<TriagemOriginal>(*original);
                }
                const int faixa = telaLinear ? telaLinear->VariavelFaixas() : telaOriginal->VariavelFaixas();
                const int numFaixa = static_cast<int>(codigos[faixa].size());
                std::vector<int> d(k, 0);
                for (;;) {
                    double valores[8];
                    bool ok[8];
                    for (int e = 0; e < numFaixa; ++e) {
                        d[faixa] = e;
                        ok[e] = ajustador.Ajustar(d.data(), valores[e]);
                    }
                    LimparErroMatematico();
                    for (int e = 0; e < numFaixa; ++e) {
                        if (!ok[e]) continue;
                        const uint32_t ajustar = telaLinear ? telaLinear->Triar(d.data(), 0, numFaixa, valores[e])
                                                            : telaOriginal->Triar(d.data(), 0, numFaixa, valores[e]);
                        LimparErroMatematico();
                        for (int f = 0; f < numFaixa; ++f) {
                            if (!(ajustar >> f & 1u)) ++passadas;
                            if (!ok[f] || valores[f] < valores[e]) continue;
                            ++verificadas;
                            ASSERT_TRUE(ajustar >> f & 1u) << "criterion " << criterio << " seed " << semente
                                                           << " lane " << f << " cut lane " << e;
                        }
                    }
                    // The next combination of the other variables.
                    int v = k - 1;
                    for (; v >= 0; --v) {
                        if (v == faixa) continue;
                        if (++d[v] < static_cast<int>(codigos[v].size())) break;
                        d[v] = 0;
                    }
                    if (v < 0) break;
                }
            }
        }
        EXPECT_GT(passadas, 10000) << criterio;
        EXPECT_GT(verificadas, 10000) << criterio;
    }
}

TEST(BuscaTriada, IgualAoAjusteLiteralDeCadaCombinacao) {
    // Against the kernel's own fit of every combination, on small models.
    for (unsigned semente = 100; semente < 108; ++semente) {
        auto m = ModeloTriagem(semente, 15 + static_cast<int>(semente % 20), 3);
        for (int criterio : {0, 1}) {
            ServicosTeste s;
            TModuloCalculo motor(m.get(), false, false);
            long ajustes = 0;
            const ListaEquacoes literal = BuscaGeralLiteral(motor, 10, criterio, TodosTestes(), ajustes);
            motor.tarefasBusca = 2;
            ListaEquacoes triada;
            motor.CalcularEquacoes(1, 10, criterio, false, triada, TodosTestes(), false, false);
            LimparErroMatematico();
            CompararListas(triada, literal, "seed " + std::to_string(semente) + " criterion " + std::to_string(criterio));
        }
    }
}

TEST(BuscaTriada, AjusteRapidoIgualAoLiteralEmVariosBlocosDeLinhas) {
    // The fast fit's residual passes take the rows a block at a time: with two whole blocks
    // and part of a third, each combination alone and in batches of eight taken out of order
    // (so that they do not fit side by side in lanes), against the kernel's own fit.
    const int n = 2 * AjustadorRapido::LinhasBloco + 37;
    for (unsigned semente : {11u, 12u}) {
        auto m = ModeloTriagem(semente, n, 3);
        const int k = static_cast<int>(m->variaveis.size());
        std::vector<std::vector<int>> codigos(k, std::vector<int>{TransfX, TransfQuadrado});
        codigos[0] = codigos[1] = codigos[k - 1] = {1, 2, 3, 4, 5, 6, 7};
        std::vector<std::vector<int>> combinacoes;
        for (std::vector<int> d(k, 0);;) {
            combinacoes.push_back(d);
            int v = k - 1;
            for (; v >= 0; --v) {
                if (++d[v] < static_cast<int>(codigos[v].size())) break;
                d[v] = 0;
            }
            if (v < 0) break;
        }
        std::shuffle(combinacoes.begin(), combinacoes.end(), std::mt19937(semente));
        for (int criterio : {0, 1}) {
            ServicosTeste s;
            TModuloCalculo motor(m.get(), false, false);
            GuardaErroMatematico guarda;
            TabelaAjusteRapido tabela(motor, codigos, criterio);
            AjustadorRapido ajustador(tabela);
            int ajustadas = 0;
            for (size_t inicio = 0; inicio < combinacoes.size(); inicio += AjustadorRapido::Lote) {
                const int quantos = static_cast<int>(std::min<size_t>(AjustadorRapido::Lote, combinacoes.size() - inicio));
                std::vector<int> lote;
                for (int q = 0; q < quantos; ++q)
                    lote.insert(lote.end(), combinacoes[inicio + q].begin(), combinacoes[inicio + q].end());
                double valores[AjustadorRapido::Lote];
                bool ok[AjustadorRapido::Lote];
                ajustador.AjustarLote(lote.data(), quantos, valores, ok);
                LimparErroMatematico();
                for (int q = 0; q < quantos; ++q) {
                    const std::vector<int>& d = combinacoes[inicio + q];
                    for (int v = 0; v < k; ++v) motor.codigos[v] = codigos[v][d[v]];
                    double literal = 0.0, sozinha = 0.0;
                    const bool okLiteral = motor.AjustarCombinacao(criterio, literal);
                    LimparErroMatematico();
                    const bool okSozinha = ajustador.Ajustar(d.data(), sozinha);
                    LimparErroMatematico();
                    const std::string caso = "seed " + std::to_string(semente) + " criterion " +
                                             std::to_string(criterio) + " combination " + std::to_string(inicio + q);
                    ASSERT_EQ(ok[q], okLiteral) << caso;
                    ASSERT_EQ(okSozinha, okLiteral) << caso;
                    if (!okLiteral) continue;
                    ++ajustadas;
                    EXPECT_EQ(Bits(valores[q]), Bits(literal)) << caso;
                    EXPECT_EQ(Bits(sozinha), Bits(literal)) << caso;
                }
            }
            EXPECT_GT(ajustadas, 100) << semente << " " << criterio;
        }
    }
}

TEST(BuscaTriada, FaixaDeGuardaSobCondicionamentoRuim) {
    // Two columns whose correlation leaves a condition number near 1e10, a third whose
    // codes give values equal to many digits (all near 1), and a dummy whose x, x² and x½ tie
    // exactly: the cut falls among near-ties, which only the band keeps from being cut.
    std::mt19937 g(42);
    std::normal_distribution<double> z(0.0, 1.0);
    const int n = 120;
    std::vector<double> a(n), b(n), c(n), d(n), y(n);
    for (int r = 0; r < n; ++r) {
        a[r] = 10.0 + 3.0 * z(g);
        if (a[r] < 1.0) a[r] = 1.0 + r * 0.01;
        b[r] = a[r] * (1.0 + 1e-5 * z(g));
        c[r] = 1.0 + 1e-6 * (5.0 + z(g));
        d[r] = (r * 7) % 3 == 0 ? 1.0 : 0.0;
        y[r] = 20.0 + 2.0 * a[r] - 1.0 * b[r] + 1e6 * (c[r] - 1.0) + 3.0 * d[r] + 0.5 * z(g);
    }
    auto m = ModeloDeColunas({a, b, c, d, y});
    {
        TModuloCalculo motor(m.get(), false, false);
        const double sab = [&] {
            double ma = 0, mb = 0, saa = 0, sbb = 0, sab = 0;
            for (int r = 0; r < n; ++r) ma += a[r] / n, mb += b[r] / n;
            for (int r = 0; r < n; ++r) {
                saa += (a[r] - ma) * (a[r] - ma), sbb += (b[r] - mb) * (b[r] - mb), sab += (a[r] - ma) * (b[r] - mb);
            }
            const double rho = sab / std::sqrt(saa * sbb);
            return (1 + rho) / (1 - rho);  // the condition number of their correlation matrix
        }();
        EXPECT_GT(sab, 1e9);
    }
    {
        // Near-ties indeed: neighbours in the kept list whose values agree to 12 digits.
        ServicosTeste s;
        TModuloCalculo motor(m.get(), false, false);
        ListaEquacoes lista;
        motor.CalcularEquacoes(1, 500, 0, false, lista, TodosTestes(), false, false);
        int quaseEmpates = 0;
        for (size_t i = 1; i < lista.size(); ++i)
            if (lista[i - 1]->valorCriterio - lista[i]->valorCriterio < 1e-12 * lista[i]->valorCriterio) ++quaseEmpates;
        EXPECT_GT(quaseEmpates, 10);
    }
    long long passadas = 0;
    for (int criterio : {0, 1})
        for (int maximo : {1, 10, 37, 500})
            CompararTriagem(*m, maximo, criterio, TodosTestes(), {1, 2, 5, 8},
                            "criterion " + std::to_string(criterio) + " kept " + std::to_string(maximo), &passadas);
    // ln fixed: the linear screen by digit pairs of the last two independents, and the
    // original scale, whose screen bounds the library's exp by its own.
    m->variaveis.back().transformacao = TransfLn;
    for (int criterio : {0, 1})
        for (int maximo : {1, 10, 37, 500})
            CompararTriagem(*m, maximo, criterio, TodosTestes(), {1, 3, 8},
                            "ln criterion " + std::to_string(criterio) + " kept " + std::to_string(maximo), &passadas);
    EXPECT_GT(passadas, 0);
}
