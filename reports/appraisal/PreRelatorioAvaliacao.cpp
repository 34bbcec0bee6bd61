/*
 * Holds the appraisal-data dialog and its justification grid. Executar loads the model's stored
 * appraisal data and the projection's variable names into the widgets, runs the dialog modally,
 * and makes sure Coletar copies the widgets back. Coletar writes into the model's dadosAvaliacao
 * and marks it modified whenever the collected data differ. The area, picked from the combo or
 * typed under "Outro valor", multiplies the projection's arbitrated value into the computed value
 * shown beside the typed one, and OK checks the typed value against it. The carregando flag keeps
 * the combo and area-edit handlers quiet while the widgets are filled by code.
 */
#include "reports/appraisal/PreRelatorioAvaliacao.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/core/Separadores.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"

namespace {

// Converters between std::string and QString, used where model text meets the widgets.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

constexpr const char* kMsgValorInvalido =
    "Valor de avaliação aceita apenas números, setado automaticamente para zero reais";
// The 1 % in this text matches the tolerance that btnOkClick applies.
constexpr const char* kMsgExcede = "Valor atribuído excede 1 % do valor arbitrado no modelo, continuar mesmo assim?";
constexpr const char* kMsgSemArea =
    "Com a variável dependente em \"Valor Unitário\", informe a área do imóvel: escolha a variável área ou "
    "digite um valor positivo em \"Outro valor\".";

}  // namespace

// --- the justification grid -------------------------------------------------------------

GradeJustificativas::GradeJustificativas(QWidget* pai) : QTableWidget(pai) {}

// In the justification column, Enter moves down one row and stays put on the last row. In any
// other column it is replayed to the view as a Tab. Keys other than Enter go to the base class
// unchanged.
void GradeJustificativas::keyPressEvent(QKeyEvent* evento) {
    const bool enter = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
    if (!enter) return QTableWidget::keyPressEvent(evento);
    if (currentColumn() == 1) {
        if (currentRow() + 1 < rowCount()) setCurrentCell(currentRow() + 1, 1);
    } else {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QTableWidget::keyPressEvent(&tab);
    }
}

QModelIndex GradeJustificativas::moveCursor(CursorAction acao, Qt::KeyboardModifiers mods) {
    QModelIndex destino = QTableWidget::moveCursor(acao, mods);
    // Only the justification column can become current.
    if (destino.isValid() && destino.column() != 1) destino = model()->index(destino.row(), 1);
    return destino;
}

bool GradeJustificativas::Recusada(const QPoint& ponto) const {
    const QModelIndex celula = indexAt(ponto);
    // True only for a real cell outside column 1. Presses on the empty area below the rows are
    // passed through.
    return celula.isValid() && celula.column() != 1;
}

// A press on a name is refused whole: the current cell, the selection and the typing stay
// where they were (the view would make the name current even though it cannot be selected),
// and so do the drag and the release that follow it.
void GradeJustificativas::mousePressEvent(QMouseEvent* evento) {
    // The flag remembers the refusal until the matching release clears it.
    pressaoRecusada = Recusada(evento->position().toPoint());
    if (!pressaoRecusada) return QTableWidget::mousePressEvent(evento);
    // The grid still takes focus, as an ordinary press would give it.
    setFocus(Qt::MouseFocusReason);
    evento->accept();
}

void GradeJustificativas::mouseMoveEvent(QMouseEvent* evento) {
    // While a refused press is active, every move is swallowed. A drag with a button held over a
    // name is swallowed too, so the selection never extends onto a name.
    if (pressaoRecusada || (evento->buttons() != Qt::NoButton && Recusada(evento->position().toPoint())))
        return evento->accept();
    QTableWidget::mouseMoveEvent(evento);
}

void GradeJustificativas::mouseReleaseEvent(QMouseEvent* evento) {
    if (pressaoRecusada) {
        // Clearing here makes the next press judged afresh.
        pressaoRecusada = false;
        return evento->accept();
    }
    QTableWidget::mouseReleaseEvent(evento);
}

void GradeJustificativas::mouseDoubleClickEvent(QMouseEvent* evento) {
    if (Recusada(evento->position().toPoint())) {
        // Qt delivers a double-click after the first press and release, so the flag is what makes
        // the second release be refused as well.
        pressaoRecusada = true;  // its release is refused as well
        return evento->accept();
    }
    QTableWidget::mouseDoubleClickEvent(evento);
}

// Letters typed on a justification never move the current cell to a matching name.
void GradeJustificativas::keyboardSearch(const QString&) {}

// --- the dialog ---------------------------------------------------------------------------

TfmPreRelatorioAvaliacao::TfmPreRelatorioAvaliacao(QWidget* pai) : QDialog(pai) {
    setObjectName("fmPreRelatorioAvaliacao");
    setWindowTitle(QString::fromUtf8("Dados da Avaliação"));
    // The height is kept at what the layout needs, so that no group is squeezed.
    setMinimumWidth(725);
    resize(725, 660);

    gbDadosDoImovel = new QGroupBox(QString::fromUtf8("Dados do Imóvel"), this);
    gbDadosDoImovel->setObjectName("gbDadosDoImovel");
    edEndereco = new QLineEdit(gbDadosDoImovel);
    edEndereco->setObjectName("edEndereco");
    edMunicipio = new QLineEdit(gbDadosDoImovel);
    edMunicipio->setObjectName("edMunicipio");
    auto* dados = new QGridLayout(gbDadosDoImovel);
    auto* Label2 = new QLabel(QString::fromUtf8("Endereço:"), gbDadosDoImovel);
    Label2->setObjectName("Label2");
    auto* Label3 = new QLabel(QString::fromUtf8("Município:"), gbDadosDoImovel);
    Label3->setObjectName("Label3");
    dados->addWidget(Label2, 0, 0);
    dados->addWidget(edEndereco, 0, 1);
    dados->addWidget(Label3, 1, 0);
    dados->addWidget(edMunicipio, 1, 1);

    rgDependente = new QGroupBox(QString::fromUtf8("Variável Dependente"), this);
    rgDependente->setObjectName("rgDependente");
    itensDependente = new QButtonGroup(this);
    rbValorUnitario = new QRadioButton(QString::fromUtf8("Valor Unitário"), rgDependente);
    rbValorUnitario->setObjectName("rgDependente_0");
    rbValorTotal = new QRadioButton("Valor Total", rgDependente);
    rbValorTotal->setObjectName("rgDependente_1");
    itensDependente->addButton(rbValorUnitario, 0);
    itensDependente->addButton(rbValorTotal, 1);
    // "Valor Unitário" starts checked, so IndiceDependente starts at 0 and OK requires a positive
    // area.
    rbValorUnitario->setChecked(true);
    auto* dependente = new QVBoxLayout(rgDependente);
    dependente->addWidget(rbValorUnitario);
    dependente->addWidget(rbValorTotal);

    gbArea = new QGroupBox(QString::fromUtf8("Variável Área"), this);
    gbArea->setObjectName("gbArea");
    cbVariavelArea = new QComboBox(gbArea);
    cbVariavelArea->setObjectName("cbVariavelArea");
    lblValor = new QLabel("Valor:", gbArea);
    lblValor->setObjectName("lblValor");
    edValorArea = new QLineEdit(gbArea);
    edValorArea->setObjectName("edValorArea");
    // The area value edit stays disabled until "Outro valor" is chosen; cbVariavelAreaChange
    // toggles it.
    lblValor->setEnabled(false);
    edValorArea->setEnabled(false);
    auto* areaLayout = new QVBoxLayout(gbArea);
    areaLayout->addWidget(cbVariavelArea);
    areaLayout->addWidget(lblValor);
    areaLayout->addWidget(edValorArea);

    gbAvaliacaoIntervalar = new QGroupBox("Exibir Resultados", this);
    gbAvaliacaoIntervalar->setObjectName("gbAvaliacaoIntervalar");
    cbAvaliacaoIntervalar = new QCheckBox(QString::fromUtf8("Avaliação Intervalar"), gbAvaliacaoIntervalar);
    cbAvaliacaoIntervalar->setObjectName("cbAvaliacaoIntervalar");
    cbGraficosVariaveis = new QCheckBox(QString::fromUtf8("Gráficos das Variáveis"), gbAvaliacaoIntervalar);
    cbGraficosVariaveis->setObjectName("cbGraficosVariaveis");
    auto* exibir = new QVBoxLayout(gbAvaliacaoIntervalar);
    exibir->addWidget(cbAvaliacaoIntervalar);
    exibir->addWidget(cbGraficosVariaveis);

    lblJustificativaValorArbitrado = new QLabel("Justificativa para o valor arbitrado: ", this);
    lblJustificativaValorArbitrado->setObjectName("lblJustificativaValorArbitrado");
    memoJustificativaValorArbitrado = new QPlainTextEdit(this);
    memoJustificativaValorArbitrado->setObjectName("memoJustificativaValorArbitrado");
    Label4 = new QLabel("Valor Arredondado", this);
    Label4->setObjectName("Label4");
    edValorAvaliacao = new QLineEdit(this);
    edValorAvaliacao->setObjectName("edValorAvaliacao");
    Label1 = new QLabel("Valor Arbitrado", this);
    Label1->setObjectName("Label1");
    lblValorArbitrado = new QLabel("0.0", this);
    lblValorArbitrado->setObjectName("lblValorArbitrado");
    lblValorArbitrado->setMinimumWidth(110);

    GroupBox1 = new QGroupBox("Data", this);
    GroupBox1->setObjectName("GroupBox1");
    mcalPRCalendario = new QCalendarWidget(GroupBox1);
    mcalPRCalendario->setObjectName("mcalPRCalendario");
    // Brazilian Portuguese names for days and months. Escolhas formats the date with the same
    // locale.
    mcalPRCalendario->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    mcalPRCalendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto* data = new QVBoxLayout(GroupBox1);
    data->addWidget(mcalPRCalendario);

    sgJustificativas = new GradeJustificativas(this);
    sgJustificativas->setObjectName("sgJustificativas");
    // Column 0 holds the variable names, made read-only by their flags in CarregarDados. Column 1
    // holds the editable justifications.
    sgJustificativas->setColumnCount(2);
    sgJustificativas->setHorizontalHeaderLabels(
        {QString::fromUtf8("Variável"), QString::fromUtf8("Justificativa para a Escala Adotada")});
    sgJustificativas->horizontalHeader()->setStretchLastSection(true);
    sgJustificativas->setColumnWidth(0, 120);
    sgJustificativas->verticalHeader()->setVisible(false);
    sgJustificativas->verticalHeader()->setDefaultSectionSize(22);
    sgJustificativas->setSelectionMode(QAbstractItemView::SingleSelection);
    sgJustificativas->setMinimumHeight(110);

    btnOk = new QPushButton("OK", this);
    btnOk->setObjectName("btnOk");
    btnCancelar = new QPushButton("Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");

    // Left column: dependent kind, area, display options; middle: the memo and the value;
    // right: the calendar. The grid and the buttons below.
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(rgDependente);
    esquerda->addWidget(gbArea);
    esquerda->addWidget(gbAvaliacaoIntervalar);
    esquerda->addStretch();
    auto* meio = new QVBoxLayout;
    meio->addWidget(lblJustificativaValorArbitrado);
    meio->addWidget(memoJustificativaValorArbitrado, 1);
    auto* centro = new QHBoxLayout;
    centro->addLayout(esquerda);
    centro->addLayout(meio, 1);
    centro->addWidget(GroupBox1);
    auto* valores = new QHBoxLayout;
    valores->addWidget(Label4);
    valores->addWidget(edValorAvaliacao, 1);
    valores->addSpacing(16);
    valores->addWidget(Label1);
    valores->addWidget(lblValorArbitrado);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    btnOk->setMinimumWidth(140);
    btnCancelar->setMinimumWidth(140);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(gbDadosDoImovel);
    principal->addLayout(centro);
    principal->addLayout(valores);
    principal->addWidget(sgJustificativas, 1);
    principal->addLayout(botoes);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    // The guard stops the clearing and refilling in Limpar and CarregarDados from recomputing the
    // area mid-fill. CarregarDados calls cbVariavelAreaChange itself once filling ends.
    connect(cbVariavelArea, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando) cbVariavelAreaChange();
    });
    connect(edValorArea, &QLineEdit::textChanged, this, [this] {
        if (!carregando) AtualizarArea();
    });
    // A click on the dependent kind changes how GetValorCalculado uses the area, so the area and
    // the label beside it are recomputed.
    connect(itensDependente, &QButtonGroup::idClicked, this, [this] { AtualizarArea(); });
}

// Any id other than 1, including −1 when nothing is checked, counts as "Valor Unitário".
int TfmPreRelatorioAvaliacao::IndiceDependente() const { return itensDependente->checkedId() == 1 ? 1 : 0; }

int TfmPreRelatorioAvaliacao::GetIndiceVariavelArea() const { return cbVariavelArea->currentIndex(); }

// Without a projection callback the value is 0. "Valor Total" uses the arbitrated value as is.
// "Valor Unitário" multiplies it by the area, so 1500 with area 80 gives 120000; without a
// positive area it falls back to the bare arbitrated value.
double TfmPreRelatorioAvaliacao::GetValorCalculado() const {
    if (!projetar) return 0;
    const double valorArbitrado = projetar().valorArbitrado;
    if (IndiceDependente() == 1) return valorArbitrado;
    if (area > 0) return area * valorArbitrado;
    return valorArbitrado;
}

double TfmPreRelatorioAvaliacao::GetValorAvaliacao() const {
    // Values at or below 1e-7, including the 0 left by an empty or unreadable entry, count as not
    // typed, and the computed value is used instead.
    return valorAvaliacao > 1e-7 ? valorAvaliacao : GetValorCalculado();
}

EscolhasAvaliacao TfmPreRelatorioAvaliacao::Escolhas() const {
    EscolhasAvaliacao e;
    e.endereco = endereco;
    e.municipio = municipio;
    e.justificativaValorArbitrado = justificativaValorArbitrado;
    e.justificativas = justificativas;
    e.valorAvaliacao = GetValorAvaliacao();
    e.dependente = IndiceDependente();
    e.area = area;
    e.dataReferencia = S(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(mcalPRCalendario->selectedDate(),
                                                                                  "dd/MM/yyyy"));
    e.avaliacaoIntervalar = cbAvaliacaoIntervalar->isChecked();
    e.graficos = cbGraficosVariaveis->isChecked();
    return e;
}

void TfmPreRelatorioAvaliacao::Limpar() {
    justificativas.clear();
    justificativaValorArbitrado.clear();
    endereco.clear();
    municipio.clear();
    valorAvaliacao = 0;
    // Setting the flag keeps the handlers from running while the combo and edit are cleared.
    carregando = true;
    sgJustificativas->setRowCount(0);
    memoJustificativaValorArbitrado->clear();
    cbVariavelArea->clear();
    edValorAvaliacao->clear();
    carregando = false;
}

void TfmPreRelatorioAvaliacao::CarregarDados() {
    carregando = true;
    // Without a model, the fields keep whatever values they held before.
    if (modelo) {
        const DadosAvaliacao& d = modelo->dadosAvaliacao;
        justificativas = d.justificativas;
        justificativaValorArbitrado = d.justificativaValorArbitrado;
        endereco = d.endereco;
        municipio = d.municipio;
        valorAvaliacao = d.valorAvaliacao;
    }
    cbVariavelArea->clear();
    // The names come from a fresh projection call, one row and one combo entry per name.
    const std::vector<std::string> variaveis = projetar ? projetar().variaveis : std::vector<std::string>();
    const int n = static_cast<int>(variaveis.size());
    sgJustificativas->setRowCount(n);
    for (int r = 0; r < n; ++r) {
        const QString nome = QString::fromStdString(variaveis[static_cast<size_t>(r)]);
        auto* celulaNome = new QTableWidgetItem(nome);
        // With ItemIsEnabled alone, a name cell can be neither selected nor edited.
        celulaNome->setFlags(Qt::ItemIsEnabled);
        sgJustificativas->setItem(r, 0, celulaNome);
        // The stored list has one element per variable and a spare one; another length
        // belongs to another set of variables and is not shown.
        const bool mostra = justificativas.size() == static_cast<size_t>(n) + 1;
        sgJustificativas->setItem(r, 1, new QTableWidgetItem(mostra ? Q(justificativas[static_cast<size_t>(r)]) : ""));
        cbVariavelArea->addItem(nome);
    }
    // "Outro valor" is always the last entry, so index count − 1 means a typed area. With no
    // variables it sits at index 0.
    cbVariavelArea->addItem("Outro valor");
    // The first variable is offered as the area; the edit of another value is enabled by
    // the change handler below only for "Outro valor".
    cbVariavelArea->setCurrentIndex(0);
    if (n > 0) sgJustificativas->setCurrentCell(0, 1);
    memoJustificativaValorArbitrado->setPlainText(Q(justificativaValorArbitrado));
    // A stored value is shown with up to 15 significant digits and the system decimal separator.
    // For example, 1234.5 reads "1234,5" where the comma is the decimal mark.
    if (valorAvaliacao > 0) {
        QString texto = QString::number(valorAvaliacao, 'g', 15);
        texto.replace('.', Q(SeparadoresSistema().decimal));
        edValorAvaliacao->setText(texto);
    } else {
        edValorAvaliacao->clear();
    }
    edEndereco->setText(Q(endereco));
    edMunicipio->setText(Q(municipio));
    carregando = false;
    // Called directly because the guarded handlers were silent during the fill. It sets the edit's
    // enabled state and computes the area and the label.
    cbVariavelAreaChange();
    // Each load resets the date to today.
    mcalPRCalendario->setSelectedDate(QDate::currentDate());
}

void TfmPreRelatorioAvaliacao::cbVariavelAreaChange() {
    // An empty combo returns index −1, which keeps the edit disabled.
    const bool outro = cbVariavelArea->currentIndex() >= 0 && cbVariavelArea->currentIndex() == cbVariavelArea->count() - 1;
    edValorArea->setEnabled(outro);
    lblValor->setEnabled(outro);
    AtualizarArea();
}

void TfmPreRelatorioAvaliacao::AtualizarArea() {
    const int k = cbVariavelArea->currentIndex();
    const int n = cbVariavelArea->count() - 1;
    area = 0;
    if (k >= 0 && k == n) {
        try {
            // Unreadable text gives area 0, and for "Valor Unitário" OK then refuses to close.
            area = LerNumero(S(edValorArea->text()), false, "", "");
        } catch (const ErroConversao&) {
            area = 0;
        }
    } else if (k >= 0 && k < n) {
        // The number typed for the variable, as the model holds it (not its display text).
        const TModelo* m = modelo ? modelo : (projetar ? projetar().modelo : nullptr);
        // k counts enabled variables; it is checked against their number and passed through
        // IndiceVariavel before indexing variaveis.
        if (m && k < m->NumVariaveisHabilitadas())
            area = m->variaveis[static_cast<size_t>(m->IndiceVariavel(k))].valorProjetar;
    }
    // A NaN or infinite area is treated as no area.
    if (!std::isfinite(area)) area = 0;
    AtualizarValorArbitrado();
}

void TfmPreRelatorioAvaliacao::AtualizarValorArbitrado() {
    const double valor = GetValorCalculado();
    // A non-finite computed value shows as "R$ -".
    lblValorArbitrado->setText(Q("R$ " + (std::isfinite(valor) ? FormatarNumeroAtual(valor, 2) : std::string("-"))));
}

bool TfmPreRelatorioAvaliacao::LerValorAvaliacao() {
    // Surrounding whitespace is ignored, and an empty field is a valid 0, meaning the computed
    // value is used.
    const std::string texto = S(edValorAvaliacao->text().trimmed());
    if (texto.empty()) {
        valorAvaliacao = 0;
        return true;
    }
    try {
        valorAvaliacao = LerNumero(texto, false, "", "");
        return true;
    } catch (const ErroConversao&) {
        valorAvaliacao = 0;
        return false;
    }
}

void TfmPreRelatorioAvaliacao::btnOkClick() {
    if (!LerValorAvaliacao()) {
        Avisar(kMsgValorInvalido);
        return;
    }
    // Re-reads the area from the current widgets before it is checked.
    AtualizarArea();
    // !(area > 0) also catches NaN as well as zero and negatives.
    if (IndiceDependente() == 0 && !(area > 0)) {
        Avisar(kMsgSemArea);
        return;
    }
    const double calculado = GetValorCalculado();
    // Exactly 1 % away is still accepted.
    const bool longe = std::fabs(valorAvaliacao - calculado) > 0.01 * std::fabs(calculado) * (1 + 1e-12);
    // The question comes only for a positive typed value. Any answer but "Sim" keeps the dialog
    // open.
    if (valorAvaliacao > 0 && longe && Perguntar(kMsgExcede, BotoesMensagem::SimNao, "Confirmação") != RespostaMensagem::Sim)
        return;
    // Executar reads this flag; only this path sets it.
    confirmado = true;
    accept();
}

void TfmPreRelatorioAvaliacao::btnCancelarClick() { reject(); }

// OK's accept, Cancel's reject and closing the window all end in done. So the widgets are
// collected, and stored in the model, even when the dialog is cancelled.
void TfmPreRelatorioAvaliacao::done(int resultado) {
    Coletar();
    QDialog::done(resultado);
}

void TfmPreRelatorioAvaliacao::Coletar() {
    coletado = true;
    const int n = sgJustificativas->rowCount();
    // Builds n + 1 entries, the last one spare, which is the length CarregarDados checks before
    // showing a stored list.
    std::vector<std::string> lista(static_cast<size_t>(n) + 1);
    bool algumTexto = false;
    for (int r = 0; r < n; ++r) {
        const QTableWidgetItem* item = sgJustificativas->item(r, 1);
        lista[static_cast<size_t>(r)] = item ? S(item->text()) : std::string();
        algumTexto = algumTexto || !lista[static_cast<size_t>(r)].empty();
    }
    // A stored list for another set of variables was not shown; it stays unless the user
    // typed new justifications.
    if (justificativas.size() == static_cast<size_t>(n) + 1 || algumTexto) justificativas = std::move(lista);
    justificativaValorArbitrado = S(memoJustificativaValorArbitrado->toPlainText());
    endereco = S(edEndereco->text());
    municipio = S(edMunicipio->text());
    // The typed value is re-read here, so text that does not parse is stored as 0.
    LerValorAvaliacao();
    AtualizarArea();
    if (modelo) {
        DadosAvaliacao d{justificativaValorArbitrado, endereco, municipio, valorAvaliacao, justificativas};
        // The model is marked modified only when the collected data differ from what it holds.
        if (!(d == modelo->dadosAvaliacao)) {
            modelo->dadosAvaliacao = std::move(d);
            modelo->modificado = true;
        }
    }
}

bool TfmPreRelatorioAvaliacao::Executar() {
    // Cleared before loading, so the result is true only after OK's checks passed during this run.
    confirmado = false;
    CarregarDados();
    // Reset after loading; done sets it through Coletar.
    coletado = false;
    ExecutarModal(*this);
    if (!coletado) Coletar();  // a run that ended without closing the dialog
    const bool ok = confirmado;
    confirmado = false;
    return ok;
}
