// Gauss-Jordan inversion with full pivoting, in place, for a matrix held as row pointers
// and for one held as row vectors.
#include <cmath>
#include <utility>
#include <vector>

#include "engine/ModeloCalculo.h"
#include "engine/NucleoAjuste.h"

namespace {

template <class Linhas>
bool InverterGaussJordan(Linhas&& a, int n) {
    std::vector<int> usos(n, 0), linhaPivo(n, 0), colunaPivo(n, 0);
    // The diagonal before elimination (a cross-product matrix's sums of squares): a pivot
    // that is 0 against the scale of its row and its column is a singular matrix, as in
    // the least-squares kernel. The rows' scales follow the rows' exchanges.
    std::vector<double> escalaColuna(n), escalaLinha(n);
    for (int j = 0; j < n; ++j) escalaColuna[j] = escalaLinha[j] = a(j)[j];
    for (int s = 0; s < n; ++s) {
        double maior = 0.0;
        int linha = 0, coluna = 0;
        for (int j = 0; j < n; ++j) {
            if (usos[j] == 1) continue;
            for (int c = 0; c < n; ++c) {
                // Among equal magnitudes the last one found wins; a zero is taken when
                // nothing larger is left.
                if (usos[c] == 0 && std::fabs(a(j)[c]) >= maior) {
                    maior = std::fabs(a(j)[c]);
                    linha = j;
                    coluna = c;
                }
            }
        }
        ++usos[coluna];
        if (linha != coluna) {
            for (int c = 0; c < n; ++c) std::swap(a(linha)[c], a(coluna)[c]);
            std::swap(escalaLinha[linha], escalaLinha[coluna]);
        }
        linhaPivo[s] = linha;
        colunaPivo[s] = coluna;
        double* lc = a(coluna);
        if (lc[coluna] == 0.0 || nucleo::PivoNulo(lc[coluna], escalaLinha[coluna], escalaColuna[coluna])) return false;
        const double p = 1.0 / lc[coluna];
        lc[coluna] = 1.0;
        for (int c = 0; c < n; ++c) lc[c] *= p;
        for (int r = 0; r < n; ++r) {
            if (r == coluna) continue;
            double* lr = a(r);
            const double f = lr[coluna];
            lr[coluna] = 0.0;
            for (int c = 0; c < n; ++c) lr[c] -= f * lc[c];
        }
    }
    for (int s = n - 1; s >= 0; --s) {
        if (linhaPivo[s] == colunaPivo[s]) continue;
        for (int r = 0; r < n; ++r) std::swap(a(r)[linhaPivo[s]], a(r)[colunaPivo[s]]);
    }
    return true;
}

}  // namespace

bool InverterMatriz(double** a, int n) {
    return InverterGaussJordan([a](int i) { return a[i]; }, n);
}

bool TModuloCalculo::InverterMatriz(MatrizCalculo& a, int n) {
    return InverterGaussJordan([&a](int i) { return a[i].data(); }, n);
}
