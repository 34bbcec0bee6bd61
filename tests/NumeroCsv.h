#pragma once
// The test data's CSV numbers, written with "." as the decimal point whatever the locale.
#include <stdexcept>
#include <string>

#include "platform/core/NumeroTexto.h"

inline double NumeroCsv(const std::string& texto) {
    double valor = 0.0;
    if (!LerTextoC(texto, valor)) throw std::invalid_argument("not a number in the CSV: " + texto);
    return valor;
}
