/*
 * Implements the three-page model properties dialog, which edits the TModelo that `modelo` points
 * to. Mostrar copies the model into the widgets and opens the dialog modally or not; the creation
 * controls are enabled only when the model has no name. Most handlers write straight into the
 * model as the user edits, and call MarcarModificado only when a value really changes.
 * QSignalBlocker around fills done by code keeps displaying a value from writing it back.
 * okButtonClick stores the header fields, runs the final checks, then stores hashed passwords and
 * accepts.
 */
#include "shell/Propriedades.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "model/Modelo.h"
#include "model/Senha.h"
#include "model/TextoNumeros.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TeclasDialogos.h"
#include "shell/PropriedadesModelo.h"
#include "services/ServicosVizinhos.h"

namespace {
// Shorthands for converting between std::string and QString, both ways through UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// An integer typed in an edit; false for anything else.
bool LerInteiro(const QString& texto, int& valor) {
    // Surrounding spaces are dropped: " 2 " and "-3" parse, while "2.5" and "" fail and leave
    // `valor` as it was.
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (ok) valor = v;
    return ok;
}

// The creation date is kept as a short date text; older models may hold a time too.
QDate LerData(const std::string& texto) {
    const QString t = Q(texto).trimmed();
    // Each format is tried as a date-time first, then as a plain date, in the listed order. A text
    // with hours and minutes but no seconds fails the first two formats and is read by the third.
    for (const char* formato : {"dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(t, formato);
        if (dt.isValid()) return dt.date();
        const QDate d = QDate::fromString(t, formato);
        if (d.isValid()) return d;
    }
    // A date followed by anything else: the date part alone.
    const QDate d = QDate::fromString(t.left(10), "dd/MM/yyyy");
    return d;
}

QLineEdit* EditCasas(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaximumWidth(60);
    return e;
}

QLineEdit* EditSenha(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setEchoMode(QLineEdit::Password);
    // Typing stops at 12 characters, the upper bound shown in the hint labels.
    e->setMaxLength(12);
    return e;
}

// Plain-function adapters, so that LigarCasasDecimais can bind each decimals edit to one
// setter/getter pair of the model's formatters.
void SetGeral(TModelo& m, int v) { m.formatadores.SetCasasDecimaisGeral(v); }
void SetCoef(TModelo& m, int v) { m.formatadores.SetCasasDecimaisCoeficientes(v); }
void SetDesv(TModelo& m, int v) { m.formatadores.SetCasasDecimaisDesvios(v); }
void SetFtd(TModelo& m, int v) { m.formatadores.SetCasasDecimaisFTDurbin(v); }
void SetSig(TModelo& m, int v) { m.formatadores.SetCasasDecimaisSignificancias(v); }
int GetGeral(const TModelo& m) { return m.formatadores.CasasDecimaisGeral(); }
int GetCoef(const TModelo& m) { return m.formatadores.CasasDecimaisCoeficientes(); }
int GetDesv(const TModelo& m) { return m.formatadores.CasasDecimaisDesvios(); }
int GetFtd(const TModelo& m) { return m.formatadores.CasasDecimaisFTDurbin(); }
int GetSig(const TModelo& m) { return m.formatadores.CasasDecimaisSignificancias(); }
}  // namespace

TfmPropriedades::TfmPropriedades(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("fmPropriedades");
    setWindowTitle("Propriedades do Modelo");

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setTabPosition(QTabWidget::South);
    auto* p0 = new QWidget;
    p0->setObjectName("TabSheet2");
    auto* p1 = new QWidget;
    p1->setObjectName("TabSheet3");
    auto* p2 = new QWidget;
    p2->setObjectName("TabSheet4");
    MontarCriacao(p0);
    MontarVariaveis(p1);
    MontarInformacoes(p2);
    PageControl1->addTab(p0, "Criação");
    PageControl1->addTab(p1, "Definição de Variáveis");
    PageControl1->addTab(p2, "Informações Gerais");
    // paginaAtual_ holds the last accepted tab so that a refused change can be undone. Only the
    // first two pages have show handlers; the general page is filled only by Mostrar.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int nova) {
        // No page change while the model has no variable.
        if (modelo && modelo->NumVariaveis() == 0 && nova != paginaAtual_) {
            // The blocker keeps the reverting setCurrentIndex from entering this lambda again.
            QSignalBlocker b(PageControl1);
            PageControl1->setCurrentIndex(paginaAtual_);
            return;
        }
        paginaAtual_ = nova;
        if (nova == 0) TabSheet2Show();
        if (nova == 1) TabSheet3Show();
    });

    okButton = new QPushButton("OK", this);
    okButton->setObjectName("okButton");
    okButton->setDefault(true);
    calcelButton = new QPushButton("Cancelar", this);
    MarcarBotaoCancelar(calcelButton);
    calcelButton->setObjectName("calcelButton");
    connect(okButton, &QPushButton::clicked, this, [this] { okButtonClick(); });
    // Cancelar undoes nothing: edits already written into the model during the session stay there.
    connect(calcelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(okButton);
    botoes->addWidget(calcelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(botoes);
    resize(430, 540);
}

void TfmPropriedades::MontarCriacao(QWidget* pagina) {
    auto* gbVariavel = new QGroupBox("Variável", pagina);
    varNomeEdit = new QLineEdit(gbVariavel);
    varNomeEdit->setObjectName("varNomeEdit");
    // Names longer than 30 characters cannot be typed.
    varNomeEdit->setMaxLength(30);
    addVarButton = new QPushButton("&Adicionar", gbVariavel);
    addVarButton->setObjectName("addVarButton");
    // Adicionar stays disabled until the name edit has text, and Remover until Mostrar or a list
    // selection enables it.
    addVarButton->setEnabled(false);
    remVarButton = new QPushButton("&Remover", gbVariavel);
    remVarButton->setObjectName("remVarButton");
    remVarButton->setEnabled(false);
    btEscolherVariavel = new QPushButton("&Escolher...", gbVariavel);
    btEscolherVariavel->setObjectName("btEscolherVariavel");
    // These buttons are not auto-default, so Enter goes to neither of them; in the name edit,
    // Enter is taken by the event filter.
    for (QPushButton* b : {addVarButton, remVarButton, btEscolherVariavel}) b->setAutoDefault(false);
    auto* lv = new QGridLayout(gbVariavel);
    lv->addWidget(new QLabel("Nome", gbVariavel), 0, 0);
    lv->addWidget(varNomeEdit, 0, 1, 1, 3);
    lv->addWidget(addVarButton, 1, 1);
    lv->addWidget(remVarButton, 1, 2);
    lv->addWidget(btEscolherVariavel, 1, 3);

    auto* gbSobre = new QGroupBox("Sobre o Modelo", pagina);
    autorEdit = new QLineEdit(gbSobre);
    autorEdit->setObjectName("autorEdit");
    nomeEdit = new QLineEdit(gbSobre);
    nomeEdit->setObjectName("nomeEdit");
    // Starts at today's date; Mostrar replaces it only with a stored creation date that reads as
    // valid.
    dataDateTimePicker = new QDateEdit(QDate::currentDate(), gbSobre);
    dataDateTimePicker->setObjectName("dataDateTimePicker");
    dataDateTimePicker->setCalendarPopup(true);
    dataDateTimePicker->setDisplayFormat("dd/MM/yyyy");
    infoEdit = new QPlainTextEdit(gbSobre);
    infoEdit->setObjectName("infoEdit");
    infoEdit->setMaximumHeight(70);
    auto* ls = new QFormLayout(gbSobre);
    ls->addRow("Autor:", autorEdit);
    ls->addRow("Nome do Modelo:", nomeEdit);
    ls->addRow("Criação:", dataDateTimePicker);
    ls->addRow("Observações:", infoEdit);

    auto* gbLista = new QGroupBox("Variáveis do Modelo", pagina);
    // This list on the first page and modeloVarsListBox on the second show the same variables but
    // are refilled separately: this one by Mostrar and the creation handlers, the other by
    // TabSheet3Show.
    createdVarsListBox = new QListWidget(gbLista);
    createdVarsListBox->setObjectName("createdVarsListBox");
    lbVarTotal = new QLabel("0", gbLista);
    lbVarTotal->setObjectName("lbVarTotal");
    auto* ll = new QVBoxLayout(gbLista);
    ll->addWidget(createdVarsListBox);
    auto* total = new QHBoxLayout;
    total->addWidget(new QLabel("Total:", gbLista));
    total->addWidget(lbVarTotal);
    total->addStretch();
    ll->addLayout(total);

    edArquivo = new QLineEdit(pagina);
    edArquivo->setObjectName("edArquivo");
    edArquivo->setReadOnly(true);
    auto* arquivo = new QHBoxLayout;
    arquivo->addWidget(new QLabel("Arquivo:", pagina));
    arquivo->addWidget(edArquivo);

    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(gbVariavel);
    layout->addWidget(gbSobre);
    layout->addWidget(gbLista, 1);
    layout->addLayout(arquivo);

    // textChanged also fires for text set by code, so clearing the edit disables Adicionar.
    connect(varNomeEdit, &QLineEdit::textChanged, this, [this] { varNomeEditChange(); });
    // Enter in the name box adds the variable (and only that: it does not press OK too).
    varNomeEdit->installEventFilter(this);
    connect(addVarButton, &QPushButton::clicked, this, [this] { addVarButtonClick(); });
    connect(remVarButton, &QPushButton::clicked, this, [this] { remVarButtonClick(); });
    connect(btEscolherVariavel, &QPushButton::clicked, this, [this] { btEscolherVariavelClick(); });
    connect(createdVarsListBox, &QListWidget::itemSelectionChanged, this, [this] { createdVarsListBoxClick(); });
}

void TfmPropriedades::MontarVariaveis(QWidget* pagina) {
    auto* gbLista = new QGroupBox("Variáveis do Modelo", pagina);
    modeloVarsListBox = new QListWidget(gbLista);
    modeloVarsListBox->setObjectName("modeloVarsListBox");
    auto* ll = new QVBoxLayout(gbLista);
    ll->addWidget(modeloVarsListBox);

    auto* gbTipo = new QGroupBox("Tipo de Variável", pagina);
    cbTipoVariavel = new QComboBox(gbTipo);
    cbTipoVariavel->setObjectName("cbTipoVariavel");
    for (const char* item : ItensTipoVariavel) cbTipoVariavel->addItem(item);
    edTipoVariavelDescricao = new QLineEdit(gbTipo);
    edTipoVariavelDescricao->setObjectName("edTipoVariavelDescricao");
    // Editable combo for the group name. It is hidden at start, and MostrarControlesDescricao
    // shows it in place of the plain edit for combo index 4.
    cmbTipoVariavelDescricao = new QComboBox(gbTipo);
    cmbTipoVariavelDescricao->setObjectName("cmbTipoVariavelDescricao");
    cmbTipoVariavelDescricao->setEditable(true);
    cmbTipoVariavelDescricao->hide();
    auto* lt = new QVBoxLayout(gbTipo);
    lt->addWidget(cbTipoVariavel);
    lt->addWidget(new QLabel("Identificação do grupo:", gbTipo));
    lt->addWidget(edTipoVariavelDescricao);
    lt->addWidget(cmbTipoVariavelDescricao);

    crescimentoRadioGroup = new QGroupBox("Crescimento", pagina);
    crescimentoRadioGroup->setObjectName("crescimentoRadioGroup");
    rbPositivo = new QRadioButton("Positivo", crescimentoRadioGroup);
    rbPositivo->setObjectName("rbPositivo");
    rbNegativo = new QRadioButton("Negativo", crescimentoRadioGroup);
    rbNegativo->setObjectName("rbNegativo");
    auto* lc = new QHBoxLayout(crescimentoRadioGroup);
    lc->addWidget(rbPositivo);
    lc->addWidget(rbNegativo);

    varDepCheckBox = new QCheckBox("Variável Dependente", pagina);
    varDepCheckBox->setObjectName("varDepCheckBox");

    auto* gbAparencia = new QGroupBox("Aparência", pagina);
    chkPersonalizarAparencia = new QCheckBox("Personalizar Aparência", gbAparencia);
    chkPersonalizarAparencia->setObjectName("chkPersonalizarAparencia");
    casasDecEdit = new QLineEdit(gbAparencia);
    casasDecEdit->setObjectName("casasDecEdit");
    casasDecEdit->setMaximumWidth(60);
    auto* la = new QHBoxLayout(gbAparencia);
    la->addWidget(chkPersonalizarAparencia);
    la->addStretch();
    la->addWidget(new QLabel("Casas decimais:", gbAparencia));
    la->addWidget(casasDecEdit);

    descEdit = new QPlainTextEdit(pagina);
    descEdit->setObjectName("descEdit");

    auto* direita = new QVBoxLayout;
    direita->addWidget(gbTipo);
    direita->addWidget(crescimentoRadioGroup);
    direita->addWidget(varDepCheckBox);
    direita->addStretch();
    auto* cima = new QHBoxLayout;
    cima->addWidget(gbLista, 1);
    cima->addLayout(direita, 1);
    auto* layout = new QVBoxLayout(pagina);
    layout->addLayout(cima, 1);
    layout->addWidget(gbAparencia);
    layout->addWidget(new QLabel("Descrição:", pagina));
    layout->addWidget(descEdit);

    // Only the user's own edits change the model.
    connect(modeloVarsListBox, &QListWidget::itemClicked, this, [this] { modeloVarsListBoxClick(); });
    // SelecionarVariavel blocks the list's signals, so only a row change made by the user reaches
    // this handler.
    connect(modeloVarsListBox, &QListWidget::currentRowChanged, this, [this] { modeloVarsListBoxClick(); });
    // activated and textEdited fire only on user input, so MostrarTipoVariavel's setCurrentIndex
    // and setText never write the kind back.
    connect(cbTipoVariavel, &QComboBox::activated, this, [this] { cbTipoVariavelChange(); });
    connect(edTipoVariavelDescricao, &QLineEdit::textEdited, this, [this] { cbTipoVariavelChange(); });
    connect(cmbTipoVariavelDescricao, &QComboBox::activated, this, [this] { edTipoVariavelDescricaoChange(); });
    connect(cmbTipoVariavelDescricao->lineEdit(), &QLineEdit::textEdited, this,
            [this] { edTipoVariavelDescricaoChange(); });
    // clicked is not emitted by setChecked, so modeloVarsListBoxClick can set the buttons without
    // reaching crescimentoRadioGroupClick.
    connect(rbPositivo, &QRadioButton::clicked, this, [this] { crescimentoRadioGroupClick(); });
    connect(rbNegativo, &QRadioButton::clicked, this, [this] { crescimentoRadioGroupClick(); });
    connect(varDepCheckBox, &QCheckBox::clicked, this, [this] { varDepCheckBoxClick(); });
    connect(chkPersonalizarAparencia, &QCheckBox::clicked, this, [this] { chkPersonalizarAparenciaClick(); });
    connect(casasDecEdit, &QLineEdit::textEdited, this, [this] { casasDecEditChange(); });
    // textChanged also fires for setPlainText, which is why each fill of descEdit done by code is
    // wrapped in a QSignalBlocker.
    connect(descEdit, &QPlainTextEdit::textChanged, this, [this] { descEditChange(); });
}

void TfmPropriedades::MontarInformacoes(QWidget* pagina) {
    protegidoCheckBox = new QCheckBox("Modelo protegido por senha", pagina);
    protegidoCheckBox->setObjectName("protegidoCheckBox");
    gbSenha = new QGroupBox(pagina);
    gbSenha->setObjectName("gbSenha");
    // Disabled at start; Mostrar and protegidoCheckBoxClick keep it enabled exactly when the
    // protection box is checked.
    gbSenha->setEnabled(false);
    senhaROEdit = EditSenha(gbSenha, "senhaROEdit");
    senhaRORedEdit = EditSenha(gbSenha, "senhaRORedEdit");
    senhaRWEdit = EditSenha(gbSenha, "senhaRWEdit");
    senhaRWRedEdit = EditSenha(gbSenha, "senhaRWRedEdit");
    auto* ls = new QGridLayout(gbSenha);
    ls->addWidget(new QLabel("Senha de somente leitura", gbSenha), 0, 0);
    ls->addWidget(senhaROEdit, 0, 1);
    ls->addWidget(new QLabel(">> entre 6 e 12 caracteres", gbSenha), 0, 2);
    ls->addWidget(new QLabel("Redigite", gbSenha), 1, 0);
    ls->addWidget(senhaRORedEdit, 1, 1);
    ls->addWidget(new QLabel(">> redigite a mesma senha", gbSenha), 1, 2);
    ls->addWidget(new QLabel("Senha de acesso completo", gbSenha), 2, 0);
    ls->addWidget(senhaRWEdit, 2, 1);
    ls->addWidget(new QLabel(">> entre 6 e 12 caracteres", gbSenha), 2, 2);
    ls->addWidget(new QLabel("Redigite", gbSenha), 3, 0);
    ls->addWidget(senhaRWRedEdit, 3, 1);
    ls->addWidget(new QLabel(">> redigite a mesma senha", gbSenha), 3, 2);

    auto* gbOpcoes = new QGroupBox("Opções Gerais", pagina);
    auto* gbCasas = new QGroupBox("Casas Decimais", gbOpcoes);
    edCoeficientesCasasDecimais = EditCasas(gbCasas, "edCoeficientesCasasDecimais");
    edDesviosCasasDecimais = EditCasas(gbCasas, "edDesviosCasasDecimais");
    edFTDurbinCasasDecimais = EditCasas(gbCasas, "edFTDurbinCasasDecimais");
    edSignificanciasCasasDecimais = EditCasas(gbCasas, "edSignificanciasCasasDecimais");
    edGeralCasasDecimais = EditCasas(gbCasas, "edGeralCasasDecimais");
    btUsarPadrao = new QPushButton("Restaurar padrão", gbCasas);
    btUsarPadrao->setObjectName("btUsarPadrao");
    btUsarPadrao->setAutoDefault(false);
    auto* lc = new QFormLayout(gbCasas);
    lc->addRow("Coeficientes:", edCoeficientesCasasDecimais);
    lc->addRow("Desvios:", edDesviosCasasDecimais);
    lc->addRow("F,T,Durbin:", edFTDurbinCasasDecimais);
    lc->addRow("Significâncias:", edSignificanciasCasasDecimais);
    lc->addRow("Outros valores:", edGeralCasasDecimais);
    lc->addRow(btUsarPadrao);
    auto* gbProjetar = new QGroupBox("Módulo Projetar", gbOpcoes);
    cmbValorPadraoProjetar = new QComboBox(gbProjetar);
    cmbValorPadraoProjetar->setObjectName("cmbValorPadraoProjetar");
    cmbValorPadraoProjetar->addItems({"Moda", "Mediana", "Média"});
    auto* lp = new QFormLayout(gbProjetar);
    lp->addRow("Valor calculado por padrão: ", cmbValorPadraoProjetar);
    auto* lo = new QHBoxLayout(gbOpcoes);
    lo->addWidget(gbCasas);
    lo->addWidget(gbProjetar, 1, Qt::AlignTop);

    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(protegidoCheckBox);
    layout->addWidget(gbSenha);
    layout->addWidget(gbOpcoes);
    layout->addStretch();

    connect(protegidoCheckBox, &QCheckBox::clicked, this, [this] { protegidoCheckBoxClick(); });
    // The four edits share one handler, which only toggles protection from whether any of them
    // holds text; their contents are read only in okButtonClick.
    for (QLineEdit* e : {senhaROEdit, senhaRORedEdit, senhaRWEdit, senhaRWRedEdit})
        connect(e, &QLineEdit::textEdited, this, [this] { senhaROEditChange(); });
    // Each decimals edit is bound to its own setter/getter pair; btUsarPadraoClick only writes
    // texts and relies on these bindings to store them.
    LigarCasasDecimais(edGeralCasasDecimais, SetGeral, GetGeral);
    LigarCasasDecimais(edCoeficientesCasasDecimais, SetCoef, GetCoef);
    LigarCasasDecimais(edDesviosCasasDecimais, SetDesv, GetDesv);
    LigarCasasDecimais(edFTDurbinCasasDecimais, SetFtd, GetFtd);
    LigarCasasDecimais(edSignificanciasCasasDecimais, SetSig, GetSig);
    connect(btUsarPadrao, &QPushButton::clicked, this, [this] { btUsarPadraoClick(); });
}

void TfmPropriedades::LigarCasasDecimais(QLineEdit* edit, void (*definir)(TModelo&, int),
                                         int (*ler)(const TModelo&)) {
    // A change stores an integer (kept within the accepted range); leaving the edit shows
    // the stored value again.
    connect(edit, &QLineEdit::textChanged, this, [this, edit, definir, ler] {
        int v = 0;
        if (!modelo || !LerInteiro(edit->text(), v)) return;
        v = LimitarCasasDecimais(v);
        // Comparing with the stored value keeps refills of the edit with the same number from
        // marking the model modified.
        if (ler(*modelo) != v) {
            definir(*modelo, v);
            MarcarModificado();
        }
    });
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, ler] {
        // setText fires textChanged again. For a stored value that the limit leaves unchanged, the
        // first lambda finds it equal and marks nothing.
        if (modelo) edit->setText(QString::number(ler(*modelo)));
    });
}

bool TfmPropriedades::eventFilter(QObject* objeto, QEvent* evento) {
    // Enter or Return is intercepted only in the name edit and only while Adicionar is enabled.
    // With an empty name, the key passes on to QDialog, where Enter presses the default OK button.
    if (objeto == varNomeEdit && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && addVarButton->isEnabled()) {
            addVarButtonClick();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfmPropriedades::MarcarModificado() {
    // Without a model nothing is marked.
    if (modelo) modelo->modificado = true;
}

void TfmPropriedades::DefinirPagina(int pagina) {
    // Signals are blocked, so a page change made by code skips the currentChanged lambda and its
    // no-variables check. paginaAtual_ is read back from the widget, so an index the tab widget
    // rejects leaves it on the current page.
    QSignalBlocker b(PageControl1);
    PageControl1->setCurrentIndex(pagina);
    paginaAtual_ = PageControl1->currentIndex();
}

// Default name for a new model, from the count of open windows: 3 gives "MODELO3".
std::string NomeModeloNovo(int janelasAbertas) { return "MODELO" + std::to_string(janelasAbertas); }

int TfmPropriedades::Mostrar(bool modal, int pagina) {
    // Without a model, the dialog still runs modally with whatever the widgets hold; a non-modal
    // call returns 0 without showing anything.
    if (!modelo) {
        indiceVariavel = -1;
        return modal ? ExecutarModal(*this) : 0;
    }
    cmbTipoVariavelDescricao->clear();
    // A model with no name counts as new, and only then can variables be created, removed or
    // chosen on the first page.
    const bool novo = modelo->nomeModelo.empty();
    if (!novo) {
        nomeEdit->setText(Q(modelo->nomeModelo));
    } else {
        // contarJanelas is an optional callback; without it the name becomes "MODELO0".
        nomeEdit->setText(Q(NomeModeloNovo(contarJanelas ? contarJanelas() : 0)));
    }
    addVarButton->setEnabled(novo && !varNomeEdit->text().isEmpty());
    remVarButton->setEnabled(novo);
    btEscolherVariavel->setEnabled(novo);
    varNomeEdit->setEnabled(novo);
    // For a new model, Remover starts enabled even with nothing selected; remVarButtonClick warns
    // in that case.
    createdVarsListBox->setEnabled(novo);

    edArquivo->setText(Q(modelo->nomeArquivo));
    autorEdit->setText(Q(modelo->autor));
    if (!modelo->dataCriacao.empty()) {
        // An unreadable date keeps the picker's date; it never stops the dialog.
        const QDate data = LerData(modelo->dataCriacao);
        if (data.isValid()) dataDateTimePicker->setDate(data);
    }
    {
        QSignalBlocker b(infoEdit);
        infoEdit->setPlainText(Q(modelo->informacao));
    }

    // Stored passwords are never shown; the edits start empty and only what is typed in
    // them replaces a password.
    for (QLineEdit* e : {senhaROEdit, senhaRORedEdit, senhaRWEdit, senhaRWRedEdit}) e->clear();
    // Any protection value other than "L" counts as protected. The click handler runs only when
    // the box must change, because it rewrites protecao: checked, it sets "P"; unchecked, it also
    // clears both stored passwords.
    const bool protegido = modelo->protecao != "L";
    if (protegidoCheckBox->isChecked() != protegido) {
        protegidoCheckBox->setChecked(protegido);
        protegidoCheckBoxClick();
    }
    // Set again here because the handler above runs only when the box changed.
    gbSenha->setEnabled(protegido);

    createdVarsListBox->clear();
    for (const Variavel& v : modelo->variaveis) createdVarsListBox->addItem(Q(v.nome));
    lbVarTotal->setText(QString::number(modelo->NumVariaveis()));

    {
        // Filling the decimals edits fires their textChanged bindings, which may store a limited
        // value and mark the model. The flag is saved and restored so that opening the dialog does
        // not, by itself, mark the model modified.
        const bool modificado = modelo->modificado;
        edGeralCasasDecimais->setText(QString::number(modelo->formatadores.CasasDecimaisGeral()));
        edCoeficientesCasasDecimais->setText(QString::number(modelo->formatadores.CasasDecimaisCoeficientes()));
        edDesviosCasasDecimais->setText(QString::number(modelo->formatadores.CasasDecimaisDesvios()));
        edFTDurbinCasasDecimais->setText(QString::number(modelo->formatadores.CasasDecimaisFTDurbin()));
        edSignificanciasCasasDecimais->setText(QString::number(modelo->formatadores.CasasDecimaisSignificancias()));
        modelo->modificado = modificado;
    }
    // An estimate outside 0..2 selects the nearest item: 5 selects index 2, "Média".
    cmbValorPadraoProjetar->setCurrentIndex(std::clamp(modelo->estimativaProjecao, 0, 2));

    // The show handlers are called by hand because DefinirPagina blocks currentChanged.
    DefinirPagina(pagina);
    if (pagina == 1) TabSheet3Show();
    if (pagina == 0) TabSheet2Show();

    // indiceVariavel preselects a row only once: TabSheet3Show above may have used it, and it is
    // reset before the dialog runs.
    indiceVariavel = -1;
    // A dialog that is already visible is only refreshed and returns 0; it is not run a second
    // time.
    if (modal && !isVisible()) return ExecutarModal(*this);
    return 0;
}

void TfmPropriedades::PrepararNovoModelo() {
    // The five default texts reach the model through the LigarCasasDecimais bindings only when
    // `modelo` is already set.
    dataDateTimePicker->setDate(QDate::currentDate());
    btUsarPadraoClick();
}

// --- creation page -----------------------------------------------------------------------

void TfmPropriedades::varNomeEditChange() { addVarButton->setEnabled(!varNomeEdit->text().isEmpty()); }

void TfmPropriedades::addVarButtonClick() {
    if (!modelo) return;
    // The name returned by Aparar is written back into the edit, so after a refusal the user sees
    // the form that was checked.
    const std::string nome = Aparar(S(varNomeEdit->text()));
    varNomeEdit->setText(Q(nome));
    bool repetido = false;
    // Duplicates are checked against the list widget, ignoring case: with "Area" listed, "AREA" is
    // refused before CriarVariavelNoFim is called.
    for (int i = 0; i < createdVarsListBox->count(); ++i)
        if (createdVarsListBox->item(i)->text().compare(Q(nome), Qt::CaseInsensitive) == 0) repetido = true;
    // CriarVariavelNoFim reports a failure as a non-empty message; an empty result means the
    // variable was created.
    const std::string erro = repetido ? "Já existe uma variável com esse nome !" : CriarVariavelNoFim(*modelo, nome);
    if (!erro.empty()) {
        Avisar(erro);
    } else {
        varNomeEdit->clear();
        addVarButton->setEnabled(false);
        // The name is appended to the list rather than the list being refilled from the model.
        createdVarsListBox->addItem(Q(nome));
        lbVarTotal->setText(QString::number(modelo->NumVariaveis()));
        MarcarModificado();
    }
    // Focus returns to the name edit after success or a warning, so names can be typed one after
    // another.
    varNomeEdit->setFocus();
}

void TfmPropriedades::createdVarsListBoxClick() {
    remVarButton->setEnabled(!createdVarsListBox->selectedItems().isEmpty());
}

void TfmPropriedades::remVarButtonClick() {
    if (!modelo) return;
    const QList<QListWidgetItem*> selecionados = createdVarsListBox->selectedItems();
    if (selecionados.isEmpty()) {
        Avisar("Escolha uma variável para remover !");
        return;
    }
    // Only the first selected item is removed, and its variable is looked up in the model by the
    // displayed name.
    const std::string nome = S(selecionados.first()->text());
    const int indice = modelo->IndiceVariavelPorNome(nome);
    // A name not found in the model still leaves the list; the model is then untouched and not
    // marked.
    if (indice >= 0) {
        modelo->ExcluirVariavel(indice);
        MarcarModificado();
    }
    delete selecionados.first();
    createdVarsListBoxClick();
    lbVarTotal->setText(QString::number(modelo->NumVariaveis()));
    varNomeEdit->setFocus();
}

void TfmPropriedades::btEscolherVariavelClick() {
    if (!modelo) return;
    // incluirVariaveis is an optional service; when it is absent the button only warns. Its result
    // tells whether the model changed, and the list is refilled from the model either way.
    if (!Servicos().incluirVariaveis) {
        AvisarIndisponivel("&Escolher...");
        return;
    }
    if (Servicos().incluirVariaveis(modelo)) MarcarModificado();
    createdVarsListBox->clear();
    for (const Variavel& v : modelo->variaveis) createdVarsListBox->addItem(Q(v.nome));
    lbVarTotal->setText(QString::number(modelo->NumVariaveis()));
}

void TfmPropriedades::TabSheet2Show() {
    // varNomeEdit is enabled only for a new model, so focus moves there only when creation is
    // allowed.
    if (varNomeEdit->isEnabled()) varNomeEdit->setFocus();
}

// --- variables page ----------------------------------------------------------------------

void TfmPropriedades::TabSheet3Show() {
    // Refilling with signals blocked keeps clear and addItem from running modeloVarsListBoxClick
    // partway through; the controls are refreshed once, explicitly, at the end.
    QSignalBlocker b(modeloVarsListBox);
    modeloVarsListBox->clear();
    if (!modelo) return;
    for (const Variavel& v : modelo->variaveis) modeloVarsListBox->addItem(Q(v.nome));
    if (modelo->NumVariaveis() > 0) {
        // A negative or out-of-range indiceVariavel selects the first row. A valid one is used
        // once and reset: with three variables and indiceVariavel 2, the third is selected.
        if (indiceVariavel < 0 || indiceVariavel >= modelo->NumVariaveis()) {
            SelecionarVariavel(0);
        } else {
            SelecionarVariavel(indiceVariavel);
            indiceVariavel = -1;
        }
        modeloVarsListBoxClick();
    } else {
        // With no variables, only the description is cleared; the other controls keep what they
        // showed.
        QSignalBlocker bd(descEdit);
        descEdit->clear();
    }
}

Variavel* TfmPropriedades::VariavelSelecionada() {
    if (!modelo || modelo->NumVariaveis() == 0) return nullptr;
    // A list with no current row gets its first row selected, so the handlers act on some variable
    // whenever the model has one.
    if (IndiceSelecionado() < 0) SelecionarVariavel(0);
    const int i = IndiceSelecionado();
    // The row is also checked against the model, since this list is refilled only by
    // TabSheet3Show.
    if (i < 0 || i >= modelo->NumVariaveis()) return nullptr;
    return &modelo->variaveis[static_cast<size_t>(i)];
}

void TfmPropriedades::SelecionarVariavel(int i) {
    if (i < 0 || i >= modeloVarsListBox->count()) return;
    QSignalBlocker b(modeloVarsListBox);
    modeloVarsListBox->setCurrentRow(i);
}

int TfmPropriedades::IndiceSelecionado() const { return modeloVarsListBox->currentRow(); }

void TfmPropriedades::modeloVarsListBoxClick() {
    Variavel* v = VariavelSelecionada();
    if (!v) return;
    MostrarTipoVariavel(v);
    {
        QSignalBlocker b(descEdit);
        descEdit->setPlainText(Q(v->descricao));
    }
    // Auto-exclusive radio buttons cannot all be unchecked. Exclusivity is switched off so that
    // both can be cleared, then switched back on.
    rbPositivo->setAutoExclusive(false);
    rbNegativo->setAutoExclusive(false);
    // A dependent variable has no growth direction: its group is disabled and both buttons
    // cleared. For the others, a crescimento other than "Positivo" or "Negativo" leaves both
    // buttons unchecked.
    if (v->dependente == "S") {
        varDepCheckBox->setChecked(true);
        crescimentoRadioGroup->setEnabled(false);
        rbPositivo->setChecked(false);
        rbNegativo->setChecked(false);
    } else {
        rbPositivo->setChecked(v->crescimento == "Positivo");
        rbNegativo->setChecked(v->crescimento == "Negativo");
        crescimentoRadioGroup->setEnabled(true);
        varDepCheckBox->setChecked(false);
    }
    rbPositivo->setAutoExclusive(true);
    rbNegativo->setAutoExclusive(true);
    chkPersonalizarAparencia->setChecked(v->decimaisProprios);
    casasDecEdit->setText(QString::number(v->casasDecimais));
}

// Index 6 gives the free edit and index 4 the editable group combo; any other index shows the edit
// disabled and empty. The blockers keep these changes from reaching the edit handlers.
void TfmPropriedades::MostrarControlesDescricao(int item) {
    QSignalBlocker b1(edTipoVariavelDescricao);
    QSignalBlocker b2(cmbTipoVariavelDescricao);
    if (item == 6) {  // "Outra"
        edTipoVariavelDescricao->setVisible(true);
        edTipoVariavelDescricao->setEnabled(true);
        cmbTipoVariavelDescricao->setVisible(false);
        cmbTipoVariavelDescricao->setEnabled(false);
    } else if (item == 4) {  // "Dicotômica Grupo"
        edTipoVariavelDescricao->setVisible(false);
        edTipoVariavelDescricao->setEnabled(false);
        edTipoVariavelDescricao->clear();
        cmbTipoVariavelDescricao->setVisible(true);
        cmbTipoVariavelDescricao->setEnabled(true);
    } else {
        edTipoVariavelDescricao->setVisible(true);
        edTipoVariavelDescricao->setEnabled(false);
        edTipoVariavelDescricao->clear();
        cmbTipoVariavelDescricao->setVisible(false);
        cmbTipoVariavelDescricao->setEnabled(false);
    }
}

void TfmPropriedades::MostrarTipoVariavel(Variavel* v) {
    if (!v) return;
    // Showing a variable never writes its kind back: only the user's edits do.
    QSignalBlocker b0(cbTipoVariavel);
    QSignalBlocker b1(edTipoVariavelDescricao);
    QSignalBlocker b2(cmbTipoVariavelDescricao);
    // ItemDoTipo maps the stored kind to a combo index. For -2 the combo keeps its previous index,
    // and the description controls follow that index.
    const int item = ItemDoTipo(v->tipo);
    if (item != -2) cbTipoVariavel->setCurrentIndex(item);
    const int mostrado = cbTipoVariavel->currentIndex();
    MostrarControlesDescricao(mostrado);
    if (item == 4) {
        // The group list is rebuilt before the variable's group name is put into the editable
        // text.
        PreencherGrupos();
        cmbTipoVariavelDescricao->setEditText(Q(v->detalheTipo));
    } else if (item == 6) {
        edTipoVariavelDescricao->setText(Q(v->detalheTipo));
    }
}

void TfmPropriedades::PreencherGrupos() {
    QSignalBlocker b(cmbTipoVariavelDescricao);
    // The typed text survives the refill: it is saved, the items are replaced with the model's
    // group names, and the text is put back.
    const QString texto = cmbTipoVariavelDescricao->currentText();
    cmbTipoVariavelDescricao->clear();
    if (modelo)
        for (const std::string& g : GruposDicotomicos(*modelo)) cmbTipoVariavelDescricao->addItem(Q(g));
    cmbTipoVariavelDescricao->setEditText(texto);
}

void TfmPropriedades::AplicarTipoVariavel(Variavel* v) {
    if (!v) return;
    // The detail text comes only from the control of the chosen index; for any other index it
    // stays empty.
    const int item = cbTipoVariavel->currentIndex();
    std::string detalhe;
    if (item == 4) detalhe = S(cmbTipoVariavelDescricao->currentText());
    if (item == 6) detalhe = S(edTipoVariavelDescricao->text());
    // AplicarItemTipo returns whether the variable changed; the model is marked only then.
    if (AplicarItemTipo(*v, item, detalhe)) MarcarModificado();
    MostrarControlesDescricao(item);
    // The group choices are filled here only when index 4 is chosen while the combo has no items
    // yet.
    if (item == 4 && cmbTipoVariavelDescricao->count() == 0) PreencherGrupos();
}

void TfmPropriedades::cbTipoVariavelChange() { AplicarTipoVariavel(VariavelSelecionada()); }

void TfmPropriedades::edTipoVariavelDescricaoChange() { AplicarTipoVariavel(VariavelSelecionada()); }

void TfmPropriedades::crescimentoRadioGroupClick() {
    Variavel* v = VariavelSelecionada();
    if (!v) return;
    // Negativo wins if both are checked. With neither checked nothing is written, so a click can
    // never clear a stored direction.
    const std::string escolhido = rbNegativo->isChecked() ? "Negativo" : rbPositivo->isChecked() ? "Positivo" : "";
    if (!escolhido.empty() && v->crescimento != escolhido) {
        v->crescimento = escolhido;
        MarcarModificado();
    }
}

void TfmPropriedades::varDepCheckBoxClick() {
    if (!modelo) return;
    if (varDepCheckBox->isChecked()) {
        // Checking applies only to a selected variable that is habilitada; any other variable is
        // refused and the box is unchecked.
        if (modeloVarsListBox->count() == 0) return;
        Variavel* v = VariavelSelecionada();
        if (!v) return;
        if (!v->habilitada) {
            Avisar("Você não pode tornar dependente uma variável desconsiderada !");
            varDepCheckBox->setChecked(false);
            return;
        }
        const int indice = IndiceSelecionado();
        // Marked before the assignment so that the comparison sees the old value.
        if (v->dependente != "S") MarcarModificado();
        v->dependente = "S";
        // When DefinirDependente reports a change, the results are cleared and the variables page
        // is rebuilt with the last row selected. okButtonClick requires the dependent variable to
        // be that last one.
        if (modelo->DefinirDependente(indice)) {
            modelo->LimparResultados();
            MarcarModificado();
            indiceVariavel = modelo->NumVariaveis() - 1;
            TabSheet3Show();
        }
    } else {
        Variavel* v = VariavelSelecionada();
        // Unchecking is refused for the dependent variable: the box is checked again.
        if (v && v->dependente == "S") varDepCheckBox->setChecked(true);
    }
    // Whatever the branch, the growth group follows the final box state, and both buttons are
    // cleared while the box is checked.
    crescimentoRadioGroup->setEnabled(!varDepCheckBox->isChecked());
    if (varDepCheckBox->isChecked()) {
        rbPositivo->setAutoExclusive(false);
        rbNegativo->setAutoExclusive(false);
        rbPositivo->setChecked(false);
        rbNegativo->setChecked(false);
        rbPositivo->setAutoExclusive(true);
        rbNegativo->setAutoExclusive(true);
    }
}

void TfmPropriedades::chkPersonalizarAparenciaClick() {
    Variavel* v = VariavelSelecionada();
    if (!v) return;
    if (v->decimaisProprios != chkPersonalizarAparencia->isChecked()) {
        v->decimaisProprios = chkPersonalizarAparencia->isChecked();
        MarcarModificado();
    }
    // The variable's own decimals count is shown again whether or not the flag changed.
    casasDecEdit->setText(QString::number(v->casasDecimais));
}

void TfmPropriedades::casasDecEditChange() {
    Variavel* v = VariavelSelecionada();
    int casas = 0;
    if (!v || !LerInteiro(casasDecEdit->text(), casas)) return;
    casas = LimitarCasasDecimais(casas);
    // Typing a count also turns customisation on. With decimaisProprios false and 3 stored, typing
    // 3 still marks the model because the flag changes.
    if (v->casasDecimais != casas || !v->decimaisProprios) MarcarModificado();
    v->casasDecimais = casas;
    v->decimaisProprios = true;
    // setChecked does not emit clicked, so chkPersonalizarAparenciaClick does not run again.
    chkPersonalizarAparencia->setChecked(true);
}

void TfmPropriedades::descEditChange() {
    // Without this check, VariavelSelecionada would select row 0 and write the text into the first
    // variable, even though it was not typed for one.
    if (IndiceSelecionado() < 0) return;
    Variavel* v = VariavelSelecionada();
    if (!v) return;
    const std::string texto = S(descEdit->toPlainText());
    if (v->descricao != texto) {
        v->descricao = texto;
        MarcarModificado();
    }
}

// --- general page --------------------------------------------------------------------------

void TfmPropriedades::protegidoCheckBoxClick() {
    if (modelo) {
        if (protegidoCheckBox->isChecked()) {
            if (modelo->protecao != "P") MarcarModificado();
            modelo->protecao = "P";
        } else {
            // Unprotecting wipes both stored passwords; the model is marked only if something
            // actually changes.
            if (modelo->protecao != "L" || !modelo->senhaLeitura.empty() || !modelo->senhaCompleta.empty())
                MarcarModificado();
            modelo->protecao = "L";
            modelo->senhaLeitura.clear();
            modelo->senhaCompleta.clear();
        }
    }
    // Typed passwords are discarded along with the protection.
    if (!protegidoCheckBox->isChecked())
        for (QLineEdit* e : {senhaROEdit, senhaRORedEdit, senhaRWEdit, senhaRWRedEdit}) e->clear();
    gbSenha->setEnabled(protegidoCheckBox->isChecked());
}

void TfmPropriedades::senhaROEditChange() {
    bool algumTexto = false;
    for (QLineEdit* e : {senhaROEdit, senhaRORedEdit, senhaRWEdit, senhaRWRedEdit})
        if (!e->text().isEmpty()) algumTexto = true;
    // Emptying the edits again removes the protection only of a model that has no stored
    // password: the edits never show the stored ones.
    const bool temSenhasGuardadas = modelo && (!modelo->senhaLeitura.empty() || !modelo->senhaCompleta.empty());
    // Text in any edit checks the box through the same handler as a user click, so protecao
    // becomes "P".
    if (algumTexto && !protegidoCheckBox->isChecked()) {
        protegidoCheckBox->setChecked(true);
        protegidoCheckBoxClick();
    } else if (!algumTexto && protegidoCheckBox->isChecked() && !temSenhasGuardadas) {
        protegidoCheckBox->setChecked(false);
        protegidoCheckBoxClick();
    }
}

void TfmPropriedades::btUsarPadraoClick() {
    // The defaults are 2 places everywhere except 6 for coefficients; each setText reaches the
    // model through its binding.
    edGeralCasasDecimais->setText("2");
    edCoeficientesCasasDecimais->setText("6");
    edDesviosCasasDecimais->setText("2");
    edFTDurbinCasasDecimais->setText("2");
    edSignificanciasCasasDecimais->setText("2");
}

void TfmPropriedades::okButtonClick() {
    if (!modelo) {
        accept();
        return;
    }
    // Stored in the first format LerData tries, so the date reads back when the dialog opens
    // again.
    const std::string data = S(dataDateTimePicker->date().toString("dd/MM/yyyy"));
    const std::string nome = S(nomeEdit->text());
    const std::string autor = S(autorEdit->text());
    const std::string info = S(infoEdit->toPlainText());
    const int estimativa = cmbValorPadraoProjetar->currentIndex();
    // The header fields are written before any check, so they stay in the model even when a check
    // below warns and the dialog stays open.
    if (modelo->nomeModelo != nome || modelo->autor != autor || modelo->dataCriacao != data ||
        modelo->informacao != info || modelo->estimativaProjecao != estimativa || modelo->reservado != "0")
        MarcarModificado();
    modelo->nomeModelo = nome;
    modelo->autor = autor;
    modelo->dataCriacao = data;
    modelo->estimativaProjecao = estimativa;
    modelo->reservado = "0";
    modelo->informacao = info;

    // The checks run in order and stop at the first failure, with a warning and the dialog left
    // open.
    if (modelo->NumVariaveis() < 2) {
        Avisar("É necessário criar ao menos duas variáveis");
        return;
    }
    if (modelo->variaveis.back().dependente != "S") {
        Avisar("Escolha a variável dependente");
        return;
    }
    if (senhaROEdit->text() != senhaRORedEdit->text()) {
        Avisar("Confirme a senha de acesso somente leitura");
        return;
    }
    if (senhaRWEdit->text() != senhaRWRedEdit->text()) {
        Avisar("Confirme a senha de acesso completo");
        return;
    }
    // A protected model needs a full-access password: without one anybody gets in.
    if (modelo->protecao == "P" && senhaRWEdit->text().isEmpty() && modelo->senhaCompleta.empty()) {
        Avisar("Digite a senha de acesso completo");
        return;
    }
    // The edits start empty: only a password typed here replaces the stored one, and the
    // model keeps only its salted hash.
    try {
        // CifrarSenha may throw. Both hashes are computed before either is stored, so a failure
        // leaves both stored passwords as they were.
        const std::string leitura = senhaROEdit->text().isEmpty() ? modelo->senhaLeitura : CifrarSenha(S(senhaROEdit->text()));
        const std::string completa = senhaRWEdit->text().isEmpty() ? modelo->senhaCompleta : CifrarSenha(S(senhaRWEdit->text()));
        if (leitura != modelo->senhaLeitura || completa != modelo->senhaCompleta) MarcarModificado();
        modelo->senhaLeitura = leitura;
        modelo->senhaCompleta = completa;
    } catch (const std::exception& erro) {
        // The error text is shown and the dialog stays open with the typed passwords still in the
        // edits.
        Avisar(erro.what(), "KV-Norvex", TipoMensagem::Erro);
        return;
    }
    // Passwords typed as plain text are not left in the edits once the dialog is accepted.
    for (QLineEdit* e : {senhaROEdit, senhaRORedEdit, senhaRWEdit, senhaRWRedEdit}) e->clear();
    accept();
}
