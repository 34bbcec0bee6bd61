#pragma once
// Building a new model from ranges marked on a worksheet: the names of the variables, the
// block of values and, optionally, the addresses and remarks of the rows. No windows here:
// the import dialog hands the marked ranges in and shows what comes back.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class LeitorPlanilha;
class TModelo;
struct CelulaPlanilha;

// A marked range; positions count from 1 inside the worksheet's used range.
struct FaixaImportacao {
    int primeira = 0;
    int ultima = 0;
    int complemento = 0;   // the row (or column) of names, addresses, remarks; the first of the block's
    bool colunas = true;   // "Colunas": names along a row, one sample row per worksheet column
};

// A grid selection, positions from 1.
struct SelecaoGrade {
    int esquerda = 0, topo = 0, direita = 0, base = 0;
};

enum class ResultadoMarcacao { Ok, ApenasLinhaOuColuna, NumeroVariaveis, NumeroCelulas };

// The message of a refused marking ("" for Ok).
std::string MensagemMarcacao(ResultadoMarcacao r);

// The selection as the names: one row ("Colunas") or one column ("Linhas").
ResultadoMarcacao MarcarVariaveis(const SelecaoGrade& s, FaixaImportacao& faixa, int& numVariaveis);
// The selection as the block of values; one of its sides must be the number of variables
// (a square block lies across the names).
ResultadoMarcacao MarcarDados(const SelecaoGrade& s, int numVariaveis, const FaixaImportacao& variaveis,
                              FaixaImportacao& faixa, int& numDados);
// The selection as addresses or remarks: one text per row of data.
ResultadoMarcacao MarcarTextos(const SelecaoGrade& s, int numDados, FaixaImportacao& faixa);
// The grid selection that shows a range (the data block spans numVariaveis across).
SelecaoGrade SelecaoDaFaixa(const FaixaImportacao& faixa, bool dados, int numVariaveis);

struct PedidoImportacao {
    int planilha = 0;
    FaixaImportacao variaveis, dados, enderecos, observacoes;
    bool comEnderecos = false, comObservacoes = false;
    int numVariaveis = 0, numDados = 0;   // the counts the markings wrote
    std::string separadorDecimal = ",", separadorMilhar = ".";
    std::size_t orcamentoBytes = std::size_t(1) << 30;  // the values and texts kept while importing
};

// A cell of the block that would become 0 (empty, a text that is not a number, an error
// value, a formula saved without its value), or a row with no value at all.
struct ProblemaImportacao {
    std::string variavel;   // the variable's name; empty for a whole empty row
    int dado = 0;           // the sample row, from 1
    std::string endereco;   // "C7", or "C7:E7" for a whole empty row
    std::string conteudo;   // the beginning of the cell's text (or formula); empty for an empty cell or row
    bool vazia = false;
    bool formula = false;   // a formula saved without its value
    int linha = 0, coluna = 0;  // grid position of the (first) cell, from 1
};

enum class LeituraValor { Numero, Vazia, Texto, Formula };

// How a cell of the block reads: a number into `valor`, or why it would become 0. A text
// of blanks reads as empty, as it looks on the sheet; an error value as a text; a formula
// saved without its value as such.
LeituraValor LerValorCelula(const CelulaPlanilha& c, const std::string& decimal, const std::string& milhar,
                            double& valor);

class ImportacaoPlanilha {
public:
    // Checks the ranges against the used range and the counts, the merged areas and the
    // budget, then reads every name, value and text. False with the message in Erro().
    // `andamento`, when given, hears (rows read, rows) every few thousand cells; false from
    // it stops the preparation, with nothing kept and Erro() empty.
    bool Preparar(const LeitorPlanilha& leitor, const PedidoImportacao& pedido,
                  const std::function<bool(int, int)>& andamento = {});

    const std::string& Erro() const { return erro; }
    // The first cells that become 0 if the user accepts, in block order: at most
    // MaxProblemasListados, a whole empty row as one. A sparse column of a long sheet
    // must not cost memory per cell.
    const std::vector<ProblemaImportacao>& Problemas() const { return problemas; }
    static constexpr std::size_t MaxProblemasListados = 10;
    // All of them, counted by cell.
    long long CelulasVazias() const { return vazias; }
    long long CelulasTexto() const { return textos; }
    long long CelulasFormula() const { return formulas; }
    // The question before such cells become 0: the counts, the listed cells by variable,
    // sample row and sheet address, and "Deseja importá-las como 0 ?". Empty when none.
    std::string PerguntaProblemas() const;
    // Names that appear more than once (kept as they are), each once, in order.
    std::vector<std::string> NomesRepetidos() const;

    // Fills a new empty model: one variable per name (the last becomes the dependent's
    // place), one row per sample row.
    void Preencher(TModelo& modelo) const;

    const std::vector<std::string>& Nomes() const { return nomes; }

private:
    std::string erro;
    std::vector<std::string> nomes;
    std::vector<std::vector<double>> valores;   // per row, per variable
    std::vector<std::string> enderecos, observacoes;
    std::vector<ProblemaImportacao> problemas;
    long long vazias = 0, textos = 0, formulas = 0;
};

// Text of a cell read as a number with the given separators ("1.234,5" → 1234.5); false
// when it is not wholly a number.
bool LerNumeroTexto(const std::string& texto, const std::string& decimal, const std::string& milhar, double& valor);
