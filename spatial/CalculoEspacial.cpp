#include "spatial/CalculoEspacial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"

namespace {

constexpr const char* MsgImpossivelCalcular = "Impossível calcular";
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

// Closes the progress window however the computation ends.
struct FecharProgresso {
    ProgressoEspacial& p;
    ~FecharProgresso() { p.Fechar(); }
};

double SomaQuadrados(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x * x;
    return s;
}

// r = y − X·β.
std::vector<double> Residuos(const DadosEspaciais& d, const std::vector<double>& y, const std::vector<double>& beta) {
    std::vector<double> r(y);
    // Starting from a copy of y, the product adds −1·X·β, where X is n×k column-major.
    ProdutoMatrizVetor(false, d.n, d.k, -1.0, d.x.data(), d.n, beta.data(), 1.0, r.data());
    return r;
}

std::vector<double> MinimosQuadrados(const std::vector<double>& x, const std::vector<double>& y, int k, int n) {
    std::vector<double> beta;
    // A failed least-squares solve becomes a runtime_error with the message "Impossível calcular",
    // which callers either catch or let propagate.
    if (!TModuloCalculo::MinimosQuadradosBLAS(x, beta, y, k, n)) throw std::runtime_error(MsgImpossivelCalcular);
    return beta;
}

// Whether W is a diagonal similarity D^(−½)·S·D^(½) of a symmetric S; gives S (column-major).
// The scale of each connected part is fixed at one of its rows and carried along the links.
bool Simetrizar(const std::vector<double>& w, int n, std::vector<double>& s) {
    auto W = [&](int i, int j) { return w[i + static_cast<size_t>(j) * n]; };
    std::vector<double> g(n, 0.0);  // g_i² w_ij = g_j² w_ji
    std::vector<int> fila;
    for (int raiz = 0; raiz < n; ++raiz) {
        // A row already reached keeps the scale its part gave it. Each unreached row starts a new
        // connected part with scale 1.
        if (g[raiz] != 0.0) continue;
        g[raiz] = 1.0;
        fila.assign(1, raiz);
        // Breadth-first walk: f runs along fila while neighbours are appended to it.
        for (size_t f = 0; f < fila.size(); ++f) {
            const int i = fila[f];
            for (int j = 0; j < n; ++j) {
                if (j == i) continue;
                const double a = W(i, j), b = W(j, i);
                if (a == 0.0 && b == 0.0) continue;
                if (!(a * b > 0.0)) return false;  // one-way link or opposite signs
                // From g_i² w_ij = g_j² w_ji it follows that g_j = g_i·√(w_ij/w_ji). Example: w_ij
                // = 0.5, w_ji = 0.25 and g_i = 1 give g_j = √2, and 1·0.5 = 2·0.25.
                const double gj = g[i] * std::sqrt(a / b);
                if (g[j] == 0.0) {
                    g[j] = gj;
                    fila.push_back(j);
                } else if (std::fabs(g[j] - gj) > 1e-9 * gj) {
                    return false;
                }
            }
        }
    }
    s.assign(static_cast<size_t>(n) * n, 0.0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double v = W(i, j);
            // s_ij = g_i·w_ij/g_j. By the scale rule this equals g_j·w_ji/g_i = s_ji, and S =
            // G·W·G⁻¹ keeps W's eigenvalues.
            if (v != 0.0) s[i + static_cast<size_t>(j) * n] = i == j ? v : g[i] * v / g[j];
        }
    // Symmetric to rounding: average the two halves so that the eigen solver sees one matrix.
    for (int j = 0; j < n; ++j)
        for (int i = j + 1; i < n; ++i) {
            const double m = 0.5 * (s[i + static_cast<size_t>(j) * n] + s[j + static_cast<size_t>(i) * n]);
            s[i + static_cast<size_t>(j) * n] = s[j + static_cast<size_t>(i) * n] = m;
        }
    return true;
}

// Whether W is row-standardised: no negative weight, and every row that has a neighbour sums
// to 1 (an isolated row sums to 0). Such a W has 1 as its largest eigenvalue exactly: the rows
// of each connected part average, so its indicator vector is kept, and no eigenvalue exceeds
// the largest row sum.
bool LinhasPadronizadas(const std::vector<double>& w, int n) {
    bool algumaLinha = false;
    for (int i = 0; i < n; ++i) {
        double soma = 0.0;
        for (int j = 0; j < n; ++j) {
            const double v = w[i + static_cast<size_t>(j) * n];
            // A negative or non-finite weight disqualifies the whole matrix.
            if (v < 0.0 || !std::isfinite(v)) return false;
            soma += v;
        }
        if (soma == 0.0) continue;
        // The tolerance grows with n. For n = 100, a row sum may differ from 1 by up to 1e-10.
        if (std::fabs(soma - 1.0) > 1e-12 * n) return false;
        algumaLinha = true;
    }
    // An all-zero W has no standardised row and does not count.
    return algumaLinha;
}

}  // namespace

// --- progress --------------------------------------------------------------------------------

void ProgressoEspacial::Configurar(const std::string& mensagem, int minimo, int maximo) {
    // The old window is dropped before the next is created. Without a factory there is no window,
    // and Avancar does nothing. cancelado_ is not cleared here, so a cancellation persists into
    // later phases.
    janela_.reset();
    if (criar_) janela_ = criar_(mensagem, minimo, maximo, false);
}

void ProgressoEspacial::Avancar(int delta) {
    if (!janela_) return;
    janela_->Avancar(delta);
    // The cancel request is latched, so callers can test Cancelado after any later step.
    if (janela_->Cancelado()) cancelado_ = true;
}

// --- weights -----------------------------------------------------------------------------------

double DistanciaMinimaAdmissivel(const MatrizEspacial& distancias) {
    // The result is the largest nearest-neighbour distance; a radius below it leaves that point
    // with no neighbour. Example: nearest distances 1, 3 and 2 give 3.
    double maior = 0.0;
    const size_t n = distancias.size();
    if (n < 2) return 0.0;
    for (size_t i = 0; i < n; ++i) {
        double menor = std::numeric_limits<double>::infinity();
        for (size_t j = 0; j < n && j < distancias[i].size(); ++j)
            if (j != i) menor = std::min(menor, distancias[i][j]);
        // A row with no finite distance to another point is ignored.
        if (std::isfinite(menor)) maior = std::max(maior, menor);
    }
    return maior;
}

bool MontarMatrizPesos(const MatrizEspacial& distancias, double raio, bool normalizar, MatrizEspacial& pesos,
                       ProgressoEspacial& progresso) {
    const size_t n = distancias.size();
    pesos.assign(n, std::vector<double>(n, 0.0));
    progresso.Configurar("Calculando pesos (matriz W)...", 0, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j)
            if (j != i && j < distancias[i].size() && distancias[i][j] <= raio) pesos[i][j] = 1.0;
        progresso.Avancar(1);
        if (progresso.Cancelado()) return false;
    }
    if (!normalizar) return true;
    progresso.Configurar("Normalizando...", 0, static_cast<int>(n));
    for (auto& linha : pesos) {
        double soma = 0.0;
        for (double w : linha) soma += w;
        // Each row is divided by its sum, so a point with 4 neighbours gets 0.25 for each. An
        // isolated row stays all zero.
        if (soma != 0.0)
            for (double& w : linha) w /= soma;
        progresso.Avancar(1);
        // On cancellation pesos is left partly built. The caller does not store it.
        if (progresso.Cancelado()) return false;
    }
    return true;
}

// --- Moran's I -----------------------------------------------------------------------------------

double ProbabilidadeNormal(double x) {
    // Standard normal CDF Φ(x) = (1 + erf(x/√2))/2. erf is evaluated at |x|/√2 by a fixed
    // rational-times-exponential approximation, and its sign is restored for negative x.
    const double z = std::fabs(x) / std::sqrt(2.0);
    const double t = 1.0 / (1.0 + 0.3275911 * z);
    const double erf =
        1.0 - t * (0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429)))) *
                  std::exp(-z * z);
    return (1.0 + (x < 0.0 ? -erf : erf)) / 2.0;
}

IndicadoresMoran CalcularMoran(const std::vector<double>& y, const MatrizEspacial& pesos) {
    IndicadoresMoran r;
    const size_t n = y.size();
    // With fewer than two values or a mismatched W, the result stays in its default, uncomputed
    // state.
    if (n < 2 || pesos.size() != n) return r;
    double media = 0.0;
    for (double v : y) media += v;
    media /= static_cast<double>(n);
    std::vector<double> z(n);
    // z holds the deviations from the mean, which every moment below uses.
    for (size_t i = 0; i < n; ++i) z[i] = y[i] - media;

    double numerador = 0.0, s0 = 0.0, s1 = 0.0, m2 = 0.0, m4 = 0.0;
    std::vector<double> linhas(n, 0.0), colunas(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const std::vector<double>& wi = pesos[i];
        if (wi.size() != n) return r;
        double wz = 0.0;
        for (size_t j = 0; j < n; ++j) {
            const double w = wi[j];
            if (w == 0.0) continue;
            wz += w * z[j];
            s0 += w;
            linhas[i] += w;
            colunas[j] += w;
            // S1 = ½·Σ(w_ij + w_ji)² over ordered pairs. Here each nonzero w_ij adds its pair's
            // squared sum.
            const double soma = w + pesos[j][i];
            s1 += soma * soma;
        }
        numerador += z[i] * wz;
        const double q = z[i] * z[i];
        m2 += q;
        m4 += q * q;
    }
    // Pairs with a weight only one way were counted once; both ways, twice.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (pesos[i][j] == 0.0 && pesos[j][i] != 0.0) s1 += pesos[j][i] * pesos[j][i];
    s1 /= 2.0;
    double s2 = 0.0;
    // S2 = Σ(row sum + column sum)².
    for (size_t i = 0; i < n; ++i) s2 += (linhas[i] + colunas[i]) * (linhas[i] + colunas[i]);

    const double nd = static_cast<double>(n);
    if (!(m2 > 0.0) || s0 == 0.0) return r;  // a constant dependent or no neighbours: no I
    // I = (n/S0)·Σ z_i·Σ_j w_ij·z_j / Σ z_i².
    r.i = nd / s0 * numerador / m2;
    // E[I] = −1/(n−1); n = 5 gives −0.25.
    r.esperanca = -1.0 / (nd - 1.0);
    r.calculado = true;
    if (n < 4) return r;

    // b2 is the sample kurtosis of z. It enters the variance under the randomisation assumption,
    // which is E[I²] built from S0, S1, S2 and b2, minus E[I]².
    const double b2 = nd * m4 / (m2 * m2);
    const double a = nd * ((nd * nd - 3.0 * nd + 3.0) * s1 - nd * s2 + 3.0 * s0 * s0);
    const double b = b2 * ((nd * nd - nd) * s1 - 2.0 * nd * s2 + 6.0 * s0 * s0);
    const double h = (nd - 1.0) * (nd - 2.0) * (nd - 3.0) * s0 * s0;
    r.variancia = (a - b) / h - r.esperanca * r.esperanca;
    if (!(r.variancia > 0.0) || !std::isfinite(r.variancia)) return r;
    r.z = (r.i - r.esperanca) / std::sqrt(r.variancia);
    // The p-value is two-sided.
    r.p = 2.0 * (1.0 - ProbabilidadeNormal(std::fabs(r.z)));
    // The confidence is rounded to a whole percent: p = 0.034 gives floor(96.6 + 0.5) = 97.
    // Negative z makes it negative.
    const int percentual = static_cast<int>(std::floor((1.0 - r.p) * 100.0 + 0.5));
    r.autocorrelacao = r.z < 0.0 ? -percentual : percentual;
    r.significancia = true;
    return r;
}

// --- log-determinant -------------------------------------------------------------------------------

LogDeterminanteEspacial::LogDeterminanteEspacial(const std::vector<double>& w, int n) : n_(n) {
    std::vector<double> s;
    double menor = 0.0, maior = 0.0;
    // The symmetric route gives real eigenvalues. Otherwise the general solver may also return
    // complex pairs in pares_. If both fail, every evaluation uses an LU factorisation.
    if (n > 0 && Simetrizar(w, n, s) && AutovaloresSimetrica(std::move(s), n, autovalores_)) {
        porAutovalores_ = true;
    } else {
        porAutovalores_ = n > 0 && AutovaloresGerais(w, n, autovalores_, pares_);
        // Partial output of a failed solver is discarded, so the bounds below fall back to ±1.
        if (!porAutovalores_) autovalores_.clear(), pares_.clear();
    }
    // The solvers leave W's largest eigenvalue within rounding of 1, above or below it by how
    // the work was split among the BLAS threads; where the maths gives 1 exactly, the end of
    // the search and the singular ρ = 1 must not depend on the machine.
    if (porAutovalores_ && LinhasPadronizadas(w, n))
        for (double& l : autovalores_)
            if (std::fabs(l - 1.0) <= 1e-9) l = 1.0;
    if (!autovalores_.empty()) {
        menor = autovalores_.front();
        maior = autovalores_.back();
    }
    // Only the factorisation at each ρ needs W itself.
    if (!porAutovalores_) w_ = w;
    // I − ρW is regular on the whole interval between the reciprocals of the extreme
    // eigenvalues, which often reaches below −1 (a row-standardised W's smallest eigenvalue
    // lies in [−1, 0)). Without an eigenvalue on one side that side stays at ±1.
    if (menor < 0.0) inferior_ = 1.0 / menor;
    if (maior > 0.0) superior_ = 1.0 / maior;
}

int ProfundidadeBusca(double a, double b, int profundidade) {
    // Each level keeps two of the nine spacings: an interval wider than [−1, 1] gets the
    // levels that bring its last spacing down to that of [−1, 1].
    int extra = 0;
    // Example: the interval [−2, 1] has width 3 > 2, and one level brings it to 3·2/9 ≈ 0.67, so
    // extra = 1. [−1, 1] adds none. The cap of 64 bounds the loop for huge widths.
    for (double largura = b - a; largura > 2.0 && extra < 64; largura *= 2.0 / 9.0) ++extra;
    return profundidade + extra;
}

double LogDeterminanteEspacial::operator()(double rho) const {
    // With eigenvalues, ln|I−ρW| is a sum over them, plus the complex pairs when the general
    // solver produced any.
    if (porAutovalores_)
        return pares_.empty() ? LogDeterminanteAutovalores(autovalores_, rho)
                              : LogDeterminanteAutovalores(autovalores_, pares_, rho);
    // I − ρW is rebuilt row by row from the column-major W and handed to the LU routine. This
    // costs O(n³) on every call.
    std::vector<std::vector<double>> a(n_, std::vector<double>(n_));
    std::vector<double*> linhas(n_);
    for (int i = 0; i < n_; ++i) {
        for (int j = 0; j < n_; ++j) a[i][j] = (i == j ? 1.0 : 0.0) - rho * w_[i + static_cast<size_t>(j) * n_];
        linhas[i] = a[i].data();
    }
    return LogDeterminanteLU(linhas.data(), n_);
}

// --- grid search ------------------------------------------------------------------------------------

std::optional<double> BuscarGrade(double a, double b, unsigned pontos, int profundidade,
                                  const std::function<double(double)>& avaliar, ProgressoEspacial& progresso) {
    // At least two points are needed, because passo divides by pontos − 1.
    if (pontos < 2) pontos = 2;
    for (;;) {
        progresso.Avancar(1);
        if (progresso.Cancelado()) return std::nullopt;
        const double passo = (b - a) / (pontos - 1);
        std::vector<double> rho(pontos);
        unsigned melhor = 0;
        double maior = -std::numeric_limits<double>::infinity();
        for (unsigned m = 0; m < pontos; ++m) {
            // The last point is set to b exactly, so rounding in passo·m cannot leave the end out.
            rho[m] = m + 1 == pontos ? b : a + passo * m;
            const double l = avaliar(rho[m]);
            // The strict > keeps the first of equal maxima. A NaN never compares greater, so an
            // evaluation that failed is never chosen.
            if (l > maior) {
                maior = l;
                melhor = m;
            }
        }
        if (profundidade <= 0) return rho[melhor];
        a = rho[melhor == 0 ? 0 : melhor - 1];
        // The interval narrows to the neighbours of the best point. With 10 points on [−1, 1] and
        // the best at index 4, the next level spans rho[3] to rho[5]. A best point at an end keeps
        // that end.
        b = rho[melhor + 1 == pontos ? melhor : melhor + 1];
        --profundidade;
    }
}

// --- the fits ----------------------------------------------------------------------------------------

std::optional<AjusteEspacial> AjustarDefasagem(const DadosEspaciais& d, ProgressoEspacial& progresso) {
    const int n = d.n, k = d.k;
    AjusteEspacial r;
    r.defasagem.assign(n, 0.0);
    // defasagem = W·y, the spatial lag of the dependent.
    ProdutoMatrizVetor(false, n, n, 1.0, d.w.data(), n, d.y.data(), 0.0, r.defasagem.data());
    const std::vector<double> beta0 = MinimosQuadrados(d.x, d.y, k, n);
    const std::vector<double> betaL = MinimosQuadrados(d.x, r.defasagem, k, n);
    const std::vector<double> e0 = Residuos(d, d.y, beta0);
    // The OLS fit is linear in its dependent, so the residual of y − ρWy on X is e0 − ρ·eL. Two
    // regressions therefore serve every ρ.
    const std::vector<double> eL = Residuos(d, r.defasagem, betaL);

    const LogDeterminanteEspacial logDet(d.w, n);
    auto verossimilhanca = [&](double rho) {
        double sse = 0.0;
        for (int i = 0; i < n; ++i) {
            const double e = e0[i] - rho * eL[i];
            sse += e * e;
        }
        // The concentrated log-likelihood, up to constants: ln|I−ρW| − (n/2)·ln SSE(ρ).
        return logDet(rho) - n / 2.0 * std::log(sse);
    };
    const int niveis = ProfundidadeBusca(logDet.Inferior(), logDet.Superior(), 10);
    progresso.Configurar("Calculando rho da defasagem...", 0, niveis);
    const std::optional<double> rho =
        BuscarGrade(logDet.Inferior(), logDet.Superior(), 10, niveis, verossimilhanca, progresso);
    if (!rho) return std::nullopt;
    r.rho = *rho;
    r.verossimilhanca = verossimilhanca(r.rho);
    r.beta.resize(k);
    // By the same linearity, β(ρ) = β0 − ρ·βL.
    for (int c = 0; c < k; ++c) r.beta[c] = beta0[c] - r.rho * betaL[c];

    progresso.Configurar("Calculando valores de defasagem...", 0, 2);
    // (I − ρW)·ŷ = X·β, one solve.
    std::vector<double> a(static_cast<size_t>(n) * n);
    for (size_t e = 0; e < a.size(); ++e) a[e] = -r.rho * d.w[e];
    // A = I − ρW, column-major. The right-hand side X·β is built in r.ajustados, which the solve
    // turns into ŷ.
    for (int i = 0; i < n; ++i) a[i + static_cast<size_t>(i) * n] += 1.0;
    r.ajustados.assign(n, 0.0);
    ProdutoMatrizVetor(false, n, k, 1.0, d.x.data(), n, r.beta.data(), 0.0, r.ajustados.data());
    if (!ResolverSistemaDenso(std::move(a), n, r.ajustados)) throw std::runtime_error(MsgImpossivelCalcular);
    progresso.Avancar(1);
    if (progresso.Cancelado()) return std::nullopt;
    return r;
}

std::optional<AjusteEspacial> AjustarErro(const DadosEspaciais& d, ProgressoEspacial& progresso) {
    const int n = d.n, k = d.k;
    AjusteEspacial r;
    r.defasagem.assign(n, 0.0);
    ProdutoMatrizVetor(false, n, n, 1.0, d.w.data(), n, d.y.data(), 0.0, r.defasagem.data());
    std::vector<double> wx(static_cast<size_t>(n) * k, 0.0);
    // wx = W·X, so each λ filters X without another matrix product.
    ProdutoMatrizes(false, n, k, n, 1.0, d.w.data(), n, d.x.data(), n, 0.0, wx.data(), n);
    // A singular X fails here, before any search.
    MinimosQuadrados(d.x, d.y, k, n);

    std::vector<double> xf(d.x.size()), yf(n);
    auto filtrar = [&](double lambda) {
        for (size_t e = 0; e < xf.size(); ++e) xf[e] = d.x[e] - lambda * wx[e];
        // The spatial filter: X − λWX and y − λWy.
        for (int i = 0; i < n; ++i) yf[i] = d.y[i] - lambda * r.defasagem[i];
    };
    const LogDeterminanteEspacial logDet(d.w, n);
    auto verossimilhanca = [&](double lambda) {
        filtrar(lambda);
        std::vector<double> beta;
        try {
            beta = MinimosQuadrados(xf, yf, k, n);
        } catch (const std::runtime_error&) {
            return Nan;  // this λ makes the filtered columns collinear: never the best
        }
        std::vector<double> e(yf);
        ProdutoMatrizVetor(false, n, k, -1.0, xf.data(), n, beta.data(), 1.0, e.data());
        // The error-model log-likelihood, up to constants: ln|I−λW| − (n/2)·ln of the SSE of the
        // filtered regression.
        return logDet(lambda) - n / 2.0 * std::log(SomaQuadrados(e));
    };
    const int niveis = ProfundidadeBusca(logDet.Inferior(), logDet.Superior(), 15);
    progresso.Configurar("Calculando rho do erro...", 0, niveis);
    const std::optional<double> lambda =
        BuscarGrade(logDet.Inferior(), logDet.Superior(), 10, niveis, verossimilhanca, progresso);
    if (!lambda) return std::nullopt;
    r.rho = *lambda;
    // The likelihood, the filter and β are recomputed at the chosen λ, so xf, yf and r.beta all
    // belong to it.
    r.verossimilhanca = verossimilhanca(r.rho);
    filtrar(r.rho);
    r.beta = MinimosQuadrados(xf, yf, k, n);

    progresso.Configurar("Calculando valores de erro...", 0, 2);
    r.ajustados.assign(n, 0.0);
    // Fitted values are X·β on the unfiltered X.
    ProdutoMatrizVetor(false, n, k, 1.0, d.x.data(), n, r.beta.data(), 0.0, r.ajustados.data());
    progresso.Avancar(1);
    if (progresso.Cancelado()) return std::nullopt;
    return r;
}

// --- on a model ------------------------------------------------------------------------------------

std::vector<double> DependenteTransformado(const TModelo& m) {
    const int n = m.NumDadosHabilitados();
    // The dependent is the last enabled variable. y takes its transformed values over the enabled
    // rows, in order.
    const int dependente = m.IndiceVariavel(m.NumVariaveisHabilitadas() - 1);
    std::vector<double> y(n);
    for (int i = 0; i < n; ++i) y[i] = m.ValorTransformado(dependente, m.IndiceDado(i));
    return y;
}

DadosEspaciais DadosDoModelo(const TModelo& m) {
    DadosEspaciais d;
    d.n = m.NumDadosHabilitados();
    d.k = m.NumVariaveisHabilitadas();
    const int n = d.n, k = d.k;
    std::vector<int> linhas(n);
    for (int i = 0; i < n; ++i) linhas[i] = m.IndiceDado(i);
    // X starts filled with 1. Its last column is never overwritten and is the intercept; columns
    // 0…k−2 receive the explanatory variables.
    d.x.assign(static_cast<size_t>(n) * k, 1.0);
    for (int c = 0; c + 1 < k; ++c) {
        const int v = m.IndiceVariavel(c);
        for (int i = 0; i < n; ++i) d.x[i + static_cast<size_t>(c) * n] = m.ValorTransformado(v, linhas[i]);
    }
    d.y = DependenteTransformado(m);
    // The stored weights must cover exactly the enabled rows, or the fit stops with a
    // runtime_error.
    if (m.matrizPesos.size() != static_cast<size_t>(n)) throw std::runtime_error(MsgImpossivelCalcular);
    d.w.assign(static_cast<size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i) {
        if (m.matrizPesos[i].size() != static_cast<size_t>(n)) throw std::runtime_error(MsgImpossivelCalcular);
        // The row-of-rows weights are copied into column-major w[i + j·n].
        for (int j = 0; j < n; ++j) d.w[i + static_cast<size_t>(j) * n] = m.matrizPesos[i][j];
    }
    return d;
}

int DecimaisDistancia(const TModelo& m) {
    // Metres need no decimals; plane coordinates and inverses are often well below 1.
    return m.tipoDistancia == 2 ? 0 : 5;
}

std::vector<double> MultiplicarPesos(const TModelo& m, const std::vector<double>& v) {
    const size_t n = m.matrizPesos.size();
    // A vector whose length differs from W's throws. Entries missing from a short row count as
    // zero.
    if (v.size() != n) throw std::invalid_argument(MsgImpossivelCalcular);
    std::vector<double> r(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const std::vector<double>& linha = m.matrizPesos[i];
        for (size_t j = 0; j < n && j < linha.size(); ++j) r[i] += linha[j] * v[j];
    }
    return r;
}

std::vector<double> DefasagemVariavel(const TModelo& m, int indiceVariavel) {
    m.VerificarIndiceVariavel(indiceVariavel);
    const int n = m.NumDadosHabilitados();
    if (!m.matrizPesosMontada || m.matrizPesos.size() != static_cast<size_t>(n))
        throw std::invalid_argument(MsgImpossivelCalcular);
    // The considered rows in one pass (looking each up by its position would walk the sample
    // once per row).
    std::vector<int> linhas;
    linhas.reserve(static_cast<size_t>(n));
    for (int i = 0; i < m.NumDados(); ++i)
        if (m.dados[static_cast<size_t>(i)].considerado) linhas.push_back(i);
    std::vector<double> v(n);
    // These are the raw stored values of the variable, not transformed ones.
    for (int i = 0; i < n; ++i) v[i] = m.dados[static_cast<size_t>(linhas[i])].valores[indiceVariavel];
    const std::vector<double> wv = MultiplicarPesos(m, v);
    // The result is indexed by sample row. Rows outside the model get 0.
    std::vector<double> r(m.NumDados(), 0.0);
    for (int i = 0; i < n; ++i) r[static_cast<size_t>(linhas[i])] = wv[i];
    return r;
}

bool AjustarModeloEspacial(TModelo& m, ProgressoEspacial& progresso) {
    const int tipo = m.tipoModeloEspacial;
    // Only type 0 (lag) and type 1 (error) are fitted. Any other type returns false and the model
    // is left untouched.
    if (tipo != 0 && tipo != 1) return false;
    // The engine refuses too few rows, a constant variable, an exhausted memory.
    TModuloCalculo motor(&m, false, false);
    const DadosEspaciais dados = DadosDoModelo(m);
    const std::optional<AjusteEspacial> ajuste =
        tipo == 0 ? AjustarDefasagem(dados, progresso) : AjustarErro(dados, progresso);
    if (!ajuste) return false;

    const int n = dados.n, k = dados.k;
    const int dependente = m.IndiceVariavel(k - 1);
    double somaT = 0.0, somaO = 0.0;
    for (int i = 0; i < n; ++i) {
        const double v = m.dados[m.IndiceDado(i)].valores[dependente];
        const double f = ajuste->ajustados[i];
        somaT += std::pow(m.TransformarValor(v, dependente) - f, 2);
        // Two residual sums: one on the transformed scale, and one on the original scale after
        // undoing the transformation of each fitted value.
        somaO += std::pow(v - m.DestransformarValor(f, dependente), 2);
    }
    // Degrees of freedom are n − k. Without spare rows, NaN makes both standard errors NaN instead
    // of dividing by zero or by a negative number.
    const double gl = n - k > 0 ? n - k : Nan;

    // Every step succeeded: the block, and the rows' lag values, are written now.
    m.LimparModeloEspacial(tipo);
    TModeloEspacial& bloco = m.modelosEspaciais[tipo];
    // The coefficients take beta's first k−1 entries in variable order. The last entry is the
    // intercept, matching X's constant last column.
    for (int c = 0; c + 1 < k; ++c) bloco.coeficientes[c] = ajuste->beta[c];
    bloco.intercepto = ajuste->beta[k - 1];
    bloco.rho = ajuste->rho;
    bloco.valoresAjustados = ajuste->ajustados;
    bloco.s = std::sqrt(somaT / gl);
    bloco.sOriginal = std::sqrt(somaO / gl);
    bloco.calculado = true;
    if (tipo == 0)
        for (int i = 0; i < n; ++i) m.dados[m.IndiceDado(i)].dependenteDefasado = ajuste->defasagem[i];
    m.regressaoEspacialAtiva = true;
    return true;
}

ResultadoCalculoEspacial CalcularRegressaoEspacial(TModelo& m, double distanciaMaxima, bool normalizar,
                                                  ProgressoEspacial& progresso) {
    ResultadoCalculoEspacial r;
    if (!m.matrizDistanciasMontada) {
        r.mensagem = "Você primeiro deve calcular a matriz de distâncias!";
        return r;
    }
    // The negated comparison also rejects NaN.
    if (!(distanciaMaxima > 0.0)) {
        r.mensagem = "A distância máxima deve ser maior que zero!";
        return r;
    }
    // The limit comes from the model's own distances, whatever a window showed before.
    if (distanciaMaxima <= DistanciaMinimaAdmissivel(m.matrizDistancias)) {
        r.mensagem = "A distância máxima deve ser maior que o limite mínimo!";
        return r;
    }
    // The progress window closes on every return from here on, including exceptions.
    FecharProgresso fechar{progresso};
    // The result stays Cancelado unless the end is reached.
    r.resultado = ResultadoEspacial::Cancelado;
    // The matrix is flagged unbuilt before the work starts. A cancelled build leaves the old
    // matrizPesos in place but flagged as not built.
    m.matrizPesosMontada = false;
    m.distanciaMaxima = distanciaMaxima;
    MatrizEspacial pesos;
    if (!MontarMatrizPesos(m.matrizDistancias, distanciaMaxima, normalizar, pesos, progresso)) return r;
    m.matrizPesos = std::move(pesos);
    m.matrizPesosMontada = true;
    m.modificado = true;
    r.pesosProntos = true;

    progresso.Configurar("Calculando Moran I...", 0, 5);
    progresso.Avancar(1);
    // CalcularMoran returns an uncomputed result when the weight size differs from the number of
    // enabled rows.
    r.moran = CalcularMoran(DependenteTransformado(m), m.matrizPesos);
    m.iMoran = r.moran.i;
    progresso.Avancar(3);
    if (progresso.Cancelado()) return r;

    // r.ajustado is false for an unsupported type or a failed fit. The result is still Concluido
    // unless the fit was cancelled.
    r.ajustado = AjustarModeloEspacial(m, progresso);
    if (progresso.Cancelado()) return r;
    r.resultado = ResultadoEspacial::Concluido;
    return r;
}
