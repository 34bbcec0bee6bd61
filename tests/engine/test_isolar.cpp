// The isolated-variable analysis and the silent refit of the current equation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Apoio.h"
#include "ApoioEquacao.h"
#include "model/Transformacoes.h"

using apoio::DefinirEquacao;
using apoio::ModeloDeColunas;
using apoio::ServicosTeste;

namespace {

int ThreadsDoProcesso() {
    int n = 0;
    for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// Least squares of y on one x: the residuals, and R².
struct Simples {
    std::vector<double> residuos;
    double r2 = 0;
};
Simples RegressaoSimples(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = x.size();
    double mx = 0, my = 0;
    for (size_t i = 0; i < n; ++i) mx += x[i] / n, my += y[i] / n;
    double sxx = 0, sxy = 0, syy = 0;
    for (size_t i = 0; i < n; ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
        syy += (y[i] - my) * (y[i] - my);
    }
    Simples s;
    for (size_t i = 0; i < n; ++i) s.residuos.push_back(y[i] - my - sxy / sxx * (x[i] - mx));
    s.r2 = sxy * sxy / (sxx * syy);
    return s;
}

// A, B (not used), C and Y; the fifth row is not considered.
std::unique_ptr<TModelo> ModeloQuatro() {
    auto m = ModeloDeColunas({{1, 2, 3, 4, 5, 6, 7, 8, 9},
                              {5, 3, 8, 1, 9, 2, 7, 4, 6},
                              {3, 1, 4, 1, 5, 9, 2, 6, 5},
                              {2.1, 2.5, 3.9, 3.2, 4.8, 7.5, 3.6, 6.9, 6.2}},
                             {"A", "B", "C", "Y"});
    m->variaveis[1].habilitada = false;
    m->dados[4].considerado = false;
    return m;
}

}  // namespace

TEST(IsolarVariavel, PontosEEquacoesPorVariavelUsada) {
    ServicosTeste servicos;
    auto m = ModeloQuatro();
    DefinirEquacao(*m, {TransfLn, TransfX, TransfLn});
    TModuloCalculo motor(m.get(), false, false);
    // The searches run on models of their own: none may start a training thread, and
    // they use this engine's services with their progress hidden.
    const int threadsAntes = ThreadsDoProcesso();
    int maisThreads = 0, buscas = 0;
    auto criar = motor.servicos.criarProgresso;
    motor.servicos.criarProgresso = [&](const std::string& msg, int mn, int mx, bool oculto) {
        maisThreads = std::max(maisThreads, ThreadsDoProcesso() - threadsAntes);
        ++buscas;
        EXPECT_TRUE(oculto);
        return criar(msg, mn, mx, oculto);
    };

    std::vector<STRUCT_MELHORES_EQUACOES> equacoes;
    PontosIsolados pontos;
    motor.IsolarVariavel(equacoes, pontos);
    EXPECT_EQ(buscas, 2);
    EXPECT_EQ(maisThreads, 0);
    ASSERT_EQ(equacoes.size(), 2u);  // A and C; B is not used
    ASSERT_EQ(pontos.size(), 2u);

    // The considered rows' values; each variable's points against the dependent freed of the
    // other variable (ln Y on C for A, ln Y on ln A for C).
    std::vector<double> a, lnA, c, lnY;
    for (const Dado& d : m->dados) {
        if (!d.considerado) continue;
        a.push_back(d.valores[0]);
        lnA.push_back(std::log(d.valores[0]));
        c.push_back(d.valores[2]);
        lnY.push_back(std::log(d.valores[3]));
    }
    double mediaLnY = 0;
    for (double y : lnY) mediaLnY += y / lnY.size();
    const std::vector<double>* tipados[2] = {&a, &c};
    const Simples semVariavel[2] = {RegressaoSimples(c, lnY), RegressaoSimples(lnA, lnY)};
    for (int v = 0; v < 2; ++v) {
        SCOPED_TRACE(v);
        ASSERT_EQ(pontos[v].size(), 8u);
        std::vector<double> ajustado;
        for (size_t b = 0; b < 8; ++b) {
            EXPECT_EQ(pontos[v][b][0], (*tipados[v])[b]);  // typed, not transformed
            EXPECT_NEAR(pontos[v][b][1], mediaLnY + semVariavel[v].residuos[b], 1e-12);
            ajustado.push_back(pontos[v][b][1]);
        }
        // Every transformation of the variable against the adjusted dependent (kept as it
        // is), best first.
        const ListaEquacoes& lista = equacoes[v].equacoes;
        ASSERT_EQ(equacoes[v].NumEquacoes(), 7);
        for (size_t i = 0; i < lista.size(); ++i) {
            EXPECT_EQ(lista[i]->transformacoes[1], TransfX);
            if (i > 0) {
                EXPECT_GE(lista[i - 1]->valorCriterio, lista[i]->valorCriterio);
            }
        }
        const auto ln = std::find_if(lista.begin(), lista.end(),
                                     [](const auto& r) { return r->transformacoes[0] == TransfLn; });
        ASSERT_NE(ln, lista.end());
        std::vector<double> lnX;
        for (double x : *tipados[v]) lnX.push_back(std::log(x));
        EXPECT_NEAR((*ln)->r2, RegressaoSimples(lnX, ajustado).r2, 1e-12);
    }

    // The model is left as it was.
    EXPECT_EQ(m->NumEquacoes(), 1);
    EXPECT_FALSE(m->variaveis[1].habilitada);
    EXPECT_TRUE(m->variaveis[0].habilitada && m->variaveis[2].habilitada);
    EXPECT_EQ(m->variaveis[0].transformacao, TransfLn);
}

TEST(IsolarVariavel, UmaSoIndependenteNadaAcrescenta) {
    ServicosTeste servicos;
    auto m = ModeloDeColunas({{1, 2, 3, 4, 5}, {2.0, 2.9, 4.2, 4.8, 6.1}});
    DefinirEquacao(*m, {TransfX, TransfX});
    TModuloCalculo motor(m.get(), false, false);
    std::vector<STRUCT_MELHORES_EQUACOES> equacoes;
    PontosIsolados pontos;
    motor.IsolarVariavel(equacoes, pontos);
    EXPECT_TRUE(equacoes.empty());
    EXPECT_TRUE(pontos.empty());
}

// The refit for Cook's distance: a copy whose variables carry the current equation's codes,
// refitted, gives that equation again as the model's only and current one.
TEST(RecalcularMelhorEquacao, RefazAEquacaoComoUnicaECorrente) {
    ServicosTeste servicos;
    auto m = ModeloQuatro();
    const ResultadoEquacao original = *DefinirEquacao(*m, {TransfLn, TransfRaiz, TransfLn});
    TModelo copia(m.get());
    copia.variaveis[0].transformacao = TransfLn;
    copia.variaveis[2].transformacao = TransfRaiz;
    copia.variaveis[3].transformacao = TransfLn;
    // Other equations before: all are discarded, whatever the current one was.
    copia.equacoes.push_back(std::make_unique<ResultadoEquacao>(original));
    copia.equacaoAtual = 2;
    copia.variaveis[0].coeficiente = 0;

    TModuloCalculo motor(&copia, false, false);
    motor.RecalcularMelhorEquacao();
    ASSERT_EQ(copia.NumEquacoes(), 1);
    EXPECT_EQ(copia.equacaoAtual, 1);
    EXPECT_TRUE(copia.calculado);
    const ResultadoEquacao& e = *copia.equacoes[0];
    EXPECT_EQ(e.transformacoes, original.transformacoes);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(e.coeficientes[j], original.coeficientes[j], 1e-12) << j;
    EXPECT_EQ(e.durbinWatson, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(e.veredictosDurbinWatson, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(e.nivelConfiancaF, original.nivelConfiancaF);
    EXPECT_GT(e.nivelConfiancaF, 0);
    EXPECT_EQ(copia.variaveis[0].coeficiente, e.coeficientes[0]);  // applied to the model

    // Without one row the same equation is refitted on the others.
    copia.dados[0].considerado = false;
    TModuloCalculo semLinha(&copia, false, false);
    semLinha.RecalcularMelhorEquacao();
    ASSERT_EQ(copia.NumEquacoes(), 1);
    EXPECT_EQ(copia.equacoes[0]->transformacoes, original.transformacoes);
    EXPECT_NE(copia.equacoes[0]->coeficientes[0], original.coeficientes[0]);
}

TEST(RecalcularMelhorEquacao, NenhumaEquacaoAjustadaEErroClaro) {
    ServicosTeste servicos;
    // The dependent fixed in logarithms over a zero: no combination can be fitted.
    auto m = ModeloDeColunas({{1, 2, 3, 4, 5}, {2, 1, 4, 3, 6}, {0, 7, 18, 17, 28}});
    for (Variavel& v : m->variaveis) v.transformacao = TransfX;
    m->variaveis[2].transformacao = TransfLn;
    TModuloCalculo motor(m.get(), false, false);
    try {
        motor.RecalcularMelhorEquacao();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Não foi possível ajustar a equação, verifique os dados amostrais");
    }
    EXPECT_EQ(m->NumEquacoes(), 0);
    EXPECT_FALSE(m->calculado);
}
