#include "diagnostics/DistanciaCook.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/ModeloCalculo.h"
#include "engine/ServicosCalculo.h"
#include "model/Modelo.h"
#include "model/Transformacoes.h"
#include "platform/core/Trabalhadores.h"

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr const char* MsgNaoAjustou = "Não foi possível ajustar a equação, verifique os dados amostrais";

// The considered rows and the enabled variables (the dependent last), in model order.
struct Amostra {
    std::vector<int> linhas;
    std::vector<int> indices;
};

Amostra AmostraDe(const TModelo& m) {
    Amostra a;
    for (int i = 0; i < m.NumVariaveis(); ++i)
        if (m.variaveis[i].habilitada) a.indices.push_back(i);
    for (int i = 0; i < m.NumDados(); ++i)
        if (m.dados[i].considerado) a.linhas.push_back(i);
    return a;
}

// Values of the considered rows, one column of n per variable of `posicoes` (places in the
// sample's order), read from the rows in one pass into `destino`.
void ColunasDaAmostra(const TModelo& m, const Amostra& a, int posicoes, double* destino) {
    const size_t n = a.linhas.size();
    for (size_t k = 0; k < n; ++k) {
        const double* valores = m.dados[static_cast<size_t>(a.linhas[k])].valores.data();
        for (int c = 0; c < posicoes; ++c) destino[static_cast<size_t>(c) * n + k] = valores[a.indices[c]];
    }
}

// The equation has a transformation for each of the p enabled variables.
void ExigirPosicoes(const ResultadoEquacao& e, int p) {
    if (static_cast<int>(e.transformacoes.size()) < p || static_cast<int>(e.parametros.size()) < p)
        throw std::out_of_range(MsgIndiceVariavelInvalido);
}

// Column c of the sample transformed as the current equation transforms it (in place when
// destino is bruta).
void TransformarColuna(const ResultadoEquacao& e, int c, const double* bruta, int n, double* destino) {
    const int codigo = e.transformacoes[c];
    const double parametro = e.parametros[c];
    if (codigo == TransfX) {
        if (destino != bruta) std::copy(bruta, bruta + n, destino);
        return;
    }
    for (int k = 0; k < n; ++k) destino[k] = Transformar(codigo, bruta[k], parametro);
}

// The n × p design of the current equation from the rows: the transformed regressors and
// the intercept's column of ones last.
void PreencherDesenho(const TModelo& m, const Amostra& a, double* desenho) {
    const ResultadoEquacao& e = *m.EquacaoCorrente();
    const int n = static_cast<int>(a.linhas.size());
    const int p = static_cast<int>(a.indices.size());
    if (p < 1) return;
    ColunasDaAmostra(m, a, p - 1, desenho);
    for (int c = 0; c + 1 < p; ++c) {
        double* coluna = desenho + static_cast<size_t>(c) * n;
        TransformarColuna(e, c, coluna, n, coluna);
    }
    std::fill(desenho + static_cast<size_t>(p - 1) * n, desenho + static_cast<size_t>(p) * n, 1.0);
}

// Fitted values ŷ of the considered rows by the current equation, in the dependent's own
// scale, and q = p·s². The distance measures the least-squares fit that it refits, so a
// spatial model fitted over that equation takes no part: its estimates would be compared
// with refits of another model. `desenho` holds the design (PreencherDesenho), y the
// dependent's values: each ŷ is the model's own estimate of the row, summed term by term in
// the same order, so every figure is the one TModelo::EstimativaValores gives.
std::vector<double> AjustadosClassicos(const TModelo& m, const Amostra& a, const double* desenho, const double* y,
                                       double& q) {
    if (!m.Calculado() || !m.EquacaoCorrente()) throw std::runtime_error(MsgModeloNaoCalculado);
    const int n = static_cast<int>(a.linhas.size());
    const int p = m.NumVariaveisHabilitadas();
    const int iDep = m.NumVariaveis() - 1;
    const ResultadoEquacao& e = *m.EquacaoCorrente();
    std::vector<double> ajustados(static_cast<size_t>(n), 0.0);
    const int termos = static_cast<int>(a.indices.size());
    const bool porColunas = m.calculado && termos >= 1 && a.indices.back() == iDep && e.NumPosicoes() >= termos;
    if (porColunas) {
        for (int c = 0; c + 1 < termos; ++c) {
            const double b = m.variaveis[a.indices[c]].coeficiente;
            const double* t = desenho + static_cast<size_t>(c) * n;
            for (int k = 0; k < n; ++k) ajustados[k] += b * t[k];
        }
        const double b0 = m.variaveis[iDep].coeficiente;
        for (int k = 0; k < n; ++k) ajustados[k] += b0;
        if (e.transformacoes[termos - 1] != TransfX)
            for (int k = 0; k < n; ++k)
                ajustados[k] = Destransformar(e.transformacoes[termos - 1], ajustados[k], e.parametros[termos - 1]);
    } else {
        std::vector<double> valores(a.indices.size());
        for (int k = 0; k < n; ++k) {
            const Dado& d = m.dados[static_cast<size_t>(a.linhas[k])];
            for (size_t c = 0; c < a.indices.size(); ++c) valores[c] = d.valores[a.indices[c]];
            ajustados[k] = m.EstimativaValores(valores, 1);
        }
    }
    double soma = 0.0;
    for (int k = 0; k < n; ++k) {
        const double r = ajustados[k] - (porColunas ? y[k] : m.dados[static_cast<size_t>(a.linhas[k])].valores[iDep]);
        soma += r * r;
    }
    q = n > p ? p * soma / (n - p) : 0.0;
    return ajustados;
}

// The engine's refusals for the sample without row j, checked for every row at once: too
// few rows, or a variable that only one row keeps from being constant.
class VerificacaoSemLinha {
public:
    // colunas: n values per enabled variable, in the sample's order.
    VerificacaoSemLinha(const TModelo& m, const std::vector<int>& indices, const double* colunas, int n)
        : m_(m), n_(n) {
        for (size_t c = 0; c < indices.size(); ++c) {
            Grupo g;
            g.indice = indices[c];
            const double* valores = colunas + c * static_cast<size_t>(n);
            for (int k = 0; k < n; ++k) {
                const double x = valores[k];
                if (g.distintos == 0) {
                    g.a = x;
                    g.distintos = 1;
                }
                if (g.distintos >= 3) break;  // no single row can make it constant
                if (x == g.a) {
                    ++g.ca;
                    g.linhaA = k;
                } else if (g.distintos == 1) {
                    g.b = x;
                    g.distintos = 2;
                    g.cb = 1;
                    if (!std::isnan(x)) g.linhaB = k;  // a NaN equals no value, itself included
                } else if (x == g.b) {
                    ++g.cb;
                    g.linhaB = k;
                } else {
                    g.distintos = 3;
                }
            }
            grupos_.push_back(g);
        }
    }

    // k: the row's place among the considered rows. The row leaves a variable constant when
    // the variable has one value, or two of which the row holds the one no other row holds.
    void Verificar(int k) const {
        if (static_cast<int>(grupos_.size()) >= n_ - 1) throw std::runtime_error("Número de dados insuficiente");
        for (const Grupo& g : grupos_) {
            if (g.distintos >= 3) continue;
            const bool constante = g.distintos < 2 || (g.ca == 1 && k == g.linhaA) || (g.cb == 1 && k == g.linhaB);
            if (constante)
                throw std::runtime_error("Impossível calcular, a variável \"" + m_.variaveis[g.indice].nome +
                                         "\" é constante !");
        }
    }

private:
    struct Grupo {
        int indice = 0;
        int distintos = 0;
        double a = 0, b = 0;
        int ca = 0, cb = 0;
        int linhaA = -1, linhaB = -1;  // the last row holding a, b
    };
    const TModelo& m_;
    std::vector<Grupo> grupos_;
    int n_ = 0;
};

// The least-squares fit of the equation in the transformed scale, through an orthonormal
// basis Q of the design's columns: H_ij = Σ_c Q_ic·Q_jc.
struct AjusteTransformado {
    int n = 0, p = 0;
    std::unique_ptr<double[]> q;   // n × p, column-major
    std::vector<double> ajustados;  // f = H·y
    std::vector<double> alavancas;  // h_i = H_ii
    std::vector<double> residuos;   // y − f
};

// Σ a[k]·b[k] as four interleaved sums added pairwise at the end, so that the products of
// tens of thousands of rows do not wait on one chain of additions.
[[gnu::always_inline]] inline double ProdutoInterno(const double* a, const double* b, int n) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        s0 += a[k] * b[k];
        s1 += a[k + 1] * b[k + 1];
        s2 += a[k + 2] * b[k + 2];
        s3 += a[k + 3] * b[k + 3];
    }
    for (; k < n; ++k) s0 += a[k] * b[k];
    return (s0 + s1) + (s2 + s3);
}

// --- an orthonormal basis of the design's columns ----------------------------------------

// Rows go through the basis in blocks that stay in the first-level cache.
constexpr int BlocoBase = 128;

// g += XᵀX over the rows [i0, i0 + m) of the n × p matrix x (column-major); g is p × p by
// rows, its upper triangle written.
[[gnu::always_inline]] inline void SomarGram(const double* x, int n, int p, int i0, int m, double* g) {
    for (int a = 0; a < p; ++a) {
        const double* xa = x + static_cast<size_t>(a) * n + i0;
        for (int b = a; b < p; ++b) g[a * p + b] += ProdutoInterno(xa, x + static_cast<size_t>(b) * n + i0, m);
    }
}

// The Gram matrix XᵀX of the n × p matrix x.
[[gnu::target_clones("arch=x86-64-v3", "default")]] void Gram(const double* x, int n, int p, double* g) {
    std::fill(g, g + static_cast<size_t>(p) * p, 0.0);
    for (int i0 = 0; i0 < n; i0 += BlocoBase) SomarGram(x, n, p, i0, std::min(BlocoBase, n - i0), g);
}

// X ← X·D·R⁻¹ in place, row block by row block (R upper triangular p × p by rows, D the
// diagonal of the column scales d), and with g the Gram matrix of the result.
[[gnu::target_clones("arch=x86-64-v3", "default")]] void AplicarFator(double* x, int n, int p, const double* r,
                                                                       const double* d, double* g) {
    if (g) std::fill(g, g + static_cast<size_t>(p) * p, 0.0);
    for (int i0 = 0; i0 < n; i0 += BlocoBase) {
        const int m = std::min(BlocoBase, n - i0);
        for (int c = 0; c < p; ++c) {
            double* __restrict xc = x + static_cast<size_t>(c) * n + i0;
            const double dc = d[c];
            for (int k = 0; k < m; ++k) xc[k] *= dc;
            for (int b = 0; b < c; ++b) {
                const double rbc = r[b * p + c];
                const double* __restrict xb = x + static_cast<size_t>(b) * n + i0;
                for (int k = 0; k < m; ++k) xc[k] -= rbc * xb[k];
            }
            const double inverso = 1.0 / r[c * p + c];
            for (int k = 0; k < m; ++k) xc[k] *= inverso;
        }
        if (g) SomarGram(x, n, p, i0, m, g);
    }
}

// The Cholesky factor R (upper triangular, by rows) of D·G·D, D = diag(G)^(-1/2) scaling
// every column to unit length; false when a column is null or a pivot (the squared share of
// a scaled column outside the span of those before it) is not above `minimo`.
bool CholeskyEscalado(const std::vector<double>& g, int p, double minimo, std::vector<double>& r,
                      std::vector<double>& d) {
    r.assign(static_cast<size_t>(p) * p, 0.0);
    d.resize(static_cast<size_t>(p));
    for (int c = 0; c < p; ++c) {
        if (!(g[c * p + c] > 0.0) || !std::isfinite(g[c * p + c])) return false;
        d[c] = 1.0 / std::sqrt(g[c * p + c]);
    }
    for (int c = 0; c < p; ++c) {
        double pivo = g[c * p + c] * d[c] * d[c];
        for (int b = 0; b < c; ++b) pivo -= r[b * p + c] * r[b * p + c];
        if (!(pivo > minimo)) return false;
        const double rcc = std::sqrt(pivo);
        r[c * p + c] = rcc;
        for (int j = c + 1; j < p; ++j) {
            double v = g[c * p + j] * d[c] * d[j];
            for (int b = 0; b < c; ++b) v -= r[b * p + c] * r[b * p + j];
            r[c * p + j] = v / rcc;
        }
    }
    return true;
}

// Replaces the n × p matrix x by an orthonormal basis of its columns with two rounds of
// Cholesky QR (X = Q₁R₁ from the Cholesky factor of XᵀX, then Q₁ = Q·R₂ the same way): the
// first round leaves Q₁ orthonormal to about κ(X)²·ε, the second to the last bits. False
// when the columns are too near dependent for it (the first round's pivots, or Q₁ not
// orthonormal to 10⁻³); x then holds no basis.
bool BaseCholesky(double* x, int n, int p) {
    std::vector<double> g(static_cast<size_t>(p) * p), r, d;
    Gram(x, n, p, g.data());
    if (!CholeskyEscalado(g, p, 1e-8, r, d)) return false;
    AplicarFator(x, n, p, r.data(), d.data(), g.data());
    const double folga = 1e-3 / p;
    for (int a = 0; a < p; ++a)
        for (int b = a; b < p; ++b)
            if (!(std::fabs(g[a * p + b] - (a == b ? 1.0 : 0.0)) <= folga)) return false;
    if (!CholeskyEscalado(g, p, 0.5, r, d)) return false;
    AplicarFator(x, n, p, r.data(), d.data(), nullptr);
    return true;
}

// Modified Gram-Schmidt, each column twice: slower, and it takes columns however near
// dependent, refusing only those that vanish.
void BaseGramSchmidt(double* x, int n, int p) {
    auto coluna = [&](int c) { return x + static_cast<size_t>(c) * n; };
    for (int c = 0; c < p; ++c) {
        double* qc = coluna(c);
        for (int passada = 0; passada < 2; ++passada)
            for (int b = 0; b < c; ++b) {
                const double* qb = coluna(b);
                const double dot = ProdutoInterno(qb, qc, n);
                for (int k = 0; k < n; ++k) qc[k] -= dot * qb[k];
            }
        const double norma = std::sqrt(ProdutoInterno(qc, qc, n));
        if (!(norma > 1e-12)) throw std::runtime_error(MsgNaoAjustou);
        for (int k = 0; k < n; ++k) qc[k] /= norma;
    }
}

// The fit of y on the n × p columns of `desenho` (PreencherDesenho), written again from the
// rows when the fast basis is refused.
AjusteTransformado AjustarTransformado(const TModelo& m, const Amostra& a, std::unique_ptr<double[]> desenho,
                                       const double* y) {
    const int n = static_cast<int>(a.linhas.size());
    const int p = static_cast<int>(a.indices.size());
    AjusteTransformado r;
    r.n = n;
    r.p = p;
    r.q = std::move(desenho);
    if (!BaseCholesky(r.q.get(), n, p)) {
        PreencherDesenho(m, a, r.q.get());
        BaseGramSchmidt(r.q.get(), n, p);
    }
    auto coluna = [&](int c) { return r.q.get() + static_cast<size_t>(c) * n; };
    r.ajustados.assign(static_cast<size_t>(n), 0.0);
    r.alavancas.assign(static_cast<size_t>(n), 0.0);
    for (int c = 0; c < p; ++c) {
        const double* qc = coluna(c);
        const double qty = ProdutoInterno(qc, y, n);
        for (int k = 0; k < n; ++k) {
            r.ajustados[k] += qc[k] * qty;
            r.alavancas[k] += qc[k] * qc[k];
        }
    }
    r.residuos.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) r.residuos[k] = y[k] - r.ajustados[k];
    return r;
}

// --- the shifted fits of a transformed dependent --------------------------------------------

// e^x to within an ulp or two for x in [−707, 709], in plain arithmetic the compiler can
// vectorise: x = k·ln 2 + r with |r| ≤ ln 2 / 2, e^r by its Taylor series to the 13th power
// (the remainder is below 1e-17), and 2^k written into the exponent.
inline double ExpVetorial(double x) {
    constexpr double Log2e = 1.4426950408889634;
    constexpr double Ln2Alto = 6.93147180369123816490e-01;  // ln 2 in 32 bits: k·Ln2Alto is exact
    constexpr double Ln2Baixo = 1.90821492927058770002e-10;
    constexpr double Arredondar = 6755399441055744.0;  // 1.5·2^52: adding it rounds to an integer
    const double ka = x * Log2e + Arredondar;
    const double k = ka - Arredondar;
    const double r = (x - k * Ln2Alto) - k * Ln2Baixo;
    double s = 1.0 / 6227020800.0;  // 1/13!
    s = s * r + 1.0 / 479001600.0;
    s = s * r + 1.0 / 39916800.0;
    s = s * r + 1.0 / 3628800.0;
    s = s * r + 1.0 / 362880.0;
    s = s * r + 1.0 / 40320.0;
    s = s * r + 1.0 / 5040.0;
    s = s * r + 1.0 / 720.0;
    s = s * r + 1.0 / 120.0;
    s = s * r + 1.0 / 24.0;
    s = s * r + 1.0 / 6.0;
    s = s * r + 0.5;
    s = s * r + 1.0;
    s = s * r + 1.0;
    const int64_t expoente = std::bit_cast<int64_t>(ka) - std::bit_cast<int64_t>(Arredondar);
    return std::bit_cast<double>(std::bit_cast<int64_t>(s) + static_cast<int64_t>(static_cast<uint64_t>(expoente) << 52));
}

// Moves a slice of transformed values back to the dependent's own scale; false when the
// slice must go value by value through Destransformar (a code without a vector form, or an
// exponent out of ExpVetorial's range).
template <int Codigo>
[[gnu::always_inline]] inline bool DestransformarFatia(double* __restrict t, int quantos) {
    if constexpr (Codigo == TransfLn) {
        int fora = 0;
        for (int i = 0; i < quantos; ++i) fora |= !(t[i] >= -707.0 && t[i] <= 709.0);
        if (fora) return false;
        for (int i = 0; i < quantos; ++i) t[i] = ExpVetorial(t[i]);
    } else if constexpr (Codigo == TransfInverso) {
        for (int i = 0; i < quantos; ++i) t[i] = 1.0 / t[i];
    } else if constexpr (Codigo == TransfQuadrado) {
        for (int i = 0; i < quantos; ++i) t[i] = std::sqrt(std::fabs(t[i]));
    } else if constexpr (Codigo == TransfRaiz) {
        for (int i = 0; i < quantos; ++i) t[i] = t[i] * t[i];
    } else if constexpr (Codigo == TransfInversoQuadrado) {
        for (int i = 0; i < quantos; ++i) t[i] = std::sqrt(1.0 / std::fabs(t[i]));
    } else if constexpr (Codigo == TransfInversoRaiz) {
        for (int i = 0; i < quantos; ++i) t[i] = 1.0 / (t[i] * t[i]);
    } else {
        return false;
    }
    return true;
}

// What the refits of a transformed dependent share: the fit in the transformed scale, ŷ in
// the dependent's own scale and, per row j, c_j = e_j / (1 − h_j).
struct DadosDeslocamento {
    const double* q = nullptr;  // n × p, column-major
    const double* f = nullptr;
    const double* ajustados = nullptr;
    const double* fatores = nullptr;
    int n = 0, p = 0;
    int codigo = TransfLn;
    double parametro = 0.0;
};

constexpr int Fatia = 512;

// t_i = f_i − Σ_c Q_ic·w_c over one slice of rows i.
[[gnu::always_inline]] inline void Deslocar(const double* __restrict q, int n, int p, const double* __restrict w,
                                            const double* __restrict f, int quantos, double* __restrict t) {
    for (int i = 0; i < quantos; ++i) t[i] = f[i];
    // Four columns a pass: one load and one store of t for four products.
    int c = 0;
    for (; c + 4 <= p; c += 4) {
        const double* __restrict q0 = q + static_cast<size_t>(c) * n;
        const double* __restrict q1 = q0 + n;
        const double* __restrict q2 = q1 + n;
        const double* __restrict q3 = q2 + n;
        const double w0 = w[c], w1 = w[c + 1], w2 = w[c + 2], w3 = w[c + 3];
        for (int i = 0; i < quantos; ++i) t[i] -= (q0[i] * w0 + q1[i] * w1) + (q2[i] * w2 + q3[i] * w3);
    }
    for (; c < p; ++c) {
        const double* __restrict qc = q + static_cast<size_t>(c) * n;
        const double wc = w[c];
        for (int i = 0; i < quantos; ++i) t[i] -= qc[i] * wc;
    }
}

[[gnu::always_inline]] inline double SomaQuadradosDiferenca(const double* __restrict t, const double* __restrict y,
                                                            int quantos) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int i = 0;
    for (; i + 4 <= quantos; i += 4) {
        const double d0 = t[i] - y[i], d1 = t[i + 1] - y[i + 1], d2 = t[i + 2] - y[i + 2], d3 = t[i + 3] - y[i + 3];
        s0 += d0 * d0;
        s1 += d1 * d1;
        s2 += d2 * d2;
        s3 += d3 * d3;
    }
    for (; i < quantos; ++i) s0 += (t[i] - y[i]) * (t[i] - y[i]);
    return (s0 + s1) + (s2 + s3);
}

// S_j = Σ_i (g(f_i − H_ij·c_j) − ŷ_i)² for the rows j of [inicio, fim): the refit without row
// j moves the transformed fit of row i by H_ij·e_j / (1 − h_j) = H_ij·c_j, and g takes it
// back to the dependent's scale. Rows i go in slices that stay in the cache while every j of
// the range passes over them.
template <int Codigo>
[[gnu::always_inline]] inline void SomarCom(const DadosDeslocamento& d, int inicio, int fim, double* somas,
                                            double* w) {
    alignas(64) double t[Fatia];
    for (int j = inicio; j < fim; ++j) somas[j - inicio] = 0.0;
    for (int i0 = 0; i0 < d.n; i0 += Fatia) {
        const int quantos = std::min(Fatia, d.n - i0);
        for (int j = inicio; j < fim; ++j) {
            const double cj = d.fatores[j];
            for (int c = 0; c < d.p; ++c) w[c] = cj * d.q[static_cast<size_t>(c) * d.n + j];
            Deslocar(d.q + i0, d.n, d.p, w, d.f + i0, quantos, t);
            if (!DestransformarFatia<Codigo>(t, quantos))
                for (int i = 0; i < quantos; ++i) t[i] = Destransformar(d.codigo, t[i], d.parametro);
            somas[j - inicio] += SomaQuadradosDiferenca(t, d.ajustados + i0, quantos);
        }
    }
}

// One block of rows j; built twice, and the processor's best taken when the program loads.
[[gnu::target_clones("arch=x86-64-v3", "default")]] void SomarBloco(const DadosDeslocamento& d, int inicio, int fim,
                                                                    double* somas, double* w) {
    switch (d.codigo) {
    case TransfLn: SomarCom<TransfLn>(d, inicio, fim, somas, w); break;
    case TransfInverso: SomarCom<TransfInverso>(d, inicio, fim, somas, w); break;
    case TransfQuadrado: SomarCom<TransfQuadrado>(d, inicio, fim, somas, w); break;
    case TransfRaiz: SomarCom<TransfRaiz>(d, inicio, fim, somas, w); break;
    case TransfInversoQuadrado: SomarCom<TransfInversoQuadrado>(d, inicio, fim, somas, w); break;
    case TransfInversoRaiz: SomarCom<TransfInversoRaiz>(d, inicio, fim, somas, w); break;
    default: SomarCom<-1>(d, inicio, fim, somas, w); break;
    }
}

// Every S_j, the rows spread over the cores in blocks, the progress window advanced by the
// calling thread as blocks finish. False when the user cancelled (the workers stop at the
// end of their current block).
bool SomarEmParalelo(const DadosDeslocamento& dados, std::vector<double>& somas, ProgressoCalculo* progresso) {
    const int n = dados.n;
    somas.assign(static_cast<size_t>(n), 0.0);
    const unsigned nucleos = std::max(1u, std::thread::hardware_concurrency());
    const int bloco = std::clamp(n / static_cast<int>(nucleos * 8), 8, 128);
    const int blocos = (n + bloco - 1) / bloco;
    // A small sample costs less than starting threads.
    const bool sozinho = static_cast<double>(n) * n * dados.p < 4e6 || nucleos == 1;

    std::atomic<int> proximo{0}, feitos{0};
    std::atomic<bool> parar{false};
    std::mutex mutex;
    std::condition_variable terminou;
    int ativas = 0;
    std::exception_ptr excecao;

    auto trabalhar = [&] {
        try {
            std::vector<double> w(static_cast<size_t>(dados.p));
            for (;;) {
                if (parar.load(std::memory_order_relaxed)) break;
                const int b = proximo.fetch_add(1, std::memory_order_relaxed);
                if (b >= blocos) break;
                const int inicio = b * bloco, fim = std::min(n, inicio + bloco);
                SomarBloco(dados, inicio, fim, somas.data() + inicio, w.data());
                feitos.fetch_add(fim - inicio, std::memory_order_relaxed);
            }
        } catch (...) {
            std::lock_guard<std::mutex> trava(mutex);
            if (!excecao) excecao = std::current_exception();
            parar = true;
        }
        {
            std::lock_guard<std::mutex> trava(mutex);
            --ativas;
        }
        terminou.notify_all();
    };

    int informado = 0;
    auto informar = [&] {
        if (!progresso) return false;
        const int agora = feitos.load(std::memory_order_relaxed);
        progresso->Avancar(agora - informado);
        informado = agora;
        return progresso->Cancelado();
    };

    auto trabalhador = [&](unsigned) { trabalhar(); };
    std::vector<std::thread> threads;
    if (!sozinho)
        IniciarTrabalhadores(threads, std::min<unsigned>(nucleos, static_cast<unsigned>(blocos)), mutex, ativas,
                             trabalhador);
    if (threads.empty()) {
        // On the calling thread, one block at a time, so that a cancel is still seen.
        std::vector<double> w(static_cast<size_t>(dados.p));
        for (int b = 0; b < blocos; ++b) {
            const int inicio = b * bloco, fim = std::min(n, inicio + bloco);
            SomarBloco(dados, inicio, fim, somas.data() + inicio, w.data());
            feitos.fetch_add(fim - inicio, std::memory_order_relaxed);
            if (informar()) return false;
        }
        return true;
    }
    bool cancelado = false;
    for (;;) {
        bool fim;
        {
            std::unique_lock<std::mutex> trava(mutex);
            fim = terminou.wait_for(trava, std::chrono::milliseconds(40), [&] { return ativas == 0; });
        }
        if (fim) break;
        if (!cancelado && informar()) {
            cancelado = true;
            parar = true;
        }
    }
    for (std::thread& t : threads) t.join();
    if (excecao) std::rethrow_exception(excecao);
    if (cancelado) return false;
    return !informar();
}

// Whether the dependent's transformation leaves its values as they are.
bool SemTransformacao(int codigo, double parametro) {
    // Codes outside the named ones are the power with the parameter as exponent.
    return codigo == TransfX || ((codigo < TransfX || codigo > TransfInversoRaiz) && parametro == 1.0);
}

}  // namespace

std::vector<double> CalcularDistanciaCook(const TModelo& m) {
    const Amostra a = AmostraDe(m);
    if (!m.Calculado() || !m.EquacaoCorrente()) throw std::runtime_error(MsgModeloNaoCalculado);
    const ResultadoEquacao& e = *m.EquacaoCorrente();
    const int n = static_cast<int>(a.linhas.size());
    const int p = static_cast<int>(a.indices.size());
    ExigirPosicoes(e, p);
    // The rows' values by column: checked for the refits' refusals, then the design in place.
    auto desenho = std::make_unique_for_overwrite<double[]>(static_cast<size_t>(n) * p);
    ColunasDaAmostra(m, a, p, desenho.get());
    const VerificacaoSemLinha verificacao(m, a.indices, desenho.get(), n);
    std::vector<double> yBruto(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    if (p >= 1) {
        double* dependente = desenho.get() + static_cast<size_t>(p - 1) * n;
        std::copy(dependente, dependente + n, yBruto.begin());
        TransformarColuna(e, p - 1, yBruto.data(), n, y.data());
        for (int c = 0; c + 1 < p; ++c) {
            double* coluna = desenho.get() + static_cast<size_t>(c) * n;
            TransformarColuna(e, c, coluna, n, coluna);
        }
        std::fill(dependente, dependente + n, 1.0);
    }
    double q = 0.0;
    const std::vector<double> ajustados = AjustadosClassicos(m, a, desenho.get(), yBruto.data(), q);

    std::unique_ptr<ProgressoCalculo> progresso;
    if (const auto criar = ServicosCalculoInstalados().criarProgresso)
        progresso = criar("Calculando distância de Cook", 0, n, false);

    const AjusteTransformado ajuste = AjustarTransformado(m, a, std::move(desenho), y.data());
    // The refusals come before any distance, in the rows' order.
    std::vector<double> fatores(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        verificacao.Verificar(j);
        const double folga = 1.0 - ajuste.alavancas[j];
        if (!(folga > 1e-10)) throw std::runtime_error(MsgNaoAjustou);
        // b(j) = b − (X'X)⁻¹x_j e_j / (1 − h_j), so X b(j) = X b − H e_j e_j / (1 − h_j).
        fatores[j] = ajuste.residuos[j] / folga;
    }

    const int codigoDep = e.transformacoes[p - 1];
    const double parametroDep = e.parametros[p - 1];
    const bool definida = q > 0.0 && std::isfinite(q);
    std::vector<double> resultado(static_cast<size_t>(m.NumDados()), 0.0);
    if (SemTransformacao(codigoDep, parametroDep)) {
        // Σ_i (H_ij·c_j)² = h_j·c_j², H being symmetric and idempotent: e²h / (q·(1 − h)²).
        for (int j = 0; j < n; ++j)
            resultado[j] = definida ? fatores[j] * fatores[j] * ajuste.alavancas[j] / q : NaN;
        if (progresso) {
            progresso->Avancar(n);
            if (progresso->Cancelado()) return {};
        }
    } else {
        DadosDeslocamento dados;
        dados.q = ajuste.q.get();
        dados.f = ajuste.ajustados.data();
        dados.ajustados = ajustados.data();
        dados.fatores = fatores.data();
        dados.n = n;
        dados.p = p;
        dados.codigo = codigoDep;
        dados.parametro = parametroDep;
        std::vector<double> somas;
        if (!SomarEmParalelo(dados, somas, progresso.get())) return {};
        for (int j = 0; j < n; ++j) resultado[j] = definida ? somas[j] / q : NaN;
    }
    if (progresso) progresso->Avancar(1);
    return resultado;
}

std::vector<double> CalcularDistanciaCookReajuste(const TModelo& m) {
    const Amostra a = AmostraDe(m);
    if (!m.Calculado() || !m.EquacaoCorrente()) throw std::runtime_error(MsgModeloNaoCalculado);
    ExigirPosicoes(*m.EquacaoCorrente(), static_cast<int>(a.indices.size()));
    const size_t n = a.linhas.size(), p = a.indices.size();
    std::vector<double> desenho(n * p), y(n);
    PreencherDesenho(m, a, desenho.data());
    for (size_t k = 0; k < n && p >= 1; ++k) y[k] = m.dados[static_cast<size_t>(a.linhas[k])].valores[a.indices[p - 1]];
    double q = 0.0;
    const std::vector<double> ajustados = AjustadosClassicos(m, a, desenho.data(), y.data(), q);
    std::vector<std::pair<int, double>> transformacoes;
    for (const Variavel& v : m.variaveis) transformacoes.emplace_back(v.transformacao, v.parametro);
    TModelo copia(&m);
    copia.regressaoEspacialAtiva = false;  // the refits' own estimates
    std::vector<double> resultado(static_cast<size_t>(m.NumDados()), 0.0);
    int k = 0;
    for (int j : a.linhas) {
        copia.dados[j].considerado = false;
        {
            TModuloCalculo motor(&copia, false, false);
            for (size_t v = 0; v < copia.variaveis.size(); ++v) {
                copia.variaveis[v].transformacao = transformacoes[v].first;
                copia.variaveis[v].parametro = transformacoes[v].second;
            }
            motor.RecalcularMelhorEquacao();
        }
        double soma = 0.0;
        int i2 = 0;
        for (int i : a.linhas) {
            const double d = copia.EstimativaDado(i) - ajustados[i2++];
            soma += d * d;
        }
        resultado[k++] = q > 0.0 ? soma / q : NaN;
        copia.dados[j].considerado = true;
    }
    return resultado;
}
