#pragma once
// Rows of the Lucas County house sales (tests/dados/lucas-house-400.csv) as a model, for the
// editor at real magnitudes: prices to 875 000, lot sizes in the tens of thousands, 0/1
// year dummies. Every variable is shown with two decimals, price last; each row's address
// is longer than its column.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ModeloBaltimore.h"
#include "model/Modelo.h"

inline std::unique_ptr<TModelo> ModeloLucas() {
    std::ifstream csv(std::string(KV_TEST_FIXTURES_DIR) + "/lucas-house-400.csv");
    std::string linha;
    std::getline(csv, linha);
    std::vector<std::string> titulos = CamposCsv(linha);
    // The price goes last, as the dependent.
    std::vector<size_t> ordem;
    for (size_t t = 1; t < titulos.size(); ++t) ordem.push_back(t);
    ordem.push_back(0);
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    m->nomeModelo = "Lucas County";
    for (const size_t t : ordem) {
        Variavel v;
        v.nome = titulos[t];
        v.tipo = 3;
        v.casasDecimais = 2;
        v.decimaisProprios = true;
        m->variaveis.push_back(v);
    }
    m->variaveis.back().dependente = "S";
    int numero = 0;
    while (std::getline(csv, linha)) {
        if (linha.empty() || linha == "\r") continue;
        const auto c = CamposCsv(linha);
        Dado d(static_cast<int>(ordem.size()), 0.0);
        for (size_t i = 0; i < ordem.size(); ++i) d.valores[i] = NumeroCsv(c[ordem[i]]);
        d.endereco = "Venda " + std::to_string(++numero) + ", casa térrea em lote de esquina, área de recreação";
        m->dados.push_back(d);
    }
    return m;
}
