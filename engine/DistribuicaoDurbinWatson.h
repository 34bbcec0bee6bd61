#pragma once
// The exact bounds dL and dU of the Durbin-Watson statistic. With an intercept and k'
// further regressors among n observations, and the nonzero eigenvalues of the
// first-difference matrix l(i) = 2(1 - cos(pi i / n)), i = 1 .. n - 1, the statistic lies
// between two bounding variables
//   dL ~ sum l(i) z(i)^2 / sum z(i)^2 over the smallest n - k' - 1 of them (i = 1 .. n - k' - 1)
//   dU ~ the same over the largest n - k' - 1                             (i = k' + 1 .. n - 1)
// with independent standard normal z(i). Their distribution function at c,
// P(sum (l(i) - c) z(i)^2 < 0), is computed by Imhof's inversion of the characteristic
// function, and the bound at a significance by a bracketing root finder.
//
// The table generator writes the "DURB" file with these functions; the engine computes the
// bounds the file holds no row or block for.
#include <array>
#include <vector>

namespace DistribuicaoDurbinWatson {

// One-sided significance of the three levels, labelled "90%", "95%" and "98%".
inline constexpr std::array<double, 3> kSignificancias = {0.05, 0.025, 0.01};

// Eigenvalues of the lower (superior false) or upper bounding variable, ascending.
// Requires n >= regressores + 2.
std::vector<double> Autovalores(int n, int regressores, bool superior);

// P(sum l(i) z(i)^2 / sum z(i)^2 < c) for the eigenvalues l.
double Distribuicao(const std::vector<double>& l, double c);

// The alfa-quantile of the bounding variable of eigenvalues l (the value itself when they
// are all equal). Throws std::runtime_error when the root finder does not converge.
double Quantil(const std::vector<double>& l, double alfa);

// dL and dU at the three levels for n observations and k' regressors besides the intercept
// (n >= k' + 2), worked out once per (n, k') in the process and then remembered. Safe to
// call from several threads.
struct Limites {
    std::array<double, 3> dL;
    std::array<double, 3> dU;
};
Limites LimitesExatos(int n, int regressores);

// Starts working out the bounds of (n, k') on a thread of their own and returns at once, so
// that LimitesExatos finds them ready or under way. Does nothing for n < k' + 2. Never
// throws.
void Antecipar(int n, int regressores);

}  // namespace DistribuicaoDurbinWatson
