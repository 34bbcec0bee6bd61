// The projection's rules without the window: arbitrage, interval valuation, precision
// bands, the sweep, the domain of each transformation, the questions and the statistic texts.
#include <gtest/gtest.h>

#include <cmath>

#include "ApoioProjecao.h"
#include "projection/RegrasProjecao.h"

// Halves round upward, toward positive infinity: 0.125 becomes 0.13 while −0.125 becomes −0.12,
// not −0.13.
TEST(RegrasProjecao, ArredondamentoDosValoresDosRelatorios) {
    EXPECT_DOUBLE_EQ(ArredondarDuasCasas(0.125), 0.13);
    EXPECT_DOUBLE_EQ(ArredondarDuasCasas(-0.125), -0.12);
    EXPECT_DOUBLE_EQ(ArredondarDuasCasas(75.54917259751868), 75.55);
}

// Around the shown estimate 75,55 of the baltimore row.
TEST(RegrasProjecao, CampoDeArbitrioEPosicoes) {
    // Position 1000 is +10.00 %, in hundredths of a percent: 75.55 × 0.85 = 64.2175, 75.55 × 1.15
    // = 86.8825 and 75.55 × 1.10 = 83.105. So 1500 is the ±15 % edge of the field.
    const CampoArbitrio c = CalcularCampoArbitrio(75.55, 1000);
    EXPECT_NEAR(c.minimo, 64.2175, 1e-12);
    EXPECT_NEAR(c.maximo, 86.8825, 1e-12);
    EXPECT_NEAR(c.arbitrado, 83.105, 1e-12);
    EXPECT_NEAR(CalcularCampoArbitrio(75.55, 1500).arbitrado, 75.55 * 1.15, 1e-12);
    EXPECT_NEAR(CalcularCampoArbitrio(75.55, -1500).arbitrado, 75.55 * 0.85, 1e-12);

    // The position is (value / estimate − 1) × 10000, truncated toward zero. For example, 80 /
    // 75.55 − 1 = 0.058901… gives 589, and positions beyond ±1500 are held at ±1500.
    EXPECT_EQ(PosicaoDoValorArbitrado(80, 75.55), 589);  // 589.01…, truncated toward zero
    EXPECT_EQ(PosicaoDoValorArbitrado(71, 75.55), -602);  // −602.2…
    EXPECT_EQ(PosicaoDoValorArbitrado(200, 75.55), 1500);
    EXPECT_EQ(PosicaoDoValorArbitrado(-5, 75.55), -1500);
    EXPECT_EQ(PosicaoDoValorArbitrado(10, 0), 0);  // an estimate of 0 has no percentage
    // An estimate of 0 and a NaN value both give position 0 rather than a division result.
    EXPECT_EQ(PosicaoDoValorArbitrado(NAN, 1), 0);

    // A percentage becomes percentage × 100, clamped to ±1500 and truncated: −7.259 × 100 = −725.9
    // gives −725.
    EXPECT_EQ(PosicaoDoPercentual(20), 1500);
    EXPECT_EQ(PosicaoDoPercentual(-7.259), -725);
    EXPECT_EQ(LimitarPercentualArbitrio(-40), -15);
}

// The baltimore figures: estimate 75.549…, confidence 63.0186/90.5713, prediction
// 43.9870/129.7583, field 64.2175–86.8825 from the shown 75,55.
TEST(RegrasProjecao, AvaliacaoIntervalarRecortadaAoCampo) {
    const double a = 75.54917259751868;
    const Intervalo conf{63.018641575523, 90.5712553852719}, pred{43.9870045773823, 129.758266901958};
    {
        // At position 0 the field, 64.2175 to 86.8825, lies inside both intervals, so each
        // interval is clipped to the field's ends.
        const AvaliacaoIntervalar r = CalcularAvaliacaoIntervalar(a, 0, CalcularCampoArbitrio(75.55, 0), conf, pred);
        EXPECT_NEAR(r.confianca.minimo, 64.2175, 1e-9);
        EXPECT_NEAR(r.confianca.maximo, 86.8825, 1e-9);
        EXPECT_NEAR(r.predicao.minimo, 64.2175, 1e-9);
        EXPECT_NEAR(r.predicao.maximo, 86.8825, 1e-9);
    }
    {
        // The intervals shift by arbitrado − estimate = 83.105 − 75.5492 = 7.5558. The confidence
        // minimum becomes 63.0186 + 7.5558 = 70.5745. Every other shifted bound falls outside the
        // field, for example 43.987 + 7.556 = 51.54, and is clipped to it.
        const AvaliacaoIntervalar r = CalcularAvaliacaoIntervalar(a, 1000, CalcularCampoArbitrio(75.55, 1000), conf, pred);
        EXPECT_NEAR(r.confianca.minimo, 70.5745, 1e-4);  // the moved bound, inside the field
        EXPECT_NEAR(r.confianca.maximo, 86.8825, 1e-9);
        EXPECT_NEAR(r.predicao.minimo, 64.2175, 1e-9);
        EXPECT_NEAR(r.predicao.maximo, 86.8825, 1e-9);
    }
}

TEST(RegrasProjecao, AmplitudeEFaixasDePrecisao) {
    // Each side is measured against the estimate: (75.549 − 63.019) / 75.549 = 16.59 % and (90.571
    // − 75.549) / 75.549 = 19.88 %. Together they make an amplitude of 36.47, which falls in the
    // yellow band.
    const PercentuaisIntervalo p = CalcularPercentuais(75.54917259751868, 63.018641575523, 90.5712553852719);
    EXPECT_NEAR(p.minimo, 16.59, 0.005);
    EXPECT_NEAR(p.maximo, 19.88, 0.005);
    EXPECT_NEAR(p.amplitude, 36.47, 0.005);
    EXPECT_EQ(p.faixa, FaixaAmplitude::Amarela);

    struct Caso {
        float amplitude;
        FaixaAmplitude faixa;
    };
    // The cases mark each band's upper end as inclusive: above 0 up to 30 is Verde, up to 40
    // Amarela, up to 50 Laranja, and anything above is Vermelha. An amplitude of 0 is in no band.
    const Caso casos[] = {{0.0f, FaixaAmplitude::Nenhuma},   {0.01f, FaixaAmplitude::Verde},
                          {30.0f, FaixaAmplitude::Verde},    {30.01f, FaixaAmplitude::Amarela},
                          {40.0f, FaixaAmplitude::Amarela},  {40.01f, FaixaAmplitude::Laranja},
                          {50.0f, FaixaAmplitude::Laranja},  {50.01f, FaixaAmplitude::Vermelha}};
    for (const Caso& c : casos) EXPECT_EQ(FaixaDaAmplitude(c.amplitude), c.faixa) << c.amplitude;

    // With an estimate of 0 no percentage can be formed, so the result is flagged and has no band.
    const PercentuaisIntervalo zero = CalcularPercentuais(0, -1, 1);
    EXPECT_TRUE(zero.estimativaZero);
    EXPECT_EQ(zero.faixa, FaixaAmplitude::Nenhuma);
}

TEST(RegrasProjecao, VarreduraPorIndiceLimitadaEntre2E10000) {
    {
        // Twenty points lie between the range ends, with both ends exact and the points strictly
        // increasing.
        const auto xs = PontosVarredura(0, 1, 0.5, 20, GraficoProjecao);
        ASSERT_EQ(xs.size(), 20u);
        EXPECT_EQ(xs.front(), 0);
        EXPECT_EQ(xs.back(), 1);  // exactly the upper end, whatever the rounding of the step
        for (size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i], xs[i - 1]);
    }
    // The typed value widens the range on either side.
    EXPECT_EQ(PontosVarredura(2, 5, 9, 4, GraficoProjecao), (std::vector<double>{2, 2 + 7.0 / 3, 2 + 2 * (7.0 / 3), 9}));
    // A typed value below the range replaces the lower end, so the sweep starts at −1 instead of
    // 2.
    EXPECT_EQ(PontosVarredura(2, 5, -1, 3, GraficoProjecao).front(), -1);
    // Counts that would never end or never fit.
    EXPECT_EQ(PontosVarredura(0, 1, 0, 1, GraficoProjecao).size(), 2u);
    // Counts under 2, including 1 and negative counts, are raised to 2. Huge counts are capped at
    // 10000, while 600 is kept as asked.
    EXPECT_EQ(PontosVarredura(0, 1, 0, -3, GraficoProjecao).size(), 2u);
    EXPECT_EQ(PontosVarredura(0, 1, 0, 1000000000, GraficoProjecao).size(), 10000u);
    EXPECT_EQ(PontosVarredura(0, 1, 0.5, 600, GraficoProjecao).size(), 600u);
    // A step lost against a large x still reaches the end in the asked count.
    const auto grandes = PontosVarredura(1e17, 1e17 + 16, 1e17, 500, GraficoProjecao);
    // Near 1e17 doubles are 16 apart, so 1e17 + 16 is the next double and a step of 16/499
    // vanishes when added. The sweep still yields 500 points ending exactly at the upper end.
    EXPECT_EQ(grandes.size(), 500u);
    EXPECT_EQ(grandes.back(), 1e17 + 16);
    // Where the kind divides, 0 stands as 0.000001.
    EXPECT_EQ(PontosVarredura(0, 1, 0, 3, GraficoPontosMinimo).front(), 0.000001);
    // Only the minimum kind replaces 0 with 0.000001; the maximum kind keeps 0 as it is.
    EXPECT_EQ(PontosVarredura(0, 1, 0, 3, GraficoPontosMaximo).front(), 0.0);
    // For the minimum kind, 5 divided by x = 0 taken as 0.000001 gives 5e6. The maximum kind
    // multiplies, 5 × 3 = 15, and the projection kind leaves the value unchanged.
    EXPECT_DOUBLE_EQ(EscalarPorTipo(GraficoPontosMinimo, 5, 0), 5e6);
    EXPECT_DOUBLE_EQ(EscalarPorTipo(GraficoPontosMaximo, 5, 3), 15);
    EXPECT_DOUBLE_EQ(EscalarPorTipo(GraficoProjecao, 5, 3), 5);
}

// The arrows of "Pontos" step within 5 … 500 from the count shown brought within them; a
// count typed outside (2, 600) is not an arrow's.
TEST(RegrasProjecao, SetasDosPontosEntre5E500) {
    struct Caso {
        int pontos, passos, esperado;
    } casos[] = {{20, 1, 21}, {20, -1, 19}, {6, -1, 5}, {5, -1, 5}, {499, 1, 500}, {500, 1, 500},
                 {2, -1, 5}, {2, 1, 6}, {600, 1, 500}, {600, -1, 499}, {20, 1000, 500}, {20, -1000, 5}};
    // The count is first brought into 5 … 500 and then stepped and clamped again. For example, 2
    // becomes 5 and then 6 after one step up, and 600 becomes 500 and then 499 after one step
    // down.
    for (const Caso& c : casos)
        EXPECT_EQ(PassoPontos(c.pontos, c.passos), c.esperado) << c.pontos << " " << c.passos;
}

TEST(RegrasProjecao, DominioPorTransformacao) {
    struct Caso {
        int codigo;
        double p, v;
        bool aceito;
    };
    const Caso casos[] = {
        {TransfX, 0, -5, true},           {TransfInverso, 0, 0, false},       {TransfInverso, 0, -1, true},
        {TransfInversoQuadrado, 0, 0, false}, {TransfLn, 0, 0, false},        {TransfLn, 0, 0.1, true},
        {TransfInversoRaiz, 0, 0, false}, {TransfRaiz, 0, 0, true},           {TransfRaiz, 0, -0.01, false},
        {TransfQuadrado, 0, -3, true},    {TransfPotencia, 0.5, -1, false},   {TransfPotencia, 2, -1, true},
        {TransfPotencia, -1, 0, false},   {TransfPotencia, 0.5, 0, true},     {TransfPotencia, -0.5, 2, true},
        {TransfX, 0, NAN, false},
    };
    // The cases set the domain per transformation. Ln and the inverse root reject 0, the inverse
    // accepts −1 but rejects 0, and the root accepts 0. A power of 0.5 rejects −1 while a power of
    // 2 accepts it. NaN is rejected even by the identity.
    for (const Caso& c : casos) EXPECT_EQ(ValorNoDominio(c.codigo, c.p, c.v), c.aceito) << c.codigo << " " << c.p << " " << c.v;
}

TEST(RegrasProjecao, PerguntasPorTipoDeVariavel) {
    struct Caso {
        int tipo;
        const char* extrapolar;
        const char* interpolar;
    };
    const Caso casos[] = {
        {6, "A norma brasileira não permite extrapolação de variáveis do tipo Dicotômica.\n\nDeseja extrapolar mesmo assim ?",
         "A norma brasileira não permite interpolação de variáveis do tipo Dicotômica.\n\nDeseja interpolar mesmo assim ?"},
        {7, "A norma brasileira não permite extrapolação de variáveis do tipo Dicotômica.\n\nDeseja extrapolar mesmo assim ?",
         "A norma brasileira não permite interpolação de variáveis do tipo Dicotômica.\n\nDeseja interpolar mesmo assim ?"},
        {10, "A norma brasileira não permite extrapolação de variáveis do tipo Código Ajustado.\n\nDeseja extrapolar mesmo assim ?",
         "A norma brasileira não permite interpolação de variáveis do tipo Código Ajustado.\n\nDeseja interpolar mesmo assim ?"},
        {5, "A norma brasileira não permite extrapolação de variáveis do tipo Código Alocado.\n\nDeseja extrapolar mesmo assim ?", ""},
        {1, "Deseja extrapolar ?", ""},
        {3, "Deseja extrapolar ?", ""},
    };
    // Codes 6 and 7 share the Dicotômica texts. Codes 5, 1 and 3 have an empty interpolation
    // question, and codes 1 and 3 get only the plain extrapolation question.
    for (const Caso& c : casos) {
        EXPECT_EQ(PerguntaExtrapolacao(c.tipo), c.extrapolar) << c.tipo;
        EXPECT_EQ(PerguntaInterpolacao(c.tipo), c.interpolar) << c.tipo;
    }
}

TEST(RegrasProjecao, TextosDaEstatisticaEscolhida) {
    // The dependent column is close to e^x, and the equation applies Ln to it.
    auto m = apoio::ModeloDeColunas({{1, 2, 3, 4, 5}, {2.7, 7.4, 20.1, 54.6, 148.4}});
    apoio::DefinirEquacao(*m, {1, TransfLn});
    auto comS = [&](double s) { m->equacoes[0]->s = s; };

    comS(0.2);
    // With s = 0.2 the mode correction is −s² = −0.04 and the mean correction is +s²/2 = 0.02. The
    // median has no correction and so no heading.
    EXPECT_DOUBLE_EQ(CorrecaoResultado(m.get(), EstatisticaModa), -0.04);
    EXPECT_EQ(TextoResultado(m.get(), EstatisticaModa), "Moda:\n");
    EXPECT_DOUBLE_EQ(CorrecaoResultado(m.get(), EstatisticaMediana), 0);
    EXPECT_EQ(TextoResultado(m.get(), EstatisticaMediana), "");
    EXPECT_DOUBLE_EQ(CorrecaoResultado(m.get(), EstatisticaMedia), 0.02);
    EXPECT_EQ(TextoResultado(m.get(), EstatisticaMedia), "Média:\n");
    EXPECT_EQ(CorrecaoResultado(m.get(), -1), 0);
    EXPECT_EQ(NomeResultado(-1), "");

    comS(1e-8);  // s² = 1e-16 is no correction
    EXPECT_EQ(TextoResultado(m.get(), EstatisticaModa), "");

    // Another form of the dependent: no correction, but the statistic keeps its name.
    apoio::DefinirEquacao(*m, {1, TransfInverso});
    EXPECT_EQ(CorrecaoResultado(m.get(), EstatisticaModa), 0);
    EXPECT_EQ(TextoResultado(m.get(), EstatisticaMedia), "");
    EXPECT_EQ(NomeResultado(EstatisticaMedia), "Média");

    // No model, or no equation.
    EXPECT_EQ(CorrecaoResultado(nullptr, EstatisticaModa), 0);
    EXPECT_EQ(TextoResultado(nullptr, EstatisticaModa), "");
    // Once the results are cleared there is no equation left, so both the correction and the text
    // fall back to nothing.
    m->LimparResultados();
    EXPECT_EQ(CorrecaoResultado(m.get(), EstatisticaModa), 0);
    EXPECT_EQ(TextoResultado(m.get(), EstatisticaMedia), "");
}
