#pragma once
// The status bar under the per-datum windows: the datum's number, its address and a third
// panel that takes the rest of the width.
#include <QLabel>
#include <QStatusBar>

inline QStatusBar* BarraDado(QWidget* pai, QLabel* (&paineis)[3]) {
    auto* barra = new QStatusBar(pai);
    barra->setObjectName("sbDado");
    barra->setSizeGripEnabled(false);
    const int larguras[3] = {90, 350, 50};
    for (int i = 0; i < 3; ++i) {
        paineis[i] = new QLabel(barra);
        paineis[i]->setMinimumWidth(larguras[i]);
        barra->addWidget(paineis[i], i == 2 ? 1 : 0);
    }
    return barra;
}
