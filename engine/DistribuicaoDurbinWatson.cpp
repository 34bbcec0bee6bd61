#include "engine/DistribuicaoDurbinWatson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/quadrature/exp_sinh.hpp>
#include <boost/math/tools/roots.hpp>

#include "engine/InstrucoesFaixas.h"

namespace DistribuicaoDurbinWatson {

namespace {
constexpr double kPi = 3.141592653589793238462643383279502884;
constexpr double kLn2 = 0.693147180559945309417232121458176568;

// exp(x) is +inf for every x above ln(DBL_MAX) = 709.78...: once the running sum of the
// log1p terms passes four times a value above that, exp(0.25 logRho) is +inf whatever
// the remaining terms add (each is >= 0, and adding a nonnegative double never lowers a
// sum), so the integrand is sin(theta / 2) / (u inf), a zero.
constexpr double kLogRhoInfinito = 4.0 * 710.0;

// Below 2^-27 atan(y) is y and log1p(y^2) is y^2, to the bit: atan(y) differs from y by
// less than |y|^3 / 3 and log1p(z) from z by less than z^2 / 2, both under half the gap
// from y (z) to the next double toward zero, so the nearest double is the argument
// itself; the C library's atan and log1p return the argument there as it stands (they
// do below 1.29e-8 and 2^-54). Most points of the quadrature lie so near zero that every
// term is this small, and the sums then cost two additions a term instead of two calls.
constexpr double kArgumentoMinusculo = 0x1p-27;
}  // namespace

std::vector<double> Autovalores(int n, int regressores, bool superior) {
    if (regressores < 0 || n < regressores + 2) throw std::invalid_argument("too few observations");
    const int primeiro = superior ? regressores + 1 : 1;
    const int ultimo = superior ? n - 1 : n - regressores - 1;
    std::vector<double> l;
    l.reserve(static_cast<size_t>(ultimo - primeiro + 1));
    for (int i = primeiro; i <= ultimo; ++i) {
        const double s = std::sin(kPi * i / (2.0 * n));  // 2(1 - cos x) = 4 sin^2(x/2)
        l.push_back(4.0 * s * s);
    }
    return l;
}

// Imhof's formula:
//   P(Q < 0) = 1/2 - (1/pi) int_0^inf sin(theta(u)) / (u rho(u)) du,
//   theta(u) = 1/2 sum atan(a(i) u),  rho(u) = prod (1 + a(i)^2 u^2)^(1/4),  a(i) = l(i) - c.
namespace {

// Adds the terms from a[i] on while they are small; returns where it stopped. A function of
// its own, so that the two sums stay in registers (in the loop of the calls they cannot).
[[gnu::noinline]] size_t SomarMinusculos(const double* a, size_t i, size_t m, double u, double& thetaSoma,
                                         double& logRhoSoma) {
    double theta = thetaSoma, logRho = logRhoSoma;
    for (; i < m; ++i) {
        const double y = a[i] * u;
        if (!(std::fabs(y) < kArgumentoMinusculo)) break;
        theta += y;
        logRho += y * y;
    }
    thetaSoma = theta;
    logRhoSoma = logRho;
    return i;
}

// One point of the quadrature: the integrand of Imhof's formula at u, a(i) = l(i) - c.
double Integrando(const double* a, size_t m, double u) {
    double theta = 0.0, logRho = 0.0;
    // With l ascending (as Autovalores gives it) the small terms y = a u form one stretch.
    size_t i = 0;
    while (i < m) {
        i = SomarMinusculos(a, i, m, u, theta, logRho);
        for (; i < m; ++i) {
            const double y = a[i] * u;
            if (std::fabs(y) < kArgumentoMinusculo) break;
            theta += std::atan(y);
            logRho += std::log1p(y * y);
            // The rest of the sums cannot change the result but for the sign of that zero,
            // and the quadrature cannot tell the two zeros apart: it adds y w (and |y| w)
            // with a finite w > 0 to running sums that start at +0 or at the end of such a
            // sum, and neither x + 0 nor x - 0 differs from x unless x is -0, which a sum of
            // doubles starting at +0 never is (a zero sum of nonzero terms is +0, and so is
            // +0 + -0).
            if (logRho > kLogRhoInfinito) return 0.0;
        }
    }
    return std::sin(0.5 * theta) / (u * std::exp(0.25 * logRho));
}

// ---------------------------------------------------------------------------------------
// The sums as a product, in lanes. For many eigenvalues the two sums are most of the bounds'
// time: an atan and a log1p per term per point. They are the angle and the log of the squared
// modulus of one complex product,
//   theta = sum atan y(i) = arg prod (1 + i y(i)),   logRho = sum log1p y(i)^2 = log |prod|^2,
// and a factor costs two multiplications and two additions. Eight lanes each multiply the
// factors of every eighth term (lane j those of a(8b + j)); each counts the turns its product
// makes (a factor turns it by less than a right angle, so a turn is the imaginary part
// changing sign left of the origin) and keeps its power of two apart, taking it out exactly
// every sixteen factors. A lane's angle is then atan2 + 2 pi turns, its log |.|^2 that of its
// part in [1, 8) plus 2 ln 2 times its powers, and the sums are the lanes' in one order. Only
// additions, multiplications and selections, without fused multiply-adds (the engine is
// built with -ffp-contract=off), so the AVX-512, AVX2 and SSE2 forms give the same bits.
// Points where every term is below 2^-27 (the sums are then two additions a term) and points
// where a factor could pass 2^16 (zeros after a few terms) keep the sequential route, and so
// do lists of fewer than kTermosFaixas eigenvalues: the table's bounds, and all others of
// fewer than a thousand eigenvalues, are the same doubles as before.
//
// How far the lanes can move the bounds. At a point u both routes see the same y(i) = a(i) u;
// write A = sum |atan y(i)| <= S1 u (S1 = sum |a(i)|), L = logRho and u0 = 2^-53.
//  - The sequential route: each atan and log1p within 1 ulp (glibc's table), summed in order,
//    so |theta_C - theta| <= (2u0 + g) A and |logRho_C - L| <= (2u0 + g) L, g = (m - 1) u0 /
//    (1 - (m - 1) u0), theta and L the exact sums.
//  - A lane's factor: r = re - im y and i = im + re y, each rounded twice, differ from the
//    exact product by at most u0 |P'| + u0 (1 + u0) |P| |y| <= (2u0 + u0^2) |P'|, so each factor
//    turns the product by at most 2.0001 u0 more or less than atan y and changes log |P|^2 by at
//    most 4.0003 u0 more than log1p y^2. Padding factors (y = 0) and the powers of two taken
//    out are exact (a part below 2^-1022 may lose bits worth 2^-1074 of a modulus >= 1/2).
//    Over the m factors of all lanes, with atan2, log, 2 pi turns (|turns| <= m / 32),
//    2 ln 2 powers and the eight-lane sums: |theta_F - theta| <= (2.1 m + 64) u0 + 2^-49 A,
//    |logRho_F - L| <= (4.2 m + 64) u0 + 2^-49 L.
//  So d theta <= (2.1 m + 64) u0 + (g + 2^-48) A and d logRho <= (4.2 m + 64) u0 + (g + 2^-48) L.
// The integrand f = sin(theta/2) e^(-L/4) / u moves by at most (d theta / 2 + d logRho / 4)
// e^(-L/4) / u (1 + 2^-40) plus the roundings of sin, exp and the last operations in each route
// (2^-49 |f|). In the quadrature's sum at one level, sum w(j) f(u(j)), only points with
// u >= 2^-27 / max|a| >= 2^-29 differ. exp_sinh's points are u = exp(pi/2 sinh t) with weights
// w = h pi/2 cosh(t) u, so over u in [2^-29, 1] sum w / u is at most the integral of
// pi/2 cosh t, 29 ln 2, plus one step's worth, h pi/2 cosh(t0) < 20.2 (h <= 1): under 41;
// past u = 1 e^(-L/4) leaves nothing of it. The rest weighs A/2 + L/4 with e^(-L/4) / u, that
// is at most S1/2 int e^(-L/4) du + int L e^(-L/4) / (4u) du. So at one level
//   d integral <= 41 (2.1 m + 48) u0 + (g + 2^-48) (S1/2 I1 + I2) + 2^-49 L1,
// I1 = int e^(-L/4) du (~ sqrt(pi / S2), S2 = sum a(i)^2), I2 ~ 1/2, L1 = int |f| du < 2. For
// the bounds at 50 000 observations (m = 49 988, S1 = 6.4e4, I1 = 0.0056, I2 = 0.50,
// L1 = 1.7): 4.8e-10 + 9.9e-10 < 1.5e-9. An adaptive quadrature may stop at another level for
// a perturbed integrand: exp_sinh stops when two levels differ by at most 1e-11 L1, and past
// that its levels converge double-exponentially for this smooth integrand, so a level apart
// adds at most 1e-11 L1 < 2e-11; past u = 100, where a level may end early on negligible
// terms, both integrands are exactly 0 (logRho > 2840 there with a thousand terms or more).
// So the distribution, 1/2 - integral / pi, moves by dP < 4.8e-10.
// A quantile c (P(c) = alfa) moves by at most dP over the density p near it plus the root
// finder's width: toms748 stops with a bracket of at most 2^-39 c (eps_tolerance(40)) holding
// a sign change of its route's P - alfa and returns its middle, so the two middles lie within
// dP / p + 2 2^-39 c of each other. At 50 000 observations p = 2.98 at the 1 % quantiles
// (11.5 at 5 %), so the bounds move by at most 4.8e-10 / 2.98 + 2^-37 < 1.7e-10. With fewer
// terms the bound is smaller (3e-11 to 4e-11 from 1 000 to 5 000 terms: dP shrinks faster
// than p); beyond, it grows about as m (2.9e-10 at 100 000). The program compares
// Durbin-Watson values with these bounds (a verdict can change only for a value within
// 1.7e-10 of a bound) and shows the values with two decimals: 1.7e-10 is seven orders of
// magnitude under the last decimal shown. The tests hold the pinned bounds
// to it (DurbinWatsonLimitesExatosBitABit), and every form of the lanes to the same bits.
constexpr size_t kTermosFaixas = 1000;

// The lanes, V of W doubles each (8, 4 or 2: whatever the instructions hold in one
// register) with their integer twins I; eight terms are 8 / W of them.
template <int W>
struct TiposFaixas;
#define KV_TIPOS_FAIXAS(W)                                                    \
    template <>                                                               \
    struct TiposFaixas<W> {                                                   \
        using V = double __attribute__((vector_size(8 * W)));                 \
        using I = long long __attribute__((vector_size(8 * W)));              \
        using U = unsigned long long __attribute__((vector_size(8 * W)));     \
    };
KV_TIPOS_FAIXAS(2)
KV_TIPOS_FAIXAS(4)
KV_TIPOS_FAIXAS(8)
#undef KV_TIPOS_FAIXAS

template <int W>
struct Faixas {
    // (Declared apart: GCC drops vector_size from a type that depends on W.)
    using V = typename TiposFaixas<W>::V;
    using I = typename TiposFaixas<W>::I;
    using U = typename TiposFaixas<W>::U;
    static_assert(sizeof(V) == 8 * W);
    [[gnu::always_inline]] static V Todas(double v) { return V{} + v; }
    [[gnu::always_inline]] static I Todos(long long v) { return I{} + v; }
    template <class A, class B>
    [[gnu::always_inline]] static A Bits(B b) {
        A a;
        __builtin_memcpy(&a, &b, sizeof a);
        return a;
    }

    static constexpr int N = 8 / W;  // registers per eight lanes

    // The integrand at u over `blocos` blocks of eight terms a(i) (see Distribuicao), lane j
    // of the eight taking the terms 8b + j: each lane multiplies out its factors 1 + i y,
    // y = a(i) u, keeping the product's power of two apart and counting its turns.
    [[gnu::always_inline]] static double Integrando(const double* a, size_t blocos, double u) {
        V re[N], im[N], voltas[N], expoente[N];
        I cima[N];
        for (int q = 0; q < N; ++q) {
            re[q] = Todas(1.0);
            im[q] = voltas[q] = expoente[q] = Todas(0.0);
            cima[q] = Todos(-1);
        }
        for (size_t b = 0; b < blocos; ++b) {
#pragma GCC unroll 4
            for (int q = 0; q < N; ++q) {
                V ab;
                __builtin_memcpy(&ab, a + 8 * b + W * q, sizeof ab);
                const V y = ab * u;
                const V r = re[q] - im[q] * y;
                const V i = im[q] + re[q] * y;
                // A factor turns the product by less than a right angle, so it crosses the
                // negative real axis exactly when the imaginary part changes sign on the left.
                const I c = i >= 0.0;
                const I cruzou = (r < 0.0) & (cima[q] ^ c);
                voltas[q] = cruzou ? voltas[q] + (cima[q] ? Todas(1.0) : Todas(-1.0)) : voltas[q];
                cima[q] = c;
                re[q] = r;
                im[q] = i;
            }
            if (b % 16 == 15 || b + 1 == blocos) {
                // The larger part's power of two taken out exactly: it becomes [1, 2).
#pragma GCC unroll 4
                for (int q = 0; q < N; ++q) {
                    const V maior = re[q] < 0.0 ? -re[q] : re[q];
                    const V outro = im[q] < 0.0 ? -im[q] : im[q];
                    const I e = Bits<I>(Bits<U>(maior < outro ? outro : maior) >> 52);
                    const V escala = Bits<V>((Todos(2046) - e) << 52);
                    re[q] *= escala;
                    im[q] *= escala;
                    expoente[q] += Bits<V>(e + Todos(0x4330000000000000LL)) - (0x1p52 + 1023.0);
                }
                // The exact products only grow, so logRho ends above 2 ln 2 (sum of the powers)
                // less the lanes' roundings (a power may fall by one, its part then near 2):
                // past 2060 powers it ends above kLogRhoInfinito, and the point is a zero.
                if (b % 64 == 63 && Reduzir(expoente) > 2060.0) return 0.0;
            }
        }
        double theta[8], logRho[8], r[8], i[8], v[8], e[8];
        __builtin_memcpy(r, re, sizeof r);
        __builtin_memcpy(i, im, sizeof i);
        __builtin_memcpy(v, voltas, sizeof v);
        __builtin_memcpy(e, expoente, sizeof e);
        for (int j = 0; j < 8; ++j) {
            theta[j] = std::atan2(i[j] + 0.0, r[j]) + v[j] * (2.0 * kPi);
            logRho[j] = std::log(r[j] * r[j] + i[j] * i[j]) + e[j] * (2.0 * kLn2);
        }
        return std::sin(0.5 * Reduzir(theta)) / (u * std::exp(0.25 * Reduzir(logRho)));
    }

    // The eight lanes' sum, in one order whatever W.
    [[gnu::always_inline]] static double Reduzir(const V (&v)[N]) {
        double x[8];
        __builtin_memcpy(x, v, sizeof x);
        return Reduzir(x);
    }
    [[gnu::always_inline]] static double Reduzir(const double (&x)[8]) {
        return ((x[0] + x[1]) + (x[2] + x[3])) + ((x[4] + x[5]) + (x[6] + x[7]));
    }
};

__attribute__((target("avx512f"))) double IntegrandoAvx512(const double* a, size_t blocos, double u) {
    return Faixas<8>::Integrando(a, blocos, u);
}
__attribute__((target("avx2"))) double IntegrandoAvx2(const double* a, size_t blocos, double u) {
    return Faixas<4>::Integrando(a, blocos, u);
}
double IntegrandoBase(const double* a, size_t blocos, double u) { return Faixas<2>::Integrando(a, blocos, u); }

using IntegrandoEmFaixas = double (*)(const double*, size_t, double);
IntegrandoEmFaixas IntegrandoComInstrucoes(InstrucoesFaixas instrucoes) {
    switch (instrucoes) {
    case InstrucoesFaixas::Avx512: return &IntegrandoAvx512;
    case InstrucoesFaixas::Avx2: return &IntegrandoAvx2;
    default: return &IntegrandoBase;
    }
}
}  // namespace

double Distribuicao(const std::vector<double>& l, double c) {
    const size_t m = l.size();
    const bool faixas = m >= kTermosFaixas;
    // In lanes the terms are read eight at a time: zeros pad the last eight (a factor 1 + 0i
    // leaves a product as it is).
    std::vector<double> a(faixas ? (m + 7) / 8 * 8 : m, 0.0);
    double maior = 0.0;
    for (size_t i = 0; i < m; ++i) {
        a[i] = l[i] - c;
        maior = std::max(maior, std::fabs(a[i]));
    }
    thread_local boost::math::quadrature::exp_sinh<double> quadratura;
    double erro = 0.0;
    double integral;
    if (faixas) {
        const IntegrandoEmFaixas f = IntegrandoComInstrucoes(InstrucoesFaixasEmUso());
        integral = quadratura.integrate(
            [&a, m, maior, f](double u) {
                // Where every term is below 2^-27 the sequential sums cost two additions a term;
                // where some factor could exceed 2^16 the lanes' powers of two could outgrow a
                // double between two reductions (such points are zeros after a few terms).
                const double y = maior * u;
                return y >= kArgumentoMinusculo && y <= 0x1p16 ? f(a.data(), a.size() / 8, u)
                                                                : Integrando(a.data(), m, u);
            },
            1e-11, &erro);
    } else {
        integral = quadratura.integrate([&a, m](double u) { return Integrando(a.data(), m, u); }, 1e-11, &erro);
    }
    return 0.5 - integral / kPi;
}

double Quantil(const std::vector<double>& l, double alfa) {
    if (l.empty()) throw std::invalid_argument("no eigenvalues");
    // One eigenvalue (or all equal): the ratio is that value.
    if (l.front() == l.back()) return l.front();
    auto f = [&](double c) { return Distribuicao(l, c) - alfa; };
    // The distribution is 0 at the smallest eigenvalue and 1 at the largest. The root is
    // first bracketed near the normal quantile of the ratio's exact mean and variance,
    // E = mean l, Var = 2 sum (l - E)^2 / (m (m + 2)), so that few evaluations fall far
    // from it; the bracket widens until the distribution changes sign across it.
    const double m = static_cast<double>(l.size());
    double media = 0.0;
    for (double li : l) media += li;
    media /= m;
    double quadrados = 0.0;
    for (double li : l) quadrados += (li - media) * (li - media);
    const double desvio = std::sqrt(2.0 * quadrados / (m * (m + 2.0)));
    const double z = boost::math::quantile(boost::math::normal(), alfa);
    double baixo = l.front(), fBaixo = -alfa, alto = l.back(), fAlto = 1.0 - alfa;
    const double inicio = std::clamp(media + z * desvio, baixo, alto);
    const double fInicio = f(inicio);
    if (fInicio == 0.0) return inicio;
    // Steps away from the start, doubling, until the sign changes or an end is reached.
    const bool subir = fInicio < 0.0;
    (subir ? baixo : alto) = inicio;
    (subir ? fBaixo : fAlto) = fInicio;
    for (double passo = 0.25 * desvio;; passo *= 2.0) {
        const double c = subir ? std::min(inicio + passo, alto) : std::max(inicio - passo, baixo);
        if (c == (subir ? alto : baixo)) break;
        const double fc = f(c);
        if (fc == 0.0) return c;
        if ((fc < 0.0) == subir) {
            (subir ? baixo : alto) = c;
            (subir ? fBaixo : fAlto) = fc;
        } else {
            (subir ? alto : baixo) = c;
            (subir ? fAlto : fBaixo) = fc;
            break;
        }
    }
    boost::math::tools::eps_tolerance<double> tolerancia(40);
    std::uintmax_t iteracoes = 200;
    const auto [a, b] = boost::math::tools::toms748_solve(f, baixo, alto, fBaixo, fAlto, tolerancia, iteracoes);
    if (iteracoes >= 200) throw std::runtime_error("Durbin-Watson quantile did not converge");
    return 0.5 * (a + b);
}

namespace {

Limites Calcular(int n, int regressores) {
    // The six quantiles side by side: for thousands of observations each takes a while.
    Limites r{};
    std::vector<std::future<double>> quantis;
    for (int s = 0; s < 2; ++s)
        for (size_t v = 0; v < kSignificancias.size(); ++v)
            quantis.push_back(std::async(std::launch::async, [n, regressores, s, v] {
                return Quantil(Autovalores(n, regressores, s == 1), kSignificancias[v]);
            }));
    for (size_t v = 0; v < kSignificancias.size(); ++v) {
        r.dL[v] = quantis[v].get();
        r.dU[v] = quantis[kSignificancias.size() + v].get();
    }
    return r;
}

// The bounds of each (n, k') asked for in the process: worked out once, on a thread of their
// own, and then remembered. Whoever asks while they are being worked out waits for them.
// A computation that failed is forgotten when its error is passed on, so that the next
// request tries again. (At exit the map waits for a computation still under way.)
struct Lembrado {
    std::shared_future<Limites> limites;
    uint64_t id = 0;  // tells a computation from a later one of the same (n, k')
};
std::mutex trava;
std::map<std::pair<int, int>, Lembrado> lembrados;
uint64_t lancados = 0;

Lembrado Lancar(int n, int regressores) {
    std::lock_guard<std::mutex> g(trava);
    Lembrado& l = lembrados[{n, regressores}];
    if (!l.limites.valid()) l = {std::async(std::launch::async, Calcular, n, regressores).share(), ++lancados};
    return l;
}

}  // namespace

void Antecipar(int n, int regressores) {
    if (regressores < 0 || n < regressores + 2) return;
    // Without a thread (or the memory) to start them on now, the bounds are worked out when
    // they are asked for, and that request reports what fails.
    try {
        Lancar(n, regressores);
    } catch (...) {
    }
}

Limites LimitesExatos(int n, int regressores) {
    const Lembrado l = Lancar(n, regressores);
    try {
        return l.limites.get();
    } catch (...) {
        std::lock_guard<std::mutex> g(trava);
        const auto it = lembrados.find({n, regressores});
        if (it != lembrados.end() && it->second.id == l.id) lembrados.erase(it);
        throw;
    }
}

}  // namespace DistribuicaoDurbinWatson
