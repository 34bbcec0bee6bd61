#pragma once
// One table of a report, written as a run of RTF table rows. Cell texts are RTF fragments
// written as they are; colour numbers are indices into the document's colour table.
#include <string>
#include <vector>

class KVTabelaRtf {
public:
    enum alinhamentoCelula { alEsquerda = 1, alDireita = 2, alCentro = 3, alJustificado = 4 };
    enum alinhamentoVerticalCelula { alvTopo = 1, alvBase = 2, alvCentro = 3 };

    KVTabelaRtf() = default;

    // Sets the size and resets every cell and column edge. Negative counts, or counts
    // whose cells do not fit an int, are refused: the table is left as it was and false
    // is returned.
    bool Redimensionar(int colunas, int linhas);
    void ColunasIguais();
    // The smaller of posicao and the width becomes the column's right edge; a column
    // outside the grid is ignored.
    void DefinirPosicaoColuna(int coluna, int posicao);
    int Largura() const { return largura; }
    int Colunas() const { return colunas; }
    int Linhas() const { return linhas; }

    // Cell setters; a cell outside the grid is left alone.
    void DefinirTexto(int coluna, int linha, const std::string& texto);
    void DefinirNegrito(int coluna, int linha);
    void DefinirAlinhamento(int coluna, int linha, alinhamentoCelula alinhamento);
    void DefinirAlinhamentoVertical(int coluna, int linha, alinhamentoVerticalCelula alinhamento);
    void DefinirCorBorda(int coluna, int linha, int indice);
    void DefinirCorFundo(int coluna, int linha, int indice);

    // Table-wide: each sets the border style (the flag clear brings back all four borders).
    void SemBordas(bool sim) { estiloBordas = sim ? 2 : 1; }
    void BordasHorizontais(bool sim) { estiloBordas = sim ? 3 : 1; }
    void BordaInferior(bool sim) { estiloBordas = sim ? 4 : 1; }
    void Centralizar(bool sim) { alinhamentoTabela = sim ? 2 : 1; }
    // Table-wide: no row breaks across a page end (a row that does not fit starts the next page).
    void LinhasInteiras(bool sim) { linhasInteiras = sim; }
    // Table-wide: every row stays on the page of what follows it (a title row over the table
    // that follows).
    void PresaASeguinte(bool sim) { presaASeguinte = sim; }

    // The rows, from the first "\trowd" to the closing "\pard"; no line break, no braces.
    std::string GerarRtf() const;
    // One row, from its "\trowd" to its "\row", appended to `saida`.
    void GerarLinhaRtf(int linha, std::string& saida) const;

private:
    bool Dentro(int coluna, int linha) const {
        return coluna >= 0 && coluna < colunas && linha >= 0 && linha < linhas;
    }
    size_t Celula(int coluna, int linha) const {
        return static_cast<size_t>(coluna) + static_cast<size_t>(linha) * static_cast<size_t>(colunas);
    }

    int colunas = 0;
    int linhas = 0;
    int estiloBordas = 1;
    int alinhamentoTabela = 1;
    bool linhasInteiras = false;
    bool presaASeguinte = false;
    std::vector<int> posicoesColunas;
    std::vector<bool> negrito;
    std::vector<int> alinhamentos;
    std::vector<int> alinhamentosVerticais;
    std::vector<int> coresBorda;
    std::vector<int> coresFundo;
    std::vector<std::string> textos;
    int largura = 9600;
};
