#include "platform/ui/FocoRetido.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

FocoRetido::FocoRetido(QWidget* campo, std::function<bool()> aceitavel)
    : QObject(campo), campo_(campo), aceitavel_(std::move(aceitavel)) {
    campo_->installEventFilter(this);
}

bool FocoRetido::eventFilter(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if (objeto == campo_ && tipo == QEvent::FocusOut) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && campo_->window()->isVisible() &&
            !aceitavel_()) {
            if (motivo == Qt::MouseFocusReason && !recusarClique_) {
                // The press that moved the focus is still on its way to the widget under the mouse.
                recusarClique_ = true;
                qApp->installEventFilter(this);
            }
            QTimer::singleShot(0, campo_, [c = campo_] {
                if (c->window()->isVisible()) c->setFocus(Qt::OtherFocusReason);
            });
            return true;  // the edit does not end its editing: no fix-up of the text
        }
    }
    if (recusarClique_ && (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonDblClick ||
                           tipo == QEvent::MouseButtonRelease)) {
        auto* w = qobject_cast<QWidget*>(objeto);
        if (w && w->window() == campo_->window()) {
            if (tipo == QEvent::MouseButtonRelease) {
                recusarClique_ = false;
                qApp->removeEventFilter(this);
            }
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}
