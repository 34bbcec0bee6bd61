#pragma once
// A right press and release on a grid cell as the X server hands them over: through the
// window, so that the context-menu event comes with the press. The menu that opens, run by
// exec() or shown as a popup, is closed again; its item texts come back (none when no menu
// came up).
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>

inline QStringList ClicarComBotaoDireito(QAbstractItemView* grade, const QModelIndex& celula) {
    QStringList itens;
    bool fechado = false;
    auto fechar = [&] {
        if (!QTest::qWaitFor([&] { return fechado || qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 3000) ||
            fechado)
            return;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (const QAction* a : menu->actions())
            if (!a->isSeparator()) itens << a->text();
        fechado = true;
        menu->close();
    };
    // A menu run by exec() holds the press until it closes: the timer closes it from within.
    QTimer dentro;
    dentro.setSingleShot(true);
    QObject::connect(&dentro, &QTimer::timeout, fechar);
    dentro.start(0);
    grade->scrollTo(celula);
    QWindow* janela = grade->window()->windowHandle();
    const QPoint p = janela->mapFromGlobal(grade->viewport()->mapToGlobal(grade->visualRect(celula).center()));
    QTest::mousePress(janela, Qt::RightButton, {}, p);
    fechar();  // a popup, shown and left open by the press
    QTest::mouseRelease(janela, Qt::RightButton, {}, p);
    return itens;
}

// The same right press, and in the menu that opens a click on the item with that text; false
// when no menu came up or it had no such item.
inline bool EscolherNoMenuDoBotaoDireito(QAbstractItemView* grade, const QModelIndex& celula, const QString& item) {
    bool escolhido = false;
    bool feito = false;
    auto escolher = [&] {
        if (feito || !QTest::qWaitFor([&] { return feito || qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 3000) ||
            feito)
            return;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        feito = true;
        for (QAction* a : menu->actions())
            if (a->text() == item) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                escolhido = true;
                break;
            }
        if (menu->isVisible()) menu->close();
    };
    // A menu run by exec() holds the press until it closes: the timer chooses from within.
    QTimer dentro;
    dentro.setSingleShot(true);
    QObject::connect(&dentro, &QTimer::timeout, escolher);
    dentro.start(0);
    grade->scrollTo(celula);
    QWindow* janela = grade->window()->windowHandle();
    const QPoint p = janela->mapFromGlobal(grade->viewport()->mapToGlobal(grade->visualRect(celula).center()));
    QTest::mousePress(janela, Qt::RightButton, {}, p);
    escolher();  // a popup, shown and left open by the press
    QTest::mouseRelease(janela, Qt::RightButton, {}, p);
    return escolhido;
}
