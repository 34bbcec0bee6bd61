#pragma once
// The arithmetic of one least-squares fit, written once and used by both the engine's
// kernel (which transforms and accumulates for every fit) and the search's fast path (which
// reads the same quantities from tables built once per search). Both therefore perform the
// same operations in the same order and give the same bits.
//
// Nothing here may be reassociated: the engine is compiled without floating-point
// contraction and without fast-math.
#include <algorithm>
#include <cmath>
#include <vector>

namespace nucleo {

// Row access to a k×k matrix held as k row vectors or as one row-major buffer.
inline double* Linha(std::vector<std::vector<double>>& m, int i) { return m[static_cast<size_t>(i)].data(); }
inline void TrocarLinhas(std::vector<std::vector<double>>& m, int a, int b, int) {
    std::swap(m[static_cast<size_t>(a)], m[static_cast<size_t>(b)]);
}

struct MatrizPlana {
    double* dados;
    int k;
};
inline double* Linha(MatrizPlana& m, int i) { return m.dados + static_cast<size_t>(i) * m.k; }
inline void TrocarLinhas(MatrizPlana& m, int a, int b, int k) {
    std::swap_ranges(Linha(m, a), Linha(m, a) + k, Linha(m, b));
}

// A pivot of the centred cross products is the sum of squares of its column's residual on
// the columns eliminated before it. A column that is a linear function of those (one
// variable an affine function of another, both in the form x) leaves a residual that is 0
// in exact arithmetic; rounding leaves instead what the sums of n products lost, up to
// about n·2⁻⁵³ of the column's own centred sum of squares (4·10⁻¹⁶ of it measured at 400
// rows, 10⁻¹³ at 25 000). A pivot at or below this fraction of that sum of squares, a
// residual shorter than 10⁻⁵ of the column's spread, is such a 0 up to nearly a million
// rows. (A QR fit's usual tolerance, 10⁻⁷ of the uncentred column's length, is about as
// much for a column like a year, whose mean is some eighty times its spread.) The equations
// of the samples keep pivots above a tenth of their column's sum of squares at the least.
inline constexpr double PivoRelativoMinimo = 1e-10;

// Whether pivot p, in the units of its row's and its column's variables, is 0 against their
// centred sums of squares er and ec (the diagonal before elimination). An exact 0 is, a
// NaN is not.
inline bool PivoNulo(double p, double er, double ec) {
    const double escala = er == ec ? std::fabs(ec) : std::sqrt(std::fabs(er)) * std::sqrt(std::fabs(ec));
    return std::fabs(p) <= PivoRelativoMinimo * escala;
}

// Forward elimination without pivot search of the independent variables' block of w (rows
// and columns 0 .. k − 2) over the steps i = 0 .. k − 3: a row whose pivot is exactly 0 is
// exchanged with the next one, and every row j below i and above the dependent's is updated
// as w[j][c] = f·w[i][c] + w[j][c], f = −w[j][i] / w[i][i], for the columns c > i that the
// solution reads. The step's multipliers go to f[i·k + j] and its exchange to troca[i]. The
// dependent's row never enters the solution, so it is left alone. False at a pivot that is
// 0 against its row's and column's scale (PivoNulo; the last one and one after an exchange
// included): the block is singular. With relativo false, only at a pivot of exactly 0 (the
// screens' own eliminations take the same steps and are held to this verdict).
template <class M>
inline bool EliminarBloco(M& w, int k, double* f, char* troca, bool relativo = true) {
    const int m = k - 1;
    // Each column's centred sum of squares, and, once rows have been exchanged, the one of
    // the variable whose row stands at each place.
    constexpr int Pilha = 32;
    double escalasPilha[2 * Pilha];
    thread_local std::vector<double> escalasGrandes;
    double* coluna = escalasPilha;
    if (m > Pilha) {
        escalasGrandes.resize(2 * static_cast<size_t>(m));
        coluna = escalasGrandes.data();
    }
    double* linha = coluna + (m > Pilha ? m : Pilha);
    if (relativo)
        for (int j = 0; j < m; ++j) coluna[j] = Linha(w, j)[j];
    bool trocou = false;
    for (int i = 0; i <= k - 3; ++i) {
        troca[i] = Linha(w, i)[i] == 0.0;
        if (troca[i]) {
            if (relativo && !trocou) std::copy(coluna, coluna + m, linha);
            trocou = true;
            TrocarLinhas(w, i, i + 1, k);
            if (relativo) std::swap(linha[i], linha[i + 1]);
        }
        const double* li = Linha(w, i);
        const double pivo = li[i];
        if (pivo == 0.0 || (relativo && PivoNulo(pivo, trocou ? linha[i] : coluna[i], coluna[i]))) return false;
        for (int j = i + 1; j < k - 1; ++j) {
            double* lj = Linha(w, j);
            const double fj = -lj[i] / pivo;
            f[i * k + j] = fj;
            for (int c = i + 1; c < k - 1; ++c) lj[c] = fj * li[c] + lj[c];
        }
    }
    const double ultimo = Linha(w, k - 2)[k - 2];
    return ultimo != 0.0 && !(relativo && PivoNulo(ultimo, trocou ? linha[k - 2] : coluna[k - 2], coluna[k - 2]));
}

// The right-hand side (the dependent's column, rows 0 .. k − 2) through the same steps as
// its block: the exchanges, then w[j][k − 1] = f·w[i][k − 1] + w[j][k − 1]; then back
// substitution b[k − 2] = rhs[k − 2] / w[k − 2][k − 2] and, upwards, rhs[r] minus
// w[r][c]·b[c] for c = r + 1 .. k − 2 in increasing c, divided by w[r][r]. T is double, or a
// vector of doubles that carries several right-hand sides of the same block at once.
template <class M, class T>
inline void ResolverColuna(M& w, int k, const double* f, const char* troca, T* rhs, T* b) {
    for (int i = 0; i <= k - 3; ++i) {
        if (troca[i]) std::swap(rhs[i], rhs[i + 1]);
        for (int j = i + 1; j < k - 1; ++j) rhs[j] = f[i * k + j] * rhs[i] + rhs[j];
    }
    b[k - 2] = rhs[k - 2] / Linha(w, k - 2)[k - 2];
    for (int r = k - 3; r >= 0; --r) {
        const double* lr = Linha(w, r);
        T s = rhs[r];
        for (int c = r + 1; c <= k - 2; ++c) s -= lr[c] * b[c];
        b[r] = s / lr[r];
    }
}

// Solves S_xx·b = S_xy for the k − 1 slopes, w holding S (destroyed): EliminarBloco, then
// ResolverColuna on its last column. False, with b untouched, at a zero pivot.
template <class M>
inline bool EliminarESubstituir(M& w, int k, double* b) {
    thread_local std::vector<double> f, rhs;
    thread_local std::vector<char> troca;
    f.resize(static_cast<size_t>(k) * k);
    rhs.resize(k);
    troca.resize(k);
    for (int j = 0; j < k - 1; ++j) rhs[j] = Linha(w, j)[k - 1];
    if (!EliminarBloco(w, k, f.data(), troca.data())) return false;
    ResolverColuna(w, k, f.data(), troca.data(), rhs.data(), b);
    return true;
}

// Mean of a column from its total.
//
// Sums of products are formed in two passes: the totals and the means first, then, row by
// row in order, the sums of the products of the values less their means, Σ (x − x̄)(y − ȳ).
// The one-pass Σxy − ΣxΣy/n loses every digit when a column has a large mean and a small
// spread (coordinates in degrees, years), and so would the residuals formed from the
// intercept and the raw values; the kernel and the search's tables both centre first.
inline double Media(double total, int n) { return total / n; }

// The centred estimate of a row, Σ b[j]·xc(j) over the independent variables in their
// order, starting from 0, xc(j) the row's value of variable j less its mean. The transformed
// residual is the centred dependent less it; the estimate itself is the dependent's mean
// plus it.
template <class XC>
inline double EstimativaCentrada(const double* b, XC&& xc, int k) {
    double e = 0.0;
    for (int j = 0; j < k - 1; ++j) e = e + b[j] * xc(j);
    return e;
}

// Intercept from the transformed totals, formed around the means: m[k−1] − b[0]·m[0] −
// b[1]·m[1] − ..., m[j] = T[j] / n.
inline double Intercepto(const double* b, const double* totais, int k, int n) {
    double s = Media(totais[k - 1], n);
    for (int j = 0; j < k - 1; ++j) s -= b[j] * Media(totais[j], n);
    return s;
}

// Total sum of squares of a column, y(r) for r = 0 .. n − 1, about its mean total / n.
template <class Y>
inline double SomaQuadradosTotal(Y&& y, double total, int n) {
    const double media = Media(total, n);
    double sst = 0.0;
    for (int r = 0; r < n; ++r) {
        const double d = y(r) - media;
        sst += d * d;
    }
    return sst;
}

// √R² for R² ≥ 0, −√|R²| below 0.
inline double RaizComSinal(double r2) { return r2 < 0.0 ? -std::sqrt(-r2) : std::sqrt(r2); }

// Whether a fit's sums make a usable equation: SST and SSE non-zero and R² finite.
inline bool AjusteUtil(double sst, double sse, double r2) {
    return sst != 0.0 && sse != 0.0 && std::isfinite(r2);
}

}  // namespace nucleo
