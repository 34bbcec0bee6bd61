#pragma once
// The data editor's working copy of a model's sample, without any widget: the rows with
// their values as doubles, the order in which the grid shows them, their numbers, the
// undo and redo history, pasting, sorting, marks and removals, and writing the result back
// into the model. The window (TfmDados) is a view over this.
//
// Grid columns: 0 the disregarded mark "*", 1 the row's number ("Dado"), 2 the address,
// 3 the remark, 4 and 5 the coordinates when the model uses spatial regression, then one
// column per variable in the model's order, starting at PrimeiraColunaValor().
//
// Every row keeps an identity for as long as the editor is open; the history addresses rows
// by identity, so sorting, adding and renumbering never make an entry reach another row.
// Removing rows clears the history: what was undoable before stays as it is.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/Dado.h"

class TModelo;

// Reads a number typed or pasted into a cell: optional sign, digits where the thousands
// separator may only stand between groups of three digits, an optional decimal part and
// exponent, surrounding blanks ignored. Nothing when the text is no finite number.
std::optional<double> LerNumeroCelula(const std::string& texto, const std::string& decimal,
                                      const std::string& milhar);

// A block of clipboard text: lines end at a line feed, a carriage return or both (CR LF),
// fields at tabs; a last line holding nothing but tabs and carriage returns is no line of
// the block.
struct BlocoTexto {
    std::vector<std::vector<std::string>> linhas;
    // The last field of the text, when no line feed follows it and it is empty, is not written.
    bool ultimoCampoVazioIgnorado = false;
};
BlocoTexto DividirBloco(const std::string& texto);

// One entry of the history. Applying it exchanges what the grid holds with what it keeps,
// so the same entry serves undo and redo.
struct TComando {
    int tipo = 1;           // 0: considered mark of one row; 1: a block of cells
    int coluna = 0;         // first grid column
    int numColunas = 1;
    std::vector<int> ids;   // the rows, by identity, top to bottom
    std::vector<double> numeros;           // kept values of the numeric cells, row by row
    std::vector<std::string> textos;       // kept texts of the address and remark cells
    std::vector<unsigned char> ignorar;    // cells the entry does not touch (empty: none)
    std::vector<int> idsAdicionados;       // rows a paste appended: undo takes them away
    bool SoTexto() const;                  // touches only address and remark cells
    std::size_t Bytes() const;             // memory it holds
};

class TabelaDados {
public:
    // Loads the model's sample (an empty sample becomes one row of zeros numbered 1).
    void Carregar(const TModelo& modelo);

    // --- shape -----------------------------------------------------------------------
    int NumLinhas() const { return static_cast<int>(exibicao_.size()); }
    int NumColunas() const { return primeiraValor_ + numVariaveis_; }
    int NumVariaveis() const { return numVariaveis_; }
    int PrimeiraColunaValor() const { return primeiraValor_; }
    bool MostraCoordenadas() const { return coordenadas_; }
    bool ColunaNumerica(int coluna) const { return coluna >= 4; }
    std::string Titulo(int coluna) const;

    // --- rows and cells (grid row = place in the shown order) --------------------------
    int Id(int linha) const { return exibicao_[static_cast<std::size_t>(linha)]; }
    int LinhaDoId(int id) const;          // -1 when the row is not shown
    int Numero(int linha) const;          // 1-based number
    // The row's texts, position and values (its mark is kept apart: Desconsiderado).
    const Dado& DadoDaLinha(int linha) const { return linhas_[static_cast<std::size_t>(Id(linha))]; }
    bool Desconsiderado(int linha) const { return considerado_[static_cast<std::size_t>(Id(linha))] == 0; }
    double Valor(int linha, int coluna) const;    // numeric columns
    std::string Texto(int linha, int coluna) const;  // as the grid shows it
    // A numeric column's smallest and largest values as the grid shows them: a column writes
    // every value with the same decimals, so no other value of it is wider.
    std::pair<std::string, std::string> TextosExtremos(int coluna) const;
    bool VariavelHabilitada(int coluna) const;

    // --- editing ---------------------------------------------------------------------
    // Writes a typed text into a cell and records it; false (nothing changed) when a numeric
    // cell's text is no number.
    bool EditarCelula(int linha, int coluna, const std::string& texto);
    // Toggles one row's mark and records it.
    void AlternarMarca(int linha);
    // Pastes a block with its first field at (linha, coluna): read whole, written as one
    // history entry, rows appended below when it reaches past the last one. On refusal
    // nothing changes and `erro` says why. `andamento`, when given, hears (cells read,
    // cells) every few thousand cells while the block is read; false from it stops the
    // paste with nothing changed and `erro` empty.
    bool Colar(int linha, int coluna, const std::string& texto, std::string& erro,
               const std::function<bool(long long, long long)>& andamento = {});
    // Tab-separated texts of the rectangle, rows joined by line feeds.
    std::string Copiar(int linha0, int coluna0, int linha1, int coluna1) const;
    // Appends a row of zeros at the bottom; returns its grid row.
    int AdicionarLinha();
    // Removes the row and renumbers the rows after it.
    void RemoverLinha(int linha);
    // Removes every disregarded row in one pass; returns how many.
    int RemoverDesconsiderados();
    void ConsiderarTodos();
    void DesconsiderarTodos();
    void InverterMarcas();

    // --- sorting ---------------------------------------------------------------------
    // Stable sort of the shown rows by one column (not column 0).
    void Ordenar(int coluna, bool ascendente);
    // A click on a header: reverses the sorted column, or sorts ascending by a new one.
    void OrdenarPorCabecalho(int coluna);
    int ColunaOrdenada() const { return colunaOrdenada_; }
    bool OrdemAscendente() const { return ascendente_; }

    // --- history ---------------------------------------------------------------------
    bool PodeDesfazer() const { return atual_ >= 0; }
    bool PodeRefazer() const { return atual_ + 1 < static_cast<int>(comandos_.size()); }
    // Undo and redo; return the grid cell they changed ({-1, -1} when none).
    std::pair<int, int> Desfazer();
    std::pair<int, int> Refazer();
    int NumComandos() const { return static_cast<int>(comandos_.size()); }
    int ComandoAtual() const { return atual_; }
    std::size_t BytesHistorico() const;

    // --- state for closing -----------------------------------------------------------
    bool DadosAlterados() const { return dadosAlterados_; }
    bool MarcasAlteradas() const { return marcasAlteradas_; }
    // Nothing changed but address and remark texts (or nothing at all).
    bool SoTextoAlterado() const { return naoTexto_ == 0 && !dadosAlterados_ && !marcasAlteradas_; }
    bool HaMudancas() const { return atual_ >= 0 || dadosAlterados_ || marcasAlteradas_; }

    // The rows in number order, as the model's sample would be.
    std::vector<Dado> Dados() const;
    // Writes the rows into the model, all at once; sets the modified flag when anything
    // changed. Rows not touched keep their values bit for bit.
    void Aplicar(TModelo& modelo) const;

private:
    Dado NovaLinha() const;
    int NovoId(Dado d);
    void Renumerar();
    void IndexarExibicao();
    void Registrar(TComando c);
    void Trocar(TComando& c);  // exchanges the entry's cells with the grid's
    void Mostrar(const std::vector<int>& ids);
    void Esconder(const std::vector<int>& ids);
    double LerNumerico(const Dado& d, int coluna) const;
    std::string FormatarNumerico(int coluna, double valor) const;
    void GravarNumerico(Dado& d, int coluna, double valor) const;
    static std::string& Textual(Dado& d, int coluna) { return coluna == 2 ? d.endereco : d.observacao; }
    std::optional<double> LerCelula(const std::string& texto) const;

    const TModelo* modelo_ = nullptr;
    int numVariaveis_ = 0;
    int primeiraValor_ = 4;
    bool coordenadas_ = false;
    std::vector<Dado> linhas_;         // by identity
    std::vector<char> considerado_;    // by identity: the marks, written into the rows by Dados()
    std::vector<int> exibicao_;        // grid row -> identity
    std::vector<int> numeracao_;       // number - 1 -> identity
    std::vector<int> numeroDoId_;      // identity -> number (0: not shown)
    std::vector<int> linhaDoId_;       // identity -> grid row (-1: not shown)
    std::vector<TComando> comandos_;
    int atual_ = -1;
    int naoTexto_ = 0;                 // applied entries that touch more than texts
    bool dadosAlterados_ = false;
    bool marcasAlteradas_ = false;
    int colunaOrdenada_ = 1;
    bool ascendente_ = true;
    std::string decimal_, milhar_;          // the model's separators
    std::string decimalSistema_, milharSistema_;
};
