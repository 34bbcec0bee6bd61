// The evaluation of a list of equations on several threads: every figure of every record,
// the math errors of the calling thread and the engine's working state are what one
// evaluation after another on the calling thread gives.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>

#include "Apoio.h"
#include "model/Transformacoes.h"
#include "platform/core/ErroMatematico.h"

using apoio::ModeloDeColunas;
using apoio::ServicosTeste;
using apoio::TodosTestes;

namespace {

// Doubles compared by their bits: NaN equals NaN, −0 differs from +0.
::testing::AssertionResult MesmosBits(const double* a, const double* b, size_t n) {
    if (n == 0 || std::memcmp(a, b, n * sizeof(double)) == 0) return ::testing::AssertionSuccess();
    for (size_t i = 0; i < n; ++i)
        if (std::memcmp(a + i, b + i, sizeof(double)) != 0)
            return ::testing::AssertionFailure() << "position " << i << ": " << a[i] << " vs " << b[i];
    return ::testing::AssertionFailure();
}
::testing::AssertionResult MesmosBits(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " vs " << b.size() << " values";
    return MesmosBits(a.data(), b.data(), a.size());
}
::testing::AssertionResult MesmosBits(double a, double b) { return MesmosBits(&a, &b, 1); }

void ExpectIguais(const ResultadoEquacao& a, const ResultadoEquacao& b, const std::string& onde) {
    SCOPED_TRACE(onde);
    for (auto campo : {&ResultadoEquacao::valorCriterio, &ResultadoEquacao::r, &ResultadoEquacao::rOriginal,
                       &ResultadoEquacao::r2, &ResultadoEquacao::r2Ajustado, &ResultadoEquacao::r2Original,
                       &ResultadoEquacao::f, &ResultadoEquacao::s, &ResultadoEquacao::sOriginal,
                       &ResultadoEquacao::logVerossimilhanca, &ResultadoEquacao::aic, &ResultadoEquacao::bic,
                       &ResultadoEquacao::nivelConfiancaF})
        EXPECT_TRUE(MesmosBits(a.*campo, b.*campo));
    for (auto campo : {&ResultadoEquacao::durbinWatson, &ResultadoEquacao::parametros, &ResultadoEquacao::valoresT,
                       &ResultadoEquacao::coeficientes, &ResultadoEquacao::r2AjustadoSem})
        EXPECT_TRUE(MesmosBits(a.*campo, b.*campo));
    EXPECT_EQ(std::vector<int>(a.faixasResiduos, a.faixasResiduos + 3), std::vector<int>(b.faixasResiduos, b.faixasResiduos + 3));
    EXPECT_EQ(a.numAcima2S, b.numAcima2S);
    EXPECT_EQ(a.numAcima2SOriginal, b.numAcima2SOriginal);
    EXPECT_EQ(a.transformacoes, b.transformacoes);
    EXPECT_EQ(a.ajusteFino, b.ajusteFino);
    EXPECT_EQ(a.veredictosDurbinWatson, b.veredictosDurbinWatson);
    EXPECT_EQ(a.numero, b.numero);
}

void ExpectListasIguais(const ListaEquacoes& a, const ListaEquacoes& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ExpectIguais(*a[i], *b[i], "record " + std::to_string(i));
}

// What the engine's callers may read of it after an evaluation.
void ExpectMesmoEstado(const TModuloCalculo& a, const TModuloCalculo& b) {
    EXPECT_EQ(a.criterio, b.criterio);
    EXPECT_EQ(a.calcularDurbinWatson, b.calcularDurbinWatson);
    EXPECT_EQ(a.variavelOrdem, b.variavelOrdem);
    EXPECT_EQ(a.codigos, b.codigos);
    EXPECT_TRUE(MesmosBits(a.somaQuadradosResiduos, b.somaQuadradosResiduos));
    for (auto campo : {&TModuloCalculo::parametros, &TModuloCalculo::coeficientes, &TModuloCalculo::somas,
                       &TModuloCalculo::residuos, &TModuloCalculo::valoresT, &TModuloCalculo::somasColunas,
                       &TModuloCalculo::residuosOrdenados})
        EXPECT_TRUE(MesmosBits(a.*campo, b.*campo));
    for (auto campo : {&TModuloCalculo::matrizTrabalho, &TModuloCalculo::matrizCentrada, &TModuloCalculo::matrizProdutos,
                       &TModuloCalculo::matrizAuxiliar, &TModuloCalculo::matrizInversa}) {
        ASSERT_EQ((a.*campo).size(), (b.*campo).size());
        for (size_t i = 0; i < (a.*campo).size(); ++i) EXPECT_TRUE(MesmosBits((a.*campo)[i], (b.*campo)[i]));
    }
    ASSERT_EQ(a.linhasTransformadas.size(), b.linhasTransformadas.size());
    for (size_t r = 0; r < a.linhasTransformadas.size(); ++r)
        EXPECT_TRUE(MesmosBits(a.linhasTransformadas[r], b.linhasTransformadas[r], static_cast<size_t>(a.numVariaveis)))
            << "row " << r;
}

struct RegistroErros {
    long contagem;
    TipoErroMatematico primeiro;
    bool operator==(const RegistroErros& o) const { return contagem == o.contagem && (contagem == 0 || primeiro == o.primeiro); }
};
RegistroErros ErrosDaThread() { return {ContagemErrosMatematicos(), PrimeiroErroMatematico()}; }

// 240 sales: four positive regressors, one of them (the lot) as large as 1e200, and a price
// that follows it up to 1e306. Its plain scale overflows (the search passes over those fits);
// the kept equations, in its logarithm or inverse, meet the overflow when their figures
// are brought back to the price's own scale.
std::unique_ptr<TModelo> ModeloVendas() {
    std::mt19937 g(2024);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> ruido(0.0, 8.0);
    const int n = 240;
    std::vector<std::vector<double>> c(5, std::vector<double>(n));
    for (int r = 0; r < n; ++r) {
        c[0][r] = 50.0 + 400.0 * u(g);
        c[1][r] = 1.0 + std::floor(6.0 * u(g));
        c[2][r] = 0.5 + 30.0 * u(g);
        c[3][r] = std::pow(10.0, 200.0 * u(g));
        const double lnPreco = 1.5 * std::log(c[3][r]) + 0.004 * c[0][r] + 0.2 * c[1][r] + ruido(g) + 10.0;
        c[4][r] = std::exp(std::min(lnPreco, 705.0));
    }
    return ModeloDeColunas(c, {"AREA", "QUARTOS", "IDADE", "LOTE", "PRECO"});
}

}  // namespace

TEST(AvaliacaoLista, BuscaComVariasThreadsIgualAUmaThread) {
    ServicosTeste s(false);  // the real tables: the verdicts are part of the records
    auto m = ModeloVendas();
    auto copiar = [](const ListaEquacoes& l) {
        ListaEquacoes c;
        for (const auto& r : l) c.push_back(std::make_unique<ResultadoEquacao>(*r));
        return c;
    };
    for (bool durbinWatson : {false, true}) {
        SCOPED_TRACE(durbinWatson ? "with Durbin-Watson" : "without Durbin-Watson");
        TModuloCalculo referencia(m.get(), false, false);
        referencia.tarefasBusca = 1;
        ListaEquacoes esperada;
        LimparErroMatematico();
        referencia.CalcularEquacoes(1, 40, 0, durbinWatson, esperada, TodosTestes(), false, false);
        const RegistroErros errosEsperados = ErrosDaThread();
        ASSERT_EQ(esperada.size(), 40u);
        // The model makes the evaluation meet math errors.
        ASSERT_GT(errosEsperados.contagem, 0);

        // Each record evaluated alone, sorting every order afresh, gives the same figures.
        {
            TModuloCalculo sozinho(m.get(), false, false);
            ListaEquacoes umaAUma = copiar(esperada);
            for (auto& r : umaAUma) sozinho.RecalcularEquacao(r.get(), 0, durbinWatson);
            ExpectListasIguais(umaAUma, esperada);
        }

        // A new evaluation of the list, as the calculation makes when its figures are out of
        // date, under the other criterion.
        TModuloCalculo referenciaRecalculo(m.get(), false, false);
        referenciaRecalculo.tarefasBusca = 1;
        ListaEquacoes recalculada = copiar(esperada);
        LimparErroMatematico();
        referenciaRecalculo.RecalcularEquacoes(recalculada, 1, durbinWatson, false);
        const RegistroErros errosRecalculo = ErrosDaThread();

        for (int tarefas : {2, 8}) {
            SCOPED_TRACE(std::to_string(tarefas) + " threads");
            TModuloCalculo motor(m.get(), false, false);
            motor.tarefasBusca = tarefas;
            ListaEquacoes lista;
            LimparErroMatematico();
            motor.CalcularEquacoes(1, 40, 0, durbinWatson, lista, TodosTestes(), false, false);
            EXPECT_EQ(ErrosDaThread(), errosEsperados) << ContagemErrosMatematicos();
            ExpectListasIguais(lista, esperada);
            ExpectMesmoEstado(motor, referencia);

            TModuloCalculo outro(m.get(), false, false);
            outro.tarefasBusca = tarefas;
            LimparErroMatematico();
            outro.RecalcularEquacoes(lista, 1, durbinWatson, false);
            EXPECT_EQ(ErrosDaThread(), errosRecalculo);
            ExpectListasIguais(lista, recalculada);
            ExpectMesmoEstado(outro, referenciaRecalculo);
        }
    }
    LimparErroMatematico();
}

TEST(AvaliacaoLista, ErrosDeCadaRegistroNaOrdemDaLista) {
    ServicosTeste s;
    // V1 holds a zero (1/x: a division by zero), V2 a negative value (ln: out of its domain).
    auto m = ModeloDeColunas({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12},
                              {-1, 2, 3, 5, 4, 6, 8, 7, 9, 11, 10, 12},
                              {3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 15},
                              {1.2, 2.3, 3.1, 4.8, 5.2, 6.9, 7.1, 8.8, 9.4, 10.2, 11.9, 13.1}});
    struct Caso {
        const char* nome;
        std::vector<std::vector<int>> codigos;
        TipoErroMatematico primeiro;
    };
    const Caso casos[] = {
        // The last record's error (the one the calling thread evaluates) comes last.
        {"division first", {{1, 1, 1, 1}, {2, 1, 1, 1}, {1, 1, 4, 1}, {1, 1, 1, 1}, {1, 3, 1, 1}},
         TipoErroMatematico::Singularidade},
        {"domain first", {{1, 3, 1, 1}, {1, 1, 4, 1}, {1, 1, 1, 1}, {1, 1, 1, 3}, {2, 1, 1, 1}},
         TipoErroMatematico::Dominio},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto lista = [&] {
            ListaEquacoes l;
            for (const auto& cod : c.codigos) {
                auto r = std::make_unique<ResultadoEquacao>(4);
                r->transformacoes = cod;
                l.push_back(std::move(r));
            }
            return l;
        };
        ListaEquacoes esperada = lista();
        TModuloCalculo referencia(m.get(), false, false);
        referencia.tarefasBusca = 1;
        LimparErroMatematico();
        referencia.RecalcularEquacoes(esperada, 0, true, false);
        const RegistroErros erros = ErrosDaThread();
        EXPECT_EQ(erros.primeiro, c.primeiro);
        for (int tarefas : {2, 8}) {
            TModuloCalculo motor(m.get(), false, false);
            motor.tarefasBusca = tarefas;
            ListaEquacoes l = lista();
            LimparErroMatematico();
            motor.RecalcularEquacoes(l, 0, true, false);
            EXPECT_EQ(ErrosDaThread(), erros) << tarefas << " threads: " << ContagemErrosMatematicos();
            ExpectListasIguais(l, esperada);
            ExpectMesmoEstado(motor, referencia);
        }
    }
    LimparErroMatematico();
}

TEST(AvaliacaoLista, ErroDeUmRegistroChegaAoChamadorComOsAnterioresAvaliados) {
    ServicosTeste s;
    auto m = ModeloDeColunas({{1, 2, 3, 4, 5, 6, 7, 8}, {2, 1, 4, 3, 6, 5, 8, 9}, {3.1, 4.2, 7.7, 7.1, 11.5, 10.2, 15.8, 17.9}});
    // The third of six records does not fit the model's variables.
    auto lista = [] {
        ListaEquacoes l;
        for (int i = 0; i < 6; ++i) {
            auto r = std::make_unique<ResultadoEquacao>(i == 2 ? 2 : 3);
            for (int& c : r->transformacoes) c = 1 + i % 3;
            l.push_back(std::move(r));
        }
        return l;
    };
    ListaEquacoes esperada = lista();
    for (int i = 0; i < 2; ++i) {
        TModuloCalculo motor(m.get(), false, false);
        motor.RecalcularEquacao(esperada[static_cast<size_t>(i)].get(), 0, true);
    }
    for (int tarefas : {1, 2, 8}) {
        SCOPED_TRACE(std::to_string(tarefas) + " threads");
        TModuloCalculo motor(m.get(), false, false);
        motor.tarefasBusca = tarefas;
        ListaEquacoes l = lista();
        try {
            motor.RecalcularEquacoes(l, 0, true, false);
            ADD_FAILURE() << "the record's error must reach the caller";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "A equação não corresponde às variáveis do modelo");
        }
        ExpectListasIguais(l, esperada);
    }
    LimparErroMatematico();
}

TEST(AvaliacaoLista, OrdemDurbinWatsonComValoresExtremos) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Ascending, −0 and +0 alike (by place), the smallest subnormals on their sides of zero,
    // values that are not numbers last, by place.
    const std::vector<double> x{3, -0.0, nan, 0.0, -inf, 2, inf, nan, 3, -4.9e-324, 4.9e-324, -2, -nan};
    auto m = ModeloDeColunas({x, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14}});
    TModuloCalculo motor(m.get(), false, false);
    motor.codigos = {TransfX, TransfX};
    motor.variavelOrdem = 0;
    std::vector<double> e(x.size());
    for (size_t r = 0; r < e.size(); ++r) e[r] = static_cast<double>(r);
    motor.EstatisticaDurbinWatson(2, static_cast<int>(x.size()), motor.codigos, e);
    EXPECT_EQ(motor.residuosOrdenados, (std::vector<double>{4, 11, 9, 1, 3, 10, 5, 0, 8, 6, 2, 7, 12}));
    LimparErroMatematico();
}

// Every record of a list has the same degrees of freedom: each F level is read from the
// table once for the whole list, and every record still gets its level.
TEST(AvaliacaoLista, TabelaDeFLidaUmaVezPorLista) {
    ServicosTeste s;
    s.tabelas->escalaF = 1e-9;  // every F passes every level: all five are read
    auto m = ModeloDeColunas({{1, 2, 3, 4, 5, 6, 7, 8}, {2, 1, 4, 3, 6, 5, 8, 9}, {3.1, 4.2, 7.7, 7.1, 11.5, 10.2, 15.8, 17.9}});
    for (int tarefas : {1, 8}) {
        SCOPED_TRACE(std::to_string(tarefas) + " threads");
        ListaEquacoes l;
        for (int i = 0; i < 6; ++i) {
            auto r = std::make_unique<ResultadoEquacao>(3);
            for (int& c : r->transformacoes) c = 1 + i % 3;
            l.push_back(std::move(r));
        }
        TModuloCalculo motor(m.get(), false, false);
        motor.tarefasBusca = tarefas;
        s.tabelas->leiturasF = 0;
        motor.RecalcularEquacoes(l, 0, false, false);
        EXPECT_EQ(s.tabelas->leiturasF, 5);
        for (const auto& r : l) EXPECT_EQ(r->nivelConfiancaF, static_cast<double>(0.99f));
        // Outside a list, a record reads the table again.
        motor.RecalcularEquacao(l[0].get(), 0, false);
        EXPECT_EQ(s.tabelas->leiturasF, 10);
    }
    LimparErroMatematico();
}
