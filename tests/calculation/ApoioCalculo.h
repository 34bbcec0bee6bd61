#pragma once
// Models of the calculation tests: the sample model the program ships (the Baltimore
// sales) and small models built from columns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Modelo.h"

// The shipped sample: 16 variables (X and Y not considered), PRICE last; 211 rows.
inline std::unique_ptr<TModelo> ModeloExemplo(bool comTreinamento = false) {
    auto m = comTreinamento ? std::make_unique<TModelo>() : std::make_unique<TModelo>(TModelo::SemTreinamento{});
    EXPECT_TRUE(m->Carregar(KV_EXEMPLO));
    return m;
}

// One variable per column (the last one the dependent), every row considered.
inline std::unique_ptr<TModelo> ModeloColunas(const std::vector<std::vector<double>>& colunas,
                                              const std::vector<std::string>& nomes) {
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    for (size_t j = 0; j < colunas.size(); ++j) {
        Variavel v;
        v.nome = nomes[j];
        v.tipo = 3;
        v.dependente = j + 1 == colunas.size() ? "S" : "N";
        m->variaveis.push_back(v);
    }
    for (size_t r = 0; r < colunas[0].size(); ++r) {
        Dado d;
        for (const auto& c : colunas) d.valores.push_back(c[r]);
        m->dados.push_back(d);
    }
    return m;
}

inline int Indice(const TModelo& m, const std::string& nome) { return m.IndiceVariavelPorNome(nome); }

// Leaves only the named variables (and the dependent) considered.
inline void Considerar(TModelo& m, const std::vector<std::string>& nomes) {
    for (Variavel& v : m.variaveis) {
        v.habilitada = v.dependente == "S";
        for (const auto& n : nomes) v.habilitada = v.habilitada || v.nome == n;
    }
}
