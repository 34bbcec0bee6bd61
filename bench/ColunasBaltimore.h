#pragma once
// The baltimore sales as columns by name, read from the CSV the benchmarks are given
// (quoted headers, "." as the decimal point whatever the locale).
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/NumeroTexto.h"

namespace colunas_baltimore {

inline double LerCsv(const std::string& texto) {
    double v = 0.0;
    if (!LerTextoC(texto, v)) throw std::invalid_argument("valor inválido no CSV: " + texto);
    return v;
}

inline std::map<std::string, std::vector<double>> Ler(const std::string& csv) {
    std::ifstream arq(csv);
    if (!arq) throw std::runtime_error("baltimore.csv not found");
    std::string linha;
    std::getline(arq, linha);
    std::vector<std::string> cabecalho;
    std::stringstream cab(linha);
    for (std::string c; std::getline(cab, c, ',');) cabecalho.push_back(c.substr(1, c.size() - 2));
    std::map<std::string, std::vector<double>> colunas;
    while (std::getline(arq, linha)) {
        std::stringstream ss(linha);
        std::string c;
        for (size_t j = 0; std::getline(ss, c, ','); ++j) colunas[cabecalho[j]].push_back(LerCsv(c));
    }
    return colunas;
}

}  // namespace colunas_baltimore
