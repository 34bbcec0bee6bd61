#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "ApoioShell.h"
#include "model/TextoNumeros.h"
#include "model/Senha.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "shell/Propriedades.h"

namespace {
// The dialog shown without a modal run, on a model of the test's.
struct Dialogo : JanelasDoPrograma {
    TfmPropriedades& d = *fmPropriedades;
    std::unique_ptr<TModelo> modelo;
    RespostasRoteirizadas respostas;
    explicit Dialogo(TModelo* m, int pagina = 1) : modelo(m) {
        d.modelo = m;
        d.Mostrar(false, pagina);
    }
    void Digitar(QLineEdit* e, const QString& texto) {
        e->setText(texto);
        emit e->textEdited(texto);
    }
};
}  // namespace

TEST(Propriedades, CriacaoDeVariaveis) {
    Dialogo t(new TModelo(), 0);
    EXPECT_EQ(t.d.nomeEdit->text(), "MODELO0");
    EXPECT_FALSE(t.d.addVarButton->isEnabled());
    for (const char* nome : {"  AREA ", "area", "QUARTOS", "PRECO"}) {
        t.d.varNomeEdit->setText(nome);
        t.d.addVarButton->click();
    }
    EXPECT_EQ(t.respostas.Textos(), std::vector<std::string>{"Já existe uma variável com esse nome !"});
    ASSERT_EQ(t.modelo->NumVariaveis(), 3);
    EXPECT_EQ(t.modelo->variaveis[0].nome, "AREA");
    EXPECT_EQ(t.modelo->variaveis[2].nome, "PRECO");  // appended in the order typed
    EXPECT_EQ(t.modelo->variaveis[0].tipo, 3);
    EXPECT_EQ(t.d.lbVarTotal->text(), "3");

    // OK without a dependent keeps the dialog open, with the texts already stored.
    t.d.autorEdit->setText("Ana");
    t.d.okButton->click();
    EXPECT_EQ(t.respostas.Ultimo(), "Escolha a variável dependente");
    EXPECT_EQ(t.modelo->autor, "Ana");
    EXPECT_EQ(t.modelo->nomeModelo, "MODELO0");

    // Checking "Variável Dependente" on the first variable moves it to the end, selected.
    t.d.PageControl1->setCurrentIndex(1);
    t.d.SelecionarVariavel(0);
    t.d.modeloVarsListBoxClick();
    t.d.varDepCheckBox->click();
    EXPECT_EQ(t.modelo->variaveis.back().nome, "AREA");
    EXPECT_EQ(t.modelo->variaveis.back().dependente, "S");
    EXPECT_EQ(t.d.IndiceSelecionado(), 2);
    EXPECT_FALSE(t.d.crescimentoRadioGroup->isEnabled());

    t.d.createdVarsListBox->setCurrentRow(0);
    t.d.remVarButton->click();
    EXPECT_EQ(t.modelo->NumVariaveis(), 2);
}

TEST(Propriedades, EnterNoNomeSoAdicionaAVariavel) {
    // Enter in the name box adds the name; the dialog's OK is not pressed with it.
    Dialogo t(new TModelo(), 0);
    t.d.show();
    for (const char* nome : {"AREA", "PRECO"}) {
        t.d.varNomeEdit->setText(nome);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(t.d.varNomeEdit, &enter);
    }
    EXPECT_EQ(t.modelo->NumVariaveis(), 2);
    EXPECT_TRUE(t.respostas.Textos().empty());
    EXPECT_TRUE(t.d.isVisible());
    EXPECT_TRUE(t.d.varNomeEdit->text().isEmpty());
    t.d.hide();
}

TEST(Propriedades, TipoSoMudaPorEdicaoDoUsuario) {
    TModelo* m = ModeloPequeno();
    m->variaveis[0].tipo = 2;  // an older kind, shown as "Outra"
    m->variaveis[0].detalheTipo = "Antigo";
    Dialogo t(m);
    t.d.indiceVariavel = 3;  // one past the last: the first is selected instead
    t.d.TabSheet3Show();
    EXPECT_EQ(t.d.IndiceSelecionado(), 0);
    t.d.SelecionarVariavel(3);
    EXPECT_EQ(t.d.IndiceSelecionado(), 0);
    EXPECT_EQ(t.d.cbTipoVariavel->currentText(), "Outra");
    EXPECT_EQ(t.d.edTipoVariavelDescricao->text(), "Antigo");
    EXPECT_EQ(m->variaveis[0].tipo, 2);
    EXPECT_FALSE(m->modificado);

    t.d.cbTipoVariavel->setCurrentIndex(4);  // "Dicotômica Grupo"
    emit t.d.cbTipoVariavel->activated(4);
    t.d.cmbTipoVariavelDescricao->setEditText("Bairro");
    emit t.d.cmbTipoVariavelDescricao->lineEdit()->textEdited("Bairro");
    EXPECT_EQ(m->variaveis[0].tipo, 7);
    EXPECT_EQ(m->variaveis[0].detalheTipo, "Bairro");
    EXPECT_TRUE(m->modificado);
    EXPECT_TRUE(t.d.cmbTipoVariavelDescricao->isVisibleTo(&t.d));
    EXPECT_FALSE(t.d.edTipoVariavelDescricao->isVisibleTo(&t.d));

    // Decimals: text that is not a number is ignored; numbers are kept within range.
    t.Digitar(t.d.casasDecEdit, "abc");
    EXPECT_EQ(m->variaveis[0].casasDecimais, 0);
    t.Digitar(t.d.casasDecEdit, "99");
    EXPECT_EQ(m->variaveis[0].casasDecimais, MaxCasasDecimais);
    EXPECT_TRUE(t.d.chkPersonalizarAparencia->isChecked());
    t.d.edGeralCasasDecimais->setText("abc");
    emit t.d.edGeralCasasDecimais->editingFinished();
    EXPECT_EQ(t.d.edGeralCasasDecimais->text(), "2");
    t.d.edGeralCasasDecimais->setText("-3");
    EXPECT_EQ(m->formatadores.CasasDecimaisGeral(), 0);
}

TEST(Propriedades, SenhasGuardadasSoMudamQuandoDigitadas) {
    TModelo* m = ModeloPequeno();
    m->protecao = "P";
    m->senhaLeitura = CifrarSenha("leitura1", 1000);
    m->senhaCompleta = CifrarSenha("completa1", 1000);
    const std::string leitura = m->senhaLeitura;
    const std::string completa = m->senhaCompleta;
    Dialogo t(m, 2);
    EXPECT_TRUE(t.d.protegidoCheckBox->isChecked());
    for (QLineEdit* e : {t.d.senhaROEdit, t.d.senhaRORedEdit, t.d.senhaRWEdit, t.d.senhaRWRedEdit})
        EXPECT_TRUE(e->text().isEmpty());

    // Typing and deleting again neither unprotects the model nor touches its passwords.
    t.Digitar(t.d.senhaRWEdit, "x");
    t.Digitar(t.d.senhaRWEdit, "");
    EXPECT_TRUE(t.d.protegidoCheckBox->isChecked());
    t.d.okButton->click();
    EXPECT_EQ(m->senhaLeitura, leitura);
    EXPECT_EQ(m->senhaCompleta, completa);
    EXPECT_EQ(m->protecao, "P");

    // A new full-access password typed twice replaces only that one.
    t.d.Mostrar(false, 2);
    t.Digitar(t.d.senhaRWEdit, "nova123");
    t.Digitar(t.d.senhaRWRedEdit, "nova12");
    t.d.okButton->click();
    EXPECT_EQ(t.respostas.Ultimo(), "Confirme a senha de acesso completo");
    EXPECT_EQ(m->senhaCompleta, completa);
    t.Digitar(t.d.senhaRWRedEdit, "nova123");
    t.d.okButton->click();
    EXPECT_TRUE(ConferirSenha("nova123", m->senhaCompleta));  // only its salted hash is kept
    EXPECT_EQ(m->senhaLeitura, leitura);

    // An unprotected model: typing then deleting a password unchecks the box again.
    TModelo livre;
    livre.variaveis = m->variaveis;
    t.d.modelo = &livre;
    t.d.Mostrar(false, 2);
    t.Digitar(t.d.senhaROEdit, "abc");
    EXPECT_EQ(livre.protecao, "P");
    // Protected without a full-access password would let anybody in: refused.
    t.Digitar(t.d.senhaRORedEdit, "abc");
    t.d.okButton->click();
    EXPECT_EQ(t.respostas.Ultimo(), "Digite a senha de acesso completo");
    t.Digitar(t.d.senhaROEdit, "");
    t.Digitar(t.d.senhaRORedEdit, "");
    EXPECT_EQ(livre.protecao, "L");
    t.d.modelo = m;
}

TEST(Propriedades, DataIlegivelNaoImpedeAbrir) {
    TModelo* m = ModeloPequeno();
    m->dataCriacao = "31/02/20x6";
    Dialogo t(m, 0);
    EXPECT_EQ(t.d.dataDateTimePicker->date(), QDate::currentDate());
    m->dataCriacao = "07/03/2021";
    t.d.Mostrar(false, 0);
    EXPECT_EQ(t.d.dataDateTimePicker->date(), QDate(2021, 3, 7));
    EXPECT_FALSE(t.d.varNomeEdit->isEnabled());  // a named model creates no variables here
}
