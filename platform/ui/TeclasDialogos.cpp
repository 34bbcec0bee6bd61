#include "platform/ui/TeclasDialogos.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace {
const char* const kCancelar = "kvBotaoCancelar";

bool TeclaEnter(const QKeyEvent& k) {
    const Qt::KeyboardModifiers m = k.modifiers() & ~Qt::KeypadModifier;
    return (k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter) && m == Qt::NoModifier;
}

class FiltroTeclasDialogos : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* alvo, QEvent* evento) override {
        if (evento->type() == QEvent::Polish) {
            // Before the dialog is shown: no button of it may take the default by itself.
            if (auto* b = qobject_cast<QPushButton*>(alvo)) b->setAutoDefault(false);
            return false;
        }
        if (evento->type() != QEvent::KeyPress) return false;
        const auto& tecla = *static_cast<QKeyEvent*>(evento);
        if (TeclaEnter(tecla)) {
            // Without automatic defaults, Enter on a focused button would travel on to the
            // dialog and press its default button: it presses the focused one instead.
            auto* b = qobject_cast<QPushButton*>(alvo);
            if (!b || b->isDefault() || b->autoDefault() || !qobject_cast<QDialog*>(b->window())) return false;
            if (b->isEnabled()) b->click();
            return true;
        }
        if (tecla.key() == Qt::Key_Escape && tecla.modifiers() == Qt::NoModifier) {
            // Reaches the dialog only when the focused control did not take the key.
            auto* d = qobject_cast<QDialog*>(alvo);
            QPushButton* cancelar = d ? BotaoCancelar(*d) : nullptr;
            if (!cancelar) return false;
            if (cancelar->isEnabled() && cancelar->isVisible()) cancelar->click();
            return true;
        }
        return false;
    }
};
}  // namespace

void InstalarTeclasDialogos() {
    static QPointer<FiltroTeclasDialogos> filtro;
    if (filtro || !qApp) return;
    filtro = new FiltroTeclasDialogos(qApp);
    qApp->installEventFilter(filtro);
}

void MarcarBotaoCancelar(QPushButton* botao) {
    if (botao) botao->setProperty(kCancelar, true);
}

QPushButton* BotaoCancelar(const QDialog& dialogo) {
    // A dialog may mark one cancel button on each page: the one shown answers.
    QPushButton* marcado = nullptr;
    for (QPushButton* b : dialogo.findChildren<QPushButton*>()) {
        if (b->window() != &dialogo || !b->property(kCancelar).toBool()) continue;
        if (b->isVisible()) return b;
        if (!marcado) marcado = b;
    }
    return marcado;
}
