// Columns that are exact linear functions of each other, as typed data give them (an age
// in hundredths of a century beside the year built): rounding leaves a pivot a few units in
// the last place away from 0, and the fit must still treat the block as singular, in the
// search, the fine adjustment's fits and the projection, while a column that is merely close
// to another keeps its equations.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Apoio.h"
#include "ModeloLucas.h"
#include "engine/GuardaErroMatematico.h"
#include "engine/NucleoAjuste.h"
#include "model/Transformacoes.h"
#include "platform/core/ErroMatematico.h"

using apoio::ModeloDeColunas;
using apoio::ServicosTeste;
using apoio::TodosTestes;

namespace {

const std::vector<double> Anos{1950, 1962, 1971, 1985, 1990, 1944, 1977, 1968, 1959, 1981, 1993, 1955};
// (1999 − year) / 100, typed with two decimals.
const std::vector<double> Idades{0.49, 0.37, 0.28, 0.14, 0.09, 0.55, 0.22, 0.31, 0.40, 0.18, 0.06, 0.44};
// The year in decades, typed with one decimal: a column proportional to the year.
const std::vector<double> Decadas{195.0, 196.2, 197.1, 198.5, 199.0, 194.4, 197.7, 196.8, 195.9, 198.1, 199.3, 195.5};
const std::vector<double> Quartos{3, 5, 2, 4, 6, 3, 5, 4, 2, 6, 5, 3};
const std::vector<double> Precos{120, 150, 140, 180, 210, 100, 170, 150, 120, 200, 220, 130};

// Year (free), the second column (free), rooms (x) and ln(price).
std::unique_ptr<TModelo> Modelo(const std::vector<double>& segunda) {
    auto m = ModeloDeColunas({Anos, segunda, Quartos, Precos}, {"ano", "segunda", "quartos", "preco"});
    m->variaveis[2].transformacao = TransfX;
    m->variaveis[3].transformacao = TransfLn;
    return m;
}

}  // namespace

TEST(Colineares, BuscaPassaAsCombinacoesSingulares) {
    // Every combination of the two free variables' codes is fitted and kept (a list of
    // 1000), but those in which one column is a linear function of the other.
    struct Caso {
        const char* nome;
        std::vector<double> segunda;
        int guardadas;                                // of 7 × 7
        bool (*singular)(int anoCodigo, int codigo);  // the combinations that must be missing
    };
    std::vector<double> quase = Idades;
    quase[3] += 0.003;  // one age off by a third of a year: not a function of the year
    const Caso casos[] = {
        {"age = (1999 - year) / 100", Idades, 48, [](int a, int b) { return a == TransfX && b == TransfX; }},
        // ln, the powers and their inverses all keep a proportion: the same code twice.
        {"decade = year / 10", Decadas, 42, [](int a, int b) { return a == b; }},
        {"an age that is no function of the year", quase, 49, [](int, int) { return false; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (int criterio : {0, 1}) {
            ServicosTeste s;
            auto m = Modelo(c.segunda);
            TModuloCalculo motor(m.get(), false, false);
            motor.tarefasBusca = 2;
            ListaEquacoes lista;
            {
                GuardaErroMatematico guarda;
                motor.CalcularEquacoes(1, 1000, criterio, false, lista, TodosTestes(), false, false);
            }
            EXPECT_EQ(static_cast<int>(lista.size()), c.guardadas) << "criterion " << criterio;
            for (const auto& r : lista) {
                EXPECT_FALSE(c.singular(r->transformacoes[0], r->transformacoes[1]))
                    << r->transformacoes[0] << " " << r->transformacoes[1];
                for (int j = 0; j < 3; ++j) EXPECT_TRUE(std::isfinite(r->valoresT[j]) && r->valoresT[j] != 0.0);
            }
        }
    }
}

TEST(Colineares, AmbasFixasNenhumaEquacao) {
    // With both columns fixed at x no combination can be fitted: the calculation fails as
    // with a constant column, instead of ranking a fit whose t values are 0.
    ServicosTeste s;
    auto m = Modelo(Idades);
    m->variaveis[0].transformacao = TransfX;
    m->variaveis[1].transformacao = TransfX;
    TModuloCalculo motor(m.get(), false, false);
    ListaEquacoes lista;
    LimparErroMatematico();
    motor.CalcularEquacoes(1, 100, 0, false, lista, TodosTestes(), false, false);
    EXPECT_TRUE(lista.empty());
    EXPECT_TRUE(HouveErroMatematico());
    LimparErroMatematico();
}

TEST(Colineares, AjusteDoExpoenteNaoAceitaOQueRepeteAColuna) {
    // The fine adjustment's fits: the decade's exponent 1 against the year in x is the year
    // again; 1.01 is not.
    ServicosTeste s;
    auto m = Modelo(Decadas);
    TModuloCalculo motor(m.get(), false, false);
    motor.codigos = {TransfX, TransfPotencia, TransfX, TransfLn};
    for (const auto& [expoente, ajusta] : {std::pair{1.0, false}, std::pair{1.01, true}, std::pair{2.0, true}}) {
        motor.parametros[1] = expoente;
        double valor = 0.0;
        GuardaErroMatematico guarda;
        EXPECT_EQ(motor.AjustarCombinacao(0, valor), ajusta) << expoente;
        LimparErroMatematico();
    }
}

TEST(Colineares, ProjetarRecusaEquacaoSingular) {
    // An equation with the year and the decade both in x, as a file saved before could hold
    // it: the projection refuses it, leaving the row and the result alone, instead of an
    // estimate from a meaningless inverse.
    ServicosTeste s;
    auto m = Modelo(Decadas);
    auto e = std::make_unique<ResultadoEquacao>(4);
    e->transformacoes = {TransfX, TransfX, TransfX, TransfLn};
    e->coeficientes = {0.001, -0.5, 0.05, 1.0};
    e->s = 0.1;
    m->equacoes.push_back(std::move(e));
    m->equacaoAtual = 1;
    m->calculado = true;
    TModuloCalculo motor(m.get(), false, false);
    Dado linha;
    linha.valores = {1970, 197.0, 4, 0};
    ResultadoProjecao r;
    r.fill(-1);
    try {
        motor.Projetar(&linha, r, false);
        FAIL() << "projected";
    } catch (const std::runtime_error& erro) {
        EXPECT_STREQ(erro.what(), "Erro invertendo matriz");
    }
    EXPECT_EQ(linha.valores, (std::vector<double>{1970, 197.0, 4, 0}));
    for (double x : r) EXPECT_EQ(x, -1);
}

TEST(Colineares, LucasInteiroIdadeEAnoDeConstrucao) {
    // The 25 357 sales, age = (1999 − yrbuilt) / 100 on every one: over so many rows the sums
    // leave the pivot 10⁻¹³ of its scale, and the fit with both in x is still refused; with
    // either alone it is made.
    ServicosTeste s;
    auto m = lucas::Modelo({"TLA", "lotsize", "age", "yrbuilt"}, true);
    ASSERT_EQ(m->NumDados(), 25357);
    TModuloCalculo motor(m.get(), false, false);
    for (const auto& [codigoAno, ajusta] : {std::pair{TransfX, false}, std::pair{TransfLn, true}}) {
        std::fill(motor.codigos.begin(), motor.codigos.end(), TransfX);
        motor.codigos[3] = codigoAno;
        motor.codigos.back() = TransfLn;
        double valor = 0.0;
        GuardaErroMatematico guarda;
        EXPECT_EQ(motor.AjustarCombinacao(0, valor), ajusta) << codigoAno;
        LimparErroMatematico();
    }
}

TEST(Colineares, PivoNuloRelativoAEscala) {
    // The same verdict at any scale of the columns; a pivot near the tolerance on either
    // side; an exact 0 and a NaN as before.
    for (double escala : {1e-150, 1e-6, 1.0, 1e8, 1e150}) {
        EXPECT_TRUE(nucleo::PivoNulo(3e-16 * escala, escala, escala)) << escala;
        EXPECT_TRUE(nucleo::PivoNulo(-1e-11 * escala, escala, escala)) << escala;
        EXPECT_FALSE(nucleo::PivoNulo(1e-9 * escala, escala, escala)) << escala;
        // A row from another variable after an exchange: the geometric mean of the two.
        EXPECT_TRUE(nucleo::PivoNulo(1e-11 * escala, 100 * escala, escala / 100)) << escala;
        EXPECT_FALSE(nucleo::PivoNulo(1e-9 * escala, 100 * escala, escala / 100)) << escala;
    }
    EXPECT_TRUE(nucleo::PivoNulo(0.0, 0.0, 0.0));
    EXPECT_FALSE(nucleo::PivoNulo(1e-300, 0.0, 0.0));
    EXPECT_FALSE(nucleo::PivoNulo(std::nan(""), 1.0, 1.0));

    // Inversion: a matrix of two proportional columns up to the last place fails; one whose
    // pivot is small but well above the tolerance inverts.
    const double x[] = {0.1, 0.7, 1.3, 2.9};
    std::vector<std::vector<double>> a(2, std::vector<double>(2, 0.0));
    for (double v : x) {
        const double y = v * 0.3;
        a[0][0] += v * v;
        a[0][1] += v * y;
        a[1][0] += y * v;
        a[1][1] += y * y;
    }
    auto singular = a;
    EXPECT_FALSE(TModuloCalculo::InverterMatriz(singular, 2));
    a[1][1] *= 1.0 + 1e-8;
    EXPECT_TRUE(TModuloCalculo::InverterMatriz(a, 2));
}
