// Dense kernels of the spatial lag and error fits: least squares and products through
// BLAS, eigenvalues and linear systems through LAPACK, log-determinants by LU.
#include <cblas.h>
#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/DecomposicaoLU.h"
#include "engine/ModeloCalculo.h"

namespace {

constexpr const char* MsgImpossivelCalcular = "Impossível calcular";

// Below this, relative to its row's scale (LU) or to 1 (eigenvalues), a pivot or a factor
// 1 − ρλ is taken as an exact zero: rounding leaves ~1e-16 where the matrix is singular.
constexpr double ZeroRelativo = 1e-10;

// Whether the symmetric positive semi-definite k × k matrix (column-major) has full rank:
// a Cholesky factorisation whose pivots stay above a small fraction of the diagonal.
bool PostoCompleto(const std::vector<double>& g, int k) {
    std::vector<double> l(g);
    for (int j = 0; j < k; ++j) {
        double d = l[j + j * k];
        for (int p = 0; p < j; ++p) d -= l[j + p * k] * l[j + p * k];
        const double escala = g[j + j * k];
        if (!(d > 1e-12 * escala) || !(escala > 0.0)) return false;
        const double r = std::sqrt(d);
        l[j + j * k] = r;
        for (int i = j + 1; i < k; ++i) {
            double s = l[i + j * k];
            for (int p = 0; p < j; ++p) s -= l[i + p * k] * l[j + p * k];
            l[i + j * k] = s / r;
        }
    }
    return true;
}

}  // namespace

void ProdutoMatrizes(bool transpor, int m, int nn, int kk, double alfa, const double* a, int lda, const double* b,
                     int ldb, double beta, double* r, int ldr) {
    cblas_dgemm(CblasColMajor, transpor ? CblasTrans : CblasNoTrans, CblasNoTrans, m, nn, kk, alfa, a, lda, b, ldb,
                beta, r, ldr);
}

void ProdutoMatrizVetor(bool transpor, int m, int nn, double alfa, const double* a, int lda, const double* x,
                        double beta, double* r) {
    cblas_dgemv(CblasColMajor, transpor ? CblasTrans : CblasNoTrans, m, nn, alfa, a, lda, x, 1, beta, r, 1);
}

bool TModuloCalculo::MinimosQuadradosBLAS(const std::vector<double>& x, std::vector<double>& beta,
                                          const std::vector<double>& y, int k, int n) {
    if (k < 1 || n < 1 || x.size() != static_cast<size_t>(k) * n || y.size() != static_cast<size_t>(n)) return false;
    std::vector<double> g(static_cast<size_t>(k) * k, 0.0);
    ProdutoMatrizes(true, k, k, n, 1.0, x.data(), n, x.data(), n, 0.0, g.data(), k);
    if (!PostoCompleto(g, k)) throw std::runtime_error(MsgImpossivelCalcular);

    std::vector<std::vector<double>> linhas(k, std::vector<double>(k));
    std::vector<double*> ponteiros(k);
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) linhas[i][j] = g[i + j * k];
        ponteiros[i] = linhas[i].data();
    }
    if (!::InverterMatriz(ponteiros.data(), k)) throw std::runtime_error(MsgImpossivelCalcular);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) g[i + j * k] = linhas[i][j];

    std::vector<double> b(k, 0.0);
    ProdutoMatrizVetor(true, n, k, 1.0, x.data(), n, y.data(), 0.0, b.data());
    std::vector<double> resultado(k, 0.0);
    ProdutoMatrizVetor(false, k, k, 1.0, g.data(), k, b.data(), 0.0, resultado.data());
    for (double v : resultado)
        if (!std::isfinite(v)) throw std::runtime_error(MsgImpossivelCalcular);
    beta = std::move(resultado);
    return true;
}

double LogDeterminanteLU(double** a, int n) {
    const double menosInfinito = -std::numeric_limits<double>::infinity();
    if (n < 1) return 0.0;
    TLU lu;
    if (!lu.Decompor(a, n)) return menosInfinito;
    double soma = 0.0;
    for (int m = 0; m < n; ++m) {
        const int linha = lu.permutacao[m];
        const double u = std::fabs(lu.linhas[linha][m]);
        if (!(u * lu.escalas[linha] > ZeroRelativo)) return menosInfinito;
        soma += std::log(u);
    }
    return soma;
}

double TModuloCalculo::LogDeterminante(double** a) const { return LogDeterminanteLU(a, numDados); }

bool AutovaloresSimetrica(std::vector<double> a, int n, std::vector<double>& autovalores) {
    if (n < 1 || a.size() != static_cast<size_t>(n) * n) return false;
    autovalores.assign(n, 0.0);
    const lapack_int info = LAPACKE_dsyevd(LAPACK_COL_MAJOR, 'N', 'U', n, a.data(), n, autovalores.data());
    return info == 0;
}

bool AutovaloresGerais(std::vector<double> a, int n, std::vector<double>& reais,
                       std::vector<std::pair<double, double>>& pares) {
    reais.clear();
    pares.clear();
    if (n < 1 || a.size() != static_cast<size_t>(n) * n) return false;
    std::vector<double> re(n), im(n);
    const lapack_int info =
        LAPACKE_dgeev(LAPACK_COL_MAJOR, 'N', 'N', n, a.data(), n, re.data(), im.data(), nullptr, 1, nullptr, 1);
    if (info != 0) return false;
    // A pair of complex eigenvalues never makes I − ρ·W singular for a real ρ; rounding leaves
    // a real one with an imaginary part of the order of the machine's precision. The solver
    // gives each pair side by side, the positive imaginary part first.
    double escala = 0.0;
    for (int i = 0; i < n; ++i) escala = std::max(escala, std::hypot(re[i], im[i]));
    for (int i = 0; i < n; ++i) {
        if (std::fabs(im[i]) <= ZeroRelativo * std::max(1.0, escala)) {
            reais.push_back(re[i]);
        } else {
            pares.emplace_back(re[i], std::fabs(im[i]));
            ++i;  // its conjugate
        }
    }
    std::sort(reais.begin(), reais.end());
    return true;
}

double LogDeterminanteAutovalores(const std::vector<double>& autovalores, double rho) {
    double soma = 0.0;
    for (double l : autovalores) {
        const double fator = std::fabs(1.0 - rho * l);
        if (!(fator > ZeroRelativo)) return -std::numeric_limits<double>::infinity();
        soma += std::log(fator);
    }
    return soma;
}

double LogDeterminanteAutovalores(const std::vector<double>& reais, const std::vector<std::pair<double, double>>& pares,
                                  double rho) {
    double soma = LogDeterminanteAutovalores(reais, rho);
    // |1 − ρ(a ± bi)|² = (1 − ρa)² + (ρb)², once for the two of a pair.
    for (const auto& [a, b] : pares) {
        const double r = 1.0 - rho * a, i = rho * b;
        soma += std::log(r * r + i * i);
    }
    return soma;
}

bool ResolverSistemaDenso(std::vector<double> a, int n, std::vector<double>& b) {
    if (n < 1 || a.size() != static_cast<size_t>(n) * n || b.size() != static_cast<size_t>(n)) return false;
    std::vector<lapack_int> pivos(n);
    const lapack_int info = LAPACKE_dgesv(LAPACK_COL_MAJOR, n, 1, a.data(), n, pivos.data(), b.data(), n);
    if (info != 0) return false;
    for (double v : b)
        if (!std::isfinite(v)) return false;
    return true;
}
