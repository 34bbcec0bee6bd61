// Accuracy of the least-squares kernel on ill-conditioned data: the NIST StRD Longley
// problem against its certified values, and coordinates in degrees (a large mean and a
// small spread, squared) against the same fit in 50-digit arithmetic. Accuracy is counted
// as the log relative error, −log10(|x − ref| / |ref|): the number of correct digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <boost/multiprecision/cpp_dec_float.hpp>

#include "Apoio.h"
#include "model/Transformacoes.h"
#include "platform/core/ErroMatematico.h"

using apoio::ModeloDeColunas;

namespace {

using Real50 = boost::multiprecision::cpp_dec_float_50;

double Digitos(double x, double ref) {
    if (x == ref) return 17.0;
    return -std::log10(std::fabs(x - ref) / std::fabs(ref));
}

// Least squares with an intercept in 50-digit arithmetic: the centred normal equations
// solved by elimination with partial pivoting. Columns 0 .. p − 1 are the regressors,
// column p the dependent. Gives the slopes, then the intercept; and R² when asked.
std::vector<double> AjusteExato(const std::vector<std::vector<double>>& colunas, double* r2 = nullptr) {
    const size_t p = colunas.size() - 1, n = colunas[0].size();
    std::vector<Real50> media(p + 1, 0);
    for (size_t j = 0; j <= p; ++j) {
        for (size_t r = 0; r < n; ++r) media[j] += Real50(colunas[j][r]);
        media[j] /= n;
    }
    std::vector<std::vector<Real50>> a(p, std::vector<Real50>(p + 1, 0));
    for (size_t i = 0; i < p; ++i)
        for (size_t j = 0; j <= p; ++j)
            for (size_t r = 0; r < n; ++r)
                a[i][j] += (Real50(colunas[i][r]) - media[i]) * (Real50(colunas[j][r]) - media[j]);
    Real50 syy = 0;
    for (size_t r = 0; r < n; ++r) syy += (Real50(colunas[p][r]) - media[p]) * (Real50(colunas[p][r]) - media[p]);
    const std::vector<std::vector<Real50>> sxy = a;
    for (size_t i = 0; i < p; ++i) {
        size_t pivo = i;
        for (size_t l = i + 1; l < p; ++l)
            if (abs(a[l][i]) > abs(a[pivo][i])) pivo = l;
        std::swap(a[i], a[pivo]);
        for (size_t l = i + 1; l < p; ++l) {
            const Real50 f = a[l][i] / a[i][i];
            for (size_t c = i; c <= p; ++c) a[l][c] -= f * a[i][c];
        }
    }
    std::vector<Real50> b(p);
    for (size_t i = p; i-- > 0;) {
        Real50 s = a[i][p];
        for (size_t c = i + 1; c < p; ++c) s -= a[i][c] * b[c];
        b[i] = s / a[i][i];
    }
    if (r2) {
        Real50 ssr = 0;
        for (size_t j = 0; j < p; ++j) ssr += b[j] * sxy[j][p];
        *r2 = (ssr / syy).convert_to<double>();
    }
    Real50 b0 = media[p];
    for (size_t j = 0; j < p; ++j) b0 -= b[j] * media[j];
    std::vector<double> saida;
    for (const Real50& v : b) saida.push_back(v.convert_to<double>());
    saida.push_back(b0.convert_to<double>());
    return saida;
}

// The engine's evaluation of the model with every variable in the given code.
ResultadoEquacao Avaliar(TModelo& m, const std::vector<int>& codigos) {
    apoio::ServicosTeste servicos;
    TModuloCalculo motor(&m, false, false);
    ResultadoEquacao r(motor.numVariaveis);
    r.transformacoes = codigos;
    LimparErroMatematico();
    motor.RecalcularEquacao(&r, 0, false);
    EXPECT_FALSE(HouveErroMatematico());
    return r;
}

// NIST Statistical Reference Datasets, linear regression, "Longley" (Longley 1967, J. Amer.
// Statist. Assoc. 62, 819–841): total employment on the GNP deflator, GNP, unemployment,
// armed forces, population and the year, 1947–1962; certified values from
// https://www.itl.nist.gov/div898/strd/lls/data/Longley.shtml (higher difficulty).
const std::vector<std::vector<double>> kLongley = {
    {83.0, 88.5, 88.2, 89.5, 96.2, 98.1, 99.0, 100.0, 101.2, 104.6, 108.4, 110.8, 112.6, 114.2, 115.7, 116.9},
    {234289, 259426, 258054, 284599, 328975, 346999, 365385, 363112, 397469, 419180, 442769, 444546, 482704,
     502601, 518173, 554894},
    {2356, 2325, 3682, 3351, 2099, 1932, 1870, 3578, 2904, 2822, 2936, 4681, 3813, 3931, 4806, 4007},
    {1590, 1456, 1616, 1650, 3099, 3594, 3547, 3350, 3048, 2857, 2798, 2637, 2552, 2514, 2572, 2827},
    {107608, 108632, 109773, 110929, 112075, 113270, 115094, 116219, 117388, 118734, 120445, 121950, 123366,
     125368, 127852, 130081},
    {1947, 1948, 1949, 1950, 1951, 1952, 1953, 1954, 1955, 1956, 1957, 1958, 1959, 1960, 1961, 1962},
    {60323, 61122, 60171, 61187, 63221, 63639, 64989, 63761, 66019, 67857, 68169, 66513, 68655, 69564, 69331,
     70551},
};
// Slopes b1 .. b6, then the intercept b0.
const std::vector<double> kLongleyCoeficientes = {15.0618722713733,   -0.358191792925910E-01, -2.02022980381683,
                                                  -1.03322686717359,  -0.511041056535807E-01, 1829.15146461355,
                                                  -3482258.63459582};
const std::vector<double> kLongleyErros = {84.9149257747669,  0.334910077722432E-01, 0.488399681651699,
                                           0.214274163161675, 0.226073200069370,     455.478499142212};
constexpr double kLongleyDesvio = 304.854073561965;
constexpr double kLongleyR2 = 0.995479004577296;

}  // namespace

TEST(Precisao, LongleyConfereComValoresCertificados) {
    // The data as typed here give the certified coefficients in exact arithmetic.
    const std::vector<double> exato = AjusteExato(kLongley);
    for (size_t j = 0; j < exato.size(); ++j) EXPECT_GE(Digitos(exato[j], kLongleyCoeficientes[j]), 14.0) << j;

    auto m = ModeloDeColunas(kLongley);
    const ResultadoEquacao r = Avaliar(*m, std::vector<int>(7, TransfX));
    double pior = 17;
    for (size_t j = 0; j < kLongleyCoeficientes.size(); ++j) {
        const double d = Digitos(r.coeficientes[j], kLongleyCoeficientes[j]);
        pior = std::min(pior, d);
        EXPECT_GE(d, 8.0) << "coefficient " << j;
    }
    for (size_t j = 0; j < kLongleyErros.size(); ++j) {
        const double d = Digitos(r.coeficientes[j] / r.valoresT[j], kLongleyErros[j]);
        pior = std::min(pior, d);
        EXPECT_GE(d, 8.0) << "standard error " << j;
    }
    EXPECT_GE(Digitos(r.s, kLongleyDesvio), 12.0);
    EXPECT_GE(Digitos(r.r2, kLongleyR2), 12.0);
    RecordProperty("digitos", std::to_string(pior));
    std::printf("Longley: coefficients and standard errors >= %.2f digits, s %.2f, R2 %.2f\n", pior,
                Digitos(r.s, kLongleyDesvio), Digitos(r.r2, kLongleyR2));
}

// The baltimore sales placed in a city 0.05° wide: longitude −76.70 + 0.0004·X and latitude
// 39.20 + 0.0004·Y, ln(PRICE) on lon, lat, lon², lat² and SQFT.
TEST(Precisao, CoordenadasEmGrausContraAritmeticaDe50Digitos) {
    auto m = apoio::ModeloBaltimore({"X", "Y", "X", "Y", "SQFT"});
    for (auto& d : m->dados) {
        for (int j : {0, 2}) d.valores[j] = -76.70 + 0.0004 * d.valores[j];
        for (int j : {1, 3}) d.valores[j] = 39.20 + 0.0004 * d.valores[j];
    }
    const std::vector<int> codigos = {TransfX, TransfX, TransfQuadrado, TransfQuadrado, TransfX, TransfLn};
    std::vector<std::vector<double>> transformadas(codigos.size());
    for (size_t j = 0; j < codigos.size(); ++j)
        for (const auto& d : m->dados) transformadas[j].push_back(Transformar(codigos[j], d.valores[j], 0.0));
    double r2Exato = 0;
    const std::vector<double> exato = AjusteExato(transformadas, &r2Exato);

    const ResultadoEquacao r = Avaliar(*m, codigos);
    double pior = 17;
    for (size_t j = 0; j < exato.size(); ++j) pior = std::min(pior, Digitos(r.coeficientes[j], exato[j]));
    EXPECT_GE(pior, 6.0);
    EXPECT_GE(Digitos(r.r2, r2Exato), 12.0);
    std::printf("degrees: coefficients >= %.2f digits, R2 %.2f\n", pior, Digitos(r.r2, r2Exato));

    // The search over SQFT's and the dependent's codes, the coordinates fixed: every kept
    // equation ranks as the kernel's own fit of its codes, bit for bit, in both criteria.
    for (int j = 0; j < 4; ++j) m->variaveis[j].transformacao = codigos[j];
    for (int criterio : {0, 1}) {
        apoio::ServicosTeste servicos;
        TModuloCalculo motor(m.get(), false, false);
        ListaEquacoes lista;
        motor.CalcularEquacoes(1, 100, criterio, false, lista, apoio::TodosTestes(), false, false);
        ASSERT_GT(lista.size(), 10u);
        for (const auto& e : lista) {
            motor.codigos = e->transformacoes;
            motor.parametros = e->parametros;
            double valor = 0;
            ASSERT_TRUE(motor.AjustarCombinacao(criterio, valor));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(valor), std::bit_cast<std::uint64_t>(e->valorCriterio));
        }
        LimparErroMatematico();
    }
}
