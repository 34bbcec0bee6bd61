#pragma once
#include <string>
#include <vector>

#include "model/Posicao.h"

// One sample row or one saved simulation: one value per variable, in the model's order.
struct Dado {
    Dado() = default;
    // n values, all equal to v.
    Dado(int n, double v) : valores(n > 0 ? static_cast<size_t>(n) : 0u, v) {}

    std::string endereco;    // "Endereço"
    std::string observacao;  // "Observação"
    TPosicao posicao;
    std::vector<double> valores;
    double dependenteDefasado = 0.0;  // spatially lagged dependent (W·y)
    bool considerado = true;
    std::string identificador = "-1";  // identifier of a saved simulation
};
