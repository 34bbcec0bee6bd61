#pragma once
// The appraisal report (laudo): the property's data, the estimate with its intervals, the
// arbitrage field and the interval valuation per unit and in total, the precision grade,
// the property's scales, the charts, and the appraisal value in figures and in words.
#include <string>

#include "reports/appraisal/DadosRelatorioAvaliacao.h"
#include "reports/engine/ConfiguracaoRelatorio.h"
#include "reports/engine/RelatorioRtf.h"
#include "reports/engine/TabelaRtf.h"

class TModelo;

class KVRelatorioAvaliacao : public KVRelatorioRtf {
public:
    KVRelatorioAvaliacao();
    const std::string& Nome() const override { return nome; }

    // Fills every tag for the model, from the projection's results, the dialog's choices
    // and the report settings; imagemCabecalho is the ready header picture group. Texts of
    // the user and of the model are escaped. Throws ErroRelatorio, filling nothing more,
    // when a value to print is not a finite number.
    void Preencher(const TModelo& modelo, const ValoresProjecao& projecao, const EscolhasAvaliacao& escolhas,
                   const ConfiguracaoRelatorio& configuracao, const std::string& imagemCabecalho,
                   const FonteGraficos& graficos);

    // --- the steps, each storing its tags ----------------------------------------------
    void DataReferencia(const std::string& data, bool colocarData);
    void ValorDeAvaliacao(double valor);
    void TabelaEscalasImovel(const TModelo& modelo, const ValoresProjecao& projecao,
                             const std::vector<std::string>& justificativas);
    // The limits in both forms, per unit of area and for the whole property, the form the
    // dependent is not in derived through the area; without a positive area the totals of a
    // unit value read "-", and the blocks per unit of area of a total value are left out.
    // The deviations need no area; without a positive estimate they and the widths read "-".
    void PreencherIntervalos(const ValoresProjecao& projecao, int dependente, double area);
    void TipoIntervalo(const ValoresProjecao& projecao);
    void MediaOuOcorrencias(const ValoresProjecao& projecao);
    void ClassificarPrecisao(const ValoresProjecao& projecao);
    void GraficosProjecao(const FonteGraficos& graficos, int numVariaveis);
    void GraficoEstimativaLinear(const ValoresProjecao& projecao, const FonteGraficos& graficos);
    void AdicionarGraficoProjecao(const std::string& figura) { grupos["ra_grafico_projecao"].push_back(figura); }

    // Plain texts, escaped as they are stored.
    void NomeEstatistica(const std::string& texto);
    void Estimativas(const std::string& texto);
    void Texto(const std::string& tag, const std::string& texto);

    // What the last filling stored (for the tests and the benchmark).
    const std::map<std::string, std::string>& Valores() const { return valores; }
    const std::map<std::string, std::vector<std::string>>& Grupos() const { return grupos; }
    const KVTabelaRtf& TabelaEscalas() const { return tabelaEscalas; }

private:
    std::string nome = "Avaliação";
    KVTabelaRtf tabelaEscalas;
};

// The number printed with the current general decimals; throws ErroRelatorio when it is
// not finite, so that no report prints "NaN".
std::string NumeroRelatorio(double valor);
// "R$ " + the amount rounded to cents with two decimals + " " + the words in parentheses.
std::string TextoValorDeAvaliacao(double valor);
