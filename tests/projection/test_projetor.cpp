// One engine and one inverse for every row: the same bits as the engine's Projetar of each
// row, and the package's figures for the baltimore row.
#include <gtest/gtest.h>

#include <cstring>

#include "ApoioProjecao.h"
#include "projection/ProjetorLinhas.h"

namespace {
bool MesmosBits(const ResultadoProjecao& a, const ResultadoProjecao& b) {
    return std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}
}  // namespace

// R 4.2: predict(lm(log(PRICE) ~ ., baltimore[, nine variables]), row, level = 0.80):
// confidence exp 63.018641575523 / 90.5712553852719, prediction 43.9870045773823 /
// 129.758266901958 (see tests/engine/test_projecao.cpp).
TEST(ProjetorLinhas, CadaLinhaIgualAoProjetarDoMotorBitABit) {
    apoio::ServicosProjecao servicos;
    auto m = apoio::ModeloBaltimoreLn();
    ProjetorLinhas projetor(m.get());

    Dado referencia;
    referencia.valores = apoio::LinhaReferencia();
    const ResultadoProjecao conf = projetor.Projetar(referencia, false);
    EXPECT_NEAR(conf[ProjMedianaInferior], 63.018641575523, 1e-8);
    EXPECT_NEAR(conf[ProjMedianaSuperior], 90.5712553852719, 1e-8);
    const ResultadoProjecao pred = projetor.Projetar(referencia, true);
    EXPECT_NEAR(pred[ProjMedianaInferior], 43.9870045773823, 1e-8);
    EXPECT_NEAR(pred[ProjMedianaSuperior], 129.758266901958, 1e-8);
    EXPECT_EQ(referencia.valores, apoio::LinhaReferencia());  // the caller's row is left alone

    // Rows inside, above and below the sample, both kinds of interval, each against an
    // engine of its own.
    const std::vector<std::vector<double>> linhas{
        apoio::LinhaReferencia(), {5, 1, 0, 0, 0, 0, 60, 20, 8, 0}, {12, 4, 1, 1, 1, 3, 1, 400, 60, 0},
        {1, 0, 0, 0, 0, 0, 200, 1, 1, 0}};
    for (const auto& valores : linhas)
        for (const bool predicao : {false, true}) {
            Dado d;
            d.valores = valores;
            const ResultadoProjecao r = projetor.Projetar(d, predicao);
            TModuloCalculo motor(m.get(), false, false);
            ResultadoProjecao esperado;
            motor.Projetar(&d, esperado, predicao);
            EXPECT_TRUE(MesmosBits(r, esperado)) << valores[0] << " " << predicao;
        }
}

TEST(ProjetorLinhas, ErrosDoMotorChegamAoChamador) {
    apoio::ServicosProjecao servicos;
    auto m = apoio::ModeloDeColunas({{1, 2, 3, 4, 5}, {2, 4, 6, 8, 10}, {3, 1, 4, 1, 5}});  // B = 2A
    auto e = std::make_unique<ResultadoEquacao>(3);
    e->transformacoes = {1, 1, 1};
    e->coeficientes = {0.5, 0.25, 1};
    e->s = 1;
    m->equacoes.push_back(std::move(e));
    m->equacaoAtual = 1;
    m->calculado = true;
    ProjetorLinhas projetor(m.get());
    Dado d;
    d.valores = {2, 3, 0};
    for (int vez = 0; vez < 2; ++vez) {  // a failed first row leaves nothing to reuse
        try {
            projetor.Projetar(d, false);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& erro) {
            EXPECT_STREQ(erro.what(), "Erro invertendo matriz");
        }
    }
    auto constante = apoio::ModeloDeColunas({{1, 1, 1, 1}, {1, 2, 3, 4}});
    EXPECT_THROW(ProjetorLinhas{constante.get()}, std::runtime_error);
}
