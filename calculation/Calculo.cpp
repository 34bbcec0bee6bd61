/*
 * Runs the "Calcular" dialog, which has a regression page and a neural-network page. Mostrar loads
 * the model into the per-variable transformation table through CarregarVariaveisCalculo. Each cell
 * edit or "Todas" choice writes a transformation code straight into the model's variables. The
 * network page's fields write into the model under its network mutex as they are typed.
 * calcButtonClick first names any fixed pair no equation can hold, then sets the model's results
 * aside in ResultadosAnteriores. It runs the engine's search and writes the new results, or puts
 * the old ones back on failure. RevisarEquacoes re-evaluates stored equations outside the dialog.
 */
#include "calculation/Calculo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>
#include <mutex>

#include "editing/AnaliseConsistencia.h"
#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "model/Transformacoes.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TeclasDialogos.h"
#include "services/ServicosVizinhos.h"
#include "services/JanelaUnica.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The value cells: a drop-down of the row's allowed transformations that also takes
// typed text; the dialog validates what the cell is left with.
class DelegadoTransformacao : public QStyledItemDelegate {
public:
    // Parented to the dialog, so it is destroyed with it; the dialog pointer stays valid for the
    // delegate's lifetime.
    explicit DelegadoTransformacao(TfmCalc* dialogo) : QStyledItemDelegate(dialogo), dialogo_(dialogo) {}
    // The pick list is asked of the dialog each time the editor opens, so it follows the row's
    // present variable. NoInsert keeps typed text out of the list.
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex& indice) const override {
        auto* combo = new QComboBox(pai);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        for (const std::string& s : dialogo_->varsValueListEditorGetPickList(indice.row())) combo->addItem(Q(s));
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override {
        auto* combo = static_cast<QComboBox*>(editor);
        combo->setCurrentText(indice.data().toString());
        // Typing over the cell replaces its text, as in any other cell.
        combo->lineEdit()->selectAll();
    }
    // The model argument is unused: the dialog validates the text and writes both the cell and the
    // model's variable itself.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& indice) const override {
        dialogo_->varsValueListEditorValidate(indice.row(), S(static_cast<QComboBox*>(editor)->currentText()));
    }

private:
    TfmCalc* dialogo_;
};

QLineEdit* Edicao(const char* nome, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

QCheckBox* Caixa(const char* nome, const char* texto, bool marcada, QWidget* pai = nullptr) {
    auto* c = new QCheckBox(QString::fromUtf8(texto), pai);
    c->setObjectName(nome);
    c->setChecked(marcada);
    return c;
}

QPushButton* Botao(const char* nome, const char* texto, QWidget* pai = nullptr) {
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(nome);
    // Without auto-default, a button that takes the focus does not become the one Enter presses.
    b->setAutoDefault(false);
    return b;
}

// The number of equations typed: a whole number from 1 to the maximum.
bool LerNumeroEquacoes(const QString& texto, int& numero) {
    // Surrounding spaces are allowed. "0", an empty text or a value above MaxEquacoesArmazenadas
    // return false.
    bool ok = false;
    numero = texto.trimmed().toInt(&ok);
    return ok && numero >= 1 && numero <= MaxEquacoesArmazenadas;
}

// The calculation's own error box.
void MostrarErroCalculo(const std::string& texto) { Avisar(texto, "KV-Norvex", TipoMensagem::Erro); }

// Hands the events of the objects it watches to a function, and lets them go on.
class ObservadorEventos : public QObject {
public:
    ObservadorEventos(QObject* dono, std::function<void(QObject*, QEvent*)> funcao)
        : QObject(dono), funcao_(std::move(funcao)) {}
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        funcao_(objeto, evento);
        // Returning false lets each watched event reach its target as well.
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> funcao_;
};
}  // namespace

// The regression page is tab 0 and the network page tab 1; the tab-change handler below relies on
// that order.
TfmCalc::TfmCalc(QWidget* owner) : QDialog(owner) {
    setObjectName("fmCalc");
    setWindowTitle("Calcular");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    pcPrincipal = new QTabWidget(this);
    pcPrincipal->setObjectName("pcPrincipal");
    pcPrincipal->addTab(MontarPaginaRegressao(), "Regressão");
    pcPrincipal->addTab(MontarPaginaRede(), "Rede Neural");
    // Each page has its own "Fechar", the default button (Enter) and the cancel one (Esc).
    connect(pcPrincipal, &QTabWidget::currentChanged, this,
            [this](int pagina) { (pagina == 1 ? Button4 : closeButton)->setDefault(true); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pcPrincipal);
    resize(470, 560);
}

QWidget* TfmCalc::MontarPaginaRegressao() {
    auto* pagina = new QWidget;
    pagina->setObjectName("tsRegressao");

    dirigidoGroupBox = new QGroupBox("Dirigido", pagina);
    dirigidoGroupBox->setObjectName("dirigidoGroupBox");
    // No rows yet: CarregarModelo sizes the table for each model.
    varsValueListEditor = new QTableWidget(0, 2, dirigidoGroupBox);
    varsValueListEditor->setObjectName("varsValueListEditor");
    varsValueListEditor->setHorizontalHeaderLabels({"Variável", "Transformação"});
    varsValueListEditor->verticalHeader()->hide();
    varsValueListEditor->verticalHeader()->setDefaultSectionSize(20);
    varsValueListEditor->setColumnWidth(0, 120);
    varsValueListEditor->horizontalHeader()->setStretchLastSection(true);
    varsValueListEditor->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing over the selected cell open the editor with that key.
    varsValueListEditor->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                         QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Only the transformation column gets the drop-down; name cells are made non-editable at load.
    varsValueListEditor->setItemDelegateForColumn(1, new DelegadoTransformacao(this));
    connect(varsValueListEditor, &QTableWidget::currentCellChanged, this,
            [this](int linha, int, int, int) { varsValueListEditorSelectCell(linha); });
    varDescMemo = new QPlainTextEdit(dirigidoGroupBox);
    varDescMemo->setObjectName("varDescMemo");
    varDescMemo->setReadOnly(true);
    varDescMemo->setFixedHeight(46);
    btModificarTodas = Botao("btModificarTodas", "Todas", dirigidoGroupBox);
    const QString dicaTodas = "Clique aqui para escolher uma transformação para todas as variáveis";
    btModificarTodas->setToolTip(dicaTodas);
    cmbTransformacao = new QComboBox(dirigidoGroupBox);
    cmbTransformacao->setObjectName("cmbTransformacao");
    cmbTransformacao->setToolTip(dicaTodas);
    // The item's index, not its text, is what CodigoItemTodas turns into a code.
    for (const char* item : ItensTodas) cmbTransformacao->addItem(QString::fromUtf8(item));
    cmbTransformacao->setVisible(false);
    connect(btModificarTodas, &QPushButton::clicked, this, [this] { btModificarTodasClick(); });
    // activated fires only on a user's choice, not when the index is set in code.
    connect(cmbTransformacao, &QComboBox::activated, this, [this](int item) { cmbTransformacaoChange(item); });
    // The combo leaves when the focus does (its own list taking the focus, or another window for
    // a while, is not leaving), and with the dialog, so that no opening finds it.
    // (The dialog's own events come until its last base class is gone: the watcher holds the
    // combo, not the dialog.)
    QObject* dialogo = this;
    auto* saida = new ObservadorEventos(cmbTransformacao, [dialogo, combo = cmbTransformacao](QObject* objeto, QEvent* evento) {
        if (objeto == combo && evento->type() == QEvent::FocusOut) {
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
            // While the combo's own list is open, the focus has moved into it, and the combo
            // stays.
            const bool lista = combo->view()->window()->isVisible();
            if (!lista && motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason) combo->hide();
        } else if (objeto == dialogo && evento->type() == QEvent::Hide) {
            combo->hide();
        }
    });
    // One watcher filters both the combo and the dialog. Owned by the combo, it is deleted with
    // it.
    cmbTransformacao->installEventFilter(saida);
    installEventFilter(saida);
    // The combo stands in the button's place, over it and of its size, while it is shown.
    cmbTransformacao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* linhaTodas = new QHBoxLayout;
    linhaTodas->addWidget(varDescMemo, 1);
    auto* lugarTodas = new QGridLayout;
    lugarTodas->addWidget(btModificarTodas, 0, 0);
    // Button and combo share cell 0,0, so the combo covers the button when shown.
    lugarTodas->addWidget(cmbTransformacao, 0, 0);
    auto* colunaTodas = new QVBoxLayout;
    colunaTodas->addLayout(lugarTodas);
    colunaTodas->addStretch();
    linhaTodas->addLayout(colunaTodas);
    auto* caixaDirigido = new QVBoxLayout(dirigidoGroupBox);
    caixaDirigido->addWidget(varsValueListEditor, 1);
    caixaDirigido->addLayout(linhaTodas);

    auto* GroupBox2 = new QGroupBox("Testes de", pagina);
    GroupBox2->setObjectName("GroupBox2");
    // Only 1/x and ln(x) are tested by default.
    chkInvX = Caixa("chkInvX", "1/x", true);
    chkLnX = Caixa("chkLnX", "ln(x)", true);
    chkX2 = Caixa("chkX2", "x²", false);
    chkX1_2 = Caixa("chkX1_2", "x½", false);
    chkInvX2 = Caixa("chkInvX2", "1/x²", false);
    chkInvX1_2 = Caixa("chkInvX1_2", "1/x½", false);
    auto* gradeTestes = new QGridLayout(GroupBox2);
    gradeTestes->addWidget(chkInvX, 0, 0);
    gradeTestes->addWidget(chkLnX, 0, 1);
    gradeTestes->addWidget(chkX2, 0, 2);
    gradeTestes->addWidget(chkX1_2, 1, 0);
    gradeTestes->addWidget(chkInvX2, 1, 1);
    gradeTestes->addWidget(chkInvX1_2, 1, 2);

    rgSelecao = new QGroupBox("Seleção", pagina);
    rgSelecao->setObjectName("rgSelecao");
    rbLinear = new QRadioButton("Linear", rgSelecao);
    rbLinear->setObjectName("rbLinear");
    rbNaoLinear = new QRadioButton("Não Linear", rgSelecao);
    rbNaoLinear->setObjectName("rbNaoLinear");
    rbLinear->setChecked(true);
    auto* caixaSelecao = new QHBoxLayout(rgSelecao);
    caixaSelecao->addWidget(rbLinear);
    caixaSelecao->addWidget(rbNaoLinear);

    auto* GroupBox1 = new QGroupBox("Equações", pagina);
    GroupBox1->setObjectName("GroupBox1");
    auto* StaticText1 = new QLabel("Armazenar", GroupBox1);
    edEquacoes = Edicao("edEquacoes", GroupBox1);
    // 100 is also the value that loading and a refused entry put back.
    edEquacoes->setText("100");
    edEquacoes->setToolTip(QString("Número máximo de equações a armazenar para escolha (de 1 a %1)").arg(MaxEquacoesArmazenadas));
    // editingFinished comes on Enter or when the edit loses focus.
    connect(edEquacoes, &QLineEdit::editingFinished, this, [this] { edEquacoesExit(); });
    auto* caixaEquacoes = new QHBoxLayout(GroupBox1);
    caixaEquacoes->addWidget(StaticText1);
    caixaEquacoes->addWidget(edEquacoes);

    chkMetodoSimplificado = Caixa("chkMetodoSimplificado", "Método Simplificado", false);
    chkAnalizarConsistencia = Caixa("chkAnalizarConsistencia", "Analisar consistência", true);
    // Hidden and unchecked, these still feed the engine's constructor, so the calculation gets
    // false for both.
    chkReconsiderarDados = Caixa("chkReconsiderarDados", "Reconsiderar todos dados", false, pagina);
    chkReconsiderarVariaveis = Caixa("chkReconsiderarVariaveis", "Reconsiderar todas variáveis", false, pagina);
    chkReconsiderarDados->setVisible(false);
    chkReconsiderarVariaveis->setVisible(false);

    calcButton = Botao("calcButton", "&Calcular");
    btRecalcularEquacao = Botao("btRecalcularEquacao", "Equação &anterior");
    closeButton = Botao("closeButton", "Fechar");
    // The regression page opens first, so its "Fechar" starts as the default button.
    closeButton->setDefault(true);
    MarcarBotaoCancelar(closeButton);
    connect(calcButton, &QPushButton::clicked, this, [this] { calcButtonClick(); });
    connect(btRecalcularEquacao, &QPushButton::clicked, this, [this] { btRecalcularEquacaoClick(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { closeButtonClick(); });
    calculoMemo = new QPlainTextEdit(pagina);
    calculoMemo->setObjectName("calculoMemo");
    calculoMemo->setReadOnly(true);
    calculoMemo->setFixedHeight(52);
    // The memo takes the window's colour, so it reads as a message rather than an input.
    calculoMemo->setStyleSheet("QPlainTextEdit { background: palette(window); }");

    auto* opcoes = new QGridLayout;
    opcoes->addWidget(GroupBox2, 0, 0, 1, 2);
    opcoes->addWidget(rgSelecao, 1, 0);
    opcoes->addWidget(GroupBox1, 1, 1);
    opcoes->addWidget(chkMetodoSimplificado, 2, 0);
    opcoes->addWidget(chkAnalizarConsistencia, 2, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(calcButton);
    botoes->addWidget(btRecalcularEquacao);
    botoes->addStretch();
    botoes->addWidget(closeButton);

    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(dirigidoGroupBox, 1);
    layout->addLayout(opcoes);
    layout->addWidget(calculoMemo);
    layout->addLayout(botoes);
    return pagina;
}

QWidget* TfmCalc::MontarPaginaRede() {
    auto* pagina = new QWidget;
    pagina->setObjectName("tsRedeNeural");

    auto* GroupBox13 = new QGroupBox("Rede Neural", pagina);
    edRazaoTempoTreinamento = Edicao("edRazaoTempoTreinamento", GroupBox13);
    auto* caixaRazao = new QHBoxLayout(GroupBox13);
    caixaRazao->addWidget(new QLabel("Razão de tempo de treinamento:"));
    caixaRazao->addWidget(edRazaoTempoTreinamento);

    auto* GroupBox14 = new QGroupBox("Parâmetros da rede", pagina);
    edNroNeuronios = Edicao("edNroNeuronios", GroupBox14);
    auto* caixaNeuronios = new QHBoxLayout(GroupBox14);
    caixaNeuronios->addWidget(new QLabel("Número de neurônios:"));
    caixaNeuronios->addWidget(edNroNeuronios);

    auto* GroupBox15 = new QGroupBox("Aprendizagem", pagina);
    edTaxaAprendizagem = Edicao("edTaxaAprendizagem", GroupBox15);
    edInerciaAprendizagem = Edicao("edInerciaAprendizagem", GroupBox15);
    auto* gradeAprendizagem = new QGridLayout(GroupBox15);
    gradeAprendizagem->addWidget(new QLabel("Taxa de aprendizagem:"), 0, 0);
    gradeAprendizagem->addWidget(edTaxaAprendizagem, 0, 1);
    gradeAprendizagem->addWidget(new QLabel("Inércia de aprendizagem:"), 1, 0);
    gradeAprendizagem->addWidget(edInerciaAprendizagem, 1, 1);

    auto* GroupBox16 = new QGroupBox("Critérios de parada do treinamento", pagina);
    auto* gradeCriterios = new QGridLayout(GroupBox16);
    // Each stop criterion's label, widget names, where to store its two widget pointers, and the
    // TModelo member it edits.
    struct Criterio {
        const char* rotulo;
        const char* edicao;
        const char* caixa;
        QLineEdit** e;
        QCheckBox** c;
        TModelo::CriterioParada TModelo::*campo;
    };
    const Criterio criterios[] = {
        {"Erro médio:", "edErroMedio", "cbErroMedio", &edErroMedio, &cbErroMedio, &TModelo::erroMedio},
        {"Erro máximo:", "edErroMaximo", "cbErroMaximo", &edErroMaximo, &cbErroMaximo, &TModelo::erroMaximo},
        {"Erro médio(%):", "edErroMedioPorc", "cbErroMedioPorc", &edErroMedioPorc, &cbErroMedioPorc,
         &TModelo::erroMedioPercentual},
        {"Erro máximo(%):", "edErroMaximoPorc", "cbErroMaximoPorc", &edErroMaximoPorc, &cbErroMaximoPorc,
         &TModelo::erroMaximoPercentual},
    };
    int linha = 0;
    for (const Criterio& c : criterios) {
        // Stores the new widget in the dialog's member and keeps a local copy for the handlers.
        QLineEdit* e = *c.e = Edicao(c.edicao, GroupBox16);
        QCheckBox* caixa = *c.c = Caixa(c.caixa, "utilizar", false, GroupBox16);
        // The edit starts disabled; CarregarRede enables it per model from the criterion's usar
        // flag.
        e->setEnabled(false);
        gradeCriterios->addWidget(new QLabel(QString::fromUtf8(c.rotulo)), linha, 0);
        gradeCriterios->addWidget(e, linha, 1);
        gradeCriterios->addWidget(caixa, linha, 2);
        ++linha;
        auto campo = c.campo;
        // textEdited comes only from the user, not from setText, so loading fields never marks the
        // model modified.
        connect(e, &QLineEdit::textEdited, this, [this, e, campo](const QString& texto) {
            if (!modelo) return;
            try {
                const double valor = LerNumeroAtual(S(texto));
                std::lock_guard trava(modelo->mutexRede);
                // The model is marked modified only when the value actually changes.
                if ((modelo->*campo).limite != valor) modelo->modificado = true;
                (modelo->*campo).limite = valor;
            } catch (const ErroConversao&) {
            }
        });
        // Leaving the edit shows the stored value formatted, which replaces any text that did not
        // convert.
        connect(e, &QLineEdit::editingFinished, this, [this, e, campo] {
            if (!modelo) return;
            std::lock_guard trava(modelo->mutexRede);
            e->setText(Q(FormatarGeral((modelo->*campo).limite)));
        });
        // Stores usar under the mutex when there is a model; the edit's enabled state follows the
        // box in any case.
        connect(caixa, &QCheckBox::clicked, this, [this, e, caixa, campo] {
            if (modelo) {
                std::lock_guard trava(modelo->mutexRede);
                (modelo->*campo).usar = caixa->isChecked();
            }
            e->setEnabled(caixa->isChecked());
        });
    }

    // The settings: stored at every change under the network's mutex; a text that does not
    // convert is ignored, and leaving the edit writes the stored value back.
    auto ligarReal = [this](QLineEdit* e, double TModelo::*campo) {
        connect(e, &QLineEdit::textEdited, this, [this, campo](const QString& texto) {
            if (!modelo) return;
            try {
                const double valor = LerNumeroAtual(S(texto));
                std::lock_guard trava(modelo->mutexRede);
                if (modelo->*campo != valor) modelo->modificado = true;
                modelo->*campo = valor;
            } catch (const ErroConversao&) {
            }
        });
        connect(e, &QLineEdit::editingFinished, this, [this, e, campo] {
            if (modelo) e->setText(Q(FormatarGeral(modelo->*campo)));
        });
    };
    ligarReal(edRazaoTempoTreinamento, &TModelo::razaoTempoTreino);
    ligarReal(edTaxaAprendizagem, &TModelo::taxaAprendizado);
    ligarReal(edInerciaAprendizagem, &TModelo::momento);
    // Text that is not a whole number is ignored, and the last stored count stays.
    connect(edNroNeuronios, &QLineEdit::textEdited, this, [this](const QString& texto) {
        bool ok = false;
        const int valor = texto.trimmed().toInt(&ok);
        if (!modelo || !ok) return;
        std::lock_guard trava(modelo->mutexRede);
        if (modelo->neuroniosOcultos != valor) modelo->modificado = true;
        modelo->neuroniosOcultos = valor;
    });
    connect(edNroNeuronios, &QLineEdit::editingFinished, this, [this] {
        if (modelo) edNroNeuronios->setText(QString::number(modelo->neuroniosOcultos));
    });

    Button1 = Botao("Button1", "Treinar rede neural");
    Button3 = Botao("Button3", "Parar treinamento");
    Button2 = Botao("Button2", "Reset");
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    auto* botoesRede = new QHBoxLayout;
    botoesRede->addWidget(Button1);
    botoesRede->addWidget(Button3);
    botoesRede->addWidget(Button2);

    auto* pnFecharRedeNeural = new QHBoxLayout;
    Button4 = Botao("Button4", "Fechar");
    MarcarBotaoCancelar(Button4);
    connect(Button4, &QPushButton::clicked, this, [this] { closeButtonClick(); });
    pnFecharRedeNeural->addStretch();
    pnFecharRedeNeural->addWidget(Button4);

    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(GroupBox13);
    layout->addWidget(GroupBox14);
    layout->addWidget(GroupBox15);
    layout->addWidget(GroupBox16);
    layout->addLayout(botoesRede);
    layout->addStretch();
    layout->addLayout(pnFecharRedeNeural);
    return pagina;
}

// --- loading ------------------------------------------------------------------------------

int TfmCalc::Mostrar(TModelo* m) {
    // The model must be set before loading, since every handler reads it.
    modelo = m;
    CarregarModelo();
    return ExecutarModal(*this);
}

void TfmCalc::CarregarModelo() {
    if (!modelo) return;
    // While set, varsValueListEditorValidate ignores cell changes, so filling the table writes
    // nothing back to the model.
    carregando_ = true;
    edEquacoes->setText("100");
    // Supplies the rows' variable indices, each variable's facts for the pick lists, the codes and
    // parameters to restore, and the zero-or-negative flag.
    carga = CarregarVariaveisCalculo(*modelo);
    varsValueListEditor->clearContents();
    varsValueListEditor->setRowCount(static_cast<int>(carga.linhas.size()));
    for (int r = 0; r < varsValueListEditor->rowCount(); ++r) {
        const int i = carga.linhas[static_cast<size_t>(r)];
        const Variavel& v = modelo->variaveis[static_cast<size_t>(i)];
        // The name shown has "=" turned into ":", and it is read back as the key for the
        // description.
        auto* chave = new QTableWidgetItem(Q(TrocarIgualPorDoisPontos(v.nome)));
        chave->setFlags(chave->flags() & ~Qt::ItemIsEditable);
        varsValueListEditor->setItem(r, 0, chave);
        // EhDependente already sees the new carga, which was assigned above.
        varsValueListEditor->setItem(r, 1, new QTableWidgetItem(Q(NomeCodigo(v.transformacao, EhDependente(r)))));
    }
    if (varsValueListEditor->rowCount() > 0) varsValueListEditor->setCurrentCell(0, 1);
    // Fills the description directly, whether or not the current-cell signal fired; -1 clears it
    // for an empty table.
    varsValueListEditorSelectCell(varsValueListEditor->rowCount() > 0 ? 0 : -1);
    calculoMemo->setPlainText(carga.zeroOuNegativo ? AvisoZeroNegativo : AvisoSelecioneMetodo);
    // done() clears this flag on every close.
    btRecalcularEquacao->setEnabled(equacaoAnteriorDisponivel);
    CarregarRede();
    // Every load turns spatial regression off.
    modelo->regressaoEspacialAtiva = false;
    carregando_ = false;
}

// Reads under the network mutex, as every writer of these fields in this dialog does.
void TfmCalc::CarregarRede() {
    std::lock_guard trava(modelo->mutexRede);
    edNroNeuronios->setText(QString::number(modelo->neuroniosOcultos));
    edTaxaAprendizagem->setText(Q(FormatarGeral(modelo->taxaAprendizado)));
    edInerciaAprendizagem->setText(Q(FormatarGeral(modelo->momento)));
    edRazaoTempoTreinamento->setText(Q(FormatarGeral(modelo->razaoTempoTreino)));
    const std::pair<QLineEdit*, QCheckBox*> pares[] = {{edErroMedio, cbErroMedio},
                                                        {edErroMaximo, cbErroMaximo},
                                                        {edErroMedioPorc, cbErroMedioPorc},
                                                        {edErroMaximoPorc, cbErroMaximoPorc}};
    const TModelo::CriterioParada* criterios[] = {&modelo->erroMedio, &modelo->erroMaximo,
                                                   &modelo->erroMedioPercentual, &modelo->erroMaximoPercentual};
    for (int i = 0; i < 4; ++i) {
        pares[i].first->setText(Q(FormatarGeral(criterios[i]->limite)));
        pares[i].second->setChecked(criterios[i]->usar);
        pares[i].first->setEnabled(criterios[i]->usar);
    }
}

// --- the transformation editor ----------------------------------------------------------

int TfmCalc::VariavelDaLinha(int linha) const {
    // Maps a table row to the model's variable index; -1 for a row outside the loaded table, which
    // callers treat as no variable.
    if (linha < 0 || linha >= static_cast<int>(carga.linhas.size())) return -1;
    return carga.linhas[static_cast<size_t>(linha)];
}

// Every handler asks the same: is the row's variable the model's last one.
bool TfmCalc::EhDependente(int linha) const {
    const int i = VariavelDaLinha(linha);
    // Dependence here is by position, the model's last variable, not by the variable's dependente
    // field.
    return i >= 0 && modelo && i == modelo->NumVariaveis() - 1;
}

std::vector<std::string> TfmCalc::varsValueListEditorGetPickList(int linha) const {
    const int i = VariavelDaLinha(linha);
    if (i < 0) return {};
    return OpcoesTransformacao(carga.fatos[static_cast<size_t>(i)], EhDependente(linha));
}

void TfmCalc::DefinirTextoLinha(int linha, const std::string& texto) {
    // Blocks the table's signals so setting the text does not start another validation or
    // cell-change handling.
    const QSignalBlocker bloqueio(varsValueListEditor);
    QTableWidgetItem* item = varsValueListEditor->item(linha, 1);
    if (!item) varsValueListEditor->setItem(linha, 1, item = new QTableWidgetItem);
    item->setText(Q(texto));
}

void TfmCalc::varsValueListEditorValidate(int linha, const std::string& texto) {
    const int i = VariavelDaLinha(linha);
    if (i < 0 || carregando_) return;
    const bool dependente = EhDependente(linha);
    // The model's code is derived from the text the cell keeps, so cell and model always agree.
    const std::string final = ValidarTextoTransformacao(texto, carga.fatos[static_cast<size_t>(i)], dependente);
    DefinirTextoLinha(linha, final);
    modelo->variaveis[static_cast<size_t>(i)].transformacao = CodigoTexto(final, dependente);
}

void TfmCalc::varsValueListEditorSelectCell(int linha) {
    varDescMemo->clear();
    const int i = VariavelDaLinha(linha);
    if (i < 0) return;
    // Column 0 holds the display name built at load, which is the key for the hint.
    const std::string chave = varsValueListEditor->item(linha, 0)->text().toStdString();
    varDescMemo->setPlainText(Q(DicaVariavel(chave, carga.fatos[static_cast<size_t>(i)])));
}

void TfmCalc::btModificarTodasClick() {
    cmbTransformacao->setVisible(true);
    cmbTransformacao->raise();
    cmbTransformacao->setFocus();
    // The list opens only when the dialog is on screen.
    if (isVisible()) cmbTransformacao->showPopup();
}

void TfmCalc::cmbTransformacaoChange(int item) {
    const int codigo = CodigoItemTodas(item);
    for (int r = 0; modelo && r < varsValueListEditor->rowCount(); ++r) {
        const int i = VariavelDaLinha(r);
        // Variables whose facts do not allow the chosen code keep their present transformation.
        if (!CodigoPermitidoTodas(codigo, carga.fatos[static_cast<size_t>(i)])) continue;
        DefinirTextoLinha(r, NomeCodigo(codigo, EhDependente(r)));
        modelo->variaveis[static_cast<size_t>(i)].transformacao = codigo;
    }
    // The button under it takes the focus back, rather than the next control in the chain.
    if (cmbTransformacao->hasFocus()) btModificarTodas->setFocus();
    cmbTransformacaoExit();
}

void TfmCalc::cmbTransformacaoExit() { cmbTransformacao->setVisible(false); }

// --- the calculation ------------------------------------------------------------------------

void TfmCalc::edEquacoesExit() {
    int numero = 0;
    // A valid number is left as typed.
    if (LerNumeroEquacoes(edEquacoes->text(), numero)) return;
    bool inteiro = false;
    const int valor = edEquacoes->text().trimmed().toInt(&inteiro);
    // A whole number above the maximum gets its own message. Anything else, such as "0" or "abc",
    // gets MsgNumeroEquacoes.
    if (inteiro && valor > MaxEquacoesArmazenadas)
        Avisar("O número máximo de equações a armazenar é " + std::to_string(MaxEquacoesArmazenadas) + ".");
    else
        Avisar(MsgNumeroEquacoes);
    // Either way the field goes back to 100.
    edEquacoes->setText("100");
}

namespace {
// Two independent variables held in fixed transformations whose transformed values are an
// exact linear function of each other: every equation of the search holds them so, and no
// fit can tell them apart. The text that names the first such pair; empty when there is none.
std::string ParFixoLinear(const TModelo& m) {
    std::vector<int> vars;
    std::vector<std::vector<double>> colunas;
    for (int i = 0; i < m.NumVariaveis(); ++i) {
        const Variavel& v = m.variaveis[static_cast<size_t>(i)];
        // Only enabled independent variables held in a fixed code; Auto variables are chosen by
        // the search.
        if (!v.habilitada || v.dependente == "S" || v.transformacao == TransfAuto) continue;
        std::vector<double> coluna;
        // Only rows marked considerado enter the columns, so every column has the same length.
        for (const Dado& d : m.dados)
            if (d.considerado) coluna.push_back(Transformar(v.transformacao, d.valores[static_cast<size_t>(i)], v.parametro));
        vars.push_back(i);
        colunas.push_back(std::move(coluna));
    }
    // Indices returned by ParesFuncaoLinear are positions in vars, not model variable numbers.
    std::vector<const std::vector<double>*> ponteiros;
    for (const auto& c : colunas) ponteiros.push_back(&c);
    const auto pares = ParesFuncaoLinear(ponteiros);
    // Only the first pair found is named.
    if (pares.empty()) return {};
    auto nome = [&](size_t p) {
        const Variavel& v = m.variaveis[static_cast<size_t>(vars[p])];
        return v.nome + " (" + NomeCodigo(v.transformacao, false) + ")";
    };
    return "As variáveis " + nome(pares[0].first) + " e " + nome(pares[0].second) +
           " são função linear exata uma da outra: com as duas nessas transformações nenhuma equação pode ser "
           "calculada. Escolha outra transformação (ou \"Auto\") para uma delas.";
}

// What discarding the results takes from the model, kept aside while a new calculation runs,
// so that one that cannot be made leaves the model as it was. The equations are moved, not
// copied: whatever points at them finds them where they were.
class ResultadosAnteriores {
public:
    // The equations are moved out, and the flags, spatial models and indices are copied.
    explicit ResultadosAnteriores(TModelo& m)
        : m_(m),
          equacoes_(std::move(m.equacoes)),
          espaciais_(m.modelosEspaciais),
          calculado_(m.calculado),
          modificado_(m.modificado),
          editado_(m.editado),
          durbinWatson_(m.durbinWatsonCalculado),
          modoProjecao_(m.modoProjecao),
          distancias_(m.matrizDistanciasMontada),
          pesos_(m.matrizPesosMontada),
          metodo_(m.metodo),
          criterio_(m.criterio),
          equacaoAtual_(m.equacaoAtual) {
        // Leaves the moved-from vector empty in a defined state before LimparResultados runs.
        m.equacoes.clear();
    }
    // The model back as it was before the calculation, its variables in the transformations
    // of its current equation (the dialog's load had reset them).
    void Restaurar() {
        // Whatever the failed calculation left is cleared before the saved state is put back.
        m_.LimparResultados();
        m_.equacoes = std::move(equacoes_);
        m_.modelosEspaciais = espaciais_;
        m_.calculado = calculado_;
        m_.modificado = modificado_;
        m_.editado = editado_;
        m_.durbinWatsonCalculado = durbinWatson_;
        m_.modoProjecao = modoProjecao_;
        m_.matrizDistanciasMontada = distancias_;
        m_.matrizPesosMontada = pesos_;
        m_.metodo = metodo_;
        m_.criterio = criterio_;
        m_.equacaoAtual = equacaoAtual_;
        // Reapplying the coefficients puts back the variables' transformations of the restored
        // current equation.
        m_.AplicarCoeficientesEquacao();
    }

private:
    TModelo& m_;
    std::vector<std::unique_ptr<ResultadoEquacao>> equacoes_;
    std::array<TModeloEspacial, 2> espaciais_;
    bool calculado_, modificado_, editado_, durbinWatson_, modoProjecao_, distancias_, pesos_;
    int metodo_, criterio_, equacaoAtual_;
};
}  // namespace

void TfmCalc::calcButtonClick() {
    if (!modelo) return;
    ServicosJanelaPrincipal& principal = Principal();
    // The consistency analysis runs before the pair check and before any result is discarded.
    if (chkAnalizarConsistencia->isChecked()) {
        if (Servicos().analisarDados) Servicos().analisarDados(modelo);
        else AvisarIndisponivel("Analisar consistência");
    }
    // A pair that no equation can hold is named before anything is discarded; the dialog stays
    // with the user's choices, to change one of them.
    if (const std::string par = ParFixoLinear(*modelo); !par.empty()) return MostrarErroCalculo(par);
    // The snapshot must come before LimparResultados, or there would be nothing to restore.
    ResultadosAnteriores anteriores(*modelo);
    modelo->LimparResultados();

    // Criterion 0 is linear and 1 non-linear; method 3 is the simplified one, otherwise 1.
    const int criterio = rbLinear->isChecked() ? 0 : 1;
    const int metodo = chkMetodoSimplificado->isChecked() ? 3 : 1;
    const TestesTransformacao testes = {true,
                                        chkInvX->isChecked(),
                                        chkLnX->isChecked(),
                                        chkX2->isChecked(),
                                        chkX1_2->isChecked(),
                                        chkInvX2->isChecked(),
                                        chkInvX1_2->isChecked()};
    int maximo = 0;
    // Read before the dialog is disabled. An invalid count is thrown inside the try, so it takes
    // the same error path as the engine's own failures.
    const bool numeroValido = LerNumeroEquacoes(edEquacoes->text(), maximo);

    setEnabled(false);
    // Paired with terminarCalculo below; exceptions are caught in between, so every path reaches
    // it.
    principal.iniciarCalculo();
    bool aplicado = false;
    std::string erro;
    try {
        // A number that cannot be read fails like a conversion of the toolkit.
        if (!numeroValido) throw ErroConversao(S(edEquacoes->text()));
        TModuloCalculo motor(modelo, chkReconsiderarVariaveis->isChecked(), chkReconsiderarDados->isChecked());
        // Set before the search and again after it.
        modelo->durbinWatsonCalculado = true;
        motor.CalcularEquacoes(metodo, maximo, criterio, true, modelo->equacoes, testes, true, true);
        modelo->modificado = true;
        modelo->editado = false;
        modelo->durbinWatsonCalculado = true;
        // Errors reported to the main window during the search count as a failed calculation, even
        // without an exception.
        if (principal.houveErroNoCalculo()) erro = MsgErroCalculo;
        else aplicado = motor.GravarResultados(modelo) && modelo->Calculado();
    } catch (const ErroConversao&) {
        // ".." marks a conversion failure and "." any other exception.
        erro = std::string(MsgErroCalculo) + "..";
    } catch (const std::exception&) {
        erro = std::string(MsgErroCalculo) + ".";
    }
    if (!aplicado) {
        // A calculation that could not be made leaves the model with the results it had; one
        // whose equations the user declined leaves it without results.
        if (erro.empty()) modelo->LimparResultados();
        else anteriores.Restaurar();
        // Empty cells stop every fit: the message names them, as the consistency analysis does.
        if (!erro.empty()) {
            if (const std::string vazios = TextoValoresVazios(*modelo); !vazios.empty())
                erro += "\n\nO modelo tem valores vazios (veja a análise de consistência):\n" + vazios;
            // After a restore, the model may still hold its earlier equation, and the message says
            // so.
            if (modelo->Calculado()) erro += "\n\nO modelo mantém a equação calculada antes.";
            MostrarErroCalculo(erro);
        }
        principal.atualizarSumario(modelo);
        // Result actions follow whether the model is calculated after the restore or clearing.
        if (modelo->Calculado()) principal.habilitarAcoesResultados();
        else principal.desabilitarAcoesResultados();
    } else {
        principal.atualizarSumario(modelo);
        principal.habilitarAcoesResultados();
    }
    principal.terminarCalculo();
    setEnabled(true);
    if (QWidget* janela = principal.janela()) {
        janela->raise();
        janela->activateWindow();
    }
    // The dialog closes after every calculation, failed or not.
    accept();
}

void TfmCalc::btRecalcularEquacaoClick() {
    if (!modelo) return;
    // Puts back the codes and parameters saved at load, stopping at the shorter of the model and
    // the saved list, then recalculates with them.
    for (int i = 0; i < modelo->NumVariaveis(); ++i) {
        if (static_cast<size_t>(i) >= carga.codigosAnteriores.size()) break;
        modelo->variaveis[static_cast<size_t>(i)].transformacao = carga.codigosAnteriores[static_cast<size_t>(i)];
        modelo->variaveis[static_cast<size_t>(i)].parametro = carga.parametrosAnteriores[static_cast<size_t>(i)];
    }
    calcButtonClick();
}

// "Fechar", Esc and the close box all put back the current equation's transformations,
// which the load had reset.
void TfmCalc::reject() {
    // Runs on "Fechar", Esc and the close box, since all three end in reject.
    if (modelo) modelo->AplicarCoeficientesEquacao();
    QDialog::reject();
}

void TfmCalc::done(int resultado) {
    // Every close, through accept or reject, passes here.
    equacaoAnteriorDisponivel = false;
    QDialog::done(resultado);
}

// --- the network ------------------------------------------------------------------------------

void TfmCalc::Button1Click() {
    if (!modelo) return;
    // An empty text means training may start; anything else is shown and nothing starts.
    const std::string recusa = VerificarTreinamento(*modelo);
    if (!recusa.empty()) return Avisar(recusa);
    try {
        modelo->IniciarTreinamento();
    } catch (const std::exception& e) {
        Avisar(e.what());
    }
}

void TfmCalc::Button2Click() {
    if (modelo) modelo->ReiniciarRede();
}

void TfmCalc::Button3Click() {
    if (modelo) modelo->PararTreinamento();
}

TfmCalc* JanelaCalculo() {
    // One shared dialog instance.
    return JanelaUnica<TfmCalc>();
}

void RevisarEquacoes(TModelo* m) {
    // With no stored equations there is nothing to review, and no calculation is started.
    if (!m || m->equacoes.empty()) return;
    ServicosJanelaPrincipal& principal = Principal();
    principal.iniciarCalculo();
    try {
        TModuloCalculo motor(m, false, false);
        motor.metodo = m->metodo;
        motor.criterio = m->criterio;
        // With current statistics only the choice is made; otherwise every equation is
        // recalculated first.
        if (m->estatisticasAtuais) motor.SelecionarEquacao(m->equacoes, m->durbinWatsonCalculado);
        else motor.RecalcularEquacoes(m->equacoes, m->criterio, m->durbinWatsonCalculado, true);
        const ResultadoEquacao* escolhida = motor.equacaoEscolhida;
        // Results are written, and the model marked modified, only when the chosen equation
        // differs from the current one or a fine adjustment changed it.
        if (escolhida && (escolhida->numero != m->equacaoAtual || motor.ajusteFinoFeito)) {
            motor.GravarResultados(m);
            m->modificado = true;
        }
    } catch (const std::exception& e) {
        Avisar(e.what(), "KV-Norvex", TipoMensagem::Erro);
    }
    // Runs after success or a caught error, so the main window always leaves calculating mode and
    // refreshes its summary.
    principal.terminarCalculo();
    principal.atualizarSumario(m);
}
