/*
 * Runs dialogs modally through a swappable executor, by default exec(); RoteiroModal installs a
 * scripted one for its lifetime and puts the previous executor back when destroyed.
 */
#include "platform/ui/ExecucaoModal.h"

#include <QDialog>

namespace {
ExecutorModal& Executor() {
    static ExecutorModal e;
    return e;
}
}  // namespace

int ExecutarModal(QDialog& dialogo) {
    // Reset first, so an executor that never calls done() leaves the dialog Rejected.
    dialogo.setResult(QDialog::Rejected);
    if (Executor()) return Executor()(dialogo);
    return dialogo.exec();
}

ExecutorModal DefinirExecutorModal(ExecutorModal executor) {
    ExecutorModal anterior = std::move(Executor());
    Executor() = std::move(executor);
    return anterior;
}

RoteiroModal::RoteiroModal() {
    anterior_ = DefinirExecutorModal([this](QDialog& d) {
        executados.push_back(d.objectName().toStdString());
        if (passos.empty()) {
            ++semRoteiro;
            return static_cast<int>(QDialog::Rejected);
        }
        ExecutorModal passo = std::move(passos.front());
        passos.pop_front();
        return passo(d);
    });
}

RoteiroModal::~RoteiroModal() { DefinirExecutorModal(std::move(anterior_)); }
