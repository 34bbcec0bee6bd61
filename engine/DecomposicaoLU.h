#pragma once
// LU factorisation with scaled partial pivoting of a small dense matrix. The rows are never
// moved: logical row i of the factors is physical row permutacao[i]. After a true result,
// for j < i linhas[permutacao[i]][j] is the multiplier of the unit lower factor L, and for
// j ≥ i the element of the upper factor U; the input taken in permutation order equals L·U.
#include <vector>

class TLU {
public:
    // Copies a (n × n, n ≥ 1; a is not changed) and factors the copy. False when a row of a
    // is entirely zero, a pivot column has only zeros left, or the last pivot is zero; the
    // members then hold the partial state.
    bool Decompor(double** a, int n);

    std::vector<double> escalas;     // 1 / largest magnitude of each input row
    std::vector<int> permutacao;     // physical row of each logical row
    std::vector<std::vector<double>> linhas;  // the working copy, overwritten by the factors
};
