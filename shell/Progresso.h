#pragma once
// The progress window of a long computation: a message, a bar, "&Esconder" and "&Cancelar".
//
// Each computation creates its own, advances it after each unit of work, reads
// `cancelado` and deletes it at the end. While visible it blocks the input of every other
// window of the program (application-modal), so no command can close the model or start
// another computation while this one runs; advancing it processes pending events, which
// keeps the windows painted and its buttons usable. Hidden, it processes nothing.
#include <QDialog>
#include <string>

class QGroupBox;
class QProgressBar;
class QPushButton;

class TfmProgresso : public QDialog {
public:
    TfmProgresso(QWidget* owner, const std::string& mensagem, int minimo, int maximo, bool oculto);
    explicit TfmProgresso(QWidget* owner);

    void Configurar(const std::string& mensagem, int minimo, int maximo);
    void Avancar(int delta);
    void DefinirPosicao(int valor);
    void DefinirMensagem(const std::string& mensagem);

    void btEsconderClick();
    void btCancelarClick();

    bool cancelado = false;

    QGroupBox* gbMensagem = nullptr;
    QProgressBar* pbAndamento = nullptr;
    QPushButton* btEsconder = nullptr;
    QPushButton* btCancelar = nullptr;

protected:
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;

private:
    void Montar(QWidget* owner);
};
