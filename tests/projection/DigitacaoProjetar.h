#pragma once
// Typing into the projection window's grid, as the projection tests do it.
#include <QApplication>
#include <QString>
#include <QTableWidget>
#include <QTest>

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

// The same as a person does it on the shown window: a click on the value cell, the keys typed
// into whatever holds the focus, then Enter (unless told not to).
inline QWidget* Foco(QWidget& janela) {
    QWidget* f = QApplication::focusWidget();
    return f ? f : &janela;
}

inline void ClicarCelula(QTableWidget* g, int linha, int coluna) {
    g->scrollTo(g->model()->index(linha, coluna));
    QTest::qWait(10);
    const QRect r = g->visualRect(g->model()->index(linha, coluna));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QTest::qWait(10);
}

// Each key goes to whatever holds the focus then: the first one opens the cell's editor.
inline void TeclarTexto(QWidget& janela, const std::string& texto) {
    for (const QChar c : QString::fromStdString(texto)) QTest::keyClicks(Foco(janela), QString(c));
}

inline void TeclarValor(TfmProjetar& fm, int linha, const std::string& texto, bool enter = true) {
    ClicarCelula(fm.sgVariaveis, linha, 2);
    TeclarTexto(fm, texto);
    if (!enter) return;
    QTest::keyClick(Foco(fm), Qt::Key_Return);
    QTest::qWait(10);
}

// The reference property of the Baltimore sample typed into the nine rows.
inline void DigitarReferencia(TfmProjetar& fm) {
    const char* valores[] = {"7", "2", "1", "1", "1", "2", "20", "60", "15"};
    for (int r = 0; r < 9; ++r) Digitar(fm, r, valores[r]);
}

}  // namespace apoio
