#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Apoio.h"
#include <boost/math/distributions/students_t.hpp>

#include "engine/DistribuicaoDurbinWatson.h"
#include "engine/InstrucoesFaixas.h"
#include "engine/TabelasEstatisticas.h"
#include "model/ResultadoEquacao.h"
#include "platform/core/Pastas.h"

namespace fs = std::filesystem;
using namespace TabelasEstatisticas;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The generated tables are installed beside the test program, as beside the program.
const std::string& Pasta() {
    static const std::string pasta = PastaExecutavel();
    return pasta;
}

// The double at a position of a table file, read independently of the reader under test.
double Bruto(const char* arquivo, long posicao) {
    std::ifstream f(fs::path(Pasta()) / arquivo, std::ios::binary);
    f.seekg(8 * posicao);
    unsigned char b[8] = {};
    f.read(reinterpret_cast<char*>(b), 8);
    EXPECT_TRUE(f) << arquivo << " position " << posicao;
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}
// The file layouts, written out as the format defines them.
double F(int linha, int coluna, int nivel) {
    return Bruto("SNDC", 95L * (linha - 1) + 5L * (coluna - 1) + nivel);
}
double T(int linha, int coluna) { return Bruto("STDT", 10L * linha + coluna); }
double DW(int linha, int regressores, int nivel, bool superior) {
    return Bruto("DURB", 30L * linha + 6L * (regressores - 1) + nivel + (superior ? 3 : 0));
}

// Engines of n rows and k variables, built on demand and kept for the test; they read the
// tables they were given (by default, the ones beside the program).
class Motores {
public:
    Motores() = default;
    explicit Motores(std::shared_ptr<FonteTabelas> tabelas) : tabelas_(std::move(tabelas)) {}
    TModuloCalculo& operator()(int n, int k) {
        auto& par = motores_[{n, k}];
        if (!par.second) {
            // Columns that are not constant: r plus a residue that differs between columns.
            std::vector<std::vector<double>> colunas(k, std::vector<double>(n));
            for (int j = 0; j < k; ++j)
                for (int r = 0; r < n; ++r) colunas[j][r] = r + (r * (j + 2)) % 7;
            par.first = apoio::ModeloDeColunas(colunas);
            par.second = std::make_unique<TModuloCalculo>(par.first.get(), false, false);
            if (tabelas_) par.second->servicos.tabelas = tabelas_;
        }
        return *par.second;
    }

private:
    std::shared_ptr<FonteTabelas> tabelas_;
    std::map<std::pair<int, int>, std::pair<std::unique_ptr<TModelo>, std::unique_ptr<TModuloCalculo>>> motores_;
};

// A record of k positions whose first code is not 0.
ResultadoEquacao Registro(int k) {
    ResultadoEquacao r(k);
    std::fill(r.transformacoes.begin(), r.transformacoes.end(), 1);
    return r;
}

std::string Mensagem(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

// ------------------------------------------------------------------ generated values

TEST(TabelasGeradas, SnedecorConfereComValoresPublicados) {
    // Row R: denominator 1..30, 40, 60, 120, inf (R = 31..34); column G: numerator 1..10,
    // 12, 15, 20, 24, 30, 40, 60, 120, inf (G = 11..19); level L: 80, 90, 95, 98, 99 %.
    struct Caso { int r, g, l; double esperado, tolerancia; const char* fonte; };
    const Caso casos[] = {
        {20, 3, 3, 3.098, 5e-4, "NIST/SEMATECH e-Handbook 1.3.6.7.3, F.05(3,20)"},
        {1, 1, 3, 161.448, 5e-4, "NIST F.05(1,1)"},
        {10, 10, 3, 2.978, 5e-4, "NIST F.05(10,10)"},
        {15, 11, 3, 2.48, 5e-3, "Merrington & Thompson (1943), F.05(12,15)"},
        {30, 14, 3, 1.89, 5e-3, "Merrington & Thompson (1943), F.05(24,30)"},
        {10, 5, 5, 5.636, 5e-4, "NIST F.01(5,10)"},
        {1, 1, 5, 4052.181, 5e-3, "NIST F.01(1,1)"},
        {10, 2, 2, 2.924, 5e-4, "NIST F.10(2,10)"},
        {33, 18, 3, 1.35, 5e-3, "Merrington & Thompson (1943), F.05(120,120)"},
        {10, 19, 3, 2.54, 5e-3, "Merrington & Thompson (1943), F.05(inf,10)"},
        {34, 1, 3, 3.841, 5e-4, "chi-square(1) 95 % / 1"},
        {1, 19, 5, 6366, 0.5, "Merrington & Thompson (1943), F.01(inf,1)"},
        {34, 19, 5, 1.0, 1e-15, "F(inf,inf) = 1, the last double of the file"},
        // F(1,1) is the square of a Cauchy variable: F_p = tan^2(p pi / 2).
        {1, 1, 1, std::pow(std::tan(0.40 * M_PI), 2), 1e-9, "tan^2(0.4 pi)"},
        {1, 1, 4, std::pow(std::tan(0.49 * M_PI), 2), 1e-8, "tan^2(0.49 pi)"},
        // F(2,d): F_p = (d/2)((1-p)^(-2/d) - 1).
        {10, 2, 4, 5 * (std::pow(0.02, -0.2) - 1), 1e-10, "closed form F.02(2,10)"},
    };
    for (const auto& c : casos)
        EXPECT_NEAR(F(c.r, c.g, c.l), c.esperado, c.tolerancia) << c.fonte;
    // Every cell but F(inf,inf) increases with the level.
    for (int r = 1; r <= 34; ++r)
        for (int g = 1; g <= 19; ++g)
            for (int l = 1; l < 5; ++l)
                if (r < 34 || g < 19) {
                    ASSERT_LT(F(r, g, l), F(r, g, l + 1)) << r << "," << g;
                }
}

TEST(TabelasGeradas, StudentConfereComValoresPublicados) {
    // Columns 0..9: two-sided 10, 20, 40, 50, 60, 80, 90, 95, 98, 99 %.
    // The full row of 10 degrees of freedom: Fisher & Yates, Statistical Tables, table III
    // (two-sided P = 0.9 .. 0.01); the others from NIST/SEMATECH e-Handbook 1.3.6.7.2 and
    // Fisher & Yates (120 df).
    const double linha10[10] = {0.129, 0.260, 0.542, 0.700, 0.879,
                                1.372, 1.812, 2.228, 2.764, 3.169};
    for (int c = 0; c < 10; ++c) EXPECT_NEAR(T(10, c), linha10[c], 5e-4) << "column " << c;
    struct Caso { int w, c; double esperado, tolerancia; };
    const Caso casos[] = {
        {1, 9, 63.657, 5e-4}, {1, 3, 1.0, 1e-12},          // 1 df: tan(c pi / 2)
        {1, 0, std::tan(0.05 * M_PI), 1e-12},
        {30, 6, 1.697, 5e-4}, {31, 7, 2.021, 5e-4},        // 40 df
        {32, 7, 2.000, 5e-4}, {33, 7, 1.980, 5e-4},        // 60, 120 df
        {34, 7, 1.959964, 1e-6}, {34, 5, 1.281552, 1e-6},  // normal; 80 % at position 345
        {5, 8, 3.365, 5e-4},
    };
    for (const auto& c : casos) EXPECT_NEAR(T(c.w, c.c), c.esperado, c.tolerancia) << c.w << "," << c.c;
}

TEST(TabelasGeradas, DurbinWatsonConfereComValoresPublicados) {
    // Savin & White (1977), Econometrica 45(8), tables at 5 % (level 1, "90%") and 1 %
    // (level 3, "98%"); k' regressors besides the intercept. Row Q = n - 15 up to n = 40,
    // n / 5 + 17 beyond.
    struct Caso { int n, kLinha, nivel; double dL, dU; };
    const Caso casos[] = {
        {15, 1, 1, 1.077, 1.361}, {15, 2, 1, 0.946, 1.543}, {15, 3, 1, 0.814, 1.750},
        {15, 4, 1, 0.685, 1.977}, {15, 5, 1, 0.562, 2.220}, {20, 1, 1, 1.201, 1.411},
        {20, 5, 1, 0.792, 1.991}, {30, 2, 1, 1.284, 1.567}, {40, 1, 1, 1.442, 1.544},
        {40, 3, 1, 1.338, 1.659}, {40, 5, 1, 1.230, 1.786}, {50, 1, 1, 1.503, 1.585},
        {100, 1, 1, 1.654, 1.694}, {100, 5, 1, 1.571, 1.780},
        {15, 1, 3, 0.811, 1.070}, {100, 1, 3, 1.522, 1.562},
    };
    for (const auto& c : casos) {
        const int q = c.n <= 40 ? c.n - 15 : c.n / 5 + 17;
        EXPECT_NEAR(DW(q, c.kLinha, c.nivel, false), c.dL, 6e-4) << "n " << c.n << " k' " << c.kLinha;
        EXPECT_NEAR(DW(q, c.kLinha, c.nivel, true), c.dU, 6e-4) << "n " << c.n << " k' " << c.kLinha;
    }
    // The published bounds to two places quoted with the task: n = 15, k' = 1 and n = 40, k' = 3.
    EXPECT_NEAR(DW(0, 1, 1, false), 1.08, 5e-3);
    EXPECT_NEAR(DW(25, 3, 1, true), 1.66, 5e-3);
    // The last double of the file: n = 100, five regressors, 1 %, dU.
    EXPECT_GT(DW(37, 5, 3, true), DW(37, 5, 3, false));
}

// P(sum (l(i) - c) z(i)^2 < 0) for independent standard normal z(i), by a contour
// integral along the real axis (Pan's method), a different route from the one the
// generator takes. Well conditioned for the short sums of small n only.
double DistribuicaoPan(const std::vector<double>& autovalores, double c) {
    std::vector<double> a;
    for (double l : autovalores) a.push_back(l - c);
    std::sort(a.begin(), a.end(), std::greater<double>());
    const int m = static_cast<int>(a.size());
    int p = 0;
    while (p < m && a[p] > 0) ++p;
    // 1 - (1/pi) sum over odd r <= p of (-1)^((r-1)/2) int_{a(r+1)}^{a(r)} z^(m/2-1) /
    // sqrt|prod (z - a(j))| dz, with a(p+1) taken as 0; z = mid + half cos(theta).
    double soma = 0.0;
    const int nos = 200;
    for (int r = 1; r <= p; r += 2) {
        const double alto = a[r - 1], baixo = r < p ? a[r] : 0.0;
        double integral = 0.0;
        for (int i = 0; i < nos; ++i) {
            const double z = 0.5 * (alto + baixo) + 0.5 * (alto - baixo) * std::cos((i + 0.5) * M_PI / nos);
            double produto = 1.0;
            for (int j = 0; j < m; ++j)
                if (j != r - 1 && !(r < p && j == r)) produto *= z / std::fabs(z - a[j]);
            integral += std::sqrt(produto);
        }
        soma += ((r - 1) / 2 % 2 == 0 ? 1 : -1) * integral * M_PI / nos;
    }
    return 1.0 - soma / M_PI;
}

TEST(TabelasGeradas, DurbinWatsonSaoQuantisExatosDosLimites) {
    // The bounds of n observations and k' regressors are quantiles of
    // sum l(i) z(i)^2 / sum z(i)^2 with l(i) = 2(1 - cos(pi i / n)) over i = 1 .. n-k'-1 (dL)
    // and i = k'+1 .. n-1 (dU), at one-sided 5, 2.5 and 1 % for levels 1, 2, 3.
    const double alfa[3] = {0.05, 0.025, 0.01};
    // A two-term check of the integral itself: P(X^2 - Y^2/2 < 0) = (2/pi) atan(1/sqrt 2).
    EXPECT_NEAR(DistribuicaoPan({1.0, -0.5}, 0.0), 2 / M_PI * std::atan(std::sqrt(0.5)), 1e-5);
    for (int n : {15, 16, 20}) {
        for (int kLinha = 1; kLinha <= 5; ++kLinha)
            for (int superior = 0; superior < 2; ++superior) {
                std::vector<double> l;
                for (int i = superior ? kLinha + 1 : 1; i <= (superior ? n - 1 : n - kLinha - 1); ++i)
                    l.push_back(2 * (1 - std::cos(M_PI * i / n)));
                for (int v = 1; v <= 3; ++v)
                    EXPECT_NEAR(DistribuicaoPan(l, DW(n - 15, kLinha, v, superior)), alfa[v - 1], 1e-9)
                        << "n " << n << " k' " << kLinha << (superior ? " dU" : " dL") << " level " << v;
            }
    }
}

// P(sum (l(i) - c) z(i)^2 < 0) by Davies' route (Applied Statistics 29, 1980): the
// Gil-Pelaez inversion of the characteristic function as a midpoint sum of step h,
//   1/2 - sum_k sin(theta(u)) / (pi (k + 1/2) rho(u)),  u = (k + 1/2) h,
// whose only error besides the truncated tail is the aliasing P(|Q| > 2 pi / h), here kept
// below 1e-15 by a step from a chi-square bound on |Q|. No adaptive quadrature and no
// root finder, unlike the generator and the engine.
double DistribuicaoDavies(const std::vector<double>& autovalores, double c) {
    std::vector<double> a;
    double maior = 0;
    for (double l : autovalores) {
        a.push_back(l - c);
        maior = std::max(maior, std::fabs(a.back()));
    }
    const double m = static_cast<double>(a.size());
    // |Q| <= max|a| chi2(m), and P(chi2(m) > m + 12 sqrt(2m) + 60) < 1e-15 for the m here.
    const double h = 2 * M_PI / (maior * (m + 12 * std::sqrt(2 * m) + 60));
    double soma = 0;
    for (long k = 0;; ++k) {
        const double u = (k + 0.5) * h;
        double theta = 0, logRho = 0;
        for (double ai : a) {
            theta += std::atan(ai * u);
            logRho += std::log1p(ai * ai * u * u);
        }
        const double cota = 1 / (M_PI * (k + 0.5) * std::exp(0.25 * logRho));
        soma += std::sin(0.5 * theta) * cota;
        if (cota < 1e-17) break;
    }
    return 0.5 - soma;
}

TEST(TabelasGeradas, DurbinWatsonAlemDaTabelaSaoOsLimitesExatos) {
    // Beyond the table (n > 100, k' > 5) the bounds are worked out; at 5 % (level 1) each
    // must be the 5 % quantile of its bounding distribution to 1e-7: the independent
    // distribution function crosses 0.05 between bound - 1e-7 and bound + 1e-7.
    TabelasArquivos tabelas(Pasta());
    for (int n : {150, 200, 500})
        for (int kLinha : {1, 5, 8, 12}) {
            double dL = 0, dU = 0;
            tabelas.LimitesDurbinWatson(n, kLinha, 1, dL, dU);
            for (int superior = 0; superior < 2; ++superior) {
                const double d = superior ? dU : dL;
                const auto l = DistribuicaoDurbinWatson::Autovalores(n, kLinha, superior == 1);
                EXPECT_LT(DistribuicaoDavies(l, d - 1e-7), 0.05) << "n " << n << " k' " << kLinha << " " << superior;
                EXPECT_GT(DistribuicaoDavies(l, d + 1e-7), 0.05) << "n " << n << " k' " << kLinha << " " << superior;
            }
        }
    // The two routes agree on a table value too: n = 100, k' = 5, 1 % (level 3).
    const auto l = DistribuicaoDurbinWatson::Autovalores(100, 5, false);
    EXPECT_NEAR(DistribuicaoDavies(l, DW(37, 5, 3, false)), 0.01, 1e-10);
}

TEST(TabelasGeradas, DurbinWatsonLimitesExatosBitABit) {
    // The worked-out bounds feed the verdicts and the generated table, so a faster route to
    // them must give the very same doubles: dL then dU at 5, 2.5 and 1 %, as the first
    // implementation (one sequential sum of atan and log1p per point of the quadrature)
    // gave them, written exactly.
    struct Caso {
        int n, regressores;
        double limites[6];
    };
    const Caso casos[] = {
        {40, 1, {0x1.712fe97d822fep+0, 0x1.59a089806df26p+0, 0x1.3ef66452bd8c4p+0, 0x1.8b5aea2c06f7ep+0,
                 0x1.73585e916401cp+0, 0x1.58123e6e4d5ap+0}},
        {100, 8, {0x1.818bf078f9f06p+0, 0x1.72527987cf115p+0, 0x1.60dcf2f1696bfp+0, 0x1.d989e13e356cfp+0,
                  0x1.c9b8a5e0c7fbdp+0, 0x1.b7730be284536p+0}},
        {300, 5, {0x1.c6e243cd015ebp+0, 0x1.bdadbab67ed86p+0, 0x1.b3042795686e4p+0, 0x1.d839584a93dd7p+0,
                  0x1.cef9e39231d7dp+0, 0x1.c44141dd61496p+0}},
        {2000, 11, {0x1.ea58d946e25f2p+0, 0x1.e6beddf8818bp+0, 0x1.e28f772a7e971p+0, 0x1.f002713fb2b19p+0,
                    0x1.ec67ea62928cap+0, 0x1.e837c2b75f2dcp+0}},
        {5000, 11, {0x1.f2f6a4876c7bp+0, 0x1.f0aee7b1fb47dp+0, 0x1.ee0854a5eae62p+0, 0x1.f5389c4f35164p+0,
                    0x1.f2f0c920874d2p+0, 0x1.f04a172ff8a44p+0}},
    };
    // The C library picks its atan and log1p by processor; these figures are those of its
    // variants for processors with fused multiply-add. Where it picks others the last bits
    // may differ in the libm itself, and only the agreement to 1e-12 is checked there.
    // From a thousand eigenvalues on (n = 2000 and 5000) the sums are the lanes' product,
    // which may move a bound by at most 1.7e-10 up to 50 000 observations (the derivation
    // beside kTermosFaixas in engine/DistribuicaoDurbinWatson.cpp): they are held to that.
    const bool fma = __builtin_cpu_supports("fma");
    for (const Caso& c : casos) {
        const DistribuicaoDurbinWatson::Limites r = DistribuicaoDurbinWatson::LimitesExatos(c.n, c.regressores);
        for (int v = 0; v < 6; ++v) {
            const double obtido = v < 3 ? r.dL[v] : r.dU[v - 3];
            if (c.n - c.regressores - 1 >= 1000)
                EXPECT_NEAR(obtido, c.limites[v], 1.7e-10) << "n " << c.n << " k' " << c.regressores << " " << v;
            else if (fma)
                EXPECT_EQ(obtido, c.limites[v]) << std::hexfloat << "n " << c.n << " k' " << c.regressores << " " << v;
            else
                EXPECT_NEAR(obtido, c.limites[v], 1e-12) << "n " << c.n << " k' " << c.regressores << " " << v;
        }
    }
}

TEST(TabelasGeradas, DurbinWatsonLimitesAntecipadosEPedidosDeVariasThreads) {
    // Told ahead and then asked from four threads at once: one computation, whose bounds are
    // the quantiles worked out directly, to the bit.
    DistribuicaoDurbinWatson::Antecipar(611, 7);
    std::vector<DistribuicaoDurbinWatson::Limites> obtidos(4);
    {
        std::vector<std::thread> threads;
        for (auto& o : obtidos) threads.emplace_back([&o] { o = DistribuicaoDurbinWatson::LimitesExatos(611, 7); });
        for (auto& t : threads) t.join();
    }
    for (size_t v = 0; v < 3; ++v) {
        const double alfa = DistribuicaoDurbinWatson::kSignificancias[v];
        const double dL = DistribuicaoDurbinWatson::Quantil(DistribuicaoDurbinWatson::Autovalores(611, 7, false), alfa);
        const double dU = DistribuicaoDurbinWatson::Quantil(DistribuicaoDurbinWatson::Autovalores(611, 7, true), alfa);
        for (const auto& o : obtidos) {
            EXPECT_EQ(o.dL[v], dL) << v;
            EXPECT_EQ(o.dU[v], dU) << v;
        }
    }
    // Too few observations: nothing is started, and each request fails on its own (a failure
    // is not remembered in place of the bounds).
    DistribuicaoDurbinWatson::Antecipar(5, 4);
    for (int vez = 0; vez < 2; ++vez)
        EXPECT_THROW(DistribuicaoDurbinWatson::LimitesExatos(5, 4), std::invalid_argument) << vez;
}

TEST(TabelasGeradas, DurbinWatsonDistribuicaoLongaBitABit) {
    // A long eigenvalue list (c at the smallest eigenvalue, near the middle, at the bounds'
    // region and above): the distribution is the first implementation's (one sequential sum
    // of atan and log1p per point), written exactly, to within what the lanes' product may
    // move it (dP < 4.8e-10 at 50 000 terms, less here: the derivation beside kTermosFaixas
    // in engine/DistribuicaoDurbinWatson.cpp). Every form of the lanes gives the same bits.
    const auto l = DistribuicaoDurbinWatson::Autovalores(6000, 3, false);
    const double casos[][2] = {{l.front(), 0x1p-54},
                               {1.0, 0x1p-51},
                               {1.95, 0x1.d8866f75f266p-6},
                               {1.99, 0x1.7470cd7a3ed02p-2},
                               {2.5, 0x1.0000000000009p+0}};
    std::vector<double> primeiras;
    for (const InstrucoesFaixas instrucoes : {InstrucoesFaixas::Avx512, InstrucoesFaixas::Avx2, InstrucoesFaixas::Base}) {
        if (!UsarInstrucoesFaixas(instrucoes)) continue;
        std::vector<double> obtidas;
        for (const auto& c : casos) obtidas.push_back(DistribuicaoDurbinWatson::Distribuicao(l, c[0]));
        obtidas.push_back(DistribuicaoDurbinWatson::Quantil(DistribuicaoDurbinWatson::Autovalores(1200, 4, true), 0.01));
        if (primeiras.empty()) primeiras = obtidas;
        for (size_t i = 0; i < obtidas.size(); ++i)
            EXPECT_EQ(std::memcmp(&obtidas[i], &primeiras[i], sizeof(double)), 0)
                << std::hexfloat << static_cast<int>(instrucoes) << " " << i << " " << obtidas[i] << " " << primeiras[i];
    }
    UsarInstrucoesFaixas(MelhoresInstrucoesFaixas());
    for (size_t i = 0; i < std::size(casos); ++i) EXPECT_NEAR(primeiras[i], casos[i][1], 4.8e-10) << casos[i][0];
}

TEST(TabelasGeradas, DurbinWatsonAtanELog1pDevolvemArgumentosMinusculos) {
    // The bounds' sums take atan(y) = y below 2^-27 and log1p(z) = z below 2^-54 without
    // calling the library, which must then return the argument itself, bit for bit (the
    // sign of a zero included), or the bounds would move.
    std::vector<double> y = {0.0, 0x1p-1074, 0x1p-1022, 1e-300, 1e-100, 1e-20, 1e-10, 0x1.8p-28,
                             std::nextafter(0x1p-27, 0.0)};
    std::vector<double> z = {0.0, 0x1p-1074, 0x1p-1022, 1e-300, 1e-100, 1e-20, 0x1.8p-55,
                             std::nextafter(0x1p-54, 0.0)};
    std::mt19937_64 gerador(27);
    for (int i = 0; i < 20000; ++i) {
        const double fracao = std::uniform_real_distribution<double>(1.0, 2.0)(gerador);
        y.push_back(std::ldexp(fracao, -28 - static_cast<int>(gerador() % 900)));
        z.push_back(std::ldexp(fracao, -55 - static_cast<int>(gerador() % 900)));
    }
    const auto mesmosBits = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (double v : y) {
        EXPECT_TRUE(mesmosBits(std::atan(v), v)) << std::hexfloat << v;
        EXPECT_TRUE(mesmosBits(std::atan(-v), -v)) << std::hexfloat << -v;
    }
    for (double v : z) EXPECT_TRUE(mesmosBits(std::log1p(v), v)) << std::hexfloat << v;
}

// ------------------------------------------------------------------ reading

TEST(LeituraTabelas, LinhasColunasEBlocos) {
    // Denominator d -> (SNDC row, STDT row): SNDC takes the lower tabled value, STDT the higher.
    const int porGraus[][3] = {{1, 1, 1},     {29, 29, 29},   {30, 30, 30},   {31, 30, 31},
                               {35, 30, 31},  {39, 30, 31},   {40, 31, 31},   {41, 31, 32},
                               {59, 31, 32},  {60, 32, 32},   {61, 32, 33},   {119, 32, 33},
                               {120, 33, 33}, {121, 34, 34},  {5000, 34, 34}};
    for (const auto& c : porGraus) {
        EXPECT_EQ(LinhaSnedecor(c[0]), c[1]) << c[0];
        EXPECT_EQ(LinhaStudent(c[0]), c[2]) << c[0];
    }
    const int porNumerador[][2] = {{1, 1},   {10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 11},
                                   {15, 12}, {19, 12}, {20, 13}, {23, 13}, {24, 14}, {29, 14},
                                   {30, 15}, {40, 16}, {60, 17}, {119, 17}, {120, 18}, {121, 19}};
    for (const auto& c : porNumerador) EXPECT_EQ(ColunaSnedecor(c[0]), c[1]) << c[0];
    // Observations -> DURB row: under 15 the row of 15; 41..44 that of 40; 100 and more that of 100.
    const int porDados[][2] = {{3, 0},   {12, 0},  {15, 0},  {40, 25}, {43, 25},
                               {45, 26}, {47, 26}, {99, 36}, {100, 37}, {250, 37}};
    for (const auto& c : porDados) EXPECT_EQ(LinhaDurbinWatson(c[0]), c[1]) << c[0];
    // Regressors k - 1 -> block.
    EXPECT_EQ(BlocoDurbinWatson(1), 1);
    EXPECT_EQ(BlocoDurbinWatson(5), 5);
    EXPECT_EQ(BlocoDurbinWatson(8), 5);  // six or more regressors use the five-regressor block
    EXPECT_EQ(PosicaoSnedecor(34, 19, 5), 3230);
    EXPECT_EQ(PosicaoStudent(34), 345);
    EXPECT_EQ(PosicaoDurbinWatson(37, 5, 3, true), 1140);
    EXPECT_THROW(LinhaSnedecor(0), std::invalid_argument);
    EXPECT_THROW(BlocoDurbinWatson(0), std::invalid_argument);
}

TEST(LeituraTabelas, TesteFGraduaPelaTabela) {
    // n = 24, k = 4: d = 20, m = 3 (row 20, column 3); n = 47, k = 14: d = 33 reads row 30
    // and m = 13 column 11.
    Motores motores;
    const double v95 = F(20, 3, 3);
    struct Caso { int n, k; double f, nivel; };
    const Caso casos[] = {
        {24, 4, v95, 0.949999988079071},                            // equal reaches the level
        {24, 4, std::nextafter(v95, 0.0), 0.8999999761581421},
        {24, 4, std::nextafter(F(20, 3, 1), 0.0), 0.0},             // just below 80 %
        {24, 4, F(20, 3, 1), 0.800000011920929},
        {24, 4, F(20, 3, 5) * 1.01, 0.9900000095367432},            // beyond 99 %
        {47, 14, F(30, 11, 4), 0.9800000190734863},
        {47, 14, F(30, 11, 4) * 0.999, 0.949999988079071},
        {24, 4, kNaN, 0.0}, {24, 4, kInf, 0.0}, {24, 4, -kInf, 0.0},  // never graded
    };
    for (const auto& c : casos) {
        auto r = Registro(c.k);
        r.f = c.f;
        r.nivelConfiancaF = 0.5;
        motores(c.n, c.k).TesteF(&r);
        EXPECT_EQ(r.nivelConfiancaF, c.nivel) << "F " << c.f << " n " << c.n << " k " << c.k;
    }
    // A record whose first code is 0 is left as it was.
    auto r = Registro(4);
    r.transformacoes[0] = 0;
    r.f = 1e9;
    r.nivelConfiancaF = 0.5;
    motores(24, 4).TesteF(&r);
    EXPECT_EQ(r.nivelConfiancaF, 0.5);
}

TEST(LeituraTabelas, VereditosDurbinWatson) {
    // n = 40, k = 4 (three regressors): row 25, block 3.
    Motores motores;
    const double L1 = DW(25, 3, 1, false), U1 = DW(25, 3, 1, true);
    const double U2 = DW(25, 3, 2, true), L3 = DW(25, 3, 3, false), U3 = DW(25, 3, 3, true);
    ASSERT_TRUE(L1 < U3 && U3 < U2 && U2 < U1 && L3 < L1);
    auto r = Registro(4);
    r.veredictosDurbinWatson = {"old"};
    r.durbinWatson = {2.0, (U1 + U2) / 2, U3, 4 - (U1 + U2) / 2};
    motores(40, 4).DurbinWatson(&r);
    EXPECT_EQ(r.veredictosDurbinWatson,
              (std::vector<std::string>{"Não auto-regressão 90%", "Não auto-regressão 95%",
                                        "Região não conclusiva 98%", "Não auto-regressão 95%"}));
    r.durbinWatson = {0.5, 3.8, kNaN, (L3 + L1) / 2};
    motores(40, 4).DurbinWatson(&r);
    EXPECT_EQ(r.veredictosDurbinWatson,
              (std::vector<std::string>{"Auto-regressão positiva 98%", "Auto-regressão negativa 98%",
                                        "", "Região não conclusiva 98%"}));
    // n = 43 reads the row of 40 like n = 40; a value that is not finite gets no verdict.
    r.durbinWatson = {(U1 + U2) / 2, kInf, 2.0, 2.0};
    motores(43, 4).DurbinWatson(&r);
    EXPECT_EQ(r.veredictosDurbinWatson[0], "Não auto-regressão 95%");
    EXPECT_EQ(r.veredictosDurbinWatson[1], "");
    r.transformacoes[0] = 0;
    motores(40, 4).DurbinWatson(&r);
    EXPECT_TRUE(r.veredictosDurbinWatson.empty());

    // Eight regressors: the table has no block for them, the bounds are their own. A value
    // that the five-regressor block calls free of autocorrelation at 95 % lies between dL
    // and dU of eight regressors at every level.
    const double U1b5 = DW(25, 5, 1, true), U2b5 = DW(25, 5, 2, true);
    const double meio = (U1b5 + U2b5) / 2;
    const DistribuicaoDurbinWatson::Limites oitoRegressores = DistribuicaoDurbinWatson::LimitesExatos(40, 8);
    for (int v = 0; v < 3; ++v) ASSERT_TRUE(oitoRegressores.dL[v] < meio && meio < oitoRegressores.dU[v]) << v;
    auto oito = Registro(9);
    oito.durbinWatson.assign(9, meio);
    oito.durbinWatson[1] = 2.0;
    motores(40, 9).DurbinWatson(&oito);
    EXPECT_EQ(oito.veredictosDurbinWatson[0], "Região não conclusiva 98%");
    EXPECT_EQ(oito.veredictosDurbinWatson[1], "Não auto-regressão 90%");

    // 546 observations and 11 regressors: the n = 100 row of the five-regressor block gives
    // 1.571 / 1.780 at 5 %, under which 1.84 would read "Não auto-regressão 90%"; the exact
    // bounds are 1.8185 / 1.9006, and 1.84 lies between dL and dU at every level.
    Motores grandes;
    auto onze = Registro(12);
    onze.durbinWatson.assign(12, 1.84);
    onze.durbinWatson[1] = 1.75;
    grandes(546, 12).DurbinWatson(&onze);
    EXPECT_EQ(onze.veredictosDurbinWatson[0], "Região não conclusiva 98%");
    EXPECT_EQ(onze.veredictosDurbinWatson[1], "Auto-regressão positiva 98%");
    double dL = 0, dU = 0;
    TabelasArquivos(Pasta()).LimitesDurbinWatson(546, 11, 1, dL, dU);
    EXPECT_NEAR(dL, 1.8185, 5e-5);
    EXPECT_NEAR(dU, 1.9006, 5e-5);
    // 250 observations no longer read the row of 100; within the table its rows stay: 47
    // observations read the row of 45.
    TabelasArquivos(Pasta()).LimitesDurbinWatson(250, 5, 1, dL, dU);
    EXPECT_GT(dL, DW(37, 5, 1, false) + 0.05);
    TabelasArquivos(Pasta()).LimitesDurbinWatson(47, 5, 1, dL, dU);
    EXPECT_EQ(dL, DW(26, 5, 1, false));
    EXPECT_EQ(dU, DW(26, 5, 1, true));
    // Below the first row (n = 15) likewise: 12 observations and two regressors at 5 % have
    // dL 0.812 and dU 1.579 (Savin & White 1977), not the n = 15 row's 0.946 / 1.543.
    TabelasArquivos(Pasta()).LimitesDurbinWatson(12, 2, 1, dL, dU);
    EXPECT_NEAR(dL, 0.812, 6e-4);
    EXPECT_NEAR(dU, 1.579, 6e-4);
}

TEST(LeituraTabelas, ValorStudentDe80PorCento) {
    // The exact quantile for the model's own degrees of freedom, where the table would give
    // the row above: qt(0.90, df) in R.
    Motores motores;
    EXPECT_NEAR(motores(14, 4).ValorStudent(), 1.372184, 1e-6);           // 10 df, a row of its own
    EXPECT_NEAR(motores(211, 10).ValorStudent(), 1.28577759253232, 1e-12);  // 201 df, not the normal 1.281552
    TabelasArquivos tabelas(Pasta());
    for (int d = 1; d <= 400; ++d) {
        const double t = tabelas.ValorCriticoStudent(d);
        EXPECT_NEAR(boost::math::cdf(boost::math::students_t(d), t), 0.90, 1e-14) << d;
        // Never narrower than the table's row above.
        EXPECT_GE(t, T(LinhaStudent(d), 5) - 1e-12) << d;
    }
}

TEST(LeituraTabelas, ArquivosAusentesCurtosOuDanificados) {
    const fs::path pasta = fs::temp_directory_path() / ("kv-tabelas-" + std::to_string(getpid()));
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    Motores motores(std::make_shared<TabelasArquivos>(pasta.string()));
    auto r = Registro(4);
    r.f = 5.0;
    r.nivelConfiancaF = 0.5;
    r.durbinWatson = {2, 2, 2, 2};
    r.veredictosDurbinWatson = {"old"};

    EXPECT_EQ(Mensagem([&] { motores(24, 4).TesteF(&r); }), "ARQ. SNEDECOR NAO ABRE");
    EXPECT_EQ(Mensagem([&] { motores(40, 4).DurbinWatson(&r); }), "ARQ. DURBIN-WATSON NAO ABRE");
    EXPECT_TRUE(r.veredictosDurbinWatson.empty());
    // Student's value reads no file.
    EXPECT_NEAR(motores(14, 4).ValorStudent(), 1.372184, 1e-6);

    // Ten doubles and a stray byte: every position the tests read lies beyond them.
    for (const char* nome : {"SNDC", "DURB", "STDT"}) {
        std::ofstream f(pasta / nome, std::ios::binary);
        const std::vector<double> uns(11, 1.0);
        f.write(reinterpret_cast<const char*>(uns.data()), 8 * 10 + 1);
    }
    EXPECT_EQ(Mensagem([&] { motores(24, 4).TesteF(&r); }), "ARQ. SNEDECOR NAO LE");
    EXPECT_EQ(r.nivelConfiancaF, 0.5);
    EXPECT_EQ(Mensagem([&] { motores(40, 4).DurbinWatson(&r); }), "ARQ. DURBIN-WATSON NAO LE");
    // Bounds beyond the table need no file.
    r.durbinWatson = {2, 2, 2, 2};
    EXPECT_EQ(Mensagem([&] { motores(150, 4).DurbinWatson(&r); }), "(no error)");
    EXPECT_EQ(r.veredictosDurbinWatson.size(), 4u);

    // A table holding something that is not a number is damaged, not a critical value.
    fs::copy_file(fs::path(Pasta()) / "SNDC", pasta / "SNDC", fs::copy_options::overwrite_existing);
    {
        std::fstream f(pasta / "SNDC", std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(8 * PosicaoSnedecor(20, 3, 1));
        f.write(reinterpret_cast<const char*>(&kNaN), 8);
    }
    EXPECT_EQ(Mensagem([&] { motores(24, 4).TesteF(&r); }), "ARQ. SNEDECOR NAO LE");
    fs::remove_all(pasta);

    // No folder known: nothing is read from wherever the program happens to run.
    Motores semPasta(std::make_shared<TabelasArquivos>(""));
    EXPECT_EQ(Mensagem([&] { semPasta(24, 4).TesteF(&r); }), "ARQ. SNEDECOR NAO ABRE");
}

// ------------------------------------------------------------------ Student probability

TEST(ProbabilidadeStudent, FormaFechada) {
    // No shortcut beyond |t| = 6: with 7 degrees of freedom t = 6.01 leaves 0.054 % outside.
    EXPECT_NEAR(ProbabilidadeStudent(7, 6.01), 0.999463, 5e-7);
    EXPECT_NEAR(ProbabilidadeStudent(7, 6.5), 0.999666, 5e-7);
    EXPECT_EQ(ProbabilidadeStudent(7, -6.5), ProbabilidadeStudent(7, 6.5));
    EXPECT_NEAR(ProbabilidadeStudent(1, 1), 0.5, 1e-15);
    EXPECT_NEAR(ProbabilidadeStudent(1, 0.3), 2 * std::atan(0.3) / M_PI, 1e-15);
    EXPECT_NEAR(ProbabilidadeStudent(2, 1.7), 1.7 / std::sqrt(2 + 1.7 * 1.7), 1e-15);
    EXPECT_EQ(ProbabilidadeStudent(3, -1.2), ProbabilidadeStudent(3, 1.2));
    EXPECT_EQ(ProbabilidadeStudent(1000, 2.5), ProbabilidadeStudent(250, 2.5));
    EXPECT_EQ(ProbabilidadeStudent(10, 0), 0.0);
    // At the tabled two-sided critical values the probability is the table's confidence,
    // for odd and even degrees of freedom (columns 80, 95 and 99 %).
    for (int d = 1; d <= 30; ++d) {
        EXPECT_NEAR(ProbabilidadeStudent(d, T(d, 5)), 0.80, 1e-12) << d;
        EXPECT_NEAR(ProbabilidadeStudent(d, T(d, 7)), 0.95, 1e-12) << d;
        EXPECT_NEAR(ProbabilidadeStudent(d, T(d, 9)), 0.99, 1e-12) << d;
    }
    EXPECT_NEAR(ProbabilidadeStudent(120, T(33, 6)), 0.90, 1e-12);
    // 201 degrees of freedom (211 rows, 10 variables), t = -5.527: far beyond the cap.
    EXPECT_EQ(ProbabilidadeStudent(201, -5.527), 0.9999);
}

TEST(ProbabilidadeStudent, ConfereComADistribuicaoDeStudent) {
    // Against Boost.Math's Student distribution, 1 - 2 P(T > |t|), below the cap.
    double pior = 0;
    for (int nu = 1; nu <= 250; ++nu)
        for (double t = 0.0; t <= 50.0; t += t < 10 ? 0.125 : 1.0) {
            const double esperado =
                1 - 2 * boost::math::cdf(boost::math::complement(boost::math::students_t(nu), t));
            const double p = ProbabilidadeStudent(nu, t);
            if (esperado >= 0.9999) {
                EXPECT_EQ(p, 0.9999) << nu << " " << t;
                continue;
            }
            pior = std::max(pior, std::fabs(p - esperado));
            EXPECT_NEAR(p, esperado, 1e-12) << nu << " " << t;
        }
    RecordProperty("pior", std::to_string(pior));
}

TEST(ProbabilidadeStudent, SemEstouroNemGraduacaoDoQueNaoENumero) {
    // Near 250 degrees of freedom and |t| near 6 the reduction's last term once overflowed.
    std::feclearexcept(FE_ALL_EXCEPT);
    for (double t : {4.9, 5.5, 6.0}) EXPECT_EQ(ProbabilidadeStudent(250, t), 0.9999) << t;
    EXPECT_EQ(ProbabilidadeStudent(3, 1e300), 0.9999);
    EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO));
    EXPECT_TRUE(std::isnan(ProbabilidadeStudent(10, kNaN)));
    EXPECT_TRUE(std::isnan(ProbabilidadeStudent(10, kInf)));
    EXPECT_TRUE(std::isnan(ProbabilidadeStudent(0, 2.0)));
}
