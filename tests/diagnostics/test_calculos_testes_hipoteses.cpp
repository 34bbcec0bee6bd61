// The hypothesis-tests figures: estimates at the means, growth and the charts' points.
#include <gtest/gtest.h>

#include <cmath>

#include "ApoioDiagnosticos.h"
#include "calculation/CalculosTestesHipoteses.h"

namespace {

struct TestesHipoteses : ::testing::Test {
    apoio::ServicosTeste servicos;
};

TEST_F(TestesHipoteses, CrescimentoDaIdadeEValorMedio) {
    auto m = diag::BaltimoreCalculado();
    // AGE runs from 0 to 148: a tenth of its range is 14.8.
    const CrescimentoVariavel c = Crescimento(*m, 6, false);
    EXPECT_NEAR(c.ate - c.de, 14.8, 1e-12);
    EXPECT_NEAR(c.percentual, (std::exp(-0.0088007 * 14.8) - 1) * 100, 5e-4);  // README: b(AGE) = −0.0088007
    const auto linhas = LinhasTestesHipoteses(*m, false);
    ASSERT_EQ(linhas.size(), 10u);
    EXPECT_EQ(linhas[6].celulas[4], "-12,20 %");
    EXPECT_EQ(linhas[6].corCrescimento, 1);  // expected "Negativo": blue
    EXPECT_EQ(linhas[6].celulas[3], FormatarT(-5.527));  // README: t = −5.527
    // The dependent: its scale and the estimate at the means, exp(mean ln PRICE).
    double media = 0;
    for (const Dado& d : m->dados) media += std::log(d.valores.back());
    media /= 211;
    EXPECT_EQ(linhas[9].celulas[0], "PRICE");
    EXPECT_EQ(linhas[9].celulas[1], "ln(y)");
    EXPECT_EQ(linhas[9].celulas[2], FormatarGeral(std::exp(media)));
    EXPECT_EQ(linhas[9].celulas[3], "");
    EXPECT_EQ(linhas[9].celulas[4], "");
    // PATIO is two-valued: "0,00 ou 1,00", growth from its minimum to its maximum.
    EXPECT_TRUE(linhas[2].doisValores);
    EXPECT_EQ(linhas[2].celulas[2], "0,00 ou 1,00");
    const CrescimentoVariavel patio = Crescimento(*m, 2, false);
    EXPECT_EQ(patio.de, 0.0);
    EXPECT_EQ(patio.ate, 1.0);
    EXPECT_NEAR(patio.percentual, (std::exp(m->variaveis[2].coeficiente) - 1) * 100, 1e-9);
    // In the transformed scale the growth is the slope's share of the estimate at the mean.
    const CrescimentoVariavel linear = Crescimento(*m, 6, true);
    EXPECT_NEAR(linear.e1 - linear.e0, m->variaveis[6].coeficiente * 14.8, 1e-12);
    EXPECT_FALSE(Crescimento(*m, 9, false).valido);  // the dependent has no growth
}

TEST_F(TestesHipoteses, CoresContraOSentidoEsperado) {
    auto m = diag::BaltimoreCalculado();
    m->variaveis[6].crescimento = "Positivo";
    m->variaveis[7].crescimento = "";
    const auto linhas = LinhasTestesHipoteses(*m, false);
    EXPECT_EQ(linhas[6].corCrescimento, -1);  // negative against "Positivo": red
    EXPECT_EQ(linhas[7].corCrescimento, 0);
}

TEST(TextoCrescimento, TresAlgarismosDuasCasas) {
    KVFormatters f;
    DefinirFormatadoresAtuais(&f);
    struct Caso {
        double valor;
        const char* texto;
    } casos[] = {{-12.2027, "-12,20 %"}, {1.23456, "1,23 %"}, {0.0, "0,00 %"},  {999.4, "999,00 %"},
                 {1234.5, "1,23E+003 %"}, {-0.012345, "-0,01 %"}, {45.67, "45,70 %"}};
    for (const auto& c : casos) EXPECT_EQ(TextoCrescimento(c.valor), c.texto) << c.valor;
}

TEST_F(TestesHipoteses, GraficosCurvaBarrasEPassos) {
    auto m = diag::BaltimoreCalculado();
    // AGE: 0..148 in 20 steps of 7.4, the last point below the maximum.
    const GraficoEquacao g = CalcularGraficoEquacao(*m, 6, false, 20);
    ASSERT_EQ(g.valores.size(), 20u);
    for (size_t i = 0; i < g.valores.size(); ++i) EXPECT_DOUBLE_EQ(g.valores[i].x, 0 + i * 7.4);
    EXPECT_EQ(g.titulo, "PRICE = f( AGE ) ");
    ASSERT_EQ(g.crescimento.size(), 3u);
    EXPECT_EQ(g.crescimento[2].x, g.crescimento[0].x);
    EXPECT_EQ(g.crescimento[2].y, g.crescimento[1].y);
    ASSERT_EQ(g.medio.size(), 1u);
    EXPECT_NEAR(g.medio[0].y, EstimarEquacao(*m, 6, m->variaveis[6].media, true), 1e-12);
    // The linear chart is a straight line over the transformed x, titled with the labels.
    const GraficoEquacao l = CalcularGraficoEquacao(*m, 6, true, 20);
    const double inclinacao = (l.valores[1].y - l.valores[0].y) / (l.valores[1].x - l.valores[0].x);
    for (size_t i = 2; i < l.valores.size(); ++i)
        EXPECT_NEAR((l.valores[i].y - l.valores[0].y) / (l.valores[i].x - l.valores[0].x), inclinacao, 1e-12);
    EXPECT_EQ(l.titulo, "ln(PRICE) = f( AGE ) ");
    // Fewer than one step is never a divisor.
    EXPECT_EQ(CalcularGraficoEquacao(*m, 6, false, 0).valores.size(), 1u);
    EXPECT_EQ(CalcularGraficoEquacao(*m, 6, false, -5).valores.size(), 1u);
    // PATIO: two bars, red at 0 and blue at 1, labelled with the estimates; no curve.
    const GraficoEquacao p = CalcularGraficoEquacao(*m, 2, false, 20);
    EXPECT_TRUE(p.doisValores);
    EXPECT_TRUE(p.valores.empty() && p.medio.empty() && p.crescimento.empty());
    ASSERT_EQ(p.barras.size(), 2u);
    EXPECT_EQ(p.barras[0].x, 0.0);
    EXPECT_EQ(p.barras[1].x, 1.0);
    EXPECT_EQ(p.barras[1].rotulo, FormatarGeral(p.barras[1].y));
}

TEST_F(TestesHipoteses, SemEquacaoRecusa) {
    auto m = apoio::ModeloBaltimore({"AGE"});
    EXPECT_THROW(LinhasTestesHipoteses(*m, false), std::runtime_error);
    EXPECT_THROW(CalcularGraficoEquacao(*m, 0, false, 20), std::runtime_error);
}

}  // namespace
