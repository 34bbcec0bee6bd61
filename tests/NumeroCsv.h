#pragma once
// The test data's CSV numbers, written with "." as the decimal point whatever the locale.
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/NumeroTexto.h"

inline double NumeroCsv(const std::string& texto) {
    double valor = 0.0;
    if (!LerTextoC(texto, valor)) throw std::invalid_argument("not a number in the CSV: " + texto);
    return valor;
}

// The fields of one line of the test data's CSV: split at commas, a line end's "\r" and the
// quotes around a field taken off.
inline std::vector<std::string> CamposCsv(const std::string& linha) {
    std::vector<std::string> c;
    std::string campo;
    std::istringstream e(linha);
    while (std::getline(e, campo, ',')) {
        if (!campo.empty() && campo.back() == '\r') campo.pop_back();
        if (campo.size() >= 2 && campo.front() == '"') campo = campo.substr(1, campo.size() - 2);
        c.push_back(campo);
    }
    return c;
}
