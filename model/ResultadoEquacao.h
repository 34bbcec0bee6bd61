#pragma once
#include <string>
#include <vector>

// One fitted equation: a combination of transformations with the statistics of its fit.
// The per-variable arrays have one entry per position (the place of a variable among the
// enabled variables); the last position is the dependent's, and its coefficient is the
// intercept.
struct ResultadoEquacao {
    ResultadoEquacao() = default;
    // Arrays of k positions, zero-filled, with k empty verdicts.
    explicit ResultadoEquacao(int k) { Redimensionar(k); }

    void Redimensionar(int k) {
        const size_t n = k > 0 ? static_cast<size_t>(k) : 0u;
        durbinWatson.assign(n, 0.0);
        transformacoes.assign(n, 0);
        ajusteFino.assign(n, 0);
        parametros.assign(n, 0.0);
        valoresT.assign(n, 0.0);
        coeficientes.assign(n, 0.0);
        r2AjustadoSem.assign(n, 0.0);
        veredictosDurbinWatson.assign(n, std::string());
    }
    int NumPosicoes() const { return static_cast<int>(coeficientes.size()); }

    double valorCriterio = 0.0;  // the sort key of equation lists
    double r = 0.0;
    double rOriginal = 0.0;  // −√(−R² original) when R² original < 0
    double r2 = 0.0;
    double r2Ajustado = 0.0;
    double r2Original = 0.0;
    double f = 0.0;
    double s = 0.0;
    double sOriginal = 0.0;
    std::vector<double> durbinWatson;
    int faixasResiduos[3] = {0, 0, 0};  // % of residuals within 1, 1.64 and 1.96 s
    int numAcima2S = 0;
    int numAcima2SOriginal = 0;
    std::vector<int> transformacoes;         // CodigoTransformacao per position
    std::vector<unsigned char> ajusteFino;   // exponent chosen by the fine adjustment
    std::vector<double> parametros;          // exponent of the power code
    std::vector<double> valoresT;            // coefficient / standard error
    std::vector<double> coeficientes;        // last position: intercept
    std::vector<double> r2AjustadoSem;       // adjusted R² without each variable
    std::vector<std::string> veredictosDurbinWatson;
    int numero = 0;  // the equation's number, from 1
    double logVerossimilhanca = 0.0;
    double aic = 0.0;
    double bic = 0.0;
    double nivelConfiancaF = 0.0;
};

// A spatial model block: lag (kind 0, "Defasagem") or error (kind 1, "Erro").
struct TModeloEspacial {
    bool calculado = false;
    int tipo = 0;
    std::vector<double> coeficientes;
    double rho = 0.0;  // rho (lag) or lambda (error)
    double intercepto = 0.0;
    std::vector<double> valoresAjustados;  // per considered row, transformed scale
    double s = 0.0;
    double sOriginal = 0.0;
};
