// Estimates and intervals for a row to project: the half-widths against an independent
// statistics package, the three estimates, the bounds brought back through every kind of
// inverse, and the refusal of a singular design.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Apoio.h"
#include "ApoioEquacao.h"
#include "engine/ProjecaoIntervalos.h"
#include "model/Transformacoes.h"
#include "platform/core/ErroMatematico.h"

using apoio::DefinirEquacao;
using apoio::ModeloDeColunas;
using apoio::ServicosTeste;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

}  // namespace

// Reference figures from R 4.2 (Debian r-base-core):
//   d <- read.csv("baltimore.csv")
//   f <- lm(log(PRICE) ~ NROOM + NBATH + PATIO + FIREPL + AC + GAR + AGE + LOTSZ + SQFT, data = d)
//   nd <- data.frame(NROOM=7, NBATH=2, PATIO=1, FIREPL=1, AC=1, GAR=2, AGE=20, LOTSZ=60, SQFT=15)
//   predict(f, nd, interval = "confidence", level = 0.80)
//     fit 4.32478373693831  lwr 4.14343058064652  upr 4.50613689323009
//   predict(f, nd, interval = "prediction", level = 0.80)
//     fit 4.32478373693831  lwr 3.78389423977967  upr 4.86567323409694
//   half-widths 0.181353156291785 (confidence) and 0.540889497158635 (prediction), with
//   qt(0.90, 201) = 1.28577759253232;
//   summary(f)$sigma 0.396321023289984; exp of the bounds: 63.018641575523 / 90.5712553852719
//   and 43.9870045773823 / 129.758266901958.
TEST(Projecao, BaltimoreEmLnConfereComPacoteEstatistico) {
    ServicosTeste servicos(false);  // the program's own tables
    auto m = apoio::ModeloBaltimore({"NROOM", "NBATH", "PATIO", "FIREPL", "AC", "GAR", "AGE", "LOTSZ", "SQFT"});
    DefinirEquacao(*m, {1, 1, 1, 1, 1, 1, 1, 1, 1, TransfLn});
    ASSERT_EQ(m->NumDadosHabilitados(), 211);
    const double s = m->ErroPadrao();
    EXPECT_NEAR(s, 0.396321023289984, 1e-12);

    TModuloCalculo motor(m.get(), false, false);
    struct Caso {
        bool predicao;
        double meia, inferior, superior;
    };
    const Caso casos[] = {{false, 0.181353156291785, 63.018641575523, 90.5712553852719},
                          {true, 0.540889497158635, 43.9870045773823, 129.758266901958}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.predicao ? "predição" : "confiança");
        Dado linha;
        linha.valores = {7, 2, 1, 1, 1, 2, 20, 60, 15, 0};
        ResultadoProjecao r;
        motor.Projetar(&linha, r, c.predicao);
        const double y = 4.32478373693831;
        EXPECT_NEAR(r[ProjTransformada], y, 1e-10);
        EXPECT_NEAR(motor.SemiAmplitudeIntervalo(&linha, c.predicao), c.meia, 1e-10);
        EXPECT_NEAR(r[ProjMediana], std::exp(y), 1e-8);
        EXPECT_NEAR(r[ProjMedianaInferior], c.inferior, 1e-8);
        EXPECT_NEAR(r[ProjMedianaSuperior], c.superior, 1e-8);
        // In logarithms each estimate has its own interval: exp(ŷ − s²) and exp(ŷ + s²/2).
        const double moda = r[ProjTransformada] - s * s, media = r[ProjTransformada] + s * s / 2;
        EXPECT_DOUBLE_EQ(r[ProjTransformadaModa], moda);
        EXPECT_DOUBLE_EQ(r[ProjTransformadaMedia], media);
        EXPECT_NEAR(r[ProjModa], std::exp(moda), 1e-9);
        EXPECT_NEAR(r[ProjModaInferior], std::exp(moda - c.meia), 1e-8);
        EXPECT_NEAR(r[ProjModaSuperior], std::exp(moda + c.meia), 1e-8);
        EXPECT_NEAR(r[ProjMedia], std::exp(media), 1e-9);
        EXPECT_NEAR(r[ProjMediaInferior], std::exp(media - c.meia), 1e-8);
        EXPECT_NEAR(r[ProjMediaSuperior], std::exp(media + c.meia), 1e-8);
    }
}

// 1/Y on ln(A): one estimate for all three, the bounds of the decreasing inverse swapped
// back, q = 1/n at the row of the transformed means, and the row left transformed.
TEST(Projecao, DependenteInversoNaMediaDasTransformadas) {
    ServicosTeste servicos;  // Student 1.5
    const std::vector<double> a{1, 2, 3, 4, 5, 6, 7, 8};
    auto m = ModeloDeColunas({a, {1.960784, 1.595839, 1.37415, 1.296582, 1.200642, 1.177368, 1.119593, 1.100245}});
    DefinirEquacao(*m, {TransfLn, TransfInverso});
    const double s = m->ErroPadrao();
    double somaLn = 0;
    for (double x : a) somaLn += std::log(x);
    const double naMedia = std::exp(somaLn / 8);

    TModuloCalculo motor(m.get(), false, false);
    for (const bool predicao : {false, true}) {
        Dado linha;
        linha.valores = {naMedia, 0};
        ResultadoProjecao r;
        motor.Projetar(&linha, r, predicao);
        EXPECT_NEAR(linha.valores[0], somaLn / 8, 1e-12);  // transformed in place
        const double y = r[ProjTransformada];
        const double h = s * 1.5 * std::sqrt((predicao ? 1.0 : 0.0) + 1.0 / 8);
        EXPECT_DOUBLE_EQ(r[ProjTransformadaModa], y - s * s);
        EXPECT_DOUBLE_EQ(r[ProjTransformadaMedia], y + s * s / 2);
        for (const int c : {ProjModa, ProjMediana, ProjMedia}) {
            EXPECT_DOUBLE_EQ(r[c], 1 / y) << c;
            EXPECT_NEAR(r[c + 1], 1 / (y + h), 1e-12) << c;
            EXPECT_NEAR(r[c + 2], 1 / (y - h), 1e-12) << c;
        }
    }
}

TEST(Projecao, DesenhoSingularRecusadoSemTocarLinhaNemResultado) {
    ServicosTeste servicos;
    auto m = ModeloDeColunas({{1, 2, 3, 4, 5}, {2, 4, 6, 8, 10}, {3, 1, 4, 1, 5}});  // B = 2A
    auto e = std::make_unique<ResultadoEquacao>(3);
    e->transformacoes = {1, 1, 1};
    e->coeficientes = {0.5, 0.25, 1};
    e->s = 1;
    m->equacoes.push_back(std::move(e));
    m->equacaoAtual = 1;
    m->calculado = true;
    TModuloCalculo motor(m.get(), false, false);
    Dado linha;
    linha.valores = {2, 3, 0};
    ResultadoProjecao r;
    r.fill(-1);
    try {
        motor.Projetar(&linha, r, false);
        FAIL() << "no error";
    } catch (const std::runtime_error& erro) {
        EXPECT_STREQ(erro.what(), "Erro invertendo matriz");
    }
    EXPECT_EQ(linha.valores, (std::vector<double>{2, 3, 0}));
    for (double x : r) EXPECT_EQ(x, -1);
    EXPECT_THROW(motor.SemiAmplitudeIntervalo(&linha, true), std::runtime_error);
}

// Bounds brought back through every kind of inverse. Turning points and poles inside the
// interval give the range's edge or an infinite bound, never bounds that leave the estimate
// outside (the plain inverse of both ends would, as the comments show).
TEST(Projecao, LimitesDestransformadosNuncaSemSentido) {
    struct Caso {
        const char* nome;
        int codigo;
        double p, centro, a, b;
        double estimativa, inferior, superior;
    };
    const double e = std::exp(1.0);
    const Caso casos[] = {
        {"y", TransfX, 0, 1, -1, 3, 1, -1, 3},
        {"ln", TransfLn, 0, 1, 0.5, 1.5, e, std::exp(0.5), std::exp(1.5)},
        {"1/y decrescente", TransfInverso, 0, 2, 1, 4, 0.5, 0.25, 1},
        // 1/y across its pole: the ends give (−1, 0.5), which excludes 2.
        {"1/y polo dentro", TransfInverso, 0, 0.5, -1, 2, 2, -Inf, Inf},
        {"1/y polo na ponta", TransfInverso, 0, 1, 0, 2, 1, 0.5, Inf},
        {"1/y polo na outra ponta", TransfInverso, 0, -1, -2, 0, -1, -Inf, -0.5},
        // √|y| through 0: the ends give (1, √3), which excludes √0.5.
        {"y² por zero", TransfQuadrado, 0, 0.5, -3, 1, std::sqrt(0.5), 0, std::sqrt(3.0)},
        {"y² fora de zero", TransfQuadrado, 0, 4, 1, 9, 2, 1, 3},
        {"y½ por zero", TransfRaiz, 0, 1, -2, 4, 1, 0, 16},
        // √(1/|y|) across its pole: the ends give (1, √2), which excludes 2.
        {"1/y² polo dentro", TransfInversoQuadrado, 0, 0.25, -0.5, 1, 2, 1, Inf},
        {"1/y½ decrescente", TransfInversoRaiz, 0, 2, 1, 4, 0.25, 1.0 / 16, 1},
        {"potência negativa polo dentro", TransfPotencia, -1, 1, -1, 2, 1, -Inf, Inf},
        {"potência positiva por zero", TransfPotencia, 0.5, 1, -1, 2, 1, -1, 4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparErroMatematico();
        const IntervaloEstimativa r = DestransformarIntervalo(c.codigo, c.p, c.centro, c.a, c.b);
        EXPECT_DOUBLE_EQ(r.estimativa, c.estimativa);
        EXPECT_DOUBLE_EQ(r.inferior, c.inferior);
        EXPECT_DOUBLE_EQ(r.superior, c.superior);
        EXPECT_LE(r.inferior, r.estimativa);
        EXPECT_LE(r.estimativa, r.superior);
        EXPECT_FALSE(HouveErroMatematico());  // no pole is evaluated
    }
}
