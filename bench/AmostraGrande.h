#pragma once
// A large calculated model for the benchmarks of the windows and reports: the baltimore
// sales resampled to the number of rows asked, with a little noise on the continuous
// variables, every independent variable in x and ln(PRICE), each variable's projection value
// its mean.
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "model/Transformacoes.h"
#include "ColunasBaltimore.h"

namespace amostra_grande {

// The model fitted with every enabled variable in `transformacao` and ln of the dependent
// (the last), as its first and current equation.
inline void AjustarEquacaoAtual(TModelo& m, int transformacao) {
    TModuloCalculo motor(&m, false, false);
    const auto n = static_cast<size_t>(m.NumVariaveisHabilitadas());
    auto e = std::make_unique<ResultadoEquacao>(static_cast<int>(n));
    e->transformacoes.assign(n, transformacao);
    e->transformacoes.back() = TransfLn;
    motor.RecalcularEquacao(e.get(), 0, false);
    e->numero = 1;
    m.equacoes.push_back(std::move(e));
    m.equacaoAtual = 1;
    m.calculado = true;
    m.AplicarResultadosEquacao();
}

// The correlations window's grid as the reports' benchmarks give it: fixed texts, so that
// the window is not part of what they time.
inline std::vector<std::vector<std::string>> GradeFixa(TModelo* m) {
    const int n = m->NumVariaveisHabilitadas();
    return std::vector<std::vector<std::string>>(static_cast<size_t>(n + 1),
                                                 std::vector<std::string>(static_cast<size_t>(n + 2), "12"));
}

inline const std::vector<std::string> Independentes{"NROOM", "DWELL", "NBATH", "PATIO", "FIREPL", "AC",   "BMENT", "NSTOR",
                                             "GAR",   "AGE",   "CITCOU", "LOTSZ", "SQFT",  "X",  "Y"};
inline const std::vector<std::string> ComRuido{"AGE", "LOTSZ", "SQFT", "X", "Y", "PRICE"};

inline std::unique_ptr<TModelo> ModeloGrande(int linhas) {
    auto colunas = colunas_baltimore::Ler(KV_BALTIMORE_CSV);
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    std::vector<std::string> nomes = Independentes;
    nomes.push_back("PRICE");
    for (const auto& nome : nomes) {
        Variavel v;
        v.nome = nome;
        m->variaveis.push_back(v);
    }
    m->variaveis.back().dependente = "S";
    const size_t n = colunas["PRICE"].size();
    std::mt19937 gerador(17);
    std::uniform_int_distribution<size_t> sorteio(0, n - 1);
    std::normal_distribution<double> ruido(0.0, 0.01);
    for (int r = 0; r < linhas; ++r) {
        const size_t origem = sorteio(gerador);
        Dado d;
        for (const auto& nome : nomes) {
            double x = colunas[nome][origem];
            if (std::find(ComRuido.begin(), ComRuido.end(), nome) != ComRuido.end()) x *= 1.0 + ruido(gerador);
            if (nome == "PRICE" || nome == "LOTSZ" || nome == "SQFT") x = std::max(x, 0.5);
            d.valores.push_back(x);
        }
        m->dados.push_back(d);
    }
    AjustarEquacaoAtual(*m, TransfX);
    for (Variavel& v : m->variaveis) v.valorProjetar = v.media;
    m->modoProjecao = true;
    return m;
}

}  // namespace amostra_grande
