/*
 * Builds and runs an application-modal progress dialog. Montar lays out a titled group box around
 * a bar with no text and two buttons. Configurar sets the title and range, and
 * DefinirPosicao/Avancar move the bar, pumping events only while the window is visible. The first
 * button only hides the window and the second only raises `cancelado`. Close events and reject are
 * swallowed, so the user cannot dismiss the window.
 */
#include "shell/Progresso.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

void TfmProgresso::Montar(QWidget* owner) {
    setObjectName("fmProgresso");
    setWindowTitle("Aguarde...");
    // No close box: the computation decides when the window goes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    // Qt's setParent resets the window flags, so the flags just set are passed again; a null owner
    // leaves the dialog top-level.
    if (owner) setParent(owner, windowFlags());

    gbMensagem = new QGroupBox("Mensagem", this);
    gbMensagem->setObjectName("gbMensagem");
    pbAndamento = new QProgressBar(gbMensagem);
    pbAndamento->setObjectName("pbAndamento");
    pbAndamento->setTextVisible(false);
    auto* caixa = new QVBoxLayout(gbMensagem);
    caixa->addWidget(pbAndamento);

    btEsconder = new QPushButton("&Esconder", this);
    btEsconder->setObjectName("btEsconder");
    btCancelar = new QPushButton("&Cancelar", this);
    btCancelar->setObjectName("btCancelar");
    // Neither button is auto-default, so Enter while one has focus does not hide the window or
    // cancel.
    btEsconder->setAutoDefault(false);
    btCancelar->setAutoDefault(false);
    connect(btEsconder, &QPushButton::clicked, this, [this] { btEsconderClick(); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { btCancelarClick(); });

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btEsconder);
    botoes->addWidget(btCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbMensagem);
    layout->addLayout(botoes);
    resize(438, 100);
}

TfmProgresso::TfmProgresso(QWidget* owner, const std::string& mensagem, int minimo, int maximo, bool oculto) {
    Montar(owner);
    Configurar(mensagem, minimo, maximo);
    if (!oculto) show();
}

TfmProgresso::TfmProgresso(QWidget* owner) {
    Montar(owner);
    show();
}

void TfmProgresso::Configurar(const std::string& mensagem, int minimo, int maximo) {
    gbMensagem->setTitle(QString::fromStdString(mensagem));
    // The maximum is raised to at least the minimum: Configurar(m, 10, 5) gives the range 10..10,
    // not an inverted one.
    pbAndamento->setRange(minimo, std::max(minimo, maximo));
    pbAndamento->setValue(minimo);
}

void TfmProgresso::Avancar(int delta) { DefinirPosicao(pbAndamento->value() + delta); }

void TfmProgresso::DefinirPosicao(int valor) {
    // Values past the maximum are clamped: with range 0..100, value 90 and Avancar(20), the bar
    // shows 100 rather than rejecting the value.
    pbAndamento->setValue(std::min(valor, pbAndamento->maximum()));
    // While hidden, the value still updates, but nothing is repainted and no events run.
    if (!isVisible()) return;
    pbAndamento->repaint();
    // A Cancelar click pending at this point runs btCancelarClick inside this call, so a caller
    // sees `cancelado` right after advancing.
    QApplication::processEvents();
}

void TfmProgresso::DefinirMensagem(const std::string& mensagem) {
    gbMensagem->setTitle(QString::fromStdString(mensagem));
    // Unlike DefinirPosicao, this processes no events, so a pending click is handled only at the
    // next advance.
    pbAndamento->repaint();
}

void TfmProgresso::btEsconderClick() { hide(); }

// Only the flag changes; the window stays open until the computation reads the flag and deletes
// it.
void TfmProgresso::btCancelarClick() { cancelado = true; }

// Ignoring the event keeps the window open against the window manager's close; only hide or
// deletion removes it.
void TfmProgresso::closeEvent(QCloseEvent* evento) { evento->ignore(); }

void TfmProgresso::reject() {}  // Esc does not close it either
