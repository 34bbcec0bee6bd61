#pragma once
// Fixtures of the reports of a chosen equation: the sample model calculated in ln(PRICE)
// on nine variables, and the test's own correlations grid.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "model/Transformacoes.h"

inline const std::vector<std::string>& RegressoresBaltimore() {
    static const std::vector<std::string> v{"NROOM", "NBATH", "PATIO", "FIREPL", "AC", "GAR", "AGE", "LOTSZ", "SQFT"};
    return v;
}

// The equation with these codes (one per enabled variable) chosen and applied.
inline void EscolherEquacao(TModelo& m, const std::vector<int>& codigos) {
    TModuloCalculo motor(&m, false, false);
    auto r = std::make_unique<ResultadoEquacao>(static_cast<int>(codigos.size()));
    r->transformacoes = codigos;
    motor.RecalcularEquacao(r.get(), 0, false);
    r->numero = 1;
    m.equacoes.clear();
    m.equacoes.push_back(std::move(r));
    m.equacaoAtual = 1;
    m.calculado = true;
    m.AplicarResultadosEquacao();
}

// The sample model (16 variables, 211 rows): ln(PRICE) on the nine, the others disabled.
inline std::unique_ptr<TModelo> ExemploCalculado() {
    auto m = std::make_unique<TModelo>();
    EXPECT_TRUE(m->Abrir(KV_EXEMPLO));
    for (Variavel& v : m->variaveis) {
        bool usada = v.nome == "PRICE";
        for (const auto& n : RegressoresBaltimore()) usada = usada || v.nome == n;
        v.habilitada = usada;
    }
    EXPECT_EQ(m->variaveis.back().nome, "PRICE");
    EscolherEquacao(*m, {1, 1, 1, 1, 1, 1, 1, 1, 1, TransfLn});
    return m;
}

// The correlations grid computed here: Pearson below the diagonal, partial above, of the
// transformed variables over the considered rows, in whole percent (halves to even).
inline std::vector<std::vector<std::string>> GradeCorrelacoesTeste(TModelo* m) {
    const int n = m->NumVariaveisHabilitadas();
    std::vector<std::vector<double>> x(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        for (int d = 0; d < m->NumDados(); ++d)
            if (m->dados[static_cast<size_t>(d)].considerado) x[k].push_back(m->ValorTransformado(m->IndiceVariavel(k), d));
    std::vector<std::vector<double>> r(n, std::vector<double>(n));
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            double ma = 0, mb = 0;
            const size_t q = x[a].size();
            for (size_t i = 0; i < q; ++i) ma += x[a][i], mb += x[b][i];
            ma /= q, mb /= q;
            double sab = 0, saa = 0, sbb = 0;
            for (size_t i = 0; i < q; ++i) {
                sab += (x[a][i] - ma) * (x[b][i] - mb);
                saa += (x[a][i] - ma) * (x[a][i] - ma);
                sbb += (x[b][i] - mb) * (x[b][i] - mb);
            }
            r[a][b] = sab / std::sqrt(saa * sbb);
        }
    // Inverse of the correlation matrix (Gauss-Jordan) for the partial correlations.
    std::vector<std::vector<double>> p = r, inv(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) inv[i][i] = 1;
    for (int c = 0; c < n; ++c) {
        const double piv = p[c][c];
        for (int j = 0; j < n; ++j) p[c][j] /= piv, inv[c][j] /= piv;
        for (int i = 0; i < n; ++i)
            if (i != c) {
                const double f = p[i][c];
                for (int j = 0; j < n; ++j) p[i][j] -= f * p[c][j], inv[i][j] -= f * inv[c][j];
            }
    }
    auto texto = [](double v) { return std::to_string(static_cast<int>(std::nearbyint(v * 100))); };
    std::vector<std::vector<std::string>> g(n + 1, std::vector<std::string>(n + 2));
    for (int k = 0; k < n; ++k) {
        const std::string nome = m->variaveis[static_cast<size_t>(m->IndiceVariavel(k))].nome;
        g[0][k + 2] = nome;
        g[k + 1][0] = nome;
        g[k + 1][1] = m->TextoTermo(m->IndiceVariavel(k));
        for (int c = 0; c < n; ++c)
            if (c < k) g[k + 1][c + 2] = texto(r[k][c]);
            else if (c > k) g[k + 1][c + 2] = texto(-inv[k][c] / std::sqrt(inv[k][k] * inv[c][c]));
    }
    return g;
}
