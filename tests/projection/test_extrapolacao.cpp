// The extrapolation limits on explicit rows: the sample limits, the percentages and the
// frontier rules, with a stand-in estimate.
#include <gtest/gtest.h>

#include <cmath>

#include "projection/VerificacaoExtrapolacao.h"

namespace {

using Linha = std::vector<double>;

// 100 + the sum of the weighted values.
auto Linear(Linha pesos) {
    return [pesos](const Linha& x) -> std::optional<double> {
        double y = 100;
        for (size_t j = 0; j < x.size(); ++j) y += pesos[j] * x[j];
        return y;
    };
}

}  // namespace

TEST(Extrapolacao, LimitesDaAmostraEPercentuais) {
    struct Caso {
        double minimo, maximo, valor;
        const char* mensagem;
        double percentual;
        bool abaixo;
        double fronteira;
    };
    const Caso casos[] = {
        {10, 20, 5, "", 50, true, 10},                  // not under 0.5 × 10
        {10, 20, 4.9, MsgLimiteMinimo, 51, true, 10},
        {10, 20, 10, "", 0, false, 10},                 // the limits belong to the sample
        {10, 20, 20, "", 0, false, 20},
        {-10, 5, -15, "", 50, true, -10},               // the 50 % limit of −10 is −15
        {-10, 5, -15.5, MsgLimiteMinimo, 55, true, -10},
        {-20, -4, 4, "", 200, false, -4},               // the 100 % limit of −4 is 4
        {-20, -4, 4.5, MsgLimiteMaximo, 212.5, false, -4},
        {0, 100, 250, MsgLimiteMaximo, 150, false, 100},
        {10, 20, 0, MsgLimiteMinimo, 100, true, 10},    // a typed 0 is 100 % from its limit
        {0, 20, -3, MsgLimiteMinimo, 0, true, 0},       // a zero limit has no percentage
        {-5, 0, 1, MsgLimiteMaximo, 0, false, 0},
    };
    for (const Caso& c : casos) {
        const ResultadoExtrapolacao r = CalcularExtrapolacao({{c.valor}, {c.minimo}, {c.maximo}, 100}, Linear({0}));
        EXPECT_EQ(r.mensagens.at(0), c.mensagem) << c.valor;
        EXPECT_NEAR(r.percentuais.at(0), c.percentual, 1e-9) << c.valor;
        EXPECT_EQ(r.abaixoDoMinimo.at(0), c.abaixo) << c.valor;
        EXPECT_EQ(r.linhaFronteira.at(0), c.fronteira) << c.valor;
    }
    // The texts as the window and the reports print them (two blanks after "pode").
    EXPECT_STREQ(MsgLimiteMinimo, "O valor extrapolado não pode  ultrapassar em 50% o valor mínimo da amostra");
    EXPECT_STREQ(MsgLimiteMaximo, "O valor extrapolado não pode  ultrapassar em 100% o valor máximo da amostra");
}

TEST(Extrapolacao, RegrasDaFronteira) {
    // One variable outside (max 20, typed 30): F = 100 + 20 = 120.
    const auto um = [](double d) { return CalcularExtrapolacao({{30}, {10}, {20}, d}, Linear({1})); };
    {
        const ResultadoExtrapolacao r = um(1.17 * 120);
        EXPECT_TRUE(r.aviso15);
        EXPECT_FALSE(r.extrapolacaoFronteira);
        EXPECT_EQ(r.percentualFronteira, 0);
        EXPECT_EQ(r.estimativaFronteira, 120);
    }
    {
        const ResultadoExtrapolacao r = um(1.25 * 120);
        EXPECT_FALSE(r.aviso15);
        EXPECT_TRUE(r.extrapolacaoFronteira);
        EXPECT_NEAR(r.percentualFronteira, -20, 1e-12);
    }
    EXPECT_FALSE(um(1.1 * 120).aviso15);  // inside the 15 % band: nothing
    // D = 0 lies far from F, but no percentage is taken from it.
    {
        const ResultadoExtrapolacao r = um(0);
        EXPECT_TRUE(r.extrapolacaoFronteira);
        EXPECT_EQ(r.percentualFronteira, 0);
    }

    // Two variables outside at D = 1.17·F: no warning; the error only when one of them alone,
    // at its typed value, moves the estimate more than 20 % from F.
    const Linha minimos{0, 0}, maximos{10, 10};
    {
        // F = 100 + 10 + 10 = 120; alone: 100 + 12 + 10 = 122, 100 + 10 + 12 = 122.
        const ResultadoExtrapolacao r = CalcularExtrapolacao({{12, 12}, minimos, maximos, 1.17 * 120}, Linear({1, 1}));
        EXPECT_EQ(r.extrapoladas, 2);
        EXPECT_FALSE(r.aviso15);
        EXPECT_FALSE(r.extrapolacaoFronteira);
    }
    {
        // Alone, the first gives 100 + 50 + 10 = 160 > 1.2 × 120: the error, and its
        // percentage although D lies inside the 15 % band.
        const ResultadoExtrapolacao r = CalcularExtrapolacao({{50, 12}, minimos, maximos, 126}, Linear({1, 1}));
        EXPECT_TRUE(r.extrapolacaoFronteira);
        EXPECT_NEAR(r.percentualFronteira, 120.0 * 100 / 126 - 100, 1e-12);
    }
    {
        // A variable outside a zero limit still enters the pass: min 0, typed −40.
        const ResultadoExtrapolacao r =
            CalcularExtrapolacao({{-40, 12}, minimos, maximos, 1.0 * 110}, Linear({1, 1}));
        EXPECT_EQ(r.percentuais[0], 0);
        EXPECT_TRUE(r.extrapolacaoFronteira);  // alone: 100 − 40 + 10 = 70 < 0.8 × 110
    }
}

TEST(Extrapolacao, ErroMatematicoSuspendeAsRegras) {
    const auto falha = [](const Linha&) -> std::optional<double> { return std::nullopt; };
    const ResultadoExtrapolacao r = CalcularExtrapolacao({{30, 40}, {0, 0}, {10, 10}, 1000}, falha);
    EXPECT_FALSE(r.estimouFronteira);
    EXPECT_FALSE(r.extrapolacaoFronteira);
    EXPECT_EQ(r.percentuais.size(), 2u);  // the limits are still measured
    // The pass ends at the first failure; what fired before it stands.
    int chamadas = 0;
    const auto segunda = [&](const Linha& x) -> std::optional<double> {
        if (++chamadas == 3) return std::nullopt;
        return 100 + x[0] + x[1];
    };
    const ResultadoExtrapolacao p = CalcularExtrapolacao({{60, 40}, {0, 0}, {10, 10}, 120}, segunda);
    EXPECT_EQ(chamadas, 3);
    EXPECT_TRUE(p.extrapolacaoFronteira);  // 100 + 60 + 10 = 170 > 1.2 × 120
}
