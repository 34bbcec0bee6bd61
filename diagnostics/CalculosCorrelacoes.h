#pragma once
// Isolated (Pearson) and partial correlations of the enabled variables of a calculated model
// under its current equation's transformations, without widgets.
#include <string>
#include <vector>

class TModelo;

struct MatrizCorrelacoes {
    int k = 0;                        // enabled variables, the dependent last
    std::vector<int> indices;         // their model indices
    std::vector<std::string> nomes;
    std::vector<std::string> formas;  // the transformation label of each
    // [i][j], i > j: isolated correlation; i < j: partial correlation given every other
    // variable; NaN where it is not defined (a constant transformed variable). The diagonal
    // is NaN.
    std::vector<std::vector<double>> valores;

    double Isolada(int a, int b) const { return a > b ? valores[a][b] : valores[b][a]; }
    double Parcial(int a, int b) const { return a < b ? valores[a][b] : valores[b][a]; }
};

// Throws std::runtime_error "Modelo não calculado" without a current equation. One pass of
// centred cross products and one inversion: the partial correlation of i and j is
// −P_ij / √(P_ii·P_jj) with P the inverse of the covariance matrix (the same, sign included,
// as sign(B_ij)·√(B_ij·B_ji) from the regressions of each on the others).
MatrizCorrelacoes CalcularCorrelacoes(const TModelo& m);

// A correlation in whole percent: r × 100 rounded half to even ("-40", "12"); empty for a
// value that is not finite.
std::string TextoPercentual(double r);
// The same as a number for bars: 0 when not finite.
int PercentualInteiro(double r);
