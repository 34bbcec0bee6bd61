#pragma once
// The password prompt of a protected model: full access, read-only access or cancelled.
#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

class TfmSenha : public QDialog {
public:
    // Whether the typed text matches a stored password.
    using Comparacao = std::function<bool(const std::string& digitada, const std::string& armazenada)>;

    explicit TfmSenha(QWidget* owner, Comparacao comparar = {});

    // "completo", "leitura", or an empty text when the prompt was cancelled. The
    // full-access password is tried first.
    std::string PedirSenha(const std::string& senhaLeitura, const std::string& senhaCompleta);

    void Button1Click();  // OK
    void Button2Click();  // Cancelar

    QLineEdit* senha = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    Comparacao comparar_;
    std::string senhaLeitura_;
    std::string senhaCompleta_;
    std::string resposta_;
};
