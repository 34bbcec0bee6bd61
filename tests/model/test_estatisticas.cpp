// Statistics of a calculated model: index maps, estimates, the equation solved for one
// variable, standard errors and the statistics of the dependent.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/Modelo.h"
#include "model/Transformacoes.h"

namespace {

// Variables A, B, Y with the given rows; every row considered.
std::unique_ptr<TModelo> Modelo(const std::vector<std::vector<double>>& linhas) {
    auto m = std::make_unique<TModelo>();
    for (const char* nome : {"A", "B", "Y"}) {
        Variavel v;
        v.nome = nome;
        m->variaveis.push_back(v);
    }
    m->variaveis[2].dependente = "S";
    for (const auto& l : linhas) {
        Dado d;
        d.valores = l;
        m->dados.push_back(d);
    }
    return m;
}

// Installs y = b0 + b1·T(A) + b2·T(B) as the current equation, with s and s original.
void Calcular(TModelo& m, std::vector<int> codigos, std::vector<double> coef, double s, double sOriginal) {
    auto e = std::make_unique<ResultadoEquacao>(static_cast<int>(codigos.size()));
    e->transformacoes = codigos;
    e->coeficientes = coef;
    e->s = s;
    e->sOriginal = sOriginal;
    e->veredictosDurbinWatson.assign(codigos.size(), "");
    m.equacoes.push_back(std::move(e));
    m.equacaoAtual = 1;
    m.calculado = true;
    m.AplicarResultadosEquacao();
}

}  // namespace

TEST(EstatisticasModelo, MapasDeIndices) {
    auto m = Modelo({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    m->dados[1].considerado = false;
    EXPECT_EQ(m->IndiceDado(1), 2);
    EXPECT_EQ(m->PosicaoDado(2), 1);
    EXPECT_EQ(m->PosicaoDado(1), 0);
    EXPECT_THROW(m->IndiceDado(2), std::out_of_range);
    EXPECT_THROW(m->PosicaoDado(3), std::out_of_range);
    m->variaveis[0].habilitada = false;
    EXPECT_EQ(m->IndiceVariavel(0), 1);
    EXPECT_EQ(m->PosicaoVariavel(2), 1);
    EXPECT_EQ(m->PosicaoVariavel(3), 0);
    EXPECT_EQ(m->PosicaoVariavel(-1), 0);
    try {
        m->IndiceVariavel(2);
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Índice de variável inválido");
    }
}

TEST(EstatisticasModelo, Dependente) {
    auto m = Modelo({{1, 2, 1}, {4, 5, 2}, {7, 8, 3}, {0, 0, 100}});
    m->dados[3].considerado = false;
    EXPECT_DOUBLE_EQ(m->MediaDependente(), 2.0);
    EXPECT_DOUBLE_EQ(m->SomaQuadradosDependente(), 2.0);
    EXPECT_DOUBLE_EQ(m->VarianciaDependente(), 2.0 / 3);  // divided by n, not n − 1
    EXPECT_DOUBLE_EQ(m->DesvioPadraoDependente(), std::sqrt(2.0 / 3));
    for (auto& d : m->dados) d.considerado = false;
    EXPECT_EQ(m->MediaDependente(), 0.0);
    EXPECT_EQ(m->VarianciaDependente(), 0.0);
    EXPECT_EQ(m->FaixaVariavel(0), std::make_pair(std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()));
}

TEST(EstatisticasModelo, NaoCalculado) {
    auto m = Modelo({{1, 2, 3}});
    EXPECT_FALSE(m->Calculado());
    EXPECT_EQ(m->ErroPadrao(), 0.0);
    EXPECT_EQ(m->ErroPadraoOriginal(), 0.0);
    try {
        m->EstimativaValores({1, 2, 3}, 1);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Modelo não calculado");
    }
}

TEST(EstatisticasModelo, EstimativasComDependenteEmLn) {
    auto m = Modelo({{1, 2, 0}, {2, 1, 0}});
    // ln(y) = 0.5 + 0.1·A + 0.2·B, s = 0.3.
    Calcular(*m, {TransfX, TransfX, TransfLn}, {0.1, 0.2, 0.5}, 0.3, 7.0);
    const double yt = 0.5 + 0.1 * 1 + 0.2 * 2;
    EXPECT_DOUBLE_EQ(m->EstimativaValores({1, 2, 0}, 1), std::exp(yt));
    EXPECT_DOUBLE_EQ(m->EstimativaValores({1, 2, 0}, 0), std::exp(yt - 0.09));
    EXPECT_DOUBLE_EQ(m->EstimativaValores({1, 2, 0}, 2), std::exp(yt + 0.045));
    // The plain estimate of the dependent in the original scale is the sample row's.
    EXPECT_DOUBLE_EQ(m->Estimativa(m->dados[0], 2, true), m->EstimativaDado(0));
    EXPECT_EQ(m->ErroPadraoOriginal(), 7.0);
    // Standardised residual in the transformed scale: (ln y − ŷ′) / s.
    m->dados[0].valores[2] = std::exp(yt + 0.6);
    EXPECT_NEAR(m->ResiduoPadronizado(0, 0), 2.0, 1e-12);
}

TEST(EstatisticasModelo, EquacaoResolvidaParaUmaVariavel) {
    // Y = 1 + 2·B, with A disabled before it: solving for B divides by B's coefficient.
    auto m = Modelo({{9, 3, 7}});
    m->variaveis[0].habilitada = false;
    Calcular(*m, {TransfX, TransfX}, {2.0, 1.0}, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(m->Estimativa(m->dados[0], 0, false), 3.0);
    m->dados[0].valores[2] = 11;
    EXPECT_DOUBLE_EQ(m->Estimativa(m->dados[0], 0, false), 5.0);
    // Rows may hold one value per enabled variable.
    Dado d;
    d.valores = {4.0, 0.0};
    EXPECT_DOUBLE_EQ(m->Estimativa(d, 1, false), 9.0);
    EXPECT_DOUBLE_EQ(m->TransformarValor(4.0, 1), 4.0);
    EXPECT_EQ(m->FaixasVariaveis().size(), 2u);
}

TEST(EstatisticasModelo, TextoDaCoordenada) {
    TModelo m;
    EXPECT_EQ(m.FormatarCoordenada(2, 1.0), "N/A");
    EXPECT_EQ(m.FormatarCoordenada(1, -23.5), "-23,5000000");
    EXPECT_EQ(m.FormatarCoordenada(0, -23.5), "-24");
}
