#pragma once
// Fixtures of the diagnostics tests: the baltimore sample fitted through the engine with
// fixed transformations, and an independent least-squares fit (Householder QR) to check
// the windows' figures against.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Apoio.h"
#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "model/Transformacoes.h"

namespace diag {

inline const std::vector<std::string>& Regressores() {
    static const std::vector<std::string> r{"NROOM", "NBATH", "PATIO", "FIREPL", "AC", "GAR", "AGE", "LOTSZ", "SQFT"};
    return r;
}

// Fits the model with the transformations its variables carry (every one fixed) and makes
// that equation the current one; the model's formatters become the current ones.
inline void Calcular(TModelo& m) {
    TModuloCalculo motor(&m, false, false);
    motor.RecalcularMelhorEquacao();
    m.AplicarResultadosEquacao();
    DefinirFormatadoresAtuais(&m.formatadores);
}

// ln(PRICE) (or PRICE) on the nine regressors of the reference figures, calculated.
inline std::unique_ptr<TModelo> BaltimoreCalculado(bool lnPreco = true) {
    auto m = apoio::ModeloBaltimore(Regressores());
    for (Variavel& v : m->variaveis) {
        v.transformacao = TransfX;
        v.tipo = 3;
    }
    m->variaveis.back().transformacao = lnPreco ? TransfLn : TransfX;
    m->variaveis[6].crescimento = "Negativo";  // AGE
    m->variaveis[0].crescimento = "Positivo";  // NROOM
    Calcular(*m);
    return m;
}

// Ordinary least squares by Householder QR of [X | 1]: coefficients (intercept last),
// fitted values and leverages.
struct Ajuste {
    std::vector<double> b, ajustados, alavancas;
    double s2 = 0.0;
};

inline Ajuste MinimosQuadrados(const std::vector<std::vector<double>>& x, const std::vector<double>& y) {
    const size_t n = y.size(), p = x.size() + 1;
    std::vector<std::vector<double>> a(p, std::vector<double>(n, 1.0));  // columns
    for (size_t c = 0; c + 1 < p; ++c) a[c] = x[c];
    std::vector<double> qy = y;
    std::vector<std::vector<double>> reflexoes;
    for (size_t c = 0; c < p; ++c) {
        double norma = 0;
        for (size_t r = c; r < n; ++r) norma += a[c][r] * a[c][r];
        norma = std::sqrt(norma);
        std::vector<double> v(n, 0.0);
        const double alfa = a[c][c] > 0 ? -norma : norma;
        for (size_t r = c; r < n; ++r) v[r] = a[c][r];
        v[c] -= alfa;
        double vv = 0;
        for (size_t r = c; r < n; ++r) vv += v[r] * v[r];
        auto refletir = [&](std::vector<double>& w) {
            double d = 0;
            for (size_t r = c; r < n; ++r) d += v[r] * w[r];
            for (size_t r = c; r < n; ++r) w[r] -= 2 * d / vv * v[r];
        };
        for (size_t k = c; k < p; ++k) refletir(a[k]);
        refletir(qy);
        reflexoes.push_back(v);
    }
    Ajuste aj;
    aj.b.assign(p, 0.0);
    for (size_t c = p; c-- > 0;) {
        double s = qy[c];
        for (size_t k = c + 1; k < p; ++k) s -= a[k][c] * aj.b[k];
        aj.b[c] = s / a[c][c];
    }
    aj.ajustados.assign(n, 0.0);
    double sse = 0;
    for (size_t r = 0; r < n; ++r) {
        for (size_t c = 0; c + 1 < p; ++c) aj.ajustados[r] += aj.b[c] * x[c][r];
        aj.ajustados[r] += aj.b[p - 1];
        sse += (y[r] - aj.ajustados[r]) * (y[r] - aj.ajustados[r]);
    }
    aj.s2 = sse / static_cast<double>(n - p);
    // h_i = ‖row i of Q‖²: Q's columns are the reflections applied to the unit vectors.
    aj.alavancas.assign(n, 0.0);
    for (size_t c = 0; c < p; ++c) {
        std::vector<double> e(n, 0.0);
        e[c] = 1.0;
        for (size_t k = reflexoes.size(); k-- > 0;) {
            const auto& v = reflexoes[k];
            double d = 0, vv = 0;
            for (size_t r = k; r < n; ++r) {
                d += v[r] * e[r];
                vv += v[r] * v[r];
            }
            for (size_t r = k; r < n; ++r) e[r] -= 2 * d / vv * v[r];
        }
        for (size_t r = 0; r < n; ++r) aj.alavancas[r] += e[r] * e[r];
    }
    return aj;
}

// The model's considered rows as regressor columns and the (transformed) dependent.
inline Ajuste AjusteDoModelo(const TModelo& m, bool lnPreco, int semLinha = -1) {
    const int k = m.NumVariaveis();
    std::vector<std::vector<double>> x(static_cast<size_t>(k - 1));
    std::vector<double> y;
    for (int i = 0; i < m.NumDados(); ++i) {
        if (!m.dados[i].considerado || i == semLinha) continue;
        for (int c = 0; c + 1 < k; ++c) x[c].push_back(m.dados[i].valores[c]);
        const double preco = m.dados[i].valores[k - 1];
        y.push_back(lnPreco ? std::log(preco) : preco);
    }
    return MinimosQuadrados(x, y);
}

}  // namespace diag
