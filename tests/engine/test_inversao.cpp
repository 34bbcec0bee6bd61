// Gauss-Jordan inversion (both forms) and the LU factorisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ModeloCalculo.h"
#include "engine/DecomposicaoLU.h"

namespace {

// Row pointers into each inner vector's own storage, for the pointer-based routines; writes
// through them change a in place, and they stay valid only while no row is resized.
std::vector<double*> Ponteiros(std::vector<std::vector<double>>& a) {
    std::vector<double*> p;
    for (auto& l : a) p.push_back(l.data());
    return p;
}

}  // namespace

TEST(Inversao, Casos) {
    struct Caso {
        std::vector<std::vector<double>> a;
        bool inverte;
        std::vector<std::vector<double>> inversa;
    };
    // Worked case {{2,1},{1,3}}: the determinant is 5, so the inverse is {{3,−1},{−1,2}}/5. In the
    // last case the determinant is 2^−30, which scales the adjugate up to entries near 2^30.
    const Caso casos[] = {
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, true, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {{{4}}, true, {{0.25}}},
        {{{0}}, false, {}},
        {{{0, 1}, {1, 0}}, true, {{0, 1}, {1, 0}}},  // row and column exchanges
        {{{1, 2, 3}, {1, 2, 3}, {0, 1, 4}}, false, {}},
        {{{2, 1}, {1, 3}}, true, {{0.6, -0.2}, {-0.2, 0.4}}},
        {{{1, 1}, {1, 1 + 0x1p-30}}, true, {{0x1p30 + 1, -0x1p30}, {-0x1p30, 0x1p30}}},  // small pivot, far above the tolerance
    };
    for (const Caso& c : casos) {
        // Separate copies are needed because each form overwrites its argument with the inverse.
        auto livre = c.a;
        auto ptr = Ponteiros(livre);
        const int n = static_cast<int>(c.a.size());
        EXPECT_EQ(InverterMatriz(ptr.data(), n), c.inverte);
        auto membro = c.a;
        EXPECT_EQ(TModuloCalculo::InverterMatriz(membro, n), c.inverte);
        if (!c.inverte) continue;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // The tolerance is relative for the entries near 2^30 and absolute 1e-7 for
                // entries below 1; after that, the two forms must agree exactly.
                EXPECT_NEAR(livre[i][j], c.inversa[i][j], 1e-7 * std::max(1.0, std::fabs(c.inversa[i][j])));
                EXPECT_EQ(membro[i][j], livre[i][j]);
            }
    }
}

TEST(LU, Casos) {
    TLU lu;
    std::vector<std::vector<double>> a{{1, 2}, {3, 4}};
    auto p = Ponteiros(a);
    // The expected scales are each row's largest magnitude inverted (1/2, 1/4). Weighing column 0
    // by them gives 1·0.5 against 3·0.25, which puts physical row 1 first.
    ASSERT_TRUE(lu.Decompor(p.data(), 2));
    EXPECT_EQ(lu.escalas, (std::vector<double>{0.5, 0.25}));
    EXPECT_EQ(lu.permutacao, (std::vector<int>{1, 0}));
    EXPECT_DOUBLE_EQ(lu.linhas[0][0], 1.0 / 3);       // multiplier, kept in physical row 0
    // Row 0 minus 1/3 of row 1, in column 1: 2 − 4/3 = 2/3.
    EXPECT_DOUBLE_EQ(lu.linhas[0][1], 2.0 - 4.0 / 3);  // U's last diagonal element
    EXPECT_EQ(a[0][0], 1.0);                            // the input is not changed

    std::vector<std::vector<double>> zero{{1, 2}, {0, 0}};
    auto pz = Ponteiros(zero);
    EXPECT_FALSE(lu.Decompor(pz.data(), 2));
    EXPECT_EQ(lu.escalas[1], 0.0);

    for (double x : {5.0, 0.0}) {
        std::vector<std::vector<double>> um{{x}};
        auto pu = Ponteiros(um);
        EXPECT_EQ(lu.Decompor(pu.data(), 1), x != 0.0);
    }
}
