/*
 * Implements the two simulation dialogs and the two functions that run them against a model.
 * ExcluirSimulacaoPerguntando shows the delete confirmation and, only when Ok was pressed, passes
 * the "Excluir Todas" state and the index to ExcluirSimulacoes. ImportarSimulacaoPerguntando
 * copies the chosen simulation into TfmImportarSimulacao, which lets the user change its address,
 * remark and last value. The edited copy goes to ImportarSimulacao only when confirmed. Both
 * dialogs report their answer through a flag set by Ok, not through the modal result.
 */
#include "editing/DialogosSimulacao.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editing/OperacoesModelo.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TeclasDialogos.h"
#include "services/ServicosVizinhos.h"

namespace {
// The dialogs are parented to the main window when the Principal service provides one, and have no
// parent otherwise.
QWidget* Pai() { return Principal().janela ? Principal().janela() : nullptr; }
}  // namespace

TfmExcluirSimulacao::TfmExcluirSimulacao(QWidget* owner) : QDialog(owner) {
    setObjectName("fmExcluirSimulacao");
    setWindowTitle("Confirmação");
    auto* principal = new QVBoxLayout(this);
    lbPergunta = new QLabel("Deseja excluir a simulação selecionada?", this);
    lbPergunta->setObjectName("lbPergunta");
    principal->addWidget(lbPergunta);
    auto* linha = new QHBoxLayout;
    ckExcluirTudo = new QCheckBox("Excluir Todas", this);
    ckExcluirTudo->setObjectName("ckExcluirTudo");
    linha->addWidget(ckExcluirTudo);
    linha->addStretch();
    btExcluir = new QPushButton("Ok", this);
    btExcluir->setObjectName("btExcluir");
    btCancelar = new QPushButton("Cancelar", this);
    MarcarBotaoCancelar(btCancelar);
    btCancelar->setObjectName("btCancelar");
    linha->addWidget(btExcluir);
    linha->addWidget(btCancelar);
    principal->addLayout(linha);
    // clicked, unlike toggled, fires only on a user click, so the reset in Reiniciar never shows
    // the warning.
    connect(ckExcluirTudo, &QCheckBox::clicked, this, &TfmExcluirSimulacao::ckExcluirTudoClick);
    connect(btExcluir, &QPushButton::clicked, this, &TfmExcluirSimulacao::btExcluirClick);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmExcluirSimulacao::Reiniciar() {
    ckExcluirTudo->setChecked(false);
    confirmado = false;
}

void TfmExcluirSimulacao::ckExcluirTudoClick() {
    if (ckExcluirTudo->isChecked()) Avisar("Você está prestes a excluir todas simulações!", "Aviso", TipoMensagem::Aviso);
}

void TfmExcluirSimulacao::btExcluirClick() {
    // The flag, not the dialog result, is what ExcluirSimulacaoPerguntando reads; Cancelar and
    // closing the window leave it false.
    confirmado = true;
    accept();
}

TfmImportarSimulacao::TfmImportarSimulacao(QWidget* owner) : QDialog(owner) {
    setObjectName("fmImportarSimulacao");
    setWindowTitle("Importar Simulação aos Dados");
    auto* principal = new QGridLayout(this);
    edEndereco = new QLineEdit(this);
    edEndereco->setObjectName("edEndereco");
    edObservacao = new QLineEdit(this);
    edObservacao->setObjectName("edObservacao");
    edValor = new QLineEdit(this);
    edValor->setObjectName("edValor");
    // The filter lets Enter in the value field confirm, and refuses letters there; see
    // eventFilter.
    edValor->installEventFilter(this);
    lbValorSimulado = new QLabel(this);
    lbValorSimulado->setObjectName("lbValorSimulado");
    principal->addWidget(new QLabel("Endereço:", this), 0, 0);
    principal->addWidget(edEndereco, 0, 1);
    principal->addWidget(new QLabel("Observação:", this), 1, 0);
    principal->addWidget(edObservacao, 1, 1);
    principal->addWidget(new QLabel("Valor da variável dependente:", this), 2, 0);
    principal->addWidget(edValor, 2, 1);
    principal->addWidget(new QLabel("Valor simulado:", this), 3, 0);
    principal->addWidget(lbValorSimulado, 3, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btOk = new QPushButton("Ok", this);
    btOk->setObjectName("btOk");
    // With auto-default off, Enter in the address or remark field presses no button; only the
    // value field's filter confirms on Enter.
    btOk->setAutoDefault(false);
    btCancelar = new QPushButton("Cancelar", this);
    MarcarBotaoCancelar(btCancelar);
    btCancelar->setObjectName("btCancelar");
    btCancelar->setAutoDefault(false);
    botoes->addWidget(btOk);
    botoes->addWidget(btCancelar);
    principal->addLayout(botoes, 4, 0, 1, 2);
    principal->setColumnMinimumWidth(1, 200);
    connect(btOk, &QPushButton::clicked, this, &TfmImportarSimulacao::btOkClick);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmImportarSimulacao::Limpar() {
    confirmado_ = false;
    edValor->clear();
    dado_ = Dado();
}

void TfmImportarSimulacao::Executar(const Dado& simulacao) {
    Limpar();
    // A simulation without values is never shown, so the reset above leaves the dialog unconfirmed
    // and ImportarSimulacaoPerguntando returns false.
    if (simulacao.valores.empty()) return;
    dado_ = simulacao;
    // Shown and read with the same formatter.
    lbValorSimulado->setText(QString::fromStdString(FormatarNumeroAtual(simulacao.valores.back(), 2)));
    edEndereco->setText(QString::fromStdString(simulacao.endereco));
    edObservacao->setText(QString::fromStdString(simulacao.observacao));
    ExecutarModal(*this);
}

void TfmImportarSimulacao::btOkClick() {
    if (!dado_.valores.empty()) {
        // The last value is the one the dialog replaces: a blank field keeps the simulated value,
        // anything else must parse as a number in the current format.
        double valor = dado_.valores.back();
        if (!edValor->text().trimmed().isEmpty()) {
            try {
                valor = LerNumeroAtual(edValor->text().toStdString());
            } catch (const ErroConversao&) {
                Avisar("Valor inválido !");
                edValor->setFocus();
                return;
            }
        }
        dado_.endereco = edEndereco->text().toStdString();
        dado_.observacao = edObservacao->text().toStdString();
        // Only the dialog's own copy changes; the model's simulation is untouched until
        // ImportarSimulacao receives this copy.
        dado_.valores.back() = valor;
    }
    confirmado_ = true;
    accept();
}

bool TfmImportarSimulacao::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == edValor && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Enter is handled here because the buttons are not auto-default; returning true keeps the
        // key from reaching the field.
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            btOkClick();
            return true;
        }
        // A key whose text starts with a letter is swallowed, so typing gives digits, signs and
        // separators but no exponent letter.
        const QString texto = tecla->text();
        if (!texto.isEmpty() && texto.at(0).isLetter()) return true;  // letters are refused
    }
    return QDialog::eventFilter(objeto, evento);
}

bool ExcluirSimulacaoPerguntando(TModelo& modelo, int indice) {
    TfmExcluirSimulacao dialogo(Pai());
    dialogo.Reiniciar();
    ExecutarModal(dialogo);
    const bool confirmado = dialogo.confirmado;
    // The checkbox is read before Reiniciar clears it; when it is checked, ExcluirSimulacoes
    // receives true along with the index.
    if (confirmado) ExcluirSimulacoes(modelo, dialogo.ckExcluirTudo->isChecked(), indice);
    dialogo.Reiniciar();
    return confirmado;
}

bool ImportarSimulacaoPerguntando(TModelo& modelo, int indice) {
    TfmImportarSimulacao dialogo(Pai());
    dialogo.Executar(modelo.Simulacao(indice));
    if (!dialogo.GetConfirmado()) return false;
    // GetDado hands over the dialog's edited copy, with the typed address, remark and value.
    ImportarSimulacao(modelo, dialogo.GetDado());
    return true;
}
