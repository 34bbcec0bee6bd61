#pragma once
// Helpers for the program's grids (QTableWidget). The grid's title row is its horizontal
// header, so table row 0 is the first data row.
#include <string>

class QString;

class QTableWidget;

// How a window orders the cells of one column: true when a is not smaller than b under
// that column's ordering (for numbers: the value of a >= the value of b).
class TStringGridOrderer {
public:
    virtual ~TStringGridOrderer() = default;
    virtual bool CompararLinhas(const std::string& a, const std::string& b, int coluna) = 0;
    // A window whose columns order by a number gives it here (true), so that each row's key
    // is computed once; the default compares texts through CompararLinhas.
    virtual bool ChaveOrdenacao(const std::string& texto, int coluna, double& chave) { return false; }
};

// Sorts all the grid's rows by the column, moving whole rows: stable (equal keys keep their
// order), O(n log n). A key that is no number sorts as the smallest.
void OrdenarGrade(QTableWidget* grade, int coluna, bool ascendente, TStringGridOrderer& ordenador);
// Sorts rows primeira..ultima the same way.
void OrdenarLinhas(QTableWidget* grade, int primeira, int ultima, int coluna, bool ascendente,
                   TStringGridOrderer& ordenador);

// Each column from primeiraColuna on gets 4 pixels more than the largest of the minimum
// width, its title's width and the widths of its cells' texts from primeiraLinha on,
// measured with the grid's font.
void AjustarLarguraColunas(QTableWidget* grade, int larguraMinima, int primeiraLinha, int primeiraColuna);

class QTableView;
class QAbstractItemView;
class QWidget;

// Ends an editor laid over a grid's cells: the grid takes the focus, its current cell where
// it was, and the editor is hidden. Hidden while it still held the focus, the editor would
// hand the focus on through the grid's tab navigation, which moves the current cell one
// column on.
void FecharEditorSobreGrade(QWidget* editor, QAbstractItemView* grade);

// The right button over the grid's cells only opens its menu: its presses, double clicks,
// drags and releases never reach the grid, so they move neither the current cell nor the
// selection, and start none of the grid's own click actions. The menu comes from the
// context-menu event the press brings with it, which passes. Once per grid.
void BotaoDireitoSoAbreMenu(QAbstractItemView* grade);

// Whether a cell's text is a number as the grids write them: a sign, digits with decimal and
// thousands separators, an exponent, a percent sign; "NaN" and "Inf" too.
bool TextoNumerico(const QString& texto);

// Sizes the grid's columns from primeiraColuna on for its current texts: a column whose
// non-empty cells are all numbers gets the width of its widest value as drawn (with its
// cell's font) and of its title, so that no number is cut, and never less than the width the
// window laid it out with (short numbers leave the designed layout alone); a column of texts keeps its width
// and elides. Wherever a cell's text does not fit, pausing on it shows the whole text as a
// tooltip. Hidden and empty columns are left alone. A window calls it after each fill.
void AjustarColunasNumericas(QTableView* grade, int primeiraColuna = 0);
// The same for a grid over a model that is filled again and again: sized now, and again
// whenever the model is reset or one of its columns is written anew.
void AcompanharColunasNumericas(QTableView* grade);
