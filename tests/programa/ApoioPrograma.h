#pragma once
// The person at the keyboard and the mouse of the program's scenarios: keys typed into the
// focus widget, buttons and tool-bar buttons clicked, and the program's windows as main()
// builds them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QString>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include <string>

#include "AmbienteQt.h"
#include "app/InstalarPrograma.h"
#include "calculation/Calculo.h"
#include "reports/appraisal/PreRelatorioAvaliacao.h"
#include "shell/Main.h"

namespace {

// Where the keys typed into the window go: its focus widget (the window itself when none).
QWidget* Foco(QWidget* janela) {
    QWidget* f = janela->window()->focusWidget();
    return f ? f : janela->window();
}

// Text typed key by key into whatever has the focus at each key, as a keyboard does.
void Digitar(QWidget* janela, const std::string& texto) {
    for (const QChar c : QString::fromStdString(texto)) QTest::keyClicks(Foco(janela), QString(c));
}

// Enter, and the moment until the next key: an item editor commits its text from the event
// loop, after the key has been handled.
void Enter(QWidget* janela) {
    QTest::keyClick(Foco(janela), Qt::Key_Return);
    QTest::qWait(10);
}

void Clicar(QAbstractButton* b) {
    ASSERT_TRUE(b && b->isVisible() && b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
}

// The appraisal data typed into their window, the price as the whole property's, and "OK".
void DigitarDadosAvaliacao(QDialog& d, const std::string& municipio) {
    auto& pre = static_cast<TfmPreRelatorioAvaliacao&>(d);
    ASSERT_TRUE(EsperarAtiva(d));
    pre.edEndereco->setFocus();
    Digitar(&d, "Rua Alfa 12");
    pre.edMunicipio->setFocus();
    Digitar(&d, municipio);
    QTest::mouseClick(pre.rbValorTotal, Qt::LeftButton);
    Clicar(pre.btnOk);
}

// The main window's tool-bar button of the action, clicked.
void ClicarFerramenta(const char* acao) {
    auto* barra = MainForm->findChild<QToolBar*>("ToolBar2");
    ASSERT_TRUE(barra);
    auto* botao = qobject_cast<QAbstractButton*>(barra->widgetForAction(MainForm->Acao(acao)));
    ASSERT_TRUE(botao) << acao;
    Clicar(botao);
}

int LinhaDaVariavel(const TfmCalc& c, const std::string& nome) {
    for (int r = 0; r < c.varsValueListEditor->rowCount(); ++r)
        if (c.varsValueListEditor->item(r, 0)->text().toStdString() == nome) return r;
    return -1;
}

// The program's windows as main() builds them, the main window shown.
struct Programa {
    Programa() {
        AplicacaoTeste();
        InstalarPrograma();
        MainForm->primeiroResize = false;
        MainForm->resize(1200, 760);
        MainForm->show();
        QTest::qWait(50);
    }
    ~Programa() {
        DestruirJanelasAplicacao();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

}  // namespace
