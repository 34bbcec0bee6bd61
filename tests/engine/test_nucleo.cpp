// The least-squares kernel, against an independent statistics package and against the
// closed forms it must reduce to.
#include <gtest/gtest.h>

#include <cmath>

#include "Apoio.h"
#include "model/Transformacoes.h"
#include "platform/core/ErroMatematico.h"

using apoio::ModeloDeColunas;

namespace {

struct Ajuste {
    double r2, f, sse;
};

// One fit of the engine's current codes, in the given scale.
Ajuste Ajustar(TModuloCalculo& m, int escala) {
    const int n = m.numDados, k = m.numVariaveis;
    m.MinimosQuadrados(n, k, m.codigos, m.coeficientes);
    m.SomarColunas(m.somas, k, n);
    double f = -1.0;
    const double r2 = m.CoeficienteDeterminacao(m.somas, m.coeficientes, m.residuos, k - 1, escala, &f, n, k);
    return {r2, f, m.somaQuadradosResiduos};
}

}  // namespace

// Reference: ordinary least squares of ln(PRICE) on NROOM, NBATH, PATIO, FIREPL, AC, GAR,
// AGE, LOTSZ and SQFT over the 211 baltimore sales, from an independent statistics package
// (figures in the sample data's README): R² 0.5272, adjusted R² 0.5061, F 24.91 on 9 and 201
// degrees of freedom, residual standard error 0.3963, AGE coefficient −0.0088007 with
// standard error 0.0015923 and t −5.527.
TEST(Nucleo, ConfereComPacoteEstatisticoIndependente) {
    auto m = apoio::ModeloBaltimore({"NROOM", "NBATH", "PATIO", "FIREPL", "AC", "GAR", "AGE", "LOTSZ", "SQFT"});
    for (auto& v : m->variaveis) v.transformacao = TransfX;
    m->variaveis.back().transformacao = TransfLn;
    apoio::ServicosTeste servicos;
    TModuloCalculo motor(m.get(), false, false);
    ASSERT_EQ(motor.numDados, 211);
    ResultadoEquacao r(motor.numVariaveis);
    for (int j = 0; j < motor.numVariaveis; ++j) r.transformacoes[j] = motor.codigosModelo[j];
    LimparErroMatematico();
    motor.RecalcularEquacao(&r, 0, false);
    EXPECT_FALSE(HouveErroMatematico());

    EXPECT_NEAR(r.r2, 0.5272, 5e-5);
    EXPECT_NEAR(r.r2Ajustado, 0.5061, 5e-5);
    EXPECT_NEAR(r.f, 24.91, 5e-3);
    EXPECT_NEAR(r.s, 0.3963, 5e-5);
    const int age = 6;
    EXPECT_NEAR(r.coeficientes[age], -0.0088007, 5e-8);
    EXPECT_NEAR(r.valoresT[age], -5.527, 5e-4);
    EXPECT_NEAR(r.coeficientes[age] / r.valoresT[age], 0.0015923, 5e-8);
    // The inverse of the centred cross products holds the coefficient's variance / s².
    EXPECT_NEAR(std::sqrt(motor.matrizInversa[age][age]) * r.s, 0.0015923, 5e-8);
}

TEST(Nucleo, UmaVariavelIndependenteDaAFormaFechada) {
    const std::vector<double> x{1, 2, 4, 7, 8}, y{2, 3, 7, 8, 12};
    auto m = ModeloDeColunas({x, y});
    TModuloCalculo motor(m.get(), false, false);
    motor.codigos = {TransfX, TransfX};
    const Ajuste a = Ajustar(motor, 0);
    double mx = 0, my = 0, sxy = 0, sxx = 0, syy = 0;
    for (int i = 0; i < 5; ++i) mx += x[i] / 5, my += y[i] / 5;
    for (int i = 0; i < 5; ++i) sxy += (x[i] - mx) * (y[i] - my), sxx += (x[i] - mx) * (x[i] - mx), syy += (y[i] - my) * (y[i] - my);
    EXPECT_NEAR(motor.coeficientes[0], sxy / sxx, 1e-12);
    EXPECT_NEAR(motor.coeficientes[1], my - sxy / sxx * mx, 1e-12);
    EXPECT_NEAR(a.r2, sxy * sxy / (sxx * syy), 1e-12);
    EXPECT_NEAR(a.f, a.r2 / ((1 - a.r2) / 3), 1e-9);
}

TEST(Nucleo, ColunaTransformadaConstanteFalhaSemInterromper) {
    // x² of a variable whose values are −1 and 1 is constant: the zero pivot cannot be
    // cured by the row exchange.
    auto m = ModeloDeColunas({{-1, 1, -1, 1, 1}, {1, 2, 3, 5, 4}, {3, 1, 4, 1, 5}});
    TModuloCalculo motor(m.get(), false, false);
    motor.codigos = {TransfQuadrado, TransfX, TransfX};
    LimparErroMatematico();
    EXPECT_FALSE(motor.MinimosQuadrados(5, 3, motor.codigos, motor.coeficientes));
    EXPECT_TRUE(HouveErroMatematico());
    double valor = 0;
    LimparErroMatematico();
    EXPECT_FALSE(motor.AjustarCombinacao(0, valor));
    LimparErroMatematico();
}

TEST(Nucleo, FSoNaEscalaTransformadaER2OriginalPodeSerNegativo) {
    // y = 1/x exactly in the transformed scale of 1/y is a poor fit once back-transformed
    // with an estimate near zero; here a deliberately bad dependent code gives R² < 0.
    auto m = ModeloDeColunas({{1, 2, 3, 4, 5, 6}, {10, 1, 9, 2, 8, 30}});
    TModuloCalculo motor(m.get(), false, false);
    motor.codigos = {TransfX, TransfInversoQuadrado};
    const Ajuste t = Ajustar(motor, 0);
    const double f0 = t.f;
    double f = 123.0;
    const int n = motor.numDados, k = motor.numVariaveis;
    const double r2o = motor.CoeficienteDeterminacao(motor.somas, motor.coeficientes, motor.residuos, k - 1, 1, &f, n, k);
    EXPECT_EQ(f, 123.0);  // not written in the original scale
    EXPECT_LT(r2o, 0.0);
    EXPECT_GT(f0, 0.0);
}

TEST(Nucleo, FaixasDeResiduos) {
    auto m = ModeloDeColunas({{1, 2, 3, 4}, {2, 1, 4, 3}});
    TModuloCalculo motor(m.get(), false, false);
    int faixas[3], acima = -1;
    // n = 3, one residual within 1 s: 33 %, not 33.3.
    motor.FaixasResiduos(std::vector<double>{0.5, 3.0, -5.0}, 1.0, faixas, &acima, 3);
    EXPECT_EQ(faixas[0], 33);
    EXPECT_EQ(acima, 2);
    // Exactly 1.96 s counts in band 3; exactly 2 s is not beyond two.
    motor.FaixasResiduos(std::vector<double>{1.96, -2.0, 0.0, 1.5}, 1.0, faixas, &acima, 4);
    EXPECT_EQ(faixas[0], 25);
    EXPECT_EQ(faixas[1], 50);
    EXPECT_EQ(faixas[2], 75);
    EXPECT_EQ(acima, 0);
}

TEST(Nucleo, DurbinWatson) {
    auto m = ModeloDeColunas({{3, 1, 3, 2, 5}, {1, 2, 3, 4, 6}});
    TModuloCalculo motor(m.get(), false, false);
    motor.codigos = {TransfX, TransfX};
    motor.variavelOrdem = 0;
    // All residuals zero: 0 / 0.0001.
    EXPECT_EQ(motor.EstatisticaDurbinWatson(2, 5, motor.codigos, std::vector<double>(5, 0.0)), 0.0);
    // Ordered by x = 3, 1, 3, 2, 5: rows 1, 3, 0, 2, 4 (the two 3s keep their order).
    const std::vector<double> e{10, 20, 30, 40, 50};
    const double dw = motor.EstatisticaDurbinWatson(2, 5, motor.codigos, e);
    EXPECT_EQ(motor.residuosOrdenados, (std::vector<double>{20, 40, 10, 30, 50}));
    const double num = 20 * 20 + 30 * 30 + 20 * 20 + 20 * 20, den = 100 + 400 + 900 + 1600 + 2500;
    EXPECT_DOUBLE_EQ(dw, num / den);
}
