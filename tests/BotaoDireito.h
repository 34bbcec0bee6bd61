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

#include <functional>

// The press and release on the cell; `noMenu` acts in the menu once it is up, run by exec() or
// shown as a popup, and must close it.
inline void PressionarComBotaoDireito(QAbstractItemView* grade, const QModelIndex& celula,
                                      const std::function<void(QMenu*)>& noMenu) {
    bool feito = false;
    auto agir = [&] {
        if (!QTest::qWaitFor([&] { return feito || qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 3000) ||
            feito)
            return;
        feito = true;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        noMenu(menu);
        if (menu->isVisible()) menu->close();
    };
    // A menu run by exec() holds the press until it closes: the timer acts from within.
    QTimer dentro;
    dentro.setSingleShot(true);
    QObject::connect(&dentro, &QTimer::timeout, agir);
    dentro.start(0);
    grade->scrollTo(celula);
    QWindow* janela = grade->window()->windowHandle();
    const QPoint p = janela->mapFromGlobal(grade->viewport()->mapToGlobal(grade->visualRect(celula).center()));
    QTest::mousePress(janela, Qt::RightButton, {}, p);
    agir();  // a popup, shown and left open by the press
    QTest::mouseRelease(janela, Qt::RightButton, {}, p);
}

inline QStringList ClicarComBotaoDireito(QAbstractItemView* grade, const QModelIndex& celula) {
    QStringList itens;
    PressionarComBotaoDireito(grade, celula, [&](QMenu* menu) {
        for (const QAction* a : menu->actions())
            if (!a->isSeparator()) itens << a->text();
    });
    return itens;
}

// The same right press, and in the menu that opens a click on the item with that text; false
// when no menu came up or it had no such item.
inline bool EscolherNoMenuDoBotaoDireito(QAbstractItemView* grade, const QModelIndex& celula, const QString& item) {
    bool escolhido = false;
    PressionarComBotaoDireito(grade, celula, [&](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (a->text() == item) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                escolhido = true;
                break;
            }
    });
    return escolhido;
}
