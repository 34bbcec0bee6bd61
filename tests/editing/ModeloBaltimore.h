/*
 * Builds a model from the sample CSV in two passes: the fixed variable list first, then one data
 * row per CSV line. Each value is placed by matching the CSV header titles to the variable names,
 * so the file's column order need not follow the variable order.
 */
#pragma once
// The Baltimore sample (resources/baltimore.csv) as a model: 211 rows addressed "Venda N",
// the variables of the program's sample model, PRICE last.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/Modelo.h"
#include "NumeroCsv.h"

inline std::unique_ptr<TModelo> ModeloBaltimore() {
    struct Def {
        const char* nome;
        int tipo;
        int casas;
        bool considerada;
    };
    // The order here fixes each variable's index in every row's values; X and Y are loaded but not
    // considered.
    const Def defs[] = {{"NROOM", 3, 0, true},  {"DWELL", 6, 0, true}, {"NBATH", 3, 1, true}, {"PATIO", 6, 0, true},
                        {"FIREPL", 6, 0, true}, {"AC", 6, 0, true},    {"BMENT", 10, 0, true}, {"NSTOR", 3, 0, true},
                        {"GAR", 3, 0, true},    {"AGE", 3, 0, true},   {"CITCOU", 6, 0, true}, {"LOTSZ", 3, 2, true},
                        {"SQFT", 3, 2, true},   {"X", 9, 0, false},    {"Y", 9, 0, false},    {"PRICE", 3, 1, true}};
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    m->nomeModelo = "Baltimore 1978";
    for (const Def& d : defs) {
        Variavel v;
        v.nome = d.nome;
        v.tipo = d.tipo;
        v.casasDecimais = d.casas;
        v.decimaisProprios = true;
        v.habilitada = d.considerada;
        m->variaveis.push_back(v);
    }
    // back() is PRICE, the last entry of defs.
    m->variaveis.back().dependente = "S";
    std::ifstream csv(std::string(KV_TEST_DATA_DIR) + "/baltimore.csv");
    std::string linha;
    std::getline(csv, linha);
    std::vector<std::string> titulos;
    titulos = CamposCsv(linha);
    while (std::getline(csv, linha)) {
        // Blank lines, and lines holding only the "\r" of a CRLF ending, are skipped.
        if (linha.empty() || linha == "\r") continue;
        const auto c = CamposCsv(linha);
        // Values start at 0.0, so a variable whose name has no matching header title stays 0 in
        // every row.
        Dado d(static_cast<int>(std::size(defs)), 0.0);
        for (size_t i = 0; i < std::size(defs); ++i)
            for (size_t t = 0; t < titulos.size(); ++t)
                if (titulos[t] == defs[i].nome) d.valores[i] = NumeroCsv(c[t]);
        // The row's first field gives the number in its address.
        d.endereco = "Venda " + c[0];
        m->dados.push_back(d);
    }
    return m;
}
