#pragma once
// Typing into the projection window's grid, as the projection tests do it.
#include <QString>
#include <QTableWidget>

#include <string>

#include "projection/Projetar.h"

namespace apoio {

// Types a value into the grid's row as a user would and presses Enter (unless told not to).
inline void Digitar(TfmProjetar& fm, int linha, const std::string& texto, bool enter = true) {
    fm.sgVariaveis->suspenso = true;
    fm.sgVariaveis->setCurrentCell(linha, 2);
    fm.sgVariaveis->suspenso = false;
    fm.IniciarEdicao(linha);
    fm.sgVariaveis->item(linha, 2)->setText(QString::fromStdString(texto));
    if (enter) fm.TeclaEnter();
}

// The reference property of the Baltimore sample typed into the nine rows.
inline void DigitarReferencia(TfmProjetar& fm) {
    const char* valores[] = {"7", "2", "1", "1", "1", "2", "20", "60", "15"};
    for (int r = 0; r < 9; ++r) Digitar(fm, r, valores[r]);
}

}  // namespace apoio
