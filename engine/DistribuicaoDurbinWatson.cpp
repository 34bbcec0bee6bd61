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

namespace DistribuicaoDurbinWatson {

namespace {
constexpr double kPi = 3.141592653589793238462643383279502884;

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
double Integrando(const std::vector<double>& termos, double u) {
    // The vector's own fields would be read again after every call of the library.
    const double* const a = termos.data();
    const size_t m = termos.size();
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

}  // namespace

double Distribuicao(const std::vector<double>& l, double c) {
    std::vector<double> a(l.size());
    for (size_t i = 0; i < l.size(); ++i) a[i] = l[i] - c;
    thread_local boost::math::quadrature::exp_sinh<double> quadratura;
    double erro = 0.0;
    const double integral = quadratura.integrate([&a](double u) { return Integrando(a, u); }, 1e-11, &erro);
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
