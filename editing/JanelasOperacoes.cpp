/*
 * Builds and runs four modal dialogs that change a model's variables or data: a rule applied to
 * every data item, a new variable computed from others, deletion of chosen variables, and a group
 * of dummy variables made from a code variable. Each constructor lays out the widgets and wires
 * them up once. Each Executar resets the dialog from the model and shows it modally. The apply
 * handlers check the input, ask for confirmation where the code does so, and pass the request to
 * the functions of OperacoesModelo. The two operation dialogs clear the model's calculated results
 * after a change and tell the main window.
 */
#include "editing/JanelasOperacoes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

#include "editing/OperacoesModelo.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TeclasDialogos.h"
#include "services/ServicosVizinhos.h"
#include "spatial/CalculoEspacial.h"

namespace {
// fromStdString reads the bytes as UTF-8, so names stored in the model come out with their accents
// intact.
QString Q(const std::string& t) { return QString::fromStdString(t); }

// Every operand and variable list is made here, with a minimum height of 150 so that several names
// stay visible in the group box.
QListWidget* Lista(QWidget* pai, const char* nome) {
    auto* l = new QListWidget(pai);
    l->setObjectName(nome);
    l->setMinimumHeight(150);
    return l;
}

// autoDefault is turned off so that focusing the button does not make it the dialog's default
// button, which Enter would then press.
QPushButton* Botao(QWidget* pai, const char* nome, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

// Returns the same pointer it was given, so a widget can be created, named and stored in one
// expression.
template <class T>
T* Nomeado(T* w, const char* nome) {
    w->setObjectName(nome);
    return w;
}

// Clearing both the selection and the current row first means that with linha -1 nothing stays
// selected, so Selecionada reports -1 until the user picks an item.
void Selecionar(QListWidget* l, int linha) {
    l->clearSelection();
    l->setCurrentRow(-1);
    if (linha >= 0) l->setCurrentRow(linha);
}

// Reads the selection rather than the current row, so a row that is current but not selected
// counts as no choice and the result is -1.
int Selecionada(const QListWidget* l) {
    const auto itens = l->selectedItems();
    return itens.isEmpty() ? -1 : l->row(itens.front());
}

// Unchecks both buttons of an exclusive pair.
void Desmarcar(QRadioButton* a, QRadioButton* b) {
    // Auto-exclusivity is lifted first because an exclusive group will not uncheck its last
    // checked button; it is restored afterwards so the user's clicks stay exclusive.
    a->setAutoExclusive(false);
    b->setAutoExclusive(false);
    a->setChecked(false);
    b->setChecked(false);
    a->setAutoExclusive(true);
    b->setAutoExclusive(true);
}

// The two main window hooks are optional callbacks, each called only when it is set; the results
// themselves are always cleared.
void DescartarResultados(TModelo* modelo) {
    modelo->LimparResultados();
    if (Principal().atualizarSumario) Principal().atualizarSumario(modelo);
    if (Principal().desabilitarAcoesResultados) Principal().desabilitarAcoesResultados();
}

// Checks a value edit when the user leaves it for another control of its dialog (Tab, a
// click, a mnemonic). Leaving it by closing the dialog (Esc, the cancel button by its key or a
// click) checks nothing: a cancel validates nothing. Nor does another window taking the focus,
// or the check's own putting the focus back: two edits with bad values would otherwise hand
// the focus and the message to each other for ever.
class ConferirAoSair : public QObject {
public:
    // Parented to the edit, so it is destroyed together with it; it watches only that edit's
    // events.
    ConferirAoSair(QLineEdit* edicao, std::function<void()> conferir)
        : QObject(edicao), edicao_(edicao), conferir_(std::move(conferir)) {
        edicao->installEventFilter(this);
    }

    // Every event of every other kind, and events that arrive while a check is running, pass
    // through untouched.
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        if (alvo != edicao_ || evento->type() != QEvent::FocusOut || conferindo_) return false;
        // Only Tab, Backtab, a mouse click or a shortcut count as leaving for another control;
        // every other reason passes without a check.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        if (motivo != Qt::TabFocusReason && motivo != Qt::BacktabFocusReason && motivo != Qt::MouseFocusReason &&
            motivo != Qt::ShortcutFocusReason)
            return false;
        auto* dialogo = qobject_cast<QDialog*>(edicao_->window());
        QWidget* destino = QApplication::focusWidget();
        // The focus must land inside the same visible dialog, so closing the dialog or switching
        // to another window runs no check.
        if (!dialogo || !dialogo->isVisible() || !destino || destino->window() != dialogo) return false;
        // Moving to the cancel button skips the check, so a bad value never blocks cancelling.
        if (destino == BotaoCancelar(*dialogo)) return false;
        // The flag stops re-entry while the check runs its message box and sets the focus back on
        // the edit.
        conferindo_ = true;
        conferir_();
        conferindo_ = false;
        // Always returns false, so the edit still receives its FocusOut event.
        return false;
    }

private:
    QLineEdit* edicao_;
    std::function<void()> conferir_;
    bool conferindo_ = false;
};

// Warnings for a missing operand; both operation dialogs use them.
const char* const MsgOperandoA = "Você deve selecionar uma variável para o Operando A!";
const char* const MsgOperandoB = "Você deve selecionar uma variável para o Operando B!";
const char* const MsgOperandoC = "Você deve selecionar uma variável para o Operando C!";
}  // namespace

// --- "Operar Dados" --------------------------------------------------------------------------------

TfmOperarDados::TfmOperarDados(QWidget* owner) : QDialog(owner) {
    setObjectName("fmOperarDados");
    setWindowTitle("Operar Dados");
    auto* principal = new QVBoxLayout(this);
    auto* operandos = new QHBoxLayout;
    // Builds a titled group holding a named list, adds it to the operand row and returns the group
    // and its layout, so B and C can put their radio buttons above the list.
    auto grupoOperando = [&](const char* titulo, QListWidget*& lista, const char* nomeLista) {
        auto* g = new QGroupBox(QString::fromUtf8(titulo), this);
        auto* l = new QVBoxLayout(g);
        lista = Lista(g, nomeLista);
        operandos->addWidget(g);
        return std::make_pair(g, l);
    };
    // Operand A has only the list: it is always a variable.
    auto [gA, lA] = grupoOperando("Operando A", lbVariaveisA, "lbVariaveisA");
    lA->addWidget(lbVariaveisA);
    auto [gB, lB] = grupoOperando("Operando B", lbVariaveisB, "lbVariaveisB");
    rbValorB = Nomeado(new QRadioButton("Valor", gB), "rbValorB");
    // The initial text is replaced in Executar by FormatarGeral(0.0).
    edValorComparacaoB = Nomeado(new QLineEdit("0,00", gB), "edValorComparacaoB");
    rbVariavelB = Nomeado(new QRadioButton("Variável", gB), "rbVariavelB");
    lB->addWidget(rbValorB);
    lB->addWidget(edValorComparacaoB);
    lB->addWidget(rbVariavelB);
    lB->addWidget(lbVariaveisB);
    auto [gC, lC] = grupoOperando("Operando C", lbVariaveisC, "lbVariaveisC");
    rbValorC = Nomeado(new QRadioButton("Valor", gC), "rbValorC");
    edValorComparacaoC = Nomeado(new QLineEdit("0,00", gC), "edValorComparacaoC");
    rbVariavelC = Nomeado(new QRadioButton("Variável", gC), "rbVariavelC");
    lC->addWidget(rbValorC);
    lC->addWidget(edValorComparacaoC);
    lC->addWidget(rbVariavelC);
    lC->addWidget(lbVariaveisC);
    principal->addLayout(operandos);

    auto* baixo = new QHBoxLayout;
    auto* gOperacao = new QGroupBox("Operação", this);
    auto* lOp = new QVBoxLayout(gOperacao);
    lOp->addWidget(new QLabel("Teste", gOperacao));
    cbOperador = Nomeado(new QComboBox(gOperacao), "cbOperador");
    // The combo's order is the order of TestesOperarDados; its current index goes into the rule as
    // teste.
    for (const char* t : TestesOperarDados) cbOperador->addItem(t);
    lOp->addWidget(cbOperador);
    lOp->addStretch();
    baixo->addWidget(gOperacao);
    // Builds one action column: a checkbox above a group with three exclusive actions and a
    // conversion value. The object names get the suffix V or F.
    auto grupoAcao = [&](const char* titulo, QCheckBox*& chk, const char* nomeChk, QRadioButton*& ex, QRadioButton*& des,
                         QRadioButton*& conv, QLineEdit*& ed, const char* sufixo) {
        auto* caixa = new QVBoxLayout;
        chk = Nomeado(new QCheckBox(QString::fromUtf8(titulo), this), nomeChk);
        caixa->addWidget(chk);
        auto* g = new QGroupBox(QString::fromUtf8(titulo), this);
        auto* l = new QGridLayout(g);
        ex = new QRadioButton("Excluir do modelo", g);
        ex->setObjectName(QString("rbExcluir") + sufixo);
        des = new QRadioButton("Desconsiderar", g);
        des->setObjectName(QString("rbDesconsiderar") + sufixo);
        conv = new QRadioButton("Converter para:", g);
        conv->setObjectName(QString("rbConverter") + sufixo);
        ed = new QLineEdit("0,00", g);
        ed->setMinimumWidth(80);
        ed->setObjectName(QString("edValorConversao") + sufixo);
        // Exclude and disregard span both grid columns; convert shares row 2 with its value edit.
        l->addWidget(ex, 0, 0, 1, 2);
        l->addWidget(des, 1, 0, 1, 2);
        l->addWidget(conv, 2, 0);
        l->addWidget(ed, 2, 1);
        caixa->addWidget(g);
        baixo->addLayout(caixa);
    };
    grupoAcao("Ação em caso verdadeiro", chkVerdadeiro, "chkVerdadeiro", rbExcluirV, rbDesconsiderarV, rbConverterV,
              edValorConversaoV, "V");
    grupoAcao("Ação em caso falso", chkFalso, "chkFalso", rbExcluirF, rbDesconsiderarF, rbConverterF, edValorConversaoF, "F");
    principal->addLayout(baixo);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btAplicar = Botao(this, "btAplicar", "&Aplicar");
    btCancelar = Botao(this, "btCancelar", "&Fechar");
    // Marked as the cancel button; ConferirAoSair skips its check when the focus goes to the
    // dialog's BotaoCancelar.
    MarcarBotaoCancelar(btCancelar);
    botoes->addWidget(btAplicar);
    botoes->addWidget(btCancelar);
    principal->addLayout(botoes);

    // These use clicked rather than toggled, so the setChecked calls made from code do not
    // re-enter these handlers.
    connect(rbValorB, &QRadioButton::clicked, this, [this] { OperandoB(true); });
    connect(rbVariavelB, &QRadioButton::clicked, this, [this] { OperandoB(false); });
    connect(rbValorC, &QRadioButton::clicked, this, [this] { OperandoC(true); });
    connect(rbVariavelC, &QRadioButton::clicked, this, [this] { OperandoC(false); });
    // Changing the test re-applies both operand states, so operand C is enabled or disabled to
    // match TesteUsaC for the new test.
    connect(cbOperador, &QComboBox::currentIndexChanged, this, [this] { cbOperadorChange(); });
    connect(rbExcluirV, &QRadioButton::clicked, this, [this] { AcaoVerdadeiro(AcaoExcluir); });
    connect(rbDesconsiderarV, &QRadioButton::clicked, this, [this] { AcaoVerdadeiro(AcaoDesconsiderar); });
    connect(rbConverterV, &QRadioButton::clicked, this, [this] { AcaoVerdadeiro(AcaoConverter); });
    connect(rbExcluirF, &QRadioButton::clicked, this, [this] { AcaoFalso(AcaoExcluir); });
    connect(rbDesconsiderarF, &QRadioButton::clicked, this, [this] { AcaoFalso(AcaoDesconsiderar); });
    connect(rbConverterF, &QRadioButton::clicked, this, [this] { AcaoFalso(AcaoConverter); });
    connect(chkVerdadeiro, &QCheckBox::clicked, this, [this] { chkVerdadeiroClick(); });
    connect(chkFalso, &QCheckBox::clicked, this, [this] { chkFalsoClick(); });
    // Each numeric edit gets its own checker; e is captured by value, so each lambda checks its
    // own edit.
    for (QLineEdit* e : {edValorComparacaoB, edValorComparacaoC, edValorConversaoV, edValorConversaoF})
        new ConferirAoSair(e, [this, e] { ValorValido(e); });
    connect(btAplicar, &QPushButton::clicked, this, &TfmOperarDados::btAplicarClick);
    // Closing does not undo anything: each Aplicar has already written to the model.
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Resets the dialog on each run: the lists are refilled with nothing selected, the first test is
// chosen, all values are set to 0, both actions are Desconsiderar and both operands are values.
// Returns whether any Aplicar in this run changed the model.
bool TfmOperarDados::Executar(TModelo* modelo) {
    modelo_ = modelo;
    alterado_ = false;
    // A null model returns false without showing the dialog.
    if (!modelo) return false;
    for (QListWidget* l : {lbVariaveisA, lbVariaveisB, lbVariaveisC}) {
        l->clear();
        for (const Variavel& v : modelo->variaveis) l->addItem(Q(v.nome));
        Selecionar(l, -1);
    }
    cbOperador->setCurrentIndex(0);
    for (QLineEdit* e : {edValorComparacaoB, edValorComparacaoC, edValorConversaoV, edValorConversaoF})
        e->setText(Q(FormatarGeral(0.0)));
    // The actions are set before the checkboxes are set. The chk*Click calls come last, so the
    // enabled state of each action group follows its checkbox.
    AcaoVerdadeiro(AcaoDesconsiderar);
    AcaoFalso(AcaoDesconsiderar);
    OperandoB(true);
    OperandoC(true);
    chkVerdadeiro->setChecked(true);
    chkFalso->setChecked(false);
    // These are called directly because setChecked does not emit clicked.
    chkVerdadeiroClick();
    chkFalsoClick();
    ExecutarModal(*this);
    return alterado_;
}

// For operand B, the value edit and the list are alternatives: exactly one of the two is enabled.
void TfmOperarDados::OperandoB(bool valor) {
    rbValorB->setChecked(valor);
    rbVariavelB->setChecked(!valor);
    edValorComparacaoB->setEnabled(valor);
    lbVariaveisB->setEnabled(!valor);
}

// When the test does not use C, both buttons are disabled and unchecked. Example: after that,
// cbOperadorChange passes rbValorC->isChecked() as false, so going back to a test that uses C
// selects Variável and enables the list.
void TfmOperarDados::OperandoC(bool valor) {
    const bool usa = TesteUsaC(cbOperador->currentIndex());
    rbValorC->setEnabled(usa);
    rbVariavelC->setEnabled(usa);
    if (usa) {
        rbValorC->setChecked(valor);
        rbVariavelC->setChecked(!valor);
    } else {
        Desmarcar(rbValorC, rbVariavelC);
    }
    edValorComparacaoC->setEnabled(valor && usa);
    lbVariaveisC->setEnabled(!valor && usa);
}

void TfmOperarDados::cbOperadorChange() {
    OperandoB(rbValorB->isChecked());
    OperandoC(rbValorC->isChecked());
}

// The conversion value is editable only for Converter, and only while its checkbox is checked.
void TfmOperarDados::AcaoVerdadeiro(int acao) {
    rbExcluirV->setChecked(acao == AcaoExcluir);
    rbDesconsiderarV->setChecked(acao == AcaoDesconsiderar);
    rbConverterV->setChecked(acao == AcaoConverter);
    edValorConversaoV->setEnabled(acao == AcaoConverter && chkVerdadeiro->isChecked());
}

void TfmOperarDados::AcaoFalso(int acao) {
    rbExcluirF->setChecked(acao == AcaoExcluir);
    rbDesconsiderarF->setChecked(acao == AcaoDesconsiderar);
    rbConverterF->setChecked(acao == AcaoConverter);
    edValorConversaoF->setEnabled(acao == AcaoConverter && chkFalso->isChecked());
}

// Converter is also the answer when none of the three buttons is checked.
int TfmOperarDados::AcaoEscolhidaVerdadeiro() const {
    return rbExcluirV->isChecked() ? AcaoExcluir : rbDesconsiderarV->isChecked() ? AcaoDesconsiderar : AcaoConverter;
}

int TfmOperarDados::AcaoEscolhidaFalso() const {
    return rbExcluirF->isChecked() ? AcaoExcluir : rbDesconsiderarF->isChecked() ? AcaoDesconsiderar : AcaoConverter;
}

// The whole column is enabled or disabled together, the conversion edit included, whatever the
// action.
void TfmOperarDados::chkVerdadeiroClick() {
    const bool v = chkVerdadeiro->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{rbExcluirV, rbDesconsiderarV, rbConverterV, edValorConversaoV}) w->setEnabled(v);
}

void TfmOperarDados::chkFalsoClick() {
    const bool v = chkFalso->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{rbExcluirF, rbDesconsiderarF, rbConverterF, edValorConversaoF}) w->setEnabled(v);
}

// Parses the text with LerNumeroAtual and writes it back as FormatarGeral formats it. On
// ErroConversao it warns, puts the focus back on the edit and returns false.
bool TfmOperarDados::ValorValido(QLineEdit* edit) {
    try {
        edit->setText(Q(FormatarGeral(LerNumeroAtual(edit->text().toStdString()))));
        return true;
    } catch (const ErroConversao&) {
        Avisar("Valor inválido !");
        edit->setFocus();
        return false;
    }
}

// First checks that every needed variable is selected, then that every value edit holds a number,
// then asks for confirmation. Only after that does it build the rule and apply it.
void TfmOperarDados::btAplicarClick() {
    if (!modelo_) return;
    const int teste = cbOperador->currentIndex();
    RegraOperarDados regra;
    regra.teste = teste;
    regra.a = Selecionada(lbVariaveisA);
    // Each missing selection warns and leaves without touching the model.
    if (regra.a < 0) return Avisar(MsgOperandoA);
    if (rbVariavelB->isChecked()) {
        regra.b = Selecionada(lbVariaveisB);
        if (regra.b < 0) return Avisar(MsgOperandoB);
    }
    // C is read from its list only when the test uses C and Valor is not checked; otherwise
    // regra.c keeps its default.
    const bool cVariavel = TesteUsaC(teste) && !rbValorC->isChecked();
    if (cVariavel) {
        regra.c = Selecionada(lbVariaveisC);
        if (regra.c < 0) return Avisar(MsgOperandoC);
    }
    // Every value the rule reads must be a number before anything is touched.
    for (QLineEdit* e : {edValorComparacaoB, edValorComparacaoC, edValorConversaoV, edValorConversaoF})
        if (!ValorValido(e)) return;
    // Both Não and Cancelar abort, so only Sim goes on.
    if (Perguntar("Se você modificar o modelo os resultados serão descartados\nDeseja efetuar a operação assim mesmo ?",
                  BotoesMensagem::SimNaoCancelar) != RespostaMensagem::Sim)
        return;
    // These parses cannot fail because the loop above has just validated them. valorB and valorC
    // are read even when a list supplies the operand.
    regra.valorB = LerNumeroAtual(edValorComparacaoB->text().toStdString());
    regra.valorC = LerNumeroAtual(edValorComparacaoC->text().toStdString());
    regra.agirVerdadeiro = chkVerdadeiro->isChecked();
    regra.acaoVerdadeiro = AcaoEscolhidaVerdadeiro();
    regra.conversaoVerdadeiro = LerNumeroAtual(edValorConversaoV->text().toStdString());
    regra.agirFalso = chkFalso->isChecked();
    regra.acaoFalso = AcaoEscolhidaFalso();
    regra.conversaoFalso = LerNumeroAtual(edValorConversaoF->text().toStdString());
    // alterado_ stays true once any Aplicar in this run has changed the model. So a later Aplicar
    // that changes nothing still clears the results again.
    if (AplicarOperarDados(*modelo_, regra)) alterado_ = true;
    if (alterado_) DescartarResultados(modelo_);
}

// --- "Operar Variáveis" ------------------------------------------------------------------------

TfmOperarVariaveis::TfmOperarVariaveis(QWidget* owner) : QDialog(owner) {
    setObjectName("fmOperarVariaveis");
    setWindowTitle("Operar Variáveis");
    auto* principal = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    auto* gA = new QGroupBox("Operando A", this);
    auto* lA = new QVBoxLayout(gA);
    lbVariaveisA = Lista(gA, "lbVariaveisA");
    lA->addWidget(lbVariaveisA);
    linha->addWidget(gA);
    auto* gB = new QGroupBox("Operando B", this);
    auto* lB = new QVBoxLayout(gB);
    // The buttons sit above their inputs: Variável above the list and Valor above the edit.
    rbVariavel = Nomeado(new QRadioButton("Variável", gB), "rbVariavel");
    lbVariaveisB = Lista(gB, "lbVariaveisB");
    rbValor = Nomeado(new QRadioButton("Valor", gB), "rbValor");
    edValorOperando = Nomeado(new QLineEdit("0,00", gB), "edValorOperando");
    lB->addWidget(rbVariavel);
    lB->addWidget(lbVariaveisB);
    lB->addWidget(rbValor);
    lB->addWidget(edValorOperando);
    linha->addWidget(gB);
    auto* gOp = new QGroupBox("Operação", this);
    auto* lOp = new QVBoxLayout(gOp);
    lOp->addWidget(new QLabel("Operador", gOp));
    cbOperador = Nomeado(new QComboBox(gOp), "cbOperador");
    // The operators come from OperadoresVariaveis in order; Executar may append the lag operator
    // at the end.
    for (const char* o : OperadoresVariaveis) cbOperador->addItem(o);
    lOp->addWidget(cbOperador);
    lOp->addWidget(new QLabel("Salvar em", gOp));
    edNomeVariavel = Nomeado(new QLineEdit(gOp), "edNomeVariavel");
    edNomeVariavel->setMinimumWidth(140);
    edNomeVariavel->setToolTip("Digite o nome para a nova variável que receberá o resultado da operação");
    lOp->addWidget(edNomeVariavel);
    lOp->addStretch();
    linha->addWidget(gOp);
    principal->addLayout(linha);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btAplicar = Botao(this, "btAplicar", "&Aplicar");
    btCancelar = Botao(this, "btCancelar", "&Encerrar");
    MarcarBotaoCancelar(btCancelar);
    botoes->addWidget(btAplicar);
    botoes->addWidget(btCancelar);
    principal->addLayout(botoes);
    // The status bar shows the formula about to be applied and updates as the choices change; its
    // size grip is hidden.
    auto* barra = new QStatusBar(this);
    barra->setSizeGripEnabled(false);
    barra->addWidget(new QLabel("Operação a executar: ", barra));
    lbFormula = Nomeado(new QLabel(barra), "lbFormula");
    lbFormula->setStyleSheet("font-weight: bold; color: blue;");
    barra->addWidget(lbFormula, 1);
    principal->addWidget(barra);

    // A radio click first updates which input is enabled, then rebuilds the formula.
    connect(rbValor, &QRadioButton::clicked, this, [this] { OperandoValor(true); MontarFormula(); });
    connect(rbVariavel, &QRadioButton::clicked, this, [this] { OperandoValor(false); MontarFormula(); });
    connect(cbOperador, &QComboBox::currentIndexChanged, this, [this] { cbOperadorChange(); });
    // The formula follows every input: both selections, the value text and the target name.
    connect(lbVariaveisA, &QListWidget::itemSelectionChanged, this, &TfmOperarVariaveis::MontarFormula);
    connect(lbVariaveisB, &QListWidget::itemSelectionChanged, this, &TfmOperarVariaveis::MontarFormula);
    connect(edValorOperando, &QLineEdit::textChanged, this, &TfmOperarVariaveis::MontarFormula);
    connect(edNomeVariavel, &QLineEdit::textChanged, this, &TfmOperarVariaveis::MontarFormula);
    // The same check as ValorValido in Operar Dados, written inline because this dialog has only
    // one value edit.
    new ConferirAoSair(edValorOperando, [this] {
        try {
            edValorOperando->setText(Q(FormatarGeral(LerNumeroAtual(edValorOperando->text().toStdString()))));
        } catch (const ErroConversao&) {
            Avisar("Valor inválido !");
            edValorOperando->setFocus();
        }
    });
    connect(btAplicar, &QPushButton::clicked, this, &TfmOperarVariaveis::btAplicarClick);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Refills both lists from modelo_ with nothing selected, so modelo_ must be set. It is called
// again after each creation so the lists show the new variable.
void TfmOperarVariaveis::ListarVariaveis() {
    for (QListWidget* l : {lbVariaveisA, lbVariaveisB}) {
        l->clear();
        for (const Variavel& v : modelo_->variaveis) l->addItem(Q(v.nome));
        Selecionar(l, -1);
    }
}

// Returns whether a variable was created during this run. A null model returns false without
// showing the dialog.
bool TfmOperarVariaveis::Executar(TModelo* modelo) {
    modelo_ = modelo;
    alterado_ = false;
    if (!modelo) return false;
    ListarVariaveis();
    edNomeVariavel->clear();
    // "W *" (the spatial lag of a variable) while the model's weight matrix is built.
    const bool comW = modelo->matrizPesosMontada;
    // The lag item is appended for this run only and removed by its last index after the dialog
    // closes, so a later run without the matrix does not offer it.
    if (comW) cbOperador->addItem(OperadorDefasagem);
    cbOperador->setCurrentIndex(0);
    edValorOperando->setText(Q(FormatarGeral(0.0)));
    // Operand B starts as a variable, which differs from the default in Operar Dados.
    OperandoValor(false);
    cbOperadorChange();
    ExecutarModal(*this);
    if (comW) cbOperador->removeItem(cbOperador->count() - 1);
    return alterado_;
}

// An input is enabled only when the current operator uses B and the input is the chosen one.
void TfmOperarVariaveis::OperandoValor(bool valor) {
    const bool usaB = OperadorUsaB(cbOperador->currentIndex());
    rbValor->setChecked(valor);
    rbVariavel->setChecked(!valor);
    edValorOperando->setEnabled(valor && usaB);
    lbVariaveisB->setEnabled(!valor && usaB);
}

// Enables or disables the B buttons for the new operator, keeps the checked button, and rebuilds
// the formula.
void TfmOperarVariaveis::cbOperadorChange() {
    const bool usaB = OperadorUsaB(cbOperador->currentIndex());
    rbValor->setEnabled(usaB);
    rbVariavel->setEnabled(usaB);
    edValorOperando->setEnabled(usaB && rbValor->isChecked());
    lbVariaveisB->setEnabled(usaB && rbVariavel->isChecked());
    MontarFormula();
}

// Builds the preview text from the current choices, with "(selecione)" for an empty selection and
// "Variável nova" when no name is typed. Example: index 5, A "preco" and name "lp" give "lp = Log(
// preco )".
QString TfmOperarVariaveis::Formula() const {
    auto item = [](const QListWidget* l) {
        const int i = Selecionada(l);
        return i < 0 ? QString("(selecione)") : l->item(i)->text();
    };
    const QString a = item(lbVariaveisA);
    const QString b = rbVariavel->isChecked() ? item(lbVariaveisB) : edValorOperando->text();
    const QString esquerda = edNomeVariavel->text().isEmpty() ? QString::fromUtf8("Variável nova = ") : edNomeVariavel->text() + " = ";
    const int op = cbOperador->currentIndex();
    if (op == 5) return esquerda + "Log( " + a + " )";
    if (op == 6) return esquerda + "Abs( " + a + " )";
    if (op == IndiceDefasagem) return esquerda + "W * ( " + a + " )";
    // std::max(0, op) keeps the array index at 0 or above when the combo has no current item.
    return esquerda + a + " " + OperadoresVariaveis[std::max(0, op)] + " " + b;
}

void TfmOperarVariaveis::MontarFormula() { lbFormula->setText(Formula()); }

// Checks the operands, the name and the value before asking for confirmation. It computes the
// values, lets the user accept or refuse undefined results, then creates the variable.
void TfmOperarVariaveis::btAplicarClick() {
    if (!modelo_) return;
    const int op = cbOperador->currentIndex();
    const int a = Selecionada(lbVariaveisA);
    if (a < 0) return Avisar(MsgOperandoA);
    const bool bVariavel = OperadorUsaB(op) && rbVariavel->isChecked();
    const int b = bVariavel ? Selecionada(lbVariaveisB) : -1;
    if (bVariavel && b < 0) return Avisar(MsgOperandoB);
    // The name is trimmed, then rejected when empty or when IndiceVariavelPorNome already finds it
    // in the model.
    const std::string nome = Aparar(edNomeVariavel->text().toStdString());
    if (nome.empty()) return Avisar("Você deve escolher um nome para a variável a ser criada !");
    if (modelo_->IndiceVariavelPorNome(nome) >= 0)
        return Avisar("Já existe uma variável com o nome \"" + nome + "\" no modelo !");
    double valorB = 0.0;
    // The value is parsed only when the operator uses B and B is a value; otherwise valorB stays
    // 0.
    if (OperadorUsaB(op) && !bVariavel) {
        try {
            valorB = LerNumeroAtual(edValorOperando->text().toStdString());
        } catch (const ErroConversao&) {
            Avisar("Valor inválido !");
            edValorOperando->setFocus();
            return;
        }
    }
    if (Perguntar("Se você modificar o modelo os resultados calculados serão descartados\nDeseja efetuar a operação assim mesmo ?",
                  BotoesMensagem::SimNaoCancelar) != RespostaMensagem::Sim)
        return;
    ResultadoOperacao r;
    // The lag path may throw; its message is shown and the model is left unchanged. On this path
    // r.indefinidos stays empty.
    if (op == IndiceDefasagem) {
        try {
            r.valores = DefasagemVariavel(*modelo_, a);
        } catch (const std::exception& e) {
            return Avisar(std::string("Não foi possível aplicar a matriz de pesos: ") + e.what());
        }
    } else {
        r = CalcularNovaVariavel(*modelo_, op, a, b, valorB);
    }
    // Lists the undefined data items, with singular or plural wording. Answering anything but Sim
    // leaves without creating the variable.
    if (!r.indefinidos.empty()) {
        const std::string onde = r.indefinidos.size() == 1 ? "no dado " : "nos dados ";
        if (Perguntar("O resultado da operação não está definido " + onde + ListaNumeros(r.indefinidos) +
                          " (divisão por zero, logaritmo de valor menor ou igual a zero ou resultado não numérico).\n"
                          "Deseja gravar 0 nesses dados ?",
                      BotoesMensagem::SimNao) != RespostaMensagem::Sim)
            return;
    }
    // The variable is created under the trimmed name checked above.
    CriarVariavelCalculada(*modelo_, nome, r.valores);
    alterado_ = true;
    DescartarResultados(modelo_);
    // The lists follow the model: the dependent has moved one place down.
    ListarVariaveis();
    MontarFormula();
}

// --- "Excluir Variáveis" ------------------------------------------------------------------------

namespace {
// File-scope, so every Excluir Variáveis dialog shares it.
bool todasMarcadas = false;  // "Todas" keeps its state from one use to the next
}

TfmExcluirVariaveis::TfmExcluirVariaveis(QWidget* owner) : QDialog(owner) {
    setObjectName("fmExcluirVariaveis");
    setWindowTitle("Excluir Variáveis");
    setFixedWidth(225);
    setMinimumHeight(280);
    auto* principal = new QVBoxLayout(this);
    chkTodas = Nomeado(new QCheckBox("Todas", this), "chkTodas");
    principal->addWidget(chkTodas);
    auto* g = new QGroupBox("Selecione as variáveis a excluir", this);
    auto* l = new QVBoxLayout(g);
    clbVariaveis = Lista(g, "clbVariaveis");
    l->addWidget(clbVariaveis);
    principal->addWidget(g, 1);
    auto* botoes = new QHBoxLayout;
    btExcluir = Botao(this, "btExcluir", "&Excluir");
    btCancelar = Botao(this, "btCancelar", "&Cancelar");
    MarcarBotaoCancelar(btCancelar);
    botoes->addWidget(btExcluir);
    botoes->addWidget(btCancelar);
    principal->addLayout(botoes);
    connect(chkTodas, &QCheckBox::clicked, this, &TfmExcluirVariaveis::chkTodasClick);
    connect(btExcluir, &QPushButton::clicked, this, &TfmExcluirVariaveis::btExcluirClick);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Items are checkable and start unchecked. chkTodas takes its state from the last run, but
// chkTodasClick is not called here. The list is cleared even when the model is null.
bool TfmExcluirVariaveis::Executar(TModelo* modelo) {
    excluiu_ = false;
    modelo_ = modelo;
    clbVariaveis->clear();
    if (!modelo) return false;
    for (const Variavel& v : modelo->variaveis) {
        auto* item = new QListWidgetItem(Q(v.nome), clbVariaveis);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    chkTodas->setChecked(todasMarcadas);
    ExecutarModal(*this);
    // Saved however the dialog was closed.
    todasMarcadas = chkTodas->isChecked();
    return excluiu_;
}

// Sets every item to the box's state.
void TfmExcluirVariaveis::chkTodasClick() {
    for (int i = 0; i < clbVariaveis->count(); ++i)
        clbVariaveis->item(i)->setCheckState(chkTodas->isChecked() ? Qt::Checked : Qt::Unchecked);
}

// One flag per list row. The rows were built in the order of modelo->variaveis, so flag i refers
// to variable i.
void TfmExcluirVariaveis::btExcluirClick() {
    if (!modelo_) return;
    std::vector<bool> marcadas;
    for (int i = 0; i < clbVariaveis->count(); ++i) marcadas.push_back(clbVariaveis->item(i)->checkState() == Qt::Checked);
    // The dependent goes only with every other variable.
    const std::string motivo = MotivoRecusaExclusao(*modelo_, marcadas);
    // A refusal is only a warning: the dialog stays open so the marks can be changed.
    if (!motivo.empty()) return Avisar(motivo, "KV-Norvex", TipoMensagem::Aviso);
    const RespostaMensagem r = Perguntar(
        "Se você modificar o modelo as variáveis selecionadas serão descartadas\nDeseja excluir as variáveis selecionadas ?",
        BotoesMensagem::SimNaoCancelar);
    // Cancelar keeps the dialog open. Não closes it without deleting. Sim deletes and then closes,
    // and excluiu_ is set only when ExcluirVariaveisMarcadas returns true.
    if (r == RespostaMensagem::Cancelar) return;
    if (r == RespostaMensagem::Sim && ExcluirVariaveisMarcadas(*modelo_, marcadas)) excluiu_ = true;
    accept();
}

// --- dummy group from a code variable ---------------------------------------------------------------

TfmCodigoParaDicotomica::TfmCodigoParaDicotomica(QWidget* owner) : QDialog(owner) {
    setObjectName("fmCodigoParaDicotomica");
    setWindowTitle("Transformar Código Alocado em Dicotômica de Grupo");
    resize(441, 309);
    auto* principal = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel("Código Alocado:", this), 0, 0);
    cbEscolherCodigoAlocado = Nomeado(new QComboBox(this), "cbEscolherCodigoAlocado");
    cbEscolherCodigoAlocado->setPlaceholderText("Escolher");
    topo->addWidget(cbEscolherCodigoAlocado, 0, 1);
    btTransformar = Botao(this, "btTransformar", "Transformar");
    topo->addWidget(btTransformar, 0, 2);
    topo->addWidget(new QLabel("Identificação do Grupo:", this), 1, 0);
    edNomeGrupo = Nomeado(new QLineEdit(this), "edNomeGrupo");
    topo->addWidget(edNomeGrupo, 1, 1);
    btCancelar = Botao(this, "btCancelar", "Cancelar");
    MarcarBotaoCancelar(btCancelar);
    topo->addWidget(btCancelar, 1, 2);
    topo->setColumnStretch(1, 1);
    principal->addLayout(topo);
    auto* g = new QGroupBox("Variáveis Dicotômicas", this);
    auto* l = new QVBoxLayout(g);
    // The table starts with one empty row and is rebuilt by PreencherGrade when a code variable is
    // chosen.
    tsDicotomicas = Nomeado(new QTableWidget(1, 2, g), "tsDicotomicas");
    tsDicotomicas->setHorizontalHeaderLabels({"Valor", QString::fromUtf8("Variável Dicotômica de Grupo")});
    tsDicotomicas->verticalHeader()->hide();
    tsDicotomicas->verticalHeader()->setDefaultSectionSize(20);
    tsDicotomicas->setColumnWidth(0, 60);
    tsDicotomicas->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(tsDicotomicas);
    principal->addWidget(g, 1);
    // Transformar stays disabled until Validar passes.
    btTransformar->setEnabled(false);

    // activated fires only on a user's choice, so setCurrentIndex(-1) in ListarCodigosAlocados
    // does not trigger it.
    connect(cbEscolherCodigoAlocado, &QComboBox::activated, this, [this] { cbEscolherCodigoAlocadoChange(); });
    connect(edNomeGrupo, &QLineEdit::textChanged, this, &TfmCodigoParaDicotomica::AtualizarBotao);
    // itemChanged also fires while the grid is being filled; preenchendo_ skips those calls.
    connect(tsDicotomicas, &QTableWidget::itemChanged, this, [this] {
        if (!preenchendo_) AtualizarBotao();
    });
    connect(btTransformar, &QPushButton::clicked, this, &TfmCodigoParaDicotomica::btTransformarClick);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// With a null model, or a model where TemCodigoAlocado is false, no dialog is shown; the combo is
// cleared in every case.
void TfmCodigoParaDicotomica::Executar(TModelo* modelo) {
    modelo_ = modelo;
    cbEscolherCodigoAlocado->clear();
    if (!modelo) return;
    if (!modelo->TemCodigoAlocado()) return Avisar("Não existem códigos alocados no modelo!", "Aviso", TipoMensagem::Aviso);
    Limpar();
    ListarCodigosAlocados();
    ExecutarModal(*this);
}

// Signals from the grid and the name edit are held back while clearing, so AtualizarBotao does not
// run on half-cleared state; the button is disabled directly.
void TfmCodigoParaDicotomica::Limpar() {
    btTransformar->setEnabled(false);
    preenchendo_ = true;
    tsDicotomicas->clearContents();
    tsDicotomicas->setRowCount(1);
    preenchendo_ = false;
    edNomeGrupo->blockSignals(true);
    edNomeGrupo->clear();
    edNomeGrupo->blockSignals(false);
    codigos_.clear();
}

// Offers only enabled variables of tipo 5. colunas_ maps each combo index to its column in the
// model.
void TfmCodigoParaDicotomica::ListarCodigosAlocados() {
    colunas_.clear();
    for (int i = 0; i < modelo_->NumVariaveis(); ++i) {
        const Variavel& v = modelo_->variaveis[static_cast<size_t>(i)];
        if (v.tipo == 5 && v.habilitada) {
            cbEscolherCodigoAlocado->addItem(Q(v.nome));
            colunas_.push_back(i);
        }
    }
    // Starts with no choice, so the placeholder text shows.
    cbEscolherCodigoAlocado->setCurrentIndex(-1);
}

// Returns -1 when nothing is chosen or the index falls outside colunas_.
int TfmCodigoParaDicotomica::ColunaDaVariavel() const {
    const int i = cbEscolherCodigoAlocado->currentIndex();
    return i >= 0 && i < static_cast<int>(colunas_.size()) ? colunas_[static_cast<size_t>(i)] : -1;
}

// One row per code. Column 0 holds the code, read-only. Column 1 holds the dummy's editable name,
// the variable name followed by the code. Row 0 is fixed, because its code is 0 in every dummy.
// Example: variable "zona" with codes that TextoCodigo gives as "1", "2" and "3" yields rows 1 and
// 2 named "zona2" and "zona3".
void TfmCodigoParaDicotomica::PreencherGrade() {
    if (codigos_.empty()) return;
    preenchendo_ = true;
    const std::string nome = modelo_->variaveis[static_cast<size_t>(ColunaDaVariavel())].nome;
    tsDicotomicas->setRowCount(static_cast<int>(codigos_.size()));
    for (int r = 0; r < static_cast<int>(codigos_.size()); ++r) {
        const std::string codigo = TextoCodigo(codigos_[static_cast<size_t>(r)]);
        auto* valor = new QTableWidgetItem(Q(codigo));
        valor->setFlags(valor->flags() & ~Qt::ItemIsEditable);
        tsDicotomicas->setItem(r, 0, valor);
        auto* nomeItem = new QTableWidgetItem(r == 0 ? QString(" - (valor 0 nas dicotômicas)") : Q(nome + codigo));
        if (r == 0) nomeItem->setFlags(nomeItem->flags() & ~Qt::ItemIsEditable);
        tsDicotomicas->setItem(r, 1, nomeItem);
    }
    preenchendo_ = false;
}

// Fails when the group name is blank, when no code variable or codes exist, or when any name cell
// is blank. The trimmed names from row 1 on are then checked by NomesDicotomicasValidos.
bool TfmCodigoParaDicotomica::Validar() const {
    if (!modelo_ || ColunaDaVariavel() < 0 || Aparar(edNomeGrupo->text().toStdString()).empty() || codigos_.empty())
        return false;
    std::vector<std::string> nomes;
    for (int r = 0; r < tsDicotomicas->rowCount(); ++r) {
        const QTableWidgetItem* item = tsDicotomicas->item(r, 1);
        const std::string texto = item ? Aparar(item->text().toStdString()) : std::string();
        if (texto.empty()) return false;
        if (r > 0) nomes.push_back(texto);
    }
    return NomesDicotomicasValidos(*modelo_, nomes);
}

void TfmCodigoParaDicotomica::AtualizarBotao() { btTransformar->setEnabled(Validar()); }

// Clears the grid first, so a choice that yields no codes leaves an empty grid and a disabled
// button.
void TfmCodigoParaDicotomica::cbEscolherCodigoAlocadoChange() {
    const int indice = cbEscolherCodigoAlocado->currentIndex();
    Limpar();
    if (indice < 0) return;
    codigos_ = ColetarCodigos(*modelo_, ColunaDaVariavel());
    PreencherGrade();
    AtualizarBotao();
}

// Validates again before acting, and disables the button on failure. It passes the names from row
// 1 on as typed, and closes only when CriarDicotomicas succeeds.
void TfmCodigoParaDicotomica::btTransformarClick() {
    if (!Validar()) {
        btTransformar->setEnabled(false);
        return;
    }
    std::vector<std::string> nomes;
    for (int r = 1; r < tsDicotomicas->rowCount(); ++r) nomes.push_back(tsDicotomicas->item(r, 1)->text().toStdString());
    if (CriarDicotomicas(*modelo_, ColunaDaVariavel(), edNomeGrupo->text().toStdString(), codigos_, nomes)) accept();
}
