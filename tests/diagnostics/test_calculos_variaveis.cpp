// The computations behind the variable charts, the isolated-variable analysis and the
// correlations, checked against figures worked out here and the reference figures of the
// baltimore sample (ln(PRICE) on nine regressors: AGE t = −5.527 on 201 degrees of freedom).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ApoioDiagnosticos.h"
#include "diagnostics/CalculosCorrelacoes.h"
#include "diagnostics/CalculosIsolarVariavel.h"
#include "diagnostics/CalculosVariaveis.h"
#include "model/TextoNumeros.h"

namespace {

using Codigos = std::vector<CodigoTransformacao>;

// Each case gives a column and the transformation codes that column should be offered, in order;
// the data are first shifted so the offered codes follow the values, not the column names.
TEST(CalculosVariaveis, TransformacoesOferecidasSeguemOsValores) {
    auto m = apoio::ModeloBaltimore(diag::Regressores());
    // PATIO + 1 takes the values 1 and 2 only; AGE − 50.5 has negative values and no zero.
    for (Dado& d : m->dados) {
        d.valores[2] = d.valores[2] + 1.0;  // PATIO: 1/2
        d.valores[6] -= 50.5;               // AGE: negative values, no zero
    }
    // Pairs a column index with the codes CodigosOferecidos must return for it, compared as a
    // whole vector so order and count both matter.
    struct Caso {
        int indice;
        Codigos esperado;
    };
    const Caso casos[] = {
        {4, {1, 4, 5}},              // AC, a 0/1 dummy
        {5, {1, 4, 5}},              // GAR, a 0–3 code
        {2, {1, 4, 5, 6, 7}},        // 1/2: two-valued, no zero
        {6, {1, 2, 4, 6}},           // negative values
        {0, {1, 2, 3, 4, 5, 6, 7}},  // NROOM
    };
    // The streamed index names the failing column, since all cases share one assertion.
    for (const Caso& c : casos) EXPECT_EQ(CodigosOferecidos(*m, c.indice), c.esperado) << c.indice;
    // Without a considered datum nothing is two-valued and every variable offers its list.
    for (Dado& d : m->dados) d.considerado = false;
    EXPECT_TRUE(VariaveisDicotomicas(*m).empty());
}

// The current equation's own transformation feeds the offer: once column 0 carries TransfPotencia
// with parameter 0.5, that code ends its list, while column 1, left alone, still ends with
// TransfInversoRaiz.
TEST(CalculosVariaveis, PotenciaOferecidaNoModeloCalculado) {
    auto m = diag::BaltimoreCalculado();
    ResultadoEquacao* e = m->EquacaoCorrente();
    e->transformacoes[0] = TransfPotencia;
    e->parametros[0] = 0.5;
    EXPECT_EQ(CodigosOferecidos(*m, 0).back(), TransfPotencia);
    EXPECT_EQ(CodigosOferecidos(*m, 1).back(), TransfInversoRaiz);
}

TEST(CalculosVariaveis, DicotomicasSoAsDeDoisValores) {
    auto m = apoio::ModeloBaltimore(diag::Regressores());
    EXPECT_EQ(VariaveisDicotomicas(*m), (std::vector<int>{2, 3, 4}));  // PATIO FIREPL AC
    // Disabling FIREPL drops index 3 from the result even though its values are still two-valued,
    // so only enabled variables are listed.
    m->variaveis[3].habilitada = false;
    EXPECT_EQ(VariaveisDicotomicas(*m), (std::vector<int>{2, 4}));
}

// The trend line must match an ordinary least-squares fit of y on x computed independently here.
TEST(CalculosVariaveis, LinhaTendenciaIgualARegressaoSimples) {
    const std::vector<double> x{1, 2, 4, 7, 9}, y{2.1, 2.9, 5.2, 7.8, 10.1};
    // b = Sxy/Sxx, a = ȳ − b·x̄ worked out by hand: x̄ = 4.6, ȳ = 5.62.
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - 4.6) * (y[i] - 5.62);
        sxx += (x[i] - 4.6) * (x[i] - 4.6);
    }
    // From the sums, b comes from Sxy/Sxx with x̄ = 23/5 = 4.6 and ȳ = 28.1/5 = 5.62, and a
    // follows from the means.
    const double b = sxy / sxx, a = 5.62 - b * 4.6;
    const PontosLinha l = LinhaTendencia(x, y);
    // The line runs from the smallest to the largest x in 21 points, so its step is (9 − 1)/20 =
    // 0.4.
    ASSERT_EQ(l.size(), 21u);
    EXPECT_DOUBLE_EQ(l.front().first, 1.0);
    EXPECT_DOUBLE_EQ(l.back().first, 9.0);
    for (size_t i = 0; i < l.size(); ++i) {
        EXPECT_NEAR(l[i].first, 1.0 + 0.4 * static_cast<double>(i), 1e-12);
        EXPECT_NEAR(l[i].second, a + b * l[i].first, 1e-12);
    }
}

TEST(CalculosVariaveis, LinhaTendenciaDegeneradaNaoTemLinha) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(LinhaTendencia({}, {}).empty());
    EXPECT_TRUE(LinhaTendencia({3, 3, 3}, {1, 2, 3}).empty());       // Sxx = 0
    // A single NaN abscissa is enough to refuse the whole line.
    EXPECT_TRUE(LinhaTendencia({1, nan, 3}, {1, 2, 3}).empty());
    EXPECT_TRUE(LinhaTendencia({1, 2}, {1, 2}, 3).empty());           // a two-point group
    // Three points with the same third argument give the full 21-point line, so the refusal just
    // above rests on the point count, not on the values.
    EXPECT_EQ(LinhaTendencia({1, 2, 3}, {1, 2, 2}, 3).size(), 21u);
}

TEST(CalculosVariaveis, AbscissasPorIndiceNaoParam) {
    // A step far below the spacing of doubles at this size would never move x.
    const double base = 1e17;
    // With 500 points the step is 64/499 ≈ 0.128, while doubles near 1e17 are 16 apart, so only
    // values computed from the index can reach both ends exactly.
    const std::vector<double> x = AbscissasFaixa(base, base + 64.0, 500);
    ASSERT_EQ(x.size(), 500u);
    EXPECT_EQ(x.front(), base);
    EXPECT_EQ(x.back(), base + 64.0);
    // One point gives no abscissas at all; two give exactly the ends.
    EXPECT_TRUE(AbscissasFaixa(0, 1, 1).empty());
    EXPECT_EQ(AbscissasFaixa(0, 1, 2), (std::vector<double>{0.0, 1.0}));
}

// --- isolated variable -------------------------------------------------------------------

TEST(CalculosIsolada, TextosDasEquacoesPorCodigoDoDependente) {
    // The expected texts below are built with the same formatting calls the code under test uses,
    // so both must see the same formatter state.
    DefinirFormatadoresAtuais(nullptr);
    EquacaoIsolada e;
    e.variavel = "Área";
    e.dependente = "PRICE";
    e.b1 = 2.5;
    e.b0 = 1.25;
    const std::string b1 = FormatarCoeficiente(2.5), b0 = FormatarCoeficiente(1.25);
    struct Caso {
        CodigoTransformacao cd, c0;
        std::string esperado;
    };
    // The slope term carries its own leading blank; joined after " + " it gives the double blank
    // the written-out texts show.
    const std::string termo = " " + b1 + " * Área";
    const Caso casos[] = {
        {1, 1, "PRICE =  " + FormatarCoeficiente(1.25) + " + " + termo},
        {2, 1, "PRICE = 1 / ( " + b0 + " + " + termo + " )"},
        {3, 3, "PRICE =  " + FormatarCoeficiente(std::exp(1.25)) + " *  Área ^ " + b1},
        {3, 1, "PRICE =  " + FormatarCoeficiente(std::exp(1.25)) + " *  e ^ (" + b1 + " * Área ) "},
        {4, 1, "PRICE =  ( " + b0 + " + " + termo + " ) ^ 0,5"},
        {5, 1, "PRICE =  ( " + b0 + " + " + termo + " ) ^ 2"},
        {6, 1, "PRICE = 1 / ( " + b0 + " + " + termo + " ) ^ 0,5"},
        {7, 1, "PRICE = 1 / ( " + b0 + " + " + termo + " ) ^ 2"},
        {9, 1, "PRICE =  ( " + b0 + " + " + termo + " ) ^ " + FormatarGeral(4.0)},
    };
    for (const Caso& c : casos) {
        e.cd = c.cd;
        e.c0 = c.c0;
        // pd = 0.25 is why code 9 shows the exponent FormatarGeral(4.0): the text uses its
        // reciprocal, 1/0.25 = 4.
        e.pd = 0.25;
        EXPECT_EQ(TextoEquacaoNaoLinear(e), c.esperado) << c.cd;
    }
    // Written out: the double blanks and the fixed "0,5".
    e.cd = TransfQuadrado;
    e.c0 = TransfX;
    EXPECT_EQ(TextoEquacaoNaoLinear(e), "PRICE =  ( 1,250000 +  2,500000 * Área ) ^ 0,5");
    // A negative slope keeps the term's blank: two blanks after the head's " + ".
    e.b1 = -2.5;
    EXPECT_EQ(TextoEquacaoNaoLinear(e), "PRICE =  ( 1,250000 +  -2,500000 * Área ) ^ 0,5");
    e.cd = TransfX;
    EXPECT_EQ(TextoEquacaoNaoLinear(e), "PRICE =  1,250000 +  -2,500000 * Área");
    e.cd = TransfInverso;
    EXPECT_EQ(TextoEquacaoNaoLinear(e), "PRICE = 1 / ( 1,250000 +  -2,500000 * Área )");
    e.b1 = 2.5;
    e.cd = TransfLn;
    e.c0 = TransfLn;
    // With both codes logarithmic the constant is exp(b0): exp(1.25) ≈ 3.490343, and the slope
    // becomes the exponent.
    EXPECT_EQ(TextoEquacaoNaoLinear(e), "PRICE =  3,490343 *  Área ^ 2,500000");
    // The linear text keeps both logarithms explicit and puts the constant last.
    EXPECT_EQ(TextoEquacaoLinear(e), "ln(PRICE) = " + b1 + " * ln(Área) + " + b0);
    // The dependent's code 1 reads its constant in its own scale.
    e.cd = TransfX;
    e.c0 = TransfInversoQuadrado;
    // A reciprocal-square variable code is labelled "1/Área²" in the linear text.
    EXPECT_EQ(TextoEquacaoLinear(e), "PRICE = " + b1 + " * 1/Área² + " + b0);
}

// A whole number above 1 is used as typed, whatever the up-down's limits; one too large for
// a curve draws the most points a curve has.
TEST(CalculosIsolada, PontosDaCurvaComoDigitados) {
    // A lone point is refused like any text that is no whole number; "2000000000" and a number too
    // long for any integer both clamp to kMaximoPontosCurva instead of failing.
    const std::pair<const char*, int> casos[] = {
        {"20", 20}, {"2", 2}, {"1000", 1000}, {"2000000000", kMaximoPontosCurva},
        {"99999999999999999999999", kMaximoPontosCurva}, {"1", 0}, {"0", 0}, {"-5", 0}, {"x", 0}, {"2,5", 0}, {"", 0},
    };
    for (const auto& [texto, pontos] : casos) EXPECT_EQ(PontosCurva(texto), pontos) << texto;
}

TEST(CalculosIsolada, CurvaPulaPontosNaoFinitos) {
    EquacaoIsolada e;
    e.c0 = TransfInverso;  // 1/x through 0
    e.b1 = 1.0;
    // Three points over −1..1 are x = −1, 0, 1; 1/0 is not finite, so both curves keep two points.
    const CurvaIsolada c = CalcularCurva(e, -1.0, 1.0, 3);
    EXPECT_EQ(c.linear.size(), 2u);
    EXPECT_EQ(c.naoLinear.size(), 2u);
    e.c0 = TransfX;
    // Eleven points over 0..10 step by 1, and the last one must land exactly on 10.
    const CurvaIsolada r = CalcularCurva(e, 0.0, 10.0, 11);
    ASSERT_EQ(r.naoLinear.size(), 11u);
    EXPECT_EQ(r.naoLinear.back().first, 10.0);
    // A range of zero width gives no curve, whatever the point count.
    EXPECT_TRUE(CalcularCurva(e, 3.0, 3.0, 10).linear.empty());
}

// Builds a list of two-column equations from rows of (s, r², F confidence level); r and the
// original figures copy the same value, F is r²·10, and the dependent's code comes from codigos,
// defaulting to 1.
ListaEquacoes Lista(const std::vector<std::array<double, 3>>& s_r2_nivel, const std::vector<int>& codigos = {}) {
    ListaEquacoes l;
    for (size_t i = 0; i < s_r2_nivel.size(); ++i) {
        auto e = std::make_unique<ResultadoEquacao>(2);
        e->s = e->sOriginal = s_r2_nivel[i][0];
        e->r2 = e->r2Original = e->r = e->rOriginal = s_r2_nivel[i][1];
        e->f = s_r2_nivel[i][1] * 10;
        e->nivelConfiancaF = s_r2_nivel[i][2];
        e->transformacoes = {i < codigos.size() ? codigos[i] : 1, 1};
        l.push_back(std::move(e));
    }
    return l;
}

TEST(CalculosIsolada, RankingsComChavesNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ListaEquacoes l = Lista({{0.3, 0.5, 0.99}, {nan, nan, 0.8}, {0.1, 0.7, 0.95}, {0.3, 0.6, 0.0}});
    const auto r = Rankings(l);
    auto posicoes = [&](int k) {
        std::vector<int> p;
        for (const auto& [pos, texto] : r[static_cast<size_t>(k)]) p.push_back(pos);
        return p;
    };
    // s is 0.3, NaN, 0.1, 0.3: smallest first puts 2 ahead, the tied 0 and 3 stay in list order,
    // and NaN goes last.
    EXPECT_EQ(posicoes(RankDesvioLinear), (std::vector<int>{2, 0, 3, 1}));  // ties keep list order, NaN last
    // r² sorts from largest: 0.7, 0.6, 0.5, then NaN.
    EXPECT_EQ(posicoes(RankDeterminacaoLinear), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_EQ(posicoes(RankSignificancia), (std::vector<int>{3, 1, 2, 0}));  // largest significance first
    // Labels start with the 1-based position, then the current and original deviations.
    EXPECT_EQ(r[RankDesvioLinear][0].second, "3 - " + FormatarDesvio(0.1) + " / " + FormatarDesvio(0.1));
    // The fourth entry has r² = 0.6, so F = 6.0; its confidence level 0.0 ranks it first and shows
    // significance 1.0.
    EXPECT_EQ(r[RankSignificancia][0].second, "4 - " + FormatarF(6.0) + " / " + FormatarSignificancia(1.0));
}

// EquacaoPadrao returns the last index whose dependent code matches: code 3 sits at 0 and 2,
// giving 2; an absent code gives 0.
TEST(CalculosIsolada, EquacaoPadraoUltimaComOCodigo) {
    const ListaEquacoes l = Lista({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {3, 1, 3, 2});
    EXPECT_EQ(EquacaoPadrao(l, 3), 2);
    EXPECT_EQ(EquacaoPadrao(l, 2), 3);
    EXPECT_EQ(EquacaoPadrao(l, 5), 0);
}

TEST(CalculosIsolada, ModeloExportado) {
    auto m = apoio::ModeloDeColunas({{1, 2, 3, 4}, {5, 6, 7, 8}, {10, 20, 30, 40}}, {"A", "B", "PRICE"});
    m->dados[1].considerado = false;
    m->dados[1].endereco = "Rua 2";
    const std::vector<std::array<double, 2>> pontos{{5, std::log(11.0)}, {7, std::log(33.0)}, {8, std::log(44.0)}};
    // The points hold x and ln(y) for the considered data only; TransfLn with parameter 1.0 brings
    // the y back through exp.
    auto novo = ModeloIsolado(*m, 1, pontos, TransfLn, 1.0);
    ASSERT_EQ(novo->NumVariaveis(), 2);
    EXPECT_EQ(novo->variaveis[0].nome, "B");
    EXPECT_EQ(novo->variaveis[1].nome, "PRICE isolada");
    EXPECT_EQ(novo->variaveis[1].dependente, "S");
    ASSERT_EQ(novo->NumDados(), 4);
    // The unconsidered datum keeps its row, address and flag, but its values are zeros.
    EXPECT_EQ(novo->dados[1].valores, (std::vector<double>{0.0, 0.0}));
    EXPECT_FALSE(novo->dados[1].considerado);
    EXPECT_EQ(novo->dados[1].endereco, "Rua 2");
    // exp(ln 44) returns 44; the new column follows the points, not the original 40.
    EXPECT_NEAR(novo->dados[3].valores[1], 44.0, 1e-12);
    // Means use only the three considered points: (5 + 7 + 8)/3 ≈ 6.667 and (11 + 33 + 44)/3 ≈
    // 29.33.
    EXPECT_NEAR(novo->variaveis[0].media, (5 + 7 + 8) / 3.0, 1e-12);
    EXPECT_NEAR(novo->variaveis[1].media, (11 + 33 + 44) / 3.0, 1e-12);
    EXPECT_TRUE(novo->modificado);
}

// --- correlations -------------------------------------------------------------------------

double Pearson(const std::vector<double>& a, const std::vector<double>& b) {
    // The sample correlation: means accumulated as sums of a[i]/n, then Sab/√(Saa·Sbb); b is read
    // with a's length.
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ma += a[i] / n;
        mb += b[i] / n;
    }
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

// The partial correlation as the correlation of the residuals of both on every other column.
double ParcialPorResiduos(const std::vector<std::vector<double>>& col, size_t i, size_t j) {
    // Every column except the pair enters as a regressor.
    std::vector<std::vector<double>> outras;
    for (size_t c = 0; c < col.size(); ++c)
        if (c != i && c != j) outras.push_back(col[c]);
    // Residuals of the target column after its least-squares fit on those other columns.
    auto residuos = [&](size_t alvo) {
        const diag::Ajuste a = diag::MinimosQuadrados(outras, col[alvo]);
        std::vector<double> r(col[alvo].size());
        for (size_t t = 0; t < r.size(); ++t) r[t] = col[alvo][t] - a.ajustados[t];
        return r;
    };
    return Pearson(residuos(i), residuos(j));
}

TEST(CalculosCorrelacoes, PrimeirosPrincipiosNoBaltimore) {
    auto m = diag::BaltimoreCalculado();
    const MatrizCorrelacoes c = CalcularCorrelacoes(*m);
    ASSERT_EQ(c.k, 10);
    std::vector<std::vector<double>> col(10);
    for (const Dado& d : m->dados)
        for (size_t v = 0; v < 10; ++v) col[v].push_back(v == 9 ? std::log(d.valores[v]) : d.valores[v]);
    for (size_t i = 0; i < 10; ++i)
        for (size_t j = 0; j < i; ++j) {
            // The test reads isolated figures with row above column and partial ones with row
            // below column.
            EXPECT_NEAR(c.Isolada(static_cast<int>(i), static_cast<int>(j)), Pearson(col[i], col[j]), 1e-9);
            EXPECT_NEAR(c.Parcial(static_cast<int>(j), static_cast<int>(i)), ParcialPorResiduos(col, i, j), 1e-9)
                << i << " " << j;
        }
    // AGE and ln(PRICE): isolated −0.3972, partial t/√(t² + 201) with the package's t = −5.527.
    EXPECT_NEAR(c.Isolada(9, 6), -0.3972, 5e-5);
    const double t = -5.527;
    // t² ≈ 30.548; plus 201 gives about 231.548, whose root is about 15.217, so −5.527/15.217 ≈
    // −0.3632.
    EXPECT_NEAR(c.Parcial(6, 9), t / std::sqrt(t * t + 201), 5e-5);
    EXPECT_NEAR(c.Parcial(6, 9), -0.3632, 5e-5);
    // TextoPercentual writes whole percents: −0.3972 is −39.72 %, shown as "-40".
    EXPECT_EQ(TextoPercentual(c.Isolada(9, 6)), "-40");
    EXPECT_EQ(TextoPercentual(c.Parcial(6, 9)), "-36");
    EXPECT_EQ(c.formas[9], RotuloTransformacaoY(TransfLn, FormatarGeral(0.0)));
}

TEST(CalculosCorrelacoes, UmaIndependenteEVariavelConstante) {
    auto m = apoio::ModeloDeColunas({{1, 2, 3, 4, 6}, {2, 2, 2, 2, 2}, {3, 1, 4, 1, 5}}, {"A", "C", "Y"});
    // With C disabled the fit uses A alone, so the matrix covers two variables.
    m->variaveis[1].habilitada = false;
    diag::Calcular(*m);
    MatrizCorrelacoes c = CalcularCorrelacoes(*m);
    ASSERT_EQ(c.k, 2);
    // With one independent there is nothing else to hold fixed, so partial and isolated
    // correlations coincide.
    EXPECT_DOUBLE_EQ(c.Parcial(0, 1), c.Isolada(1, 0));
    EXPECT_LT(c.Isolada(1, 0), 0.0 + 1.0);
    // The constant column turned on after the fit: its cells are empty, the others stay.
    m->variaveis[1].habilitada = true;
    // The equation is resized to three columns with untransformed codes so the correlations can
    // include C without a new fit.
    m->EquacaoCorrente()->Redimensionar(3);
    m->EquacaoCorrente()->transformacoes = {1, 1, 1};
    c = CalcularCorrelacoes(*m);
    ASSERT_EQ(c.k, 3);
    // C never varies; its cells read as empty text while the A–Y figure still matches the direct
    // Pearson value.
    EXPECT_EQ(TextoPercentual(c.Isolada(1, 0)), "");
    EXPECT_EQ(TextoPercentual(c.Parcial(1, 2)), "");
    EXPECT_NEAR(c.Isolada(2, 0), Pearson({1, 2, 3, 4, 6}, {3, 1, 4, 1, 5}), 1e-12);
    // An empty cell gives 0 as a whole percent.
    EXPECT_EQ(PercentualInteiro(c.Isolada(1, 0)), 0);
}

TEST(CalculosCorrelacoes, RecusaModeloNaoCalculado) {
    auto m = apoio::ModeloBaltimore(diag::Regressores());
    EXPECT_THROW(
        {
            try {
                CalcularCorrelacoes(*m);
            } catch (const std::runtime_error& e) {
                // The message is checked inside the catch and the exception rethrown, so
                // EXPECT_THROW still sees its type.
                EXPECT_STREQ(e.what(), "Modelo não calculado");
                throw;
            }
        },
        std::runtime_error);
}

TEST(CalculosCorrelacoes, PercentualMeioParaPar) {
    struct Caso {
        double r;
        const char* texto;
    };
    // Halves round to even: 12.5 gives 12, 37.5 gives 38, −12.5 gives −12; NaN and infinity give
    // empty text.
    const Caso casos[] = {{0.125, "12"}, {-0.125, "-12"}, {0.375, "38"}, {0.0, "0"}, {-1.0, "-100"},
                          {std::numeric_limits<double>::quiet_NaN(), ""}, {std::numeric_limits<double>::infinity(), ""}};
    for (const Caso& c : casos) EXPECT_EQ(TextoPercentual(c.r), c.texto) << c.r;
}

}  // namespace
