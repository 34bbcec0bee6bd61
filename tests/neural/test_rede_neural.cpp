#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <vector>

#include "neural/RedeNeural.h"
#include "tests/neural/PesosRede.h"

namespace {

using Rede = classBackPropagation;

classMatrix Coluna(std::initializer_list<double> v) { return classMatrix(static_cast<unsigned>(v.size()), 1, v.begin()); }

double Saida(Rede& rede, std::initializer_list<double> entrada) {
    rede.Propagate(Coluna(entrada));
    return rede.GetOutput().VectorElement(0);
}

}  // namespace

TEST(classBackPropagation, TamanhosEPadroes) {
    Rede rede;
    unsigned ni = 9, nh = 9, no = 9;
    rede.GetNetworkSize(ni, nh, no);
    EXPECT_EQ(ni + nh + no, 0u);
    EXPECT_EQ(rede.GetLearningRate(), 2.0);
    EXPECT_EQ(rede.GetMomentum(), 0.0);
    EXPECT_EQ(rede.GetOutput().rows, 0u);

    rede.SetNetworkSize(3, 4, 2);
    rede.GetNetworkSize(ni, nh, no);
    EXPECT_EQ(ni, 3u);
    EXPECT_EQ(nh, 4u);
    EXPECT_EQ(no, 2u);
    EXPECT_EQ(PesosRede(rede).size(), 4u * 4 + 2 * 5);
    EXPECT_THROW(rede.GetWeightInputHidden(4, 0), std::out_of_range);
    EXPECT_THROW(rede.GetWeightInputHidden(0, 4), std::out_of_range);
    EXPECT_THROW(rede.SetWeightHiddenOutput(2, 0, 1.0), std::out_of_range);
    EXPECT_THROW(rede.SetWeightHiddenOutput(0, 5, 1.0), std::out_of_range);
}

TEST(classBackPropagation, TamanhoZeroDeixaRedeVazia) {
    for (auto [ni, nh, no] : {std::tuple{3u, 0u, 1u}, std::tuple{0u, 3u, 1u}, std::tuple{3u, 3u, 0u}}) {
        Rede rede;
        rede.SetNetworkSize(2, 2, 1);
        try {
            rede.SetNetworkSize(ni, nh, no);
            FAIL();
        } catch (const Rede::InvalidNumberOfNeuronsException& e) {
            EXPECT_STREQ(e.what(), "The desired number of neurons is invalid.");
        }
        // No arrays are left behind, and nothing can reach the ones that went.
        unsigned a, b, c;
        rede.GetNetworkSize(a, b, c);
        EXPECT_EQ(a + b + c, 0u);
        EXPECT_THROW(rede.Propagate(Coluna({1, 2, 3})), Rede::IncompatibleNumberOfElementsException);
        EXPECT_THROW(rede.Train(Coluna({1, 2, 3}), Coluna({1})), Rede::IncompatibleNumberOfElementsException);
        EXPECT_THROW(rede.GetWeightInputHidden(0, 0), std::out_of_range);
        EXPECT_EQ(rede.GetOutput().rows, 0u);
    }
}

TEST(classBackPropagation, PesosNulosDaoMeio) {
    Rede rede;
    rede.SetNetworkSize(3, 5, 2);
    EXPECT_EQ(Saida(rede, {7, -3, 1e6}), 0.5);
    EXPECT_EQ(rede.GetOutput().VectorElement(1), 0.5);
    // Every hidden output is 0.5 too: with weight 1 from each hidden unit, the output is
    // sigmoid(5 × 0.5).
    for (unsigned j = 0; j < 5; ++j) rede.SetWeightHiddenOutput(0, j, 1.0);
    EXPECT_DOUBLE_EQ(Saida(rede, {7, -3, 1e6}), Rede::Sigmoid(2.5));

    EXPECT_EQ(Rede::Sigmoid(0), 0.5);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(Rede::Sigmoid(-1000), 0.0);
    EXPECT_EQ(Rede::Sigmoid(1000), 1.0);
    EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID));
}

TEST(classBackPropagation, PassoAdianteUsaOsPesosNaOrdemCerta) {
    // 2 inputs, 2 hidden units, 1 output; every weight distinct so that a swapped index shows.
    Rede rede;
    rede.SetNetworkSize(2, 2, 1);
    rede.SetWeightInputHidden(0, 0, 0.1);
    rede.SetWeightInputHidden(0, 1, -0.2);
    rede.SetWeightInputHidden(0, 2, 0.3);  // bias of hidden unit 0
    rede.SetWeightInputHidden(1, 0, 0.4);
    rede.SetWeightInputHidden(1, 1, 0.5);
    rede.SetWeightInputHidden(1, 2, -0.6);
    rede.SetWeightHiddenOutput(0, 0, 0.7);
    rede.SetWeightHiddenOutput(0, 1, -0.8);
    rede.SetWeightHiddenOutput(0, 2, 0.9);  // bias of the output
    const double h0 = Rede::Sigmoid(0.1 * 2 - 0.2 * 3 + 0.3);
    const double h1 = Rede::Sigmoid(0.4 * 2 + 0.5 * 3 - 0.6);
    EXPECT_DOUBLE_EQ(Saida(rede, {2, 3}), Rede::Sigmoid(0.7 * h0 - 0.8 * h1 + 0.9));
}

TEST(classBackPropagation, ErrosDeFormato) {
    Rede rede;
    rede.SetNetworkSize(2, 3, 1);
    rede.RandomizeWeights();
    const std::vector<double> antes = PesosRede(rede);

    EXPECT_THROW(rede.Propagate(classMatrix(2, 2)), Rede::NonVectorialValueException);
    EXPECT_THROW(rede.Propagate(Coluna({1, 2, 3})), Rede::IncompatibleNumberOfElementsException);
    EXPECT_THROW(rede.Train(Coluna({1, 2}), classMatrix(1, 2)), Rede::NonVectorialValueException);
    EXPECT_THROW(rede.Train(classMatrix(1, 2), Coluna({1})), Rede::NonVectorialValueException);
    EXPECT_THROW(rede.Train(Coluna({1, 2}), Coluna({1, 1})), Rede::IncompatibleNumberOfElementsException);
    EXPECT_THROW(rede.Train(Coluna({1}), Coluna({1})), Rede::IncompatibleNumberOfElementsException);
    // Both vectors are checked before either's size.
    EXPECT_THROW(rede.Train(Coluna({1}), classMatrix(1, 2)), Rede::NonVectorialValueException);
    EXPECT_EQ(PesosRede(rede), antes);

    try {
        rede.Train(Coluna({1, 2}), classMatrix(1, 2));
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "The provided argument is not a vector.");
    }
    try {
        rede.Propagate(Coluna({1}));
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "The number of elements of the vector is inconsistent.");
    }
}

TEST(classBackPropagation, PassosDeTreinoCalculadosAMao) {
    // One input, one hidden unit, one output; x = 1, target 1, learning rate 2, momentum
    // 0.5; two identical steps. Reference values worked out independently (Python, double
    // precision), weights in the order input, hidden bias, hidden-to-output, output bias.
    // The hidden layer's update goes through the output weight already updated: with the
    // old one the input weight would end the first step at 0.5241412481668489.
    Rede rede;
    rede.SetNetworkSize(1, 1, 1);
    rede.SetMomentum(0.5);
    rede.SetWeightInputHidden(0, 0, 0.5);
    rede.SetWeightInputHidden(0, 1, -0.25);
    rede.SetWeightHiddenOutput(0, 0, 1.0);
    rede.SetWeightHiddenOutput(0, 1, 0.5);
    rede.Train(Coluna({1}), Coluna({1}));
    EXPECT_NEAR(rede.GetOutput().VectorElement(0), 0.7431062576995918, 1e-15);
    const std::vector<double> primeiro = {0.5254723778669049, -0.22452762213309505, 1.0551392244036493,
                                          0.5980816955471611};
    // The second step adds half of the first step's change to its own.
    const std::vector<double> segundo = {0.5608188900308104, -0.18918110996918958, 1.1297628832946218,
                                         0.7290021679426697};
    for (const auto* esperado : {&primeiro, &segundo}) {
        if (esperado == &segundo) rede.Train(Coluna({1}), Coluna({1}));
        const std::vector<double> p = PesosRede(rede);
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(p[i], (*esperado)[i], 1e-15) << i;
    }
}

TEST(classBackPropagation, InerciaSomaAMudancaAnterior) {
    // Two networks from the same weights, momentum 0 and α. The first step is the same
    // for both; on the second, each hidden-to-output weight of the second network moves
    // by the plain gradient step plus α times its first change. (The input-to-hidden
    // weights follow the output weights as updated, so they differ by more.)
    const double alfa = 0.3;
    Rede semInercia, comInercia;
    for (Rede* r : {&semInercia, &comInercia}) {
        r->SetNetworkSize(2, 3, 1);
        r->Seed(7);
        r->RandomizeWeights();
        r->SetLearningRate(0.8);
    }
    comInercia.SetMomentum(alfa);
    const classMatrix x = Coluna({0.3, 0.9});
    const classMatrix t = Coluna({0.7});

    const std::vector<double> p0 = PesosRede(semInercia);
    semInercia.Train(x, t);
    comInercia.Train(x, t);
    const std::vector<double> a1 = PesosRede(semInercia), b1 = PesosRede(comInercia);
    EXPECT_EQ(a1, b1);
    semInercia.Train(x, t);
    comInercia.Train(x, t);
    const std::vector<double> a2 = PesosRede(semInercia), b2 = PesosRede(comInercia);
    for (size_t i = 3 * 3; i < p0.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(a1[i], p0[i]);
        EXPECT_NEAR((b2[i] - b1[i]) - (a2[i] - a1[i]), alfa * (a1[i] - p0[i]), 1e-15);
    }

    // Resizing starts the previous changes again from 0.
    comInercia.SetNetworkSize(2, 3, 1);
    comInercia.Seed(7);
    comInercia.RandomizeWeights();
    comInercia.Train(x, t);
    EXPECT_EQ(PesosRede(comInercia), a1);
}

TEST(classBackPropagation, PesosAleatorios) {
    Rede rede;
    rede.SetNetworkSize(4, 30, 2);
    rede.RandomizeWeights();
    const std::vector<double> p = PesosRede(rede);
    double menor = 1, maior = -1;
    for (double w : p) {
        EXPECT_GE(w, -1.0);
        EXPECT_LE(w, 1.0);
        const double n = (w + 1.0) * 200000.0;  // a whole number from 0 to 400000
        EXPECT_NEAR(n, std::round(n), 1e-6);
        menor = std::min(menor, w);
        maior = std::max(maior, w);
    }
    EXPECT_LT(menor, -0.8);  // spread over the whole range
    EXPECT_GT(maior, 0.8);

    // The generator starts from a fixed seed: a new network draws the same weights, a
    // seeded one draws others, the same seed again the same.
    Rede outra;
    outra.SetNetworkSize(4, 30, 2);
    outra.RandomizeWeights();
    EXPECT_EQ(PesosRede(outra), p);
    outra.Seed(12345);
    outra.RandomizeWeights();
    const std::vector<double> semeada = PesosRede(outra);
    EXPECT_NE(semeada, p);
    outra.Seed(12345);
    outra.RandomizeWeights();
    EXPECT_EQ(PesosRede(outra), semeada);
}

TEST(classBackPropagation, AprendeXor) {
    // Targets in [0.2, 0.8], as the model scales its dependent; the model's default
    // learning rate and momentum.
    const double casos[4][3] = {{0, 0, 0.2}, {0, 1, 0.8}, {1, 0, 0.8}, {1, 1, 0.2}};
    Rede rede;
    rede.SetNetworkSize(2, 4, 1);
    rede.RandomizeWeights();
    rede.SetLearningRate(2.0);
    rede.SetMomentum(0.05);
    auto erroMaximo = [&] {
        double e = 0;
        for (const auto& c : casos) e = std::max(e, std::abs(Saida(rede, {c[0], c[1]}) - c[2]));
        return e;
    };
    EXPECT_GT(erroMaximo(), 0.1);
    int passadas = 0;
    while (erroMaximo() > 0.02 && passadas < 20000) {
        for (const auto& c : casos) rede.Train(Coluna({c[0], c[1]}), Coluna({c[2]}));
        ++passadas;
    }
    EXPECT_LE(erroMaximo(), 0.02) << "after " << passadas << " passes";
}
