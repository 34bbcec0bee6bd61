#pragma once
// The screen of the general search under the original-scale criterion (R² of the
// back-transformed estimates against the observed dependent). The literal fit of such a
// combination sums the squared residuals row by row, in row order, and a rounded running sum
// of non-negative terms never decreases: once the running sum of the first rows alone puts
// the value below the kept list's cut, the whole sum can only keep it there. The screen
// repeats the literal kernel's own operations on the literal kernel's own coefficients, a
// block of rows at a time, and passes over a combination as soon as that happens; every
// other combination, and every one it cannot speak for, is fitted by the literal kernel
// (AjustadorRapido), whose values alone enter the list (TriagemOriginal.cpp).
#include <cstdint>
#include <vector>

#include "engine/AjusteRapido.h"

// What the screen reads, shared by the threads: the rows in the order the screen visits
// them, the observed dependent's farthest from its mean first (where a poor fit in the
// original scale tends to miss most, so that its running sum reaches the cut soonest), and
// every column of the table in that order.
class TabelaTriagemOriginal {
public:
    explicit TabelaTriagemOriginal(const TabelaAjusteRapido& tabela);

    const TabelaAjusteRapido& tabela;
    std::vector<int> ordem;          // visiting order → row
    std::vector<double> x;           // column c, centred, in that order at x[c·n .. c·n + n)
    std::vector<double> dependente;  // the observed dependent in that order
    double folga = 1.0;              // bound on (1 + γ_n) / (1 − γ_n), see the .cpp
};

// One thread's screen. The combinations a call screens side by side differ only in the
// dependent's digit.
class TriagemOriginal {
public:
    explicit TriagemOriginal(const TabelaTriagemOriginal& tabela);

    // The variable whose digits a call screens side by side: the dependent.
    int VariavelFaixas() const { return t_.k - 1; }
    // The combinations whose independent variables take the digits in `digitos` (k entries)
    // and whose dependent takes each digit in [primeiro, ultimo) (at most 8): bit d of the
    // result is set when the combination with digit d must be fitted by the literal kernel.
    // corte is the kept list's smallest value when it is full, minus infinity otherwise.
    uint32_t Triar(const int* digitos, int primeiro, int ultimo, double corte);

    long long passados = 0;   // combinations passed over
    long long ajustados = 0;  // combinations sent to the literal kernel

private:
    double Limite(double corte);

    const TabelaTriagemOriginal& o_;
    const TabelaAjusteRapido& t_;
    std::vector<double> w_;
    std::vector<double> multiplicadores_;
    std::vector<char> trocas_;
    // The smallest sum of squared residuals whose value falls strictly below corte_, and
    // the running sum in the screen's order that certainly means a literal sum as large.
    double corte_ = 0.0;
    double limite_ = 0.0;
    double limiteOrdem_ = 0.0;
    bool temLimite_ = false;
};
