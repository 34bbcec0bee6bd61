#pragma once
// The Lucas County house sales of tests/dados as a model, for the windows and reports at real
// magnitudes beside the Baltimore sample: prices to 875 000, lot sizes of thousands of square
// feet and 0/1 year dummies, whose charts move from 0–1 to hundreds of thousands. The 400
// rows of lucas-house-400.csv, or the whole lucas-house.csv (25 357 rows) where scale matters.
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ApoioEquacao.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "model/Transformacoes.h"
#include "NumeroCsv.h"

namespace lucas {

// A 0/1 dummy first, so that a chart opens on 0–1; price is the dependent.
inline const std::vector<std::string>& Independentes() {
    static const std::vector<std::string> v{"s1994", "lotsize", "TLA", "age", "s1995", "s1996", "s1997", "s1998"};
    return v;
}

inline std::string Arquivo(bool inteiro) {
    return std::string(KV_TEST_FIXTURES_DIR) + (inteiro ? "/lucas-house.csv" : "/lucas-house-400.csv");
}

// The named columns in order and price last (the dependent), every row considered and
// addressed "Venda N"; the year dummies of the "Dicotômica Isolada" kind, the rest
// "Quantitativa".
inline std::unique_ptr<TModelo> Modelo(const std::vector<std::string>& independentes = Independentes(),
                                       bool inteiro = false) {
    std::ifstream csv(Arquivo(inteiro));
    if (!csv) throw std::runtime_error("no fixture " + Arquivo(inteiro));
    std::string linha;
    std::getline(csv, linha);
    const std::vector<std::string> titulos = CamposCsv(linha);
    std::vector<std::string> nomes = independentes;
    nomes.push_back("price");
    std::vector<size_t> colunas;
    for (const std::string& n : nomes) {
        size_t t = 0;
        while (t < titulos.size() && titulos[t] != n) ++t;
        if (t == titulos.size()) throw std::runtime_error("no column " + n);
        colunas.push_back(t);
    }
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    m->nomeModelo = "Lucas County 1993-1998";
    for (const std::string& n : nomes) {
        Variavel v;
        v.nome = n;
        v.tipo = n.rfind("s19", 0) == 0 ? 6 : 3;
        v.casasDecimais = n.rfind("s19", 0) == 0 ? 0 : 2;
        v.decimaisProprios = true;
        v.transformacao = TransfX;
        v.dependente = n == "price" ? "S" : "N";
        m->variaveis.push_back(v);
    }
    int numero = 0;
    while (std::getline(csv, linha)) {
        if (linha.empty() || linha == "\r") continue;
        const auto c = CamposCsv(linha);
        Dado d(static_cast<int>(nomes.size()), 0.0);
        for (size_t i = 0; i < nomes.size(); ++i) d.valores[i] = NumeroCsv(c.at(colunas[i]));
        d.endereco = "Venda " + std::to_string(++numero);
        m->dados.push_back(d);
    }
    return m;
}

// Fits the model with the transformations and exponents its variables carry; that equation
// becomes the only one and the current one, the model's formatters the current ones.
inline void Calcular(TModelo& m) {
    std::vector<int> codigos;
    std::vector<double> parametros;
    for (const Variavel& v : m.variaveis) {
        codigos.push_back(v.transformacao);
        parametros.push_back(v.parametro);
    }
    apoio::DefinirEquacao(m, codigos, parametros);
    DefinirFormatadoresAtuais(&m.formatadores);
}

// ln(price) on every other variable as it is, calculated.
inline std::unique_ptr<TModelo> Calculado(const std::vector<std::string>& independentes = Independentes(),
                                          bool inteiro = false) {
    auto m = Modelo(independentes, inteiro);
    m->variaveis.back().transformacao = TransfLn;
    Calcular(*m);
    return m;
}

}  // namespace lucas
