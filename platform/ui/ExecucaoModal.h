#pragma once
// Running a dialog modally, with a seam for tests.
//
// Every window of the program that shows a dialog modally does it through ExecutarModal.
// By default that is the dialog's own exec(). Tests install a script (RoteiroModal) whose
// steps drive the dialog — fill its controls, click its buttons — and return its result,
// so that no event loop is entered.
#include <deque>
#include <functional>
#include <string>
#include <vector>

class QDialog;

using ExecutorModal = std::function<int(QDialog&)>;

// Runs the dialog modally and returns its result (QDialog::Accepted, Rejected or the
// value handed to done()).
int ExecutarModal(QDialog& dialogo);

// Replaces exec() by the executor; an empty one brings exec() back. Returns the previous one.
ExecutorModal DefinirExecutorModal(ExecutorModal executor);

// Scripted modal runs for tests: each dialog run takes the next step. A step receives the
// dialog as it would be shown and returns the result the run gives. A dialog met with no
// step left is rejected and counted in semRoteiro. The object names of the dialogs run are
// recorded in order.
class RoteiroModal {
public:
    RoteiroModal();
    ~RoteiroModal();
    RoteiroModal(const RoteiroModal&) = delete;
    RoteiroModal& operator=(const RoteiroModal&) = delete;

    void Planejar(ExecutorModal passo) { passos.push_back(std::move(passo)); }

    std::deque<ExecutorModal> passos;
    std::vector<std::string> executados;
    int semRoteiro = 0;

private:
    ExecutorModal anterior_;
};
