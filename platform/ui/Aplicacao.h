#pragma once
// The program's application object.
//
// An exception that leaves an event handler (a timer, a paint, a click) is shown in the
// error box of the message service, and the event loop goes on: the program stays up with
// its open models, which still ask to be saved when it closes. The toolkit's own code is not
// made to be unwound, so commands catch their exceptions themselves (MostrarExcecaoAtual)
// and this is the last resort.
#include <QApplication>

// Shows the exception being handled in the error box: its message, or an empty one for a
// thrown object that is no exception. Only inside a catch.
void MostrarExcecaoAtual();

class Aplicacao : public QApplication {
public:
    Aplicacao(int& argc, char** argv);

    bool notify(QObject* receptor, QEvent* evento) override;
};
