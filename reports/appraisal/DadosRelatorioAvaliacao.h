#pragma once
// What the appraisal report reads of the projection window and of the appraisal-data
// dialog, taken as plain values at the moment the report is filled, and the small
// computations behind its tags.
#include <functional>
#include <string>
#include <vector>

#include "reports/engine/GrauPrecisao.h"

// Rounded to cents, halves up: floor(x × 100 + 0.5) × 0.01.
double ArredondarCentavos(double valor);

// The projection window's results: values in the dependent variable's unit, unrounded.
struct ValoresProjecao {
    double yMinPredicao = 0, yMaxPredicao = 0, yMinConfianca = 0, yMaxConfianca = 0;
    double minimoArbitrado = 0, maximoArbitrado = 0, valorArbitrado = 0, valorEstimado = 0;
    double yMaxIntervalarConfianca = 0, yMinIntervalarConfianca = 0;
    double yMaxIntervalarPredicao = 0, yMinIntervalarPredicao = 0;
    std::string nomeEstatistica;       // "Moda", "Mediana" or "Média"
    int escolhaIntervalar = 0;         // 0 confidence interval, otherwise prediction
    std::string textoYminIntervalar;   // the interval valuation as the window shows it
    std::string textoYmaxIntervalar;
    // One per enabled variable in model order, the dependent last: the grid's texts.
    struct Linha {
        std::string nome, valor, minimo, maximo;
    };
    std::vector<Linha> variaveis;
    // One per enabled independent variable, from the window's extrapolation check.
    std::vector<double> percentuaisExtrapolacao;
    std::vector<bool> abaixoDoMinimo;

    double GetValorEstimado() const { return ArredondarCentavos(valorEstimado); }
    double GetYMinConfianca() const { return ArredondarCentavos(yMinConfianca); }
    double GetYMaxConfianca() const { return ArredondarCentavos(yMaxConfianca); }
    double GetYMinPredicao() const { return ArredondarCentavos(yMinPredicao); }
    double GetYMaxPredicao() const { return ArredondarCentavos(yMaxPredicao); }
    double GetMinimoArbitrado() const { return ArredondarCentavos(minimoArbitrado); }
    double GetMaximoArbitrado() const { return ArredondarCentavos(maximoArbitrado); }
    double GetValorArbitrado() const { return ArredondarCentavos(valorArbitrado); }
    double GetYMinIntervalarConfianca() const { return ArredondarCentavos(yMinIntervalarConfianca); }
    double GetYMaxIntervalarConfianca() const { return ArredondarCentavos(yMaxIntervalarConfianca); }
    double GetYMinIntervalarPredicao() const { return ArredondarCentavos(yMinIntervalarPredicao); }
    double GetYMaxIntervalarPredicao() const { return ArredondarCentavos(yMaxIntervalarPredicao); }
};

// What the appraiser chose in the appraisal-data dialog for this report.
struct EscolhasAvaliacao {
    std::string endereco;
    std::string municipio;
    std::string justificativaValorArbitrado;
    std::vector<std::string> justificativas;  // one per enabled variable (and one spare)
    double valorAvaliacao = 0;                // the typed value, or the computed one
    int dependente = 0;                       // 0 "Valor Unitário", 1 "Valor Total"
    double area = 0;
    std::string dataReferencia;               // dd/mm/yyyy
    bool avaliacaoIntervalar = false;
    bool graficos = false;
};

// The pictures of the charts, drawn by the windows that own them.
struct FonteGraficos {
    // The projection chart of the i-th enabled independent variable as a picture group.
    std::function<std::string(int indice)> projecao;
    // Called once after the last projection picture (the window goes back to its first
    // variable).
    std::function<void()> aoTerminarProjecoes;
    // The residual chart with the estimate's confidence interval as a picture group.
    std::function<std::string(double minimo, double maximo, double estimado)> estimativaLinear;
};

// The width of the confidence interval in percent of its estimate, (U − L) / E × 100 from
// the unrounded values, and its precision grade. With no positive finite estimate (or no
// finite width) there is no grade and the precision reads "-".
struct PrecisaoIntervalo {
    bool valida = false;
    double amplitude = 0;  // unrounded
    int grau = 0;          // 3, 2, 1, or 0 for none
};
PrecisaoIntervalo CalcularPrecisao(double estimado, double inferior, double superior);
