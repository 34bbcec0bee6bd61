#pragma once
// The data report: the model's sample as tables, the shown variables cut into groups of
// at most six (fewer where their columns would not fit the page), one titles table and one
// data table per group, each column as wide as its widest text.
#include <string>
#include <vector>

#include "reports/engine/ConfiguracaoRelatorio.h"
#include "reports/engine/RelatorioRtf.h"
#include "reports/engine/TabelaRtf.h"

class TModelo;

class KVRelatorioDados : public KVRelatorioRtf {
public:
    KVRelatorioDados();

    const std::string& Nome() const override { return nome; }

    // Fills the five tags for the model: the title and the switches come from the
    // settings, the header picture is the ready picture group ("" for none). Every text of
    // the model is escaped.
    void Preencher(const TModelo* modelo, const ConfiguracaoRelatorio& configuracao,
                   const std::string& imagemCabecalhoRtf);

    const std::vector<KVTabelaRtf>& TabelasTitulosGeradas() const { return tabelasTitulos; }

private:
    struct GrupoColunas;
    // Model indices of the shown variables and rows.
    static std::vector<int> VariaveisMostradas(const TModelo* modelo, bool todas);
    static std::vector<int> DadosMostrados(const TModelo* modelo, bool todos);
    void TabelasTitulos(const TModelo* modelo, const std::vector<int>& variaveis, const std::vector<GrupoColunas>& colunas);
    // `valores` holds each shown variable's texts, row by row; each is released once written.
    void TabelasDados(const TModelo* modelo, const ConfiguracaoRelatorio& configuracao, const std::vector<int>& dados,
                      const std::vector<GrupoColunas>& colunas, std::vector<std::vector<std::string>>& valores);
    void DefinirNomeRelatorio(const std::string& texto) { valores["rd_nome_relatorio"] = texto; }
    void DefinirImagemCabecalho(const std::string& texto) { valores["rd_imagem_cabecalho"] = texto; }

    std::string nome = "Dados";
    std::vector<KVTabelaRtf> tabelasTitulos;
    std::vector<int> alturasTitulos;  // of each group's title row, in twips
};
