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

// Forward elimination of w without pivot search (a row whose pivot is exactly 0 is
// exchanged with the next one, whose pivot is not tested again) over i = 0 .. k − 3, every
// row below i (the dependent's included) updated as w[j][c] = f·w[i][c] + w[j][c] with
// f = −w[j][i] / w[i][i]. Only the columns read afterwards (c > i) are updated. Then back
// substitution of the k − 1 slopes into b. False, with b untouched, at a zero pivot.
template <class M>
inline bool EliminarESubstituir(M& w, int k, double* b) {
    for (int i = 0; i <= k - 3; ++i) {
        if (Linha(w, i)[i] == 0.0) TrocarLinhas(w, i, i + 1, k);
        const double* li = Linha(w, i);
        const double pivo = li[i];
        if (pivo == 0.0) return false;
        for (int j = i + 1; j < k; ++j) {
            double* lj = Linha(w, j);
            const double f = -lj[i] / pivo;
            for (int c = i + 1; c < k; ++c) lj[c] = f * li[c] + lj[c];
        }
    }
    const double* ult = Linha(w, k - 2);
    if (ult[k - 2] == 0.0) return false;
    b[k - 2] = ult[k - 1] / ult[k - 2];
    for (int r = k - 3; r >= 0; --r) {
        const double* lr = Linha(w, r);
        double s = lr[k - 1];
        for (int c = r + 1; c <= k - 2; ++c) s -= lr[c] * b[c];
        b[r] = s / lr[r];
    }
    return true;
}

// Centred cross product from the raw one and the two column totals.
inline double Centrado(double produto, double totalI, double totalJ, int n) {
    return produto - totalI * totalJ / n;
}

// Intercept from the transformed totals: (T[k−1] − b[0]·T[0] − b[1]·T[1] − ...) / n.
inline double Intercepto(const double* b, const double* totais, int k, int n) {
    double s = totais[k - 1];
    for (int j = 0; j < k - 1; ++j) s -= b[j] * totais[j];
    return s / n;
}

// Total sum of squares of a column, y(r) for r = 0 .. n − 1, about its mean total / n.
template <class Y>
inline double SomaQuadradosTotal(Y&& y, double total, int n) {
    const double media = total / n;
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
