// The residual, Cook, outlier and goodness-of-fit figures against an independent least
// squares fit of the baltimore sample and the reference figures of the sample's README
// (R: lm(log(PRICE) ~ NROOM + NBATH + PATIO + FIREPL + AC + GAR + AGE + LOTSZ + SQFT)).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ApoioDiagnosticos.h"
#include "diagnostics/AnaliseResiduos.h"
#include "diagnostics/CalculosAderencia.h"
#include "diagnostics/CalculosOutliers.h"
#include "diagnostics/DistanciaCook.h"

namespace {

using diag::AjusteDoModelo;
using diag::BaltimoreCalculado;

// Each test gets a fresh apoio::ServicosTeste. The Cook tests read its progress record (message,
// maximum, advances, closed flag) and set cancelarApos on it to force a cancel.
struct Fixture : ::testing::Test {
    apoio::ServicosTeste servicos;
};

using Residuos = Fixture;

// The mixed analysis of ln(PRICE) is checked against the independent QR fit: 211 rows and ten
// coefficients (nine regressors plus the intercept).
TEST_F(Residuos, PadronizadoEEResiduoSobreSDaRegressao) {
    auto m = BaltimoreCalculado();
    const diag::Ajuste aj = AjusteDoModelo(*m, true);
    // aj.s2 is SSE/(n − p), so s is the residual standard error of the log fit.
    const double s = std::sqrt(aj.s2);
    // The tolerance of 5e-5 matches the four decimals of the reference figure.
    EXPECT_NEAR(s, 0.3963, 5e-5);  // residual standard error
    EXPECT_NEAR(m->ErroPadrao(), s, 1e-9);

    // Column 9 is the dependent's position: the nine regressors sit at 0–8 and PRICE is last.
    const AnaliseResiduos a = CalcularAnaliseResiduos(*m, TipoAnaliseResiduos::Mista, 9);
    ASSERT_EQ(a.linhas.size(), 211u);
    double somaZ2 = 0.0;
    int vermelhos = 0, dentro[3] = {0, 0, 0};
    const double limites[3] = {1.0, 1.64, 1.96};
    // Indexing m->dados[i] by analysis row holds only because all 211 rows are considered and kept
    // in sample order.
    for (size_t i = 0; i < a.linhas.size(); ++i) {
        const double y = std::log(m->dados[i].valores.back());
        const double z = (y - aj.ajustados[i]) / s;  // standardised, not studentised
        EXPECT_NEAR(a.linhas[i].padronizado, z, 1e-8) << i;
        // In the mixed analysis the calculated value is back in the price scale, so it is compared
        // with exp of the log fit. The abscissa stays in the log scale.
        EXPECT_NEAR(a.linhas[i].calculado, std::exp(aj.ajustados[i]), 1e-6) << i;  // "Mista": own scale
        EXPECT_NEAR(a.linhas[i].abscissaCalculado, aj.ajustados[i], 1e-9) << i;
        somaZ2 += z * z;
        if (std::fabs(z) > 2) ++vermelhos;
        for (int b = 0; b < 3; ++b)
            if (std::fabs(z) <= limites[b]) ++dentro[b];
    }
    // With z = e/s and s² = SSE/(n − p), Σz² = SSE/s² = n − p = 211 − 10 = 201, up to rounding.
    EXPECT_NEAR(somaZ2, 201.0, 1e-6);  // n − p
    // The chooser's "Normalidade dos Resíduos": truncated percentages.
    const ResultadoEquacao& e = *m->EquacaoCorrente();
    // Integer division truncates the percentage. For example, 150 rows within a band give
    // 150·100/211 = 71 (from 71.09).
    for (int b = 0; b < 3; ++b) EXPECT_EQ(e.faixasResiduos[b], dentro[b] * 100 / 211) << b;
    // Outliers at 2,00 are the red points of the chart.
    EXPECT_EQ(static_cast<int>(CalcularOutliers(*m, false, 2.0).size()), vermelhos);
    // This keeps the outlier comparison above from passing trivially with zero red points.
    EXPECT_GT(vermelhos, 0);
    EXPECT_EQ(a.tituloAnalise, "Análise Mista");
    // The linear sum of squared residuals must equal (n − p)·s² = 201·s².
    EXPECT_NEAR(SomaQuadradosResiduosLinear(*m), 201.0 * aj.s2, 1e-9);
}

// The Linear analysis rows, read as observed and residual values, must give back the reference R²
// of 0.5272 as 1 − SSE/SST over the rows.
TEST_F(Residuos, LinearComOPrecoReproduzOR2) {
    auto m = BaltimoreCalculado();
    const AnaliseResiduos a = CalcularAnaliseResiduos(*m, TipoAnaliseResiduos::Linear, 9);
    double sse = 0, sst = 0, media = 0;
    for (const auto& l : a.linhas) media += l.observado;
    media /= static_cast<double>(a.linhas.size());
    for (const auto& l : a.linhas) {
        sse += l.residuo * l.residuo;
        sst += (l.observado - media) * (l.observado - media);
    }
    EXPECT_NEAR(1 - sse / sst, 0.5272, 5e-5);
    // The variation shares add up to 100 %.
    double total = 0, residual = 0;
    for (const auto& l : a.linhas) {
        total += l.variacaoTotal;
        residual += l.variacaoResidual;
    }
    // Each row's variation shares are percentages of their total, so both columns add up to 100.
    EXPECT_NEAR(total, 100.0, 1e-9);
    EXPECT_NEAR(residual, 100.0, 1e-9);
}

// In the nonlinear analysis, switching the selected column from the dependent (9) to AGE (6)
// changes the axis title and the observed values. The standardised residual must stay the same.
TEST_F(Residuos, OutraVariavelMudaValoresMasNaoOPadronizado) {
    auto m = BaltimoreCalculado();
    const AnaliseResiduos dep = CalcularAnaliseResiduos(*m, TipoAnaliseResiduos::NaoLinear, 9);
    const AnaliseResiduos idade = CalcularAnaliseResiduos(*m, TipoAnaliseResiduos::NaoLinear, 6);
    EXPECT_EQ(idade.tituloEixoX, "AGE");
    const double sO = m->ErroPadraoOriginal();
    for (size_t i = 0; i < dep.linhas.size(); ++i) {
        EXPECT_DOUBLE_EQ(dep.linhas[i].padronizado, idade.linhas[i].padronizado);
        // The nonlinear residual is the standardised one times the original-scale standard error,
        // so padronizado = residuo / sO.
        EXPECT_NEAR(dep.linhas[i].padronizado * sO, dep.linhas[i].residuo, 1e-9);
        // The observed values of the AGE analysis are the raw AGE column, compared exactly.
        EXPECT_EQ(idade.linhas[i].observado, m->dados[i].valores[6]);
    }
    // The plus-and-product pair makes inner_product sum residuo² over the rows, which must match
    // the nonlinear SSE.
    EXPECT_NEAR(SomaQuadradosResiduosNaoLinear(*m), std::inner_product(dep.linhas.begin(), dep.linhas.end(),
                                                                         dep.linhas.begin(), 0.0, std::plus<>(),
                                                                         [](const auto& a, const auto& b) {
                                                                             return a.residuo * b.residuo;
                                                                         }),
                1e-6);
}

// Excluding index 3 and refitting leaves 210 rows. The test expects every network estimate to be
// zero, so the network residual equals the observed value and the relative residual is 100 %.
TEST_F(Residuos, RedeInvalidaEstimaZeroEResiduoRelativoCem) {
    auto m = BaltimoreCalculado();
    m->dados[3].considerado = false;
    diag::Calcular(*m);
    const AnaliseResiduos a = CalcularAnaliseResiduos(*m, TipoAnaliseResiduos::RedeNeural, 2);
    // The requested column 2 is ignored: the network analysis always selects position 9.
    EXPECT_EQ(a.posicaoSelecionada, 9);  // always the dependent
    ASSERT_EQ(a.linhas.size(), 210u);
    // Numbers are 1-based sample positions. Index 3 was skipped, so the fourth analysis row is
    // sample index 4, number 5.
    EXPECT_EQ(a.linhas[3].numero, 5);  // numbers keep their place in the sample
    for (const auto& l : a.linhas) {
        EXPECT_EQ(l.estimativaRede, 0.0);
        EXPECT_EQ(l.residuoRede, l.observado);
        EXPECT_DOUBLE_EQ(l.relativoRede, 100.0);
    }
    // A network row renders seven cells; the last is the relative residual with a decimal comma
    // and a percent sign.
    const auto celulas = CelulasResiduo(a.linhas[0], TipoAnaliseResiduos::RedeNeural);
    ASSERT_EQ(celulas.size(), 7u);
    EXPECT_EQ(celulas[6], "100,00 %");
}

// A perfect fit: s = s_o = 0, SSE = 0 — no quotient is a number and none reaches a cell.
TEST_F(Residuos, AjustePerfeitoNaoPoeNaNEmCelula) {
    // The third column is exactly 2·first + 1 (3, 5, …, 13), so regressing it on the first two
    // fits perfectly.
    auto m = apoio::ModeloDeColunas({{1, 2, 3, 4, 5, 6}, {2, 1, 4, 3, 6, 5}, {3, 5, 7, 9, 11, 13}});
    for (Variavel& v : m->variaveis) v.transformacao = TransfX;
    diag::Calcular(*m);
    // Both standard errors are forced to exactly zero, so every residual quotient divides by zero
    // whatever rounding the fit left.
    m->EquacaoCorrente()->s = 0;
    m->EquacaoCorrente()->sOriginal = 0;
    for (auto tipo : {TipoAnaliseResiduos::Mista, TipoAnaliseResiduos::NaoLinear}) {
        const AnaliseResiduos a = CalcularAnaliseResiduos(*m, tipo, 2);
        for (const auto& l : a.linhas)
            for (const std::string& c : CelulasResiduo(l, tipo)) {
                EXPECT_EQ(c.find("NaN"), std::string::npos) << c;
                EXPECT_EQ(c.find("inf"), std::string::npos) << c;
            }
        EXPECT_TRUE(std::isfinite(a.minResiduo) && std::isfinite(a.maxResiduo));
    }
    // With a zero standard error, no row may count as an outlier even at threshold 0, and the
    // histogram of standardised residuals must be empty.
    EXPECT_TRUE(CalcularOutliers(*m, false, 0.0).empty());
    EXPECT_TRUE(Histograma(CalcularValoresAderencia(*m).residuosPadronizados, 6).empty());
}

// A figure that rounds to zero reads "0,00", never "-0,00", in every kind of cell; a Cook's
// distance is told to four significant digits when its general text would read 0,00.
TEST_F(Residuos, ZeroArredondadoSemSinal) {
    // Clears the current formatters so the cell texts don't depend on a model set by an earlier
    // test.
    DefinirFormatadoresAtuais(nullptr);
    LinhaResiduo l;
    l.observado = -0.001;
    l.calculado = 0.004;
    l.residuo = -0.004;
    l.relativo = -0.0049;
    l.padronizado = -0.002;
    l.variacaoTotal = l.variacaoResidual = l.variacaoExplicada = -0.003;
    // In the mixed analysis, columns 5, 7, 8 and 9 carry a percent sign; every value here is below
    // 0.005 in magnitude.
    for (int coluna = 2; coluna <= 9; ++coluna) {
        const std::string c = CelulaResiduo(l, TipoAnaliseResiduos::Mista, coluna);
        EXPECT_EQ(c, coluna == 5 || coluna >= 7 ? "0,00 %" : "0,00") << coluna;
    }
    l.residuo = -0.006;
    // A nonzero rounded figure keeps its sign: −0.006 reads "-0,01".
    EXPECT_EQ(CelulaResiduo(l, TipoAnaliseResiduos::Mista, 4), "-0,01");
    // Nonzero distances get four significant digits (0.0123456 → 0,01235, 1.5 → 1,500), and an
    // exact zero reads 0,00.
    const std::pair<double, const char*> cook[] = {{0.0123456, "0,01235"}, {0.0000987654, "0,00009877"}, {1.5, "1,500"}, {0.0, "0,00"}};
    for (const auto& [d, texto] : cook) EXPECT_EQ(TextoCookDetalhado(d), texto) << d;
}

// The model is loaded but never calculated, so every diagnostic must refuse with runtime_error.
TEST_F(Residuos, SemResultadosRecusa) {
    auto m = apoio::ModeloBaltimore({"AGE"});
    EXPECT_THROW(CalcularAnaliseResiduos(*m, TipoAnaliseResiduos::Mista, 0), std::runtime_error);
    EXPECT_THROW(CalcularOutliers(*m, false, 2), std::runtime_error);
    EXPECT_THROW(CalcularValoresAderencia(*m), std::runtime_error);
    EXPECT_THROW(CalcularDistanciaCook(*m), std::runtime_error);
}

// Sort keys are parsed from the displayed text. Residual (4), relative (5) and network column 7
// sort by absolute value, while column 2 and network column 6 keep the sign.
TEST_F(Residuos, ChavesDeOrdenacaoNuncaFalham) {
    auto m = BaltimoreCalculado();
    const auto k = [&](const std::string& t, int c, TipoAnaliseResiduos a = TipoAnaliseResiduos::Mista) {
        return ChaveOrdenacaoResiduos(*m, t, c, a);
    };
    EXPECT_EQ(k("-5,00", 4), 5.0);
    EXPECT_EQ(k("-5,00", 2), -5.0);
    EXPECT_EQ(k("-12,50 %", 5), 12.5);
    EXPECT_EQ(k("-1,50", 6, TipoAnaliseResiduos::RedeNeural), -1.5);
    EXPECT_EQ(k("-1,50", 7, TipoAnaliseResiduos::RedeNeural), 1.5);
    // The row-number column parses integers, and unparsable text falls back to 0.
    EXPECT_EQ(k("17", 0), 17.0);
    EXPECT_EQ(k("abc", 0), 0.0);
    // A "-" placeholder in column 4 must get the same key as empty text in column 10.
    EXPECT_EQ(k("-", 4), k("", 10));
    // A placeholder in column 6 must sort below any real figure such as −99 in column 2.
    EXPECT_LT(k("-", 6), k("-99", 2));
    EXPECT_EQ(k("qualquer", 1), 0.0);
}

using Cook = Fixture;

// Same regressors, PRICE itself as y: Cook's textbook form e²h / (p s² (1 − h)²).
TEST_F(Cook, PrecoSemTransformacaoEAFormaClassica) {
    // With PRICE untransformed, Cook's distance must equal the textbook form with p = 10.
    auto m = BaltimoreCalculado(false);
    const diag::Ajuste aj = AjusteDoModelo(*m, false);
    // The leverages are the hat matrix diagonal, whose trace is the coefficient count, 10.
    EXPECT_NEAR(std::accumulate(aj.alavancas.begin(), aj.alavancas.end(), 0.0), 10.0, 1e-9);  // Σh = p
    const std::vector<double> d = CalcularDistanciaCook(*m);
    ASSERT_EQ(d.size(), 211u);
    for (size_t i = 0; i < d.size(); ++i) {
        const double e = m->dados[i].valores.back() - aj.ajustados[i], h = aj.alavancas[i];
        EXPECT_NEAR(d[i], e * e * h / (10 * aj.s2 * (1 - h) * (1 - h)), 1e-9) << i;
    }
    // Progress runs one step per row, so the maximum is 211, and the window must be closed
    // afterwards.
    EXPECT_EQ(servicos.progresso.mensagem, "Calculando distância de Cook");
    EXPECT_EQ(servicos.progresso.maximo, 211);
    EXPECT_TRUE(servicos.progresso.fechado);
}

// ln(PRICE): the distances in the price scale from the test's own leave-one-out fits.
TEST_F(Cook, LogaritmoNaEscalaDoPreco) {
    // Under ln(PRICE) the distance is measured in price scale: D_j = Σ_i (exp(t_i without j) −
    // exp(ŷ_i))² / (p·s²_o).
    auto m = BaltimoreCalculado(true);
    const diag::Ajuste aj = AjusteDoModelo(*m, true);
    const int n = 211, p = 10;
    double somaO = 0;
    // s²_o is the price-scale error variance of the back-transformed log fit.
    for (int i = 0; i < n; ++i) somaO += std::pow(std::exp(aj.ajustados[i]) - m->dados[i].valores.back(), 2);
    const double s2o = somaO / (n - p);
    const std::vector<double> d = CalcularDistanciaCook(*m);
    for (int j : {0, 7, 56, 120, 210}) {
        // The row's fit without row j, applied to every row.
        const diag::Ajuste sem = AjusteDoModelo(*m, true, j);
        double dj = 0, log = 0;
        for (int i = 0; i < n; ++i) {
            // The intercept is the last coefficient, index 9, as MinimosQuadrados places it.
            double t = sem.b[9];
            for (int c = 0; c < 9; ++c) t += sem.b[c] * m->dados[i].valores[c];
            dj += std::pow(std::exp(t) - std::exp(aj.ajustados[i]), 2);
            log += std::pow(t - aj.ajustados[i], 2);
        }
        // The tolerance is relative for distances above 1 and absolute below.
        EXPECT_NEAR(d[j], dj / (p * s2o), 1e-9 * std::max(1.0, d[j])) << j;
        // The log-scale form of the same refits is the textbook one.
        const double e = std::log(m->dados[j].valores.back()) - aj.ajustados[j], h = aj.alavancas[j];
        // The same refits in log scale must match the closed form, which checks the test's own
        // leave-one-out fits.
        EXPECT_NEAR(log / (p * aj.s2), e * e * h / (p * aj.s2 * (1 - h) * (1 - h)), 1e-9) << j;
    }
}

// Index 5 is excluded before refitting, and the fast form must agree with one refit per row,
// relative to the largest distance.
TEST_F(Cook, ConcordaComOReajusteLinhaALinha) {
    auto m = BaltimoreCalculado(true);
    m->dados[5].considerado = false;
    diag::Calcular(*m);
    const std::vector<double> rapido = CalcularDistanciaCook(*m);
    const std::vector<double> literal = CalcularDistanciaCookReajuste(*m);
    ASSERT_EQ(rapido.size(), literal.size());
    const double maior = *std::max_element(literal.begin(), literal.end());
    for (size_t i = 0; i < rapido.size(); ++i) EXPECT_NEAR(rapido[i], literal[i], 1e-9 * maior) << i;
    // With 210 considered rows, the 211th entry is expected to stay zero.
    EXPECT_EQ(rapido[210], 0.0);  // past the considered rows
}

// A regressor of many values with a value that recurs after a third one: no single row
// leaves it constant, and the fast form gives what the refits give.
TEST_F(Cook, ValorRepetidoDepoisDeUmTerceiroNaoEhConstante) {
    // X takes 0 at index 1, and 0 appears again at index 7 after other values. No single dropped
    // row leaves X constant, so every refit is possible.
    auto m = apoio::ModeloDeColunas({{18, 0, 12.5, 5, 7, 3, 9, 0}, {3, 1, 2.5, 1.2, 1.9, 2.2, 1.4, 2.9}}, {"X", "Y"});
    for (Variavel& v : m->variaveis) v.transformacao = TransfX;
    diag::Calcular(*m);
    const std::vector<double> d = CalcularDistanciaCook(*m);
    const std::vector<double> literal = CalcularDistanciaCookReajuste(*m);
    ASSERT_EQ(d.size(), 8u);
    // NumPy, e²h / (p s² (1 − h)²) of y ~ x: row 1 (x = 18) has e = 0.410899, h = 0.583515,
    // s² = 0.563942, D = 0.503567; the last row 0.807433.
    EXPECT_NEAR(d[0], 0.503567, 5e-7);
    EXPECT_NEAR(d[7], 0.807433, 5e-7);
    // Unlike the earlier checks, this agreement is absolute, 1e-9.
    for (size_t i = 0; i < d.size(); ++i) EXPECT_NEAR(d[i], literal[i], 1e-9) << i;
}

// Two regressors that differ by a ten-thousandth: too near dependent for the fast basis of
// the design, the distances come through Gram-Schmidt and still agree with the refits (to
// the digits such columns leave the refits themselves).
TEST_F(Cook, RegressoresQuaseDependentesComoOReajuste) {
    // b = a + 1e-4·(k mod 3 − 1). For example, at k = 5, a = 6.3, b = 6.3001 and y = 2 + 3.15 +
    // 0.1·0 = 5.15.
    std::vector<double> a, b, y;
    for (int k = 0; k < 12; ++k) {
        a.push_back(1.0 + k + 0.3 * (k % 4));
        b.push_back(a.back() + 1e-4 * (k % 3 - 1));
        y.push_back(2.0 + 0.5 * a.back() + 0.1 * ((k * 7) % 5));
    }
    auto m = apoio::ModeloDeColunas({a, b, y}, {"A", "B", "Y"});
    for (Variavel& v : m->variaveis) v.transformacao = TransfX;
    diag::Calcular(*m);
    const std::vector<double> d = CalcularDistanciaCook(*m);
    const std::vector<double> literal = CalcularDistanciaCookReajuste(*m);
    ASSERT_EQ(d.size(), 12u);
    const double maior = *std::max_element(literal.begin(), literal.end());
    EXPECT_GT(maior, 0.0);
    // The looser relative tolerance, 1e-6, reflects the few digits nearly dependent columns leave
    // the refits.
    for (size_t i = 0; i < d.size(); ++i) EXPECT_NEAR(d[i], literal[i], 1e-6 * maior) << i;
}

// Every transformation of the dependent, the fast form against the per-row refit.
TEST_F(Cook, CadaTransformacaoDoDependenteComoOReajuste) {
    struct Caso {
        int codigo;
        double parametro;
    };
    // The power transformation is tried with parameters 0.3 and 1.0.
    for (const Caso c : {Caso{TransfX, 0}, Caso{TransfInverso, 0}, Caso{TransfLn, 0}, Caso{TransfQuadrado, 0},
                         Caso{TransfRaiz, 0}, Caso{TransfInversoQuadrado, 0}, Caso{TransfInversoRaiz, 0},
                         Caso{TransfPotencia, 0.3}, Caso{TransfPotencia, 1.0}}) {
        auto m = apoio::ModeloBaltimore({"NROOM", "AGE", "SQFT"});
        // The sample is cut to 40 rows and index 3 is excluded, so 39 are considered and slot 39
        // must stay zero.
        m->dados.resize(40);
        m->dados[3].considerado = false;
        for (Variavel& v : m->variaveis) v.transformacao = TransfX;
        m->variaveis.back().transformacao = c.codigo;
        m->variaveis.back().parametro = c.parametro;
        diag::Calcular(*m);
        const std::vector<double> rapido = CalcularDistanciaCook(*m);
        const std::vector<double> literal = CalcularDistanciaCookReajuste(*m);
        ASSERT_EQ(rapido.size(), literal.size());
        const double maior = *std::max_element(literal.begin(), literal.end());
        EXPECT_GT(maior, 0.0);
        for (size_t i = 0; i < rapido.size(); ++i)
            EXPECT_NEAR(rapido[i], literal[i], 1e-9 * maior) << c.codigo << " " << c.parametro << " " << i;
        EXPECT_EQ(rapido[39], 0.0);
    }
}

// Enough rows to spread the work over threads: rows against the test's own refits, and a
// cancel that leaves nothing.
TEST_F(Cook, AmostraGrandeEmParaleloComoOsReajustes) {
    // Three perturbed copies are appended to the original sample: 211·4 = 844 rows.
    auto m = apoio::ModeloBaltimore(diag::Regressores());
    const std::vector<Dado> originais = m->dados;
    for (int copia = 1; copia < 4; ++copia)
        for (size_t r = 0; r < originais.size(); ++r) {
            Dado d = originais[r];
            // passo = 0.01·copia·((r mod 7) − 3). For example, copy 2 with r mod 7 = 5 gives 0.04:
            // SQFT ×1.04 and PRICE ×0.96. The copies therefore never duplicate the original rows.
            const double passo = 0.01 * copia * (static_cast<double>(r % 7) - 3.0);
            d.valores[8] *= 1.0 + passo;   // SQFT
            d.valores[9] *= 1.0 - passo;   // PRICE
            m->dados.push_back(d);
        }
    for (Variavel& v : m->variaveis) v.transformacao = TransfX;
    m->variaveis.back().transformacao = TransfLn;
    diag::Calcular(*m);
    const int n = m->NumDados(), p = 10;
    ASSERT_EQ(n, 844);
    const diag::Ajuste aj = AjusteDoModelo(*m, true);
    double somaO = 0;
    for (int i = 0; i < n; ++i) somaO += std::pow(std::exp(aj.ajustados[i]) - m->dados[i].valores.back(), 2);
    // q is the denominator p·s²_o of the price-scale distance.
    const double q = p * somaO / (n - p);
    // Progress is reset so the counts left by the fit don't mix with those of the distance run.
    servicos.progresso = {};
    const std::vector<double> d = CalcularDistanciaCook(*m);
    ASSERT_EQ(d.size(), static_cast<size_t>(n));
    for (int j : {0, 300, 611, 843}) {
        const diag::Ajuste sem = AjusteDoModelo(*m, true, j);
        double dj = 0;
        for (int i = 0; i < n; ++i) {
            double t = sem.b[9];
            for (int c = 0; c < 9; ++c) t += sem.b[c] * m->dados[i].valores[c];
            dj += std::pow(std::exp(t) - std::exp(aj.ajustados[i]), 2);
        }
        EXPECT_NEAR(d[j], dj / q, 1e-9 * std::max(1.0, d[j])) << j;
    }
    // The run is expected to advance n + 1 times and close.
    EXPECT_EQ(servicos.progresso.avancado, n + 1);
    EXPECT_TRUE(servicos.progresso.fechado);

    servicos.progresso = {};
    // Cancelling after the first step must return no distances and still close the progress
    // window.
    servicos.progresso.cancelarApos = 1;
    EXPECT_TRUE(CalcularDistanciaCook(*m).empty());
    EXPECT_TRUE(servicos.progresso.fechado);
}

// A cancel after three steps on the small sample must also leave an empty result and a closed
// window.
TEST_F(Cook, CancelarNaoDeixaDistancias) {
    auto m = BaltimoreCalculado();
    servicos.progresso.cancelarApos = 3;
    EXPECT_TRUE(CalcularDistanciaCook(*m).empty());
    EXPECT_TRUE(servicos.progresso.fechado);
}

// Dummy D is 1 only at index 2, so the refit without that row fails, and the engine's message
// names the variable.
TEST_F(Cook, ReajusteImpossivelDaOTextoDoMotor) {
    // A dummy with a single 1: without that row it is constant.
    auto m = apoio::ModeloDeColunas({{1, 2, 3, 4, 5, 6, 7}, {0, 0, 1, 0, 0, 0, 0}, {2, 3, 7, 4, 6, 5, 9}},
                                    {"A", "D", "Y"});
    for (Variavel& v : m->variaveis) v.transformacao = TransfX;
    diag::Calcular(*m);
    try {
        CalcularDistanciaCook(*m);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Impossível calcular, a variável \"D\" é constante !");
    }
    // Progress must be closed even when the calculation throws.
    EXPECT_TRUE(servicos.progresso.fechado);
    // One row more than coefficients: without any row there are too few.
    auto poucos = apoio::ModeloDeColunas({{1, 2, 4}, {2, 1, 5}});
    for (Variavel& v : poucos->variaveis) v.transformacao = TransfX;
    diag::Calcular(*poucos);
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the exception
    // type.
    EXPECT_THROW(
        {
            try {
                CalcularDistanciaCook(*poucos);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Número de dados insuficiente");
                throw;
            }
        },
        std::runtime_error);
}

using Aderencia = Fixture;

// The calculated values are in price scale, and the standardised residuals are log-scale residuals
// over s.
TEST_F(Aderencia, ValoresHistogramaECurva) {
    auto m = BaltimoreCalculado();
    const ValoresAderencia v = CalcularValoresAderencia(*m);
    const diag::Ajuste aj = AjusteDoModelo(*m, true);
    ASSERT_EQ(v.NumLinhas(), 211);
    for (int i = 0; i < 211; ++i) {
        EXPECT_NEAR(v.calculados[i], std::exp(aj.ajustados[i]), 1e-6);
        EXPECT_NEAR(v.residuosPadronizados[i], (std::log(v.observados[i]) - aj.ajustados[i]) / std::sqrt(aj.s2), 1e-8);
    }
    // 500 classes exceed the 211 values, so most classes are empty; the counts must still add up.
    for (int k : {1, 6, 13, 500}) {
        const auto classes = Histograma(v.residuosPadronizados, k);
        ASSERT_EQ(static_cast<int>(classes.size()), k);
        double soma = 0;
        for (const auto& c : classes) {
            // A separate count: values in (inicio, fim], the first class closed at its start.
            int conta = 0;
            for (double z : v.residuosPadronizados)
                if ((z > c.inicio || (&c == &classes.front() && z >= c.inicio)) && z <= c.fim) ++conta;
            if (&c == &classes.back())
                for (double z : v.residuosPadronizados) conta += z > c.fim;  // past the last boundary
            EXPECT_EQ(c.contagem, conta) << k;
            soma += c.frequencia;
        }
        EXPECT_NEAR(soma, 1.0, 1e-12);
    }
    // Zero classes or no values must give no classes.
    EXPECT_TRUE(Histograma(v.residuosPadronizados, 0).empty());
    EXPECT_TRUE(Histograma({}, 6).empty());
    // The standard normal density is sampled at 61 points; the middle point is x = 0 with density
    // 1/√(2π) ≈ 0.3989.
    const auto curva = CurvaNormal();
    ASSERT_EQ(curva.size(), 61u);
    EXPECT_NEAR(curva[30].x, 0.0, 1e-12);
    EXPECT_NEAR(curva[30].y, 1 / std::sqrt(2 * M_PI), 1e-12);
    // The fitted line has 21 points spanning the observed minimum to maximum.
    const auto reta = RetaRegressaoAderencia(v);
    ASSERT_EQ(reta.size(), 21u);
    const double mn = *std::min_element(v.observados.begin(), v.observados.end());
    EXPECT_DOUBLE_EQ(reta[0].x, mn);
    EXPECT_DOUBLE_EQ(reta[20].x, *std::max_element(v.observados.begin(), v.observados.end()));
}

TEST(HistogramaBordas, IguaisNaPrimeiraClasseEArredondamentoNaUltima) {
    // When all values are equal, all of them land in the first class.
    const auto iguais = Histograma({1.5, 1.5, 1.5}, 4);
    EXPECT_EQ(iguais[0].contagem, 3);
    // 0.1·3 rounds above 0.3: the maximum still counts, in the last class.
    const auto c = Histograma({0.0, 0.1, 0.2, 0.1 * 3}, 3);
    EXPECT_EQ(c[0].contagem + c[1].contagem + c[2].contagem, 4);
    EXPECT_EQ(c[2].contagem, 1);
    // The range −2.5 to 2.5 in six classes has width 5/6, so the first class ends at −2.5 + 0.8333
    // = −1.67.
    EXPECT_EQ(Histograma({-2.5, 2.5}, 6)[0].rotulo, "-2,50 a -1,67");
}

TEST_F(Aderencia, OutliersLimiarEEscalas) {
    auto m = BaltimoreCalculado();
    // A zero or negative threshold returns all 211 rows.
    const auto todos = CalcularOutliers(*m, false, 0.0);
    EXPECT_EQ(todos.size(), 211u);
    EXPECT_EQ(CalcularOutliers(*m, false, -1.0).size(), 211u);
    const auto dois = CalcularOutliers(*m, false, 2.0);
    for (const auto& l : dois) EXPECT_GE(std::fabs(l.residuoSobreDP), 2.0);
    // The threshold is inclusive: set it at one row's quotient.
    const double q = std::fabs(dois.front().residuoSobreDP);
    const auto limiar = CalcularOutliers(*m, false, q);
    EXPECT_TRUE(std::any_of(limiar.begin(), limiar.end(), [&](const auto& l) { return l.numero == dois.front().numero; }));
    const auto naoLinear = CalcularOutliers(*m, true, 2.0);
    // In the nonlinear form the quotient is the residual over the original-scale standard error.
    for (const auto& l : naoLinear) EXPECT_NEAR(l.residuoSobreDP * m->ErroPadraoOriginal(), l.residuo, 1e-9);
}

}  // namespace
