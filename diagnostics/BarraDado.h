#pragma once
// The status bar under the per-datum windows: the datum's number, its address and a third
// panel that takes the rest of the width; the width of their panel of the datum's values.
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionViewItem>
#include <QTableWidget>

#include <algorithm>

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

// The panel of a datum's values (names in column 0, values in the last column, which
// stretches) as wide as its widest name and value, at least as wide as it was laid out: a
// value of a quadrillion is shown whole, never scrolled out of view or cut.
inline void AjustarLarguraPainelDado(QTableWidget* painel, int larguraMinima, int nomesMinimo) {
    QStyleOptionViewItem opcao;
    opcao.initFrom(painel);
    opcao.font = painel->font();
    opcao.fontMetrics = QFontMetrics(opcao.font);
    opcao.features |= QStyleOptionViewItem::HasDisplay;
    int colunas[2] = {nomesMinimo, 0};
    for (int r = 0; r < painel->rowCount(); ++r)
        for (int c = 0; c < 2; ++c) {
            const QModelIndex i = painel->model()->index(r, c);
            if (QAbstractItemDelegate* d = painel->itemDelegateForIndex(i))
                colunas[c] = std::max(colunas[c], d->sizeHint(opcao, i).width() + (painel->showGrid() ? 1 : 0));
        }
    painel->setColumnWidth(0, colunas[0]);
    int largura = 2 * painel->frameWidth() + colunas[0] + colunas[1];
    if (painel->verticalScrollBar()->isVisible() || painel->verticalHeader()->length() > painel->viewport()->height())
        largura += painel->verticalScrollBar()->sizeHint().width();
    painel->setFixedWidth(std::max(larguraMinima, largura));
}
