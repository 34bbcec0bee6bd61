/*
 * Asks for the password of a protected model and reports the access it grants. PedirSenha stores
 * the two stored forms, runs the dialog modally and returns the text that OK set. The comparison
 * is injected and defaults to plain equality.
 */
#include "shell/JanelaSenha.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TeclasDialogos.h"

TfmSenha::TfmSenha(QWidget* owner, Comparacao comparar)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      comparar_(std::move(comparar)) {
    // An empty std::function would throw when called, so plain equality is installed.
    if (!comparar_) comparar_ = [](const std::string& a, const std::string& b) { return a == b; };
    setObjectName("fmSenha");
    setWindowTitle("Modelo protegido por senha");
    auto* grupo = new QGroupBox("Senha", this);
    grupo->setObjectName("GroupBox1");
    senha = new QLineEdit(grupo);
    senha->setObjectName("senha");
    senha->setEchoMode(QLineEdit::Password);
    auto* caixa = new QVBoxLayout(grupo);
    caixa->addWidget(senha);

    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton("Cancelar", this);
    MarcarBotaoCancelar(Button2);
    Button2->setObjectName("Button2");
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Button1);
    botoes->addStretch();
    botoes->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grupo);
    layout->addLayout(botoes);
    // The layout fixes the dialog at its size hint, so the window cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    senha->setMinimumWidth(246);
}

std::string TfmSenha::PedirSenha(const std::string& senhaLeitura, const std::string& senhaCompleta) {
    senhaLeitura_ = senhaLeitura;
    senhaCompleta_ = senhaCompleta;
    // The sentinel stays when the dialog ends any way other than a matching OK (Cancelar, Esc,
    // closing the window), and is turned into an empty text below.
    resposta_ = "cancelado";
    ExecutarModal(*this);
    return resposta_ == "cancelado" ? std::string() : resposta_;
}

void TfmSenha::Button1Click() {
    const std::string digitada = senha->text().toStdString();
    // The full-access password is tried first, so when both stored forms match the typed text the
    // access is "completo".
    if (comparar_(digitada, senhaCompleta_)) {
        Avisar("Acesso completo !");
        resposta_ = "completo";
        accept();
    } else if (comparar_(digitada, senhaLeitura_)) {
        Avisar("Acesso somente leitura !");
        resposta_ = "leitura";
        accept();
    } else {
        // A wrong password only warns; the dialog stays open for another try.
        Avisar("Senha Incorreta !");
    }
}

void TfmSenha::Button2Click() {
    resposta_ = "cancelado";
    reject();
}
