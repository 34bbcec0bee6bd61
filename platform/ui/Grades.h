#pragma once
// Helpers for the program's grids (QTableWidget). The grid's title row is its horizontal
// header, so table row 0 is the first data row.
#include <string>

class QTableWidget;

// How a window orders the cells of one column: true when a is not smaller than b under
// that column's ordering (for numbers: the value of a >= the value of b).
class TStringGridOrderer {
public:
    virtual ~TStringGridOrderer() = default;
    virtual bool CompararLinhas(const std::string& a, const std::string& b, int coluna) = 0;
};

// Sorts all the grid's rows by the column, moving whole rows.
void OrdenarGrade(QTableWidget* grade, int coluna, bool ascendente, TStringGridOrderer& ordenador);
// Sorts rows primeira..ultima (quicksort on the column's texts; equal keys may change order).
void OrdenarLinhas(QTableWidget* grade, int primeira, int ultima, int coluna, bool ascendente,
                   TStringGridOrderer& ordenador);

// Each column from primeiraColuna on gets 4 pixels more than the largest of the minimum
// width, its title's width and the widths of its cells' texts from primeiraLinha on,
// measured with the grid's font.
void AjustarLarguraColunas(QTableWidget* grade, int larguraMinima, int primeiraLinha, int primeiraColuna);
