#pragma once
// The complete report: counts, the fit in both scales, the equation, three charts, one
// block per variable, one per regressor and the correlation table of the chosen equation.
// Everything the analysis windows show is handed in already read from them
// (FontesRelatorioCompleto); the report only formats and escapes.
#include <functional>
#include <string>
#include <vector>

#include "reports/engine/ConfiguracaoRelatorio.h"
#include "reports/engine/RelatorioRtf.h"
#include "reports/engine/TabelaRtf.h"

class TModelo;


// What the windows hold for the model after their hidden refresh.
struct FontesRelatorioCompleto {
    // Hypothesis tests, per position of an independent variable: the growth text as the
    // window writes it, and whether the growth ran between the extremes (every considered
    // value at the minimum or the maximum).
    std::vector<std::string> crescimentos;
    std::vector<bool> extremos;
    // The chart of the independent variable at a position as a picture group ("" when it
    // could not be drawn).
    std::function<std::string(int posicao)> graficoVariavel;
    // Consistency analysis: a finding of the variable's own (model index), and the whole
    // sample's shortfall.
    std::function<bool(int indice)> temMicronumerosidade;
    bool faltamDados = false;
    // Correlations grid: texto[r][c] is the cell of variable r's row and variable c's column
    // (enabled variables, the dependent last).
    std::vector<std::vector<std::string>> correlacoes;
    // Residuals window.
    double somaResiduosLinear = 0.0;
    double somaResiduosNaoLinear = 0.0;
    // Projection window: the chosen statistic's note and the equation for reports (one
    // term a line, each line end followed by a tab, subscripts as RTF).
    std::string textoResultado;
    std::string nomeResultado;
    std::string equacaoRelatorio;
    // Charts as picture groups ("" when one could not be drawn).
    std::string imagemAderencia;
    std::string imagemHistograma;
    std::string imagemDistribuicao;
};

class KVRelatorioSintetico : public KVRelatorioRtf {
public:
    KVRelatorioSintetico();

    const std::string& Nome() const override { return nome; }

    // Fills every tag for the model (which must be calculated). `dataHoje` is the date
    // line's text ("Data: 07/03/2025"); it is used only when the settings ask for it.
    void Preencher(const TModelo* modelo, const FontesRelatorioCompleto& fontes, const ConfiguracaoRelatorio& configuracao,
                   const std::string& imagemCabecalhoRtf, const std::string& dataHoje);

    const KVTabelaRtf& TabelaCorrelacoes() const { return tabela; }

protected:
    void PreencherGrupoVariaveis(const TModelo* modelo, const FontesRelatorioCompleto& fontes, bool todas);
    void PreencherGrupoVarInd(const TModelo* modelo);
    void CoeficientesCorrelacoes(const TModelo* modelo, const FontesRelatorioCompleto& fontes);

    void Definir(const char* tag, const std::string& texto) { valores[tag] = texto; }
    void Adicionar(const char* tag, const std::string& texto) { grupos[tag].push_back(texto); }

private:
    std::string MicronumerosidadeVar(const TModelo* modelo, int indice, const FontesRelatorioCompleto& fontes) const;
    std::string RotuloVar(const TModelo* modelo, int indice) const;
    std::string PorcentoVar(const TModelo* modelo, int indice, const FontesRelatorioCompleto& fontes) const;
    std::string TipoVar(const TModelo* modelo, int indice) const;
    std::string AmplitudeVar(const TModelo* modelo, int indice) const;
    std::string ImpactoVar(const TModelo* modelo, int indice) const;
    void TabelaCorrelacoesRtf(const TModelo* modelo, const FontesRelatorioCompleto& fontes);

    KVTabelaRtf tabela;
    std::string nome = "Completo";
};

// The equation as the report prints it: one line, exponents raised, the base of the
// natural logarithm written as 2,718 with the system's decimal separator.
std::string EquacaoRelatorioCompleto(const std::string& equacaoRelatorio);

// Right edge of each column of a correlation table of n variables (n + 2 columns): the
// label's, the form's (wide enough for "ln(x)" on one line), then 450 twips a variable, or
// less where n of them would not fit the width.
std::vector<int> ColunasCorrelacoes(int n, int largura);
