/*
 * Copies the matrix into the member rows, records each row's scale, then eliminates column by
 * column, choosing each pivot by scaled magnitude and storing the multipliers where the eliminated
 * zeros would be.
 */
#include "engine/DecomposicaoLU.h"

#include <cmath>
#include <utility>

bool TLU::Decompor(double** a, int n) {
    linhas.resize(n);
    for (auto& l : linhas) l.resize(n, 0.0);
    permutacao.resize(n);
    escalas.resize(n);

    for (int i = 0; i < n; ++i) {
        double maior = 0.0;
        for (int j = 0; j < n; ++j) {
            linhas[i][j] = a[i][j];
            if (std::fabs(a[i][j]) > maior) maior = std::fabs(a[i][j]);
        }
        if (maior == 0.0) {
            escalas[i] = 0.0;
            return false;
        }
        escalas[i] = 1.0 / maior;
        permutacao[i] = i;
    }

    for (int k = 0; k < n - 1; ++k) {
        double maior = 0.0;
        int m = k;
        for (int i = k; i < n; ++i) {
            // Scaling compares entries relative to their own row: rows [2, 100] and [1, 1] give
            // 0.02 and 1, so the second row wins.
            const double candidato = std::fabs(linhas[permutacao[i]][k]) * escalas[permutacao[i]];
            if (candidato > maior) {
                maior = candidato;
                m = i;
            }
        }
        if (maior == 0.0) return false;
        if (m != k) std::swap(permutacao[k], permutacao[m]);
        const std::vector<double>& pivo = linhas[permutacao[k]];
        for (int i = k + 1; i < n; ++i) {
            std::vector<double>& li = linhas[permutacao[i]];
            const double mult = li[k] / pivo[k];
            li[k] = mult;
            if (mult != 0.0)
                for (int j = k + 1; j < n; ++j) li[j] -= mult * pivo[j];
        }
    }
    // The loop stops before the last column, so its pivot is checked only here; with n = 1 this
    // tests the single element.
    return linhas[permutacao[n - 1]][n - 1] != 0.0;
}
