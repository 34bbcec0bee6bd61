// Ticks of the value axes on round values.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>

#include "platform/core/MarcasRedondas.h"
#include "platform/core/NumeroTexto.h"

namespace {
// One row of the table: the range and tick limit handed to CalcularEscalaRedonda, and the step,
// decimal count and ticks expected back; rows with step 0 and no ticks are ranges expected to
// yield no scale at all.
struct CasoEscala {
    const char* nome;
    double minimo, maximo;
    int maximoMarcas;
    double passo;
    int casas;
    std::vector<double> marcas;
};

// The first two are the ranges of the charts (log of the price of the sample, the
// projection's values), whose ticks fell on 10,29 / 10,74 / 11,19 and 67.504,1 / 71.618,2.
const CasoEscala Casos[] = {
    {"logaritmo do preco", 10.29, 11.19, 6, 0.2, 1, {10.4, 10.6, 10.8, 11.0}},
    {"valores projetados", 67504.1, 75732.4, 6, 2000, 0, {68000, 70000, 72000, 74000}},
    {"negativos", -33.574, -23.767, 6, 2, 0, {-32, -30, -28, -26, -24}},
    {"atravessa o zero", -1.5, 2.5, 6, 1, 0, {-1, 0, 1, 2}},
    {"extremos trocados", 10, 0, 6, 2, 0, {0, 2, 4, 6, 8, 10}},
    {"passo 2,5", 0, 10, 5, 2.5, 1, {0, 2.5, 5, 7.5, 10}},
    {"poucas marcas", 0, 10, 3, 5, 0, {0, 5, 10}},
    {"minusculo no zero", 0, 1e-7, 6, 2e-8, 8, {0, 2e-8, 4e-8, 6e-8, 8e-8, 1e-7}},
    {"minusculo longe do zero", 1000, 1000 + 1e-7, 6, 2e-8, 8,
     {1000, 1000 + 2e-8, 1000 + 4e-8, 1000 + 6e-8, 1000 + 8e-8, 1000 + 1e-7}},
    {"bilhao", 0, 1e9, 6, 2e8, 0, {0, 2e8, 4e8, 6e8, 8e8, 1e9}},
    {"bilhoes deslocados", 1.2e9, 3.7e9, 6, 5e8, 0, {1.5e9, 2e9, 2.5e9, 3e9, 3.5e9}},
    {"largura zero", 5, 5, 6, 1, 0, {5}},
    {"largura zero no zero", 0, 0, 6, 1, 0, {0}},
    {"largura zero fracionaria", 0.03, 0.03, 6, 0.01, 2, {0.03}},
    {"sem marcas distinguiveis", 1e15, 1e15 + 0.5, 6, 0, 0, {}},
    {"largura abaixo da precisao", 1e15, 1e15 + 1e-3, 6, 1e15, 0, {1e15}},
    {"infinito", 0, INFINITY, 6, 0, 0, {}},
    {"nao numero", NAN, 1, 6, 0, 0, {}},
};
}  // namespace

TEST(MarcasRedondas, TabelaDeFaixas) {
    for (const CasoEscala& c : Casos) {
        SCOPED_TRACE(c.nome);
        const EscalaRedonda e = CalcularEscalaRedonda(c.minimo, c.maximo, c.maximoMarcas);
        EXPECT_DOUBLE_EQ(e.passo, c.passo);
        EXPECT_EQ(e.casas, c.casas);
        // ASSERT rather than EXPECT: when the counts differ the indexing below would run past one
        // vector, so the whole test ends here.
        ASSERT_EQ(e.marcas.size(), c.marcas.size());
        // The tolerance follows the step, e.g. 2e-14 for the 2e-8 step; a step-0 row has no ticks,
        // so its zero tolerance is never used.
        const double tolerancia = c.passo * 1e-6;
        for (size_t i = 0; i < c.marcas.size(); ++i) EXPECT_NEAR(e.marcas[i], c.marcas[i], tolerancia) << i;
        if (!e.marcas.empty()) {
            // primeira must repeat the first tick whenever there is one.
            EXPECT_EQ(e.primeira, e.marcas.front());
            // -0.0 compares equal to 0.0, so only signbit catches a first tick that is negative
            // zero, as in the rows starting at 0.
            EXPECT_FALSE(std::signbit(e.marcas.front()) && e.marcas.front() == 0.0) << "zero negativo";
        }
    }
}

// Over ranges of every size and place: the ticks lie in the range, are no more than asked and
// at least two, sit on whole multiples of a round step, and their labels with the step's
// decimals are all different and exact.
TEST(MarcasRedondas, PropriedadesEmFaixasAleatorias) {
    // A fixed seed gives the same 5000 ranges on every run, so a failure repeats.
    std::mt19937_64 gerador(34);
    std::uniform_real_distribution<double> expoente(-8, 10), fracao(-1, 1);
    for (int i = 0; i < 5000; ++i) {
        const double escala = std::pow(10.0, expoente(gerador));
        // escala is a power of ten from 1e-8 to 1e10; a lies within ten scales of zero on either
        // side and b sits above it by up to one scale plus a thousandth of it, so the width is
        // never zero.
        const double a = fracao(gerador) * escala * 10, b = a + std::fabs(fracao(gerador)) * escala + escala * 1e-3;
        // The tick limit cycles through 3 to 8.
        const int maximo = 3 + i % 6;
        const EscalaRedonda e = CalcularEscalaRedonda(a, b, maximo);
        SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
        ASSERT_GE(e.marcas.size(), 2u);
        ASSERT_LE(e.marcas.size(), static_cast<size_t>(maximo));
        // Divides the step by the power of ten at or below it, e.g. 0.25 / 0.1 = 2.5; the 1e-12
        // keeps a log10 that lands just under a whole number on an exact power from dropping a
        // decade.
        const double m = e.passo / std::pow(10.0, std::floor(std::log10(e.passo) + 1e-12));
        EXPECT_TRUE(std::fabs(m - 1) < 1e-9 || std::fabs(m - 2) < 1e-9 || std::fabs(m - 2.5) < 1e-9 ||
                    std::fabs(m - 5) < 1e-9)
            << e.passo;
        std::set<std::string> rotulos;
        for (double v : e.marcas) {
            // A millionth of a step of slack lets a tick computed by multiplication land a
            // rounding error past either end.
            EXPECT_GE(v, a - e.passo * 1e-6);
            EXPECT_LE(v, b + e.passo * 1e-6);
            // k counts steps from zero, so a whole k means the tick is a multiple of the step, not
            // an offset from a.
            const double k = v / e.passo;
            EXPECT_NEAR(k, std::round(k), 1e-6 * std::max(1.0, std::fabs(k)));
            const std::string texto = TextoFixo(v, e.casas);
            rotulos.insert(texto);
            double lido = 0.0;
            // Every label must read back through LerTextoC to within a millionth of a step, so
            // casas always holds enough decimals for the step.
            ASSERT_TRUE(LerTextoC(texto, lido)) << texto;
            EXPECT_NEAR(lido, v, e.passo * 1e-6) << texto;
        }
        // A set drops duplicates, so equal sizes mean no two ticks print the same label.
        EXPECT_EQ(rotulos.size(), e.marcas.size());
    }
}
