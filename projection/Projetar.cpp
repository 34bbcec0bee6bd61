// The projection window: the grid of typed values, the estimate with its intervals, the
// arbitrage field, the interval valuation, the chart and table along one variable and the
// network's estimate.
#include "projection/Projetar.h"

#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <sstream>
#include <tuple>

#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "model/Transformacoes.h"
#include "platform/core/Separadores.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/FocoRetido.h"
#include "platform/ui/Grades.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TeclasDialogos.h"
#include "engine/GuardaErroMatematico.h"
#include "projection/EquacaoProjetada.h"
#include "projection/BuscaMenorIntervalo.h"
#include "projection/CalculosProjetar.h"
#include "projection/ProjetorLinhas.h"
#include "projection/VerificacaoExtrapolacao.h"
#include "services/ServicosVizinhos.h"

TfmProjetar* fmProjetar = nullptr;

namespace {

const char* const TextoAnaliseInicial =
    "Esse campo irá informar qual equação produz o intervalo de confiança mais fechado para o imóvel avaliado.";
const char* const MsgErroCalculo = "Ocorreu um erro durante o cálculo, verifique os dados amostrais";
const char* const TextoNenhumaEquacao = "Nenhuma equação armazenada pôde ser avaliada para os valores informados.";

// Closes the calculation bracket when the scope ends, however it ends.
struct BracketCalculo {
    BracketCalculo() { Principal().iniciarCalculo(); }
    ~BracketCalculo() { Principal().terminarCalculo(); }
    BracketCalculo(const BracketCalculo&) = delete;
    BracketCalculo& operator=(const BracketCalculo&) = delete;
};

// Whatever this thread recorded, plain arithmetic included, since the innermost guard opened:
// called right after the computation that guard encloses.
bool ErroRegistrado() {
    ColherExcecoesPontoFlutuante();
    return HouveErroMatematico();
}

void CorDoTexto(QLabel* l, const QColor& cor) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

QColor CorDaFaixa(FaixaAmplitude f) {
    switch (f) {
    case FaixaAmplitude::Vermelha: return QColor(255, 0, 0);
    case FaixaAmplitude::Laranja: return QColor(255, 99, 71);
    case FaixaAmplitude::Amarela: return QColor(255, 255, 0);
    case FaixaAmplitude::Verde: return QColor(152, 251, 152);
    default: return QColor(0, 0, 0);
    }
}

// The text, read with the model's separators, is a number whose magnitude no double holds
// (the reading then refuses it as it refuses a text that is no number).
bool NumeroAlemDaFaixa(const KVFormatters& f, std::string t) {
    std::string dec = f.SeparadorDecimal(), mil = f.SeparadorMilhar();
    if (!f.SeparadoresPersonalizados()) {
        const SeparadoresNumericos s = SeparadoresSistema();
        dec = s.decimal;
        mil = s.milhar;
    }
    for (size_t p; !mil.empty() && (p = t.find(mil)) != std::string::npos;) t.erase(p, mil.size());
    if (const size_t p = dec.empty() ? std::string::npos : t.find(dec); p != std::string::npos) t.replace(p, dec.size(), ".");
    const size_t ini = t.find_first_not_of(" \t\r\n"), fim = t.find_last_not_of(" \t\r\n");
    if (ini == std::string::npos) return false;
    t = t.substr(ini, fim - ini + 1);
    const char* primeiro = t.data() + (t[0] == '+' ? 1 : 0);
    double v = 0;
    const auto [lido, erro] = std::from_chars(primeiro, t.data() + t.size(), v);
    return erro == std::errc::result_out_of_range && lido == t.data() + t.size();
}

// "Pontos": a whole number typed from 2 on is taken as typed (a count above what a sweep
// draws is shown as that count when the edit is left); the arrows, the wheel and the arrow and
// page keys step within their own limits, from the count shown brought within them.
class CaixaPontos : public QSpinBox {
public:
    explicit CaixaPontos(QWidget* pai) : QSpinBox(pai) { setRange(PontosMinimos, PontosMaximos); }

    void stepBy(int passos) override { setValue(PassoPontos(Mostrado(), passos)); }

    QValidator::State validate(QString& texto, int&) const override {
        const QString t = texto.trimmed();
        if (t.isEmpty()) return QValidator::Intermediate;
        // A few more digits than any count drawn, so that nothing typed is cut short.
        if (t.size() > 9) return QValidator::Invalid;
        for (const QChar c : t)
            if (!c.isDigit()) return QValidator::Invalid;
        return t.toInt() >= PontosMinimos ? QValidator::Acceptable : QValidator::Intermediate;
    }

    int valueFromText(const QString& texto) const override {
        bool inteiro = false;
        const int n = texto.trimmed().toInt(&inteiro);
        return inteiro ? std::clamp(n, PontosMinimos, PontosMaximos) : value();
    }

protected:
    StepEnabled stepEnabled() const override {
        if (isReadOnly()) return StepNone;
        const int n = std::clamp(Mostrado(), PontosSetasMinimo, PontosSetasMaximo);
        StepEnabled s = StepNone;
        if (n < PontosSetasMaximo) s |= StepUpEnabled;
        if (n > PontosSetasMinimo) s |= StepDownEnabled;
        return s;
    }

private:
    // The count as the edit shows it, typed or not; the last value while it is no number.
    int Mostrado() const {
        bool inteiro = false;
        const int n = cleanText().trimmed().toInt(&inteiro);
        return inteiro ? n : value();
    }
};

QLineEdit* NovoEdit(QWidget* pai, const char* nome, bool somenteLeitura, bool negrito = false) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(somenteLeitura);
    e->setAlignment(Qt::AlignRight);
    if (negrito) {
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
    return e;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The variables grid

GradeVariaveis::GradeVariaveis(QWidget* pai) : QTableWidget(pai) {}

bool GradeVariaveis::edit(const QModelIndex& indice, EditTrigger gatilho, QEvent* evento) {
    const bool editando = QTableWidget::edit(indice, gatilho, evento);
    if (editando && edicaoIniciada) edicaoIniciada(indice.row());
    return editando;
}

QModelIndex GradeVariaveis::moveCursor(CursorAction acao, Qt::KeyboardModifiers mods) {
    const QModelIndex destino = QTableWidget::moveCursor(acao, mods);
    if (podeSelecionar && destino.isValid() && !podeSelecionar(destino.row(), destino.column())) return currentIndex();
    return destino;
}

bool GradeVariaveis::Recusada(const QModelIndex& indice) const {
    return indice.isValid() && podeSelecionar && !podeSelecionar(indice.row(), indice.column());
}

// A press on such a cell would make it current for a moment and select it, and the move back
// would leave it highlighted while the typing went on in the cell left: the mouse does nothing
// there, and the current cell stays the one that shows where the typing goes.
void GradeVariaveis::mousePressEvent(QMouseEvent* evento) {
    if (Recusada(indexAt(evento->position().toPoint()))) return evento->accept();
    QTableWidget::mousePressEvent(evento);
}

void GradeVariaveis::mouseMoveEvent(QMouseEvent* evento) {
    if (Recusada(indexAt(evento->position().toPoint()))) return evento->accept();
    QTableWidget::mouseMoveEvent(evento);
}

void GradeVariaveis::mouseDoubleClickEvent(QMouseEvent* evento) {
    if (Recusada(indexAt(evento->position().toPoint()))) return evento->accept();
    QTableWidget::mouseDoubleClickEvent(evento);
}

QItemSelectionModel::SelectionFlags GradeVariaveis::selectionCommand(const QModelIndex& indice,
                                                                     const QEvent* evento) const {
    if (Recusada(indice)) return QItemSelectionModel::NoUpdate;
    return QTableWidget::selectionCommand(indice, evento);
}

void GradeVariaveis::currentChanged(const QModelIndex& atual, const QModelIndex& anterior) {
    QTableWidget::currentChanged(atual, anterior);  // commits the editor of the cell left
    if (revertendo_ || suspenso || !anterior.isValid() || atual == anterior) return;
    bool aceito = !podeSelecionar || !atual.isValid() || podeSelecionar(atual.row(), atual.column());
    if (aceito && confirmarValor && anterior.column() == 2) {
        // The cell aimed at is already current, and the keys have selected it: while the value
        // left is checked (a question may be on screen), the grid shows the user on the cell left.
        MarcarAtual(anterior);
        aceito = confirmarValor(anterior.row());
        if (aceito) MarcarAtual(atual);
    }
    if (aceito) {
        // A drag moves the current cell after selecting: the selection follows it here.
        if (atual.isValid() && selectionModel()) selectionModel()->select(atual, QItemSelectionModel::ClearAndSelect);
        return;
    }
    revertendo_ = true;
    setCurrentIndex(anterior);
    revertendo_ = false;
    if (selectionModel()) selectionModel()->select(anterior, QItemSelectionModel::ClearAndSelect);
    if (anterior.column() == 2 && confirmarValor) edit(anterior);
}

// The current and selected cell set while a move waits on its check: the check is not asked
// again, and the view is not scrolled to it.
void GradeVariaveis::MarcarAtual(const QModelIndex& indice) {
    if (!selectionModel()) return;
    const bool rolar = hasAutoScroll();
    setAutoScroll(false);
    revertendo_ = true;
    selectionModel()->setCurrentIndex(indice, QItemSelectionModel::ClearAndSelect);
    revertendo_ = false;
    setAutoScroll(rolar);
}

// The view selects what lies under the pointer after making the cell current; by then the
// move may have been refused, or the panel under the grid, shown for the new row, may have
// taken height from the grid and moved another row under the pointer.
void GradeVariaveis::setSelection(const QRect& retangulo, QItemSelectionModel::SelectionFlags comando) {
    if (!selectionModel() || comando == QItemSelectionModel::NoUpdate) return QTableWidget::setSelection(retangulo, comando);
    const QModelIndex atual = currentIndex();
    if (atual.isValid() && !Recusada(atual)) selectionModel()->select(atual, QItemSelectionModel::ClearAndSelect);
}

void GradeVariaveis::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint dica) {
    const int linha = currentIndex().row();  // the editor stands on the current cell
    QTableWidget::closeEditor(editor, dica);
    if (dica == QAbstractItemDelegate::SubmitModelCache && enter) enter();
    else if (dica == QAbstractItemDelegate::RevertModelCache && edicaoDesfeita) edicaoDesfeita(linha);
}

void GradeVariaveis::FecharEditor(bool gravar) {
    if (state() != EditingState) return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) return;
    if (gravar) commitData(editor);
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void GradeVariaveis::keyPressEvent(QKeyEvent* evento) {
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && state() != EditingState && enter) {
        enter();
        return;
    }
    QTableWidget::keyPressEvent(evento);
}

// ---------------------------------------------------------------------------------------
// The simulations list

GradeSimulacoes::GradeSimulacoes(QWidget* pai) : QTableWidget(pai) {}

// The selection is the window's alone: neither a press, a drag nor a key selects a row.
QItemSelectionModel::SelectionFlags GradeSimulacoes::selectionCommand(const QModelIndex&, const QEvent*) const {
    return QItemSelectionModel::NoUpdate;
}

// The arrows, pages, Home and End leave the highlight where it is.
QModelIndex GradeSimulacoes::moveCursor(CursorAction, Qt::KeyboardModifiers) { return currentIndex(); }

void GradeSimulacoes::currentChanged(const QModelIndex& atual, const QModelIndex& anterior) {
    QTableWidget::currentChanged(atual, anterior);
    if (destacando_ || suspenso) return;
    const int linha = linhaCarregada ? linhaCarregada() : -1;
    const bool carregada = linha >= 0 && linha < rowCount();
    if (atual.isValid() ? atual.row() != linha : carregada) Destacar();
}

// The current cell and the highlight on the loaded row, or on none.
void GradeSimulacoes::Destacar() {
    if (!selectionModel()) return;
    const int linha = linhaCarregada ? linhaCarregada() : -1;
    const QModelIndex alvo = linha >= 0 && linha < rowCount() ? model()->index(linha, 0) : QModelIndex();
    destacando_ = true;
    selectionModel()->setCurrentIndex(alvo, QItemSelectionModel::NoUpdate);
    if (alvo.isValid())
        selectionModel()->select(alvo, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selectionModel()->clearSelection();
    destacando_ = false;
}

// ---------------------------------------------------------------------------------------
// Construction

TfmProjetar::TfmProjetar(QWidget* pai) : QDialog(pai) {
    setObjectName("fmProjetar");
    setWindowTitle("Projetar");
    MontarJanela();
    resize(974, 695);
    setMinimumSize(780, 550);
}

TfmProjetar::~TfmProjetar() {
    if (fmProjetar == this) fmProjetar = nullptr;
}

void TfmProjetar::MontarJanela() {
    auto* principal = new QHBoxLayout(this);
    principal->setContentsMargins(4, 4, 4, 4);
    principal->setSpacing(4);

    // --- left: simulations and typed values, chart, table --------------------------------
    auto* esquerda = new QVBoxLayout();
    esquerda->setSpacing(4);
    principal->addLayout(esquerda, 1);

    auto* gbSimulacoes = new QGroupBox("Simulações", this);
    gbSimulacoes->setObjectName("gbSimulacoes");
    auto* ls = new QVBoxLayout(gbSimulacoes);
    ls->setContentsMargins(4, 4, 4, 4);
    ls->setSpacing(3);
    auto* pnProjetar = new QVBoxLayout();
    ls->addLayout(pnProjetar, 1);

    pnSpatialRegression = new QWidget(gbSimulacoes);
    pnSpatialRegression->setObjectName("pnSpatialRegression");
    auto* lsp = new QHBoxLayout(pnSpatialRegression);
    lsp->setContentsMargins(0, 0, 0, 0);
    edPosX = NovoEdit(pnSpatialRegression, "edPosX", false);
    edPosY = NovoEdit(pnSpatialRegression, "edPosY", false);
    edPosX->setText("0");
    edPosY->setText("0");
    lsp->addWidget(new QLabel("Posição X:", pnSpatialRegression));
    lsp->addWidget(edPosX);
    lsp->addWidget(new QLabel("Posição Y:", pnSpatialRegression));
    lsp->addWidget(edPosY);
    pnSpatialRegression->setVisible(false);
    pnProjetar->addWidget(pnSpatialRegression);

    sgVariaveis = new GradeVariaveis(gbSimulacoes);
    sgVariaveis->setObjectName("sgVariaveis");
    sgVariaveis->setColumnCount(7);
    sgVariaveis->setHorizontalHeaderLabels({"Variável", "Forma\nLinear", "Valor da\nVariável", "Mínimo da\nAmostra",
                                            "Máximo da\nAmostra", "Média da\nAmostra", ""});
    sgVariaveis->verticalHeader()->hide();
    sgVariaveis->verticalHeader()->setDefaultSectionSize(20);
    sgVariaveis->setSelectionMode(QAbstractItemView::SingleSelection);
    sgVariaveis->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    const int larguras[] = {100, 60, 70, 70, 70, 70, 15};
    for (int c = 0; c < 7; ++c) sgVariaveis->setColumnWidth(c, larguras[c]);
    sgVariaveis->horizontalHeader()->setStretchLastSection(false);
    sgVariaveis->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    sgVariaveis->podeSelecionar = [this](int linha, int coluna) {
        return coluna == 2 && linha >= 0 && linha < LinhaDependente();
    };
    sgVariaveis->confirmarValor = [this](int linha) { return ConfirmarValor(linha); };
    sgVariaveis->enter = [this] { TeclaEnter(); };
    sgVariaveis->edicaoIniciada = [this](int linha) { IniciarEdicao(linha); };
    sgVariaveis->edicaoDesfeita = [this](int linha) { DesfazerEdicao(linha); };
    connect(sgVariaveis, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) { PintarGradeVariaveis(); });
    // The panel under the grid tells the message of the row the user is on (read when the
    // move has settled: a refused move puts the cell left back inside this signal's emission).
    connect(sgVariaveis, &QTableWidget::currentCellChanged, this, [this] { MostrarAvisoLinha(sgVariaveis->currentRow()); });
    pnProjetar->addWidget(sgVariaveis, 1);

    auto aviso = [&](const char* nome, QColor cor) {
        auto* l = new QLabel(gbSimulacoes);
        l->setObjectName(nome);
        l->setWordWrap(true);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, cor);
        l->setPalette(p);
        l->setVisible(false);
        pnProjetar->addWidget(l);
        return l;
    };
    lbAvisoExtrapolacaoDependente = aviso("lbAvisoExtrapolacaoDependente", QColor(0xFF, 0xFF, 0x9F));
    lbErroExtrapolacaoDependente = aviso("lbErroExtrapolacaoDependente", QColor(0xFF, 0x9F, 0x9F));
    lbErroExtrapolacao = aviso("pnErroExtrapolacao", QColor(0xFF, 0x9F, 0x9F));

    auto* pnSimulacao = new QVBoxLayout();
    pnSimulacao->setSpacing(2);
    ls->addLayout(pnSimulacao);
    auto* botoes = new QHBoxLayout();
    auto botao = [&](const char* texto, const char* nome) {
        auto* b = new QPushButton(texto, gbSimulacoes);
        b->setObjectName(nome);
        b->setEnabled(false);
        botoes->addWidget(b);
        return b;
    };
    btSalvarSimulacao = botao("Salvar", "btSalvarSimulacao");
    btCancelar = botao("Nova", "btCancelar");
    btCopiar = botao("Copiar", "btCopiar");
    btImportar = botao("Adicionar ao Modelo", "btImportar");
    btExcluir = botao("Excluir", "btExcluir");
    btSalvarSimulacao->setEnabled(true);
    tlButtonExportProject = new QToolButton(gbSimulacoes);
    tlButtonExportProject->setObjectName("tlButtonExportProject");
    tlButtonExportProject->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    tlButtonExportProject->setToolTip("Exportar Simulações");
    botoes->addWidget(tlButtonExportProject);
    connect(btSalvarSimulacao, &QPushButton::clicked, this, [this] { btSalvarSimulacaoClick(); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { btCancelarClick(); });
    connect(btCopiar, &QPushButton::clicked, this, [this] { btCopiarClick(); });
    connect(btImportar, &QPushButton::clicked, this, [this] { btImportarClick(); });
    connect(btExcluir, &QPushButton::clicked, this, [this] { btExcluirClick(); });
    connect(tlButtonExportProject, &QToolButton::clicked, this, [this] { tlButtonExportProjectClick(); });
    pnSimulacao->addLayout(botoes);
    sgSimulacoes = new GradeSimulacoes(gbSimulacoes);
    sgSimulacoes->setObjectName("sgSimulacoes");
    sgSimulacoes->linhaCarregada = [this] { return simulacaoAtual - 1; };
    sgSimulacoes->verticalHeader()->hide();
    sgSimulacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgSimulacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgSimulacoes->verticalHeader()->setDefaultSectionSize(20);
    sgSimulacoes->setSelectionMode(QAbstractItemView::SingleSelection);
    sgSimulacoes->setFixedHeight(78);
    connect(sgSimulacoes, &QTableWidget::cellClicked, this, [this](int r, int) { sgSimulacoesSelectCell(r + 1); });
    connect(sgSimulacoes, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        sgSimulacoesSelectCell(r + 1);
        sgSimulacoesDblClick();
    });
    pnSimulacao->addWidget(sgSimulacoes);
    esquerda->addWidget(gbSimulacoes, 6);

    auto* gbGrafico = new QGroupBox("Gráfico", this);
    gbGrafico->setObjectName("gbGrafico");
    auto* lg = new QVBoxLayout(gbGrafico);
    lg->setContentsMargins(4, 4, 4, 4);
    auto* pnEditGrafico = new QHBoxLayout();
    cbTipoGrafico = new QComboBox(gbGrafico);
    cbTipoGrafico->setObjectName("cbTipoGrafico");
    cbTipoGrafico->addItems({"Projeção", "Pontos de Mínimo", "Pontos de Máximo"});
    edPontos = new CaixaPontos(gbGrafico);
    edPontos->setObjectName("edPontos");
    edPontos->setValue(20);
    // A count that is no whole number greater than 1 cannot be left.
    new FocoRetido(edPontos, [this] { return PontosValidos(); });
    cbVariavelGrafico = new QComboBox(gbGrafico);
    cbVariavelGrafico->setObjectName("cbVariavelGrafico");
    cbVariavelGrafico->setMinimumContentsLength(12);
    cbDados = new QComboBox(gbGrafico);
    cbDados->setObjectName("cbDados");
    cbDados->addItems({"Sem dados", "Observados", "Calculados"});
    pnEditGrafico->addWidget(cbTipoGrafico);
    pnEditGrafico->addWidget(new QLabel("Pontos", gbGrafico));
    pnEditGrafico->addWidget(edPontos);
    pnEditGrafico->addWidget(new QLabel("Variável ", gbGrafico));
    pnEditGrafico->addWidget(cbVariavelGrafico, 1);
    pnEditGrafico->addWidget(cbDados);
    lg->addLayout(pnEditGrafico);

    auto* grafico = new QChart();
    grafico->legend()->hide();
    grafico->setBackgroundBrush(QColor(232, 236, 253));
    grafico->setMargins(QMargins(2, 2, 2, 2));
    grafico->setLocalizeNumbers(true);  // the axes' numbers with the desktop's separators
    sValores = new QLineSeries();
    sValores->setPen(QPen(Qt::blue, 2));
    sMinimo = new QLineSeries();
    sMinimo->setPen(QPen(QColor(225, 225, 0), 2));
    sMaximo = new QLineSeries();
    sMaximo->setPen(QPen(QColor(225, 225, 0), 2));
    auto pontos = [](QColor cor, QScatterSeries::MarkerShape forma) {
        auto* s = new QScatterSeries();
        s->setMarkerShape(forma);
        s->setMarkerSize(7);
        s->setColor(cor);
        s->setBorderColor(cor);
        return s;
    };
    sValorCalculado = pontos(Qt::red, QScatterSeries::MarkerShapeRotatedRectangle);
    sValorCalculado->setMarkerSize(10);
    eixoX = new QValueAxis();
    eixoY = new QValueAxis();
    eixoX->setTitleText("Variável");
    eixoY->setTitleText("Moda");
    grafico->addAxis(eixoX, Qt::AlignBottom);
    grafico->addAxis(eixoY, Qt::AlignLeft);
    for (QXYSeries* s : std::initializer_list<QXYSeries*>{sValores, sMinimo, sMaximo, sValorCalculado}) {
        grafico->addSeries(s);
        s->attachAxis(eixoX);
        s->attachAxis(eixoY);
    }
    // The sample's points, drawn as light markers (tens of thousands in a fraction of a
    // second), stay off the chart until asked for.
    sDadosCalculados = new PontosNumerados(grafico, "sDadosCalculados", 7);
    sDadosObservados = new PontosNumerados(grafico, "sDadosObservados", 7);
    sDadosCalculados->Anexar(false);
    sDadosObservados->Anexar(false);
    EixosRedondos(grafico);
    cGrafico = new KVGraficoView(grafico, gbGrafico);
    cGrafico->setObjectName("cGrafico");
    cGrafico->setMinimumHeight(160);
    lg->addWidget(cGrafico, 1);
    esquerda->addWidget(gbGrafico, 5);

    // Clicks through the view: the arbitrated point, drawn on top, before the sample's.
    cGrafico->AoClicar(this, [this](const QPointF& posicao) {
        if (PontoNaPosicao(sValorCalculado, posicao) < 0) return false;
        CliqueValorCalculado();
        return true;
    });
    for (PontosNumerados* p : {sDadosCalculados, sDadosObservados}) {
        p->aoClicar = [this](int numero) { CliqueAmostra(numero); };
        p->LigarCliques(cGrafico);
    }

    // The chart's menu.
    cGrafico->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto acao = [&](const QString& texto, const char* nome, auto f) {
        auto* a = new QAction(texto, cGrafico);
        a->setObjectName(nome);
        connect(a, &QAction::triggered, this, f);
        cGrafico->addAction(a);
        return a;
    };
    acao("&Numerar Todos", "miNumerarTodos", [this] { NumerarTodos(true); });
    acao("&Desnumerar Todos", "miDesnumerarTodos", [this] { NumerarTodos(false); });
    auto* sep = new QAction(cGrafico);
    sep->setSeparator(true);
    cGrafico->addAction(sep);
    acao("Visualizar Avaliação...", "miVisualizarAvaliacao", [this] {
        if (!Projetado()) return;
        if (!Servicos().gerarRelatorio) return AvisarIndisponivel("Visualizar Avaliação...");
        Servicos().gerarRelatorio(TipoRelatorio::Avaliacao);
    });
    acao("Visualizar Projetar...", "miVisualizarProjetar", [this] {
        if (!Projetado()) return;
        if (!Servicos().gerarRelatorio) return AvisarIndisponivel("Visualizar Projetar...");
        Servicos().gerarRelatorio(TipoRelatorio::Projetar);
    });
    auto* copiar = acao("&Copiar Gráfico", "CopiarGrfico1", [this] { CopiarGraficoAreaTransferencia(cGrafico); });
    copiar->setShortcut(QKeySequence("Ctrl+C"));
    copiar->setShortcutContext(Qt::WidgetShortcut);

    sgTabela = new QTableWidget(this);
    sgTabela->setObjectName("sgTabela");
    sgTabela->setColumnCount(7);
    sgTabela->verticalHeader()->hide();
    sgTabela->verticalHeader()->setDefaultSectionSize(20);
    sgTabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgTabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgTabela->setSelectionMode(QAbstractItemView::SingleSelection);
    sgTabela->setStyleSheet("QTableWidget::item:selected { background: #E2E8FC; color: black; }");
    const int largurasTabela[] = {77, 97, 97, 97, 80, 80, 80};
    for (int c = 0; c < 7; ++c) sgTabela->setColumnWidth(c, largurasTabela[c]);
    sgTabela->setHorizontalHeaderLabels({"", "Valor", "Mínimo", "Máximo", "Amplitude", "% Mínimo", "% Máximo"});
    sgTabela->horizontalHeader()->setStretchLastSection(true);
    sgTabela->setMinimumHeight(100);
    sgTabela->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The right button opens the menu and leaves the current row, the one "Copiar linha
    // atual" copies, where the left button put it.
    BotaoDireitoSoAbreMenu(sgTabela);
    auto acaoTabela = [&](const QString& texto, const char* nome, auto f) {
        auto* a = new QAction(texto, sgTabela);
        a->setObjectName(nome);
        connect(a, &QAction::triggered, this, f);
        sgTabela->addAction(a);
        return a;
    };
    acaoTabela("Copiar &toda a tabela", "Copiartodaatabela1", [this] { CopiarTodaTabela(); });
    auto* linhaAtual = acaoTabela("Copiar &linha atual", "Copiarlinhaatual1", [this] { CopiarLinhaAtual(); });
    linhaAtual->setShortcut(QKeySequence("Ctrl+C"));
    linhaAtual->setShortcutContext(Qt::WidgetShortcut);
    acaoTabela("&Copiar linha atual com &cabeçalhos", "Copiarlinhaatualcomcabealhos1",
               [this] { CopiarLinhaAtualComCabecalhos(); });
    esquerda->addWidget(sgTabela, 3);

    // --- right column -----------------------------------------------------------------
    // Scrolls when the window is too short for the whole column.
    auto* rolagem = new QScrollArea(this);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setWidgetResizable(true);
    auto* direita = new QWidget(rolagem);
    direita->setObjectName("pnDireitaEntradas");
    direita->setFixedWidth(235);
    auto* ld = new QVBoxLayout(direita);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->setSpacing(3);
    rolagem->setWidget(direita);
    rolagem->setFixedWidth(235 + rolagem->verticalScrollBar()->sizeHint().width() + 2);
    principal->addWidget(rolagem);

    auto* pnEnderecoObs = new QWidget(direita);
    auto* le = new QFormLayout(pnEnderecoObs);
    le->setContentsMargins(0, 0, 0, 0);
    le->setVerticalSpacing(2);
    edIdentificador = new QLineEdit(pnEnderecoObs);
    edIdentificador->setObjectName("edIdentificador");
    edEndereco = new QLineEdit(pnEnderecoObs);
    edEndereco->setObjectName("edEndereco");
    edObservacao = new QLineEdit(pnEnderecoObs);
    edObservacao->setObjectName("edObservacao");
    le->addRow("Identificador:", edIdentificador);
    le->addRow("Endereço:", edEndereco);
    le->addRow("Observação:", edObservacao);
    ld->addWidget(pnEnderecoObs);

    auto grupo = [&](const char* titulo, const char* nome) {
        auto* g = new QGroupBox(titulo, direita);
        g->setObjectName(nome);
        ld->addWidget(g);
        return g;
    };
    auto* gb7 = grupo("Valor Estimado", "GroupBox7");
    auto* l7 = new QHBoxLayout(gb7);
    l7->setContentsMargins(4, 2, 4, 2);
    cbResultado = new QComboBox(gb7);
    cbResultado->setObjectName("cbResultado");
    cbResultado->addItems({"Moda", "Mediana", "Média"});
    edResultado = NovoEdit(gb7, "edResultado", true, true);
    l7->addWidget(cbResultado);
    l7->addWidget(edResultado, 1);

    auto* gb8 = grupo("Intervalos para  80% de Confiabilidade", "GroupBox8");
    auto* l8 = new QGridLayout(gb8);
    l8->setContentsMargins(4, 2, 4, 2);
    l8->setVerticalSpacing(1);
    l8->addWidget(new QLabel("Confiança", gb8), 0, 0, 1, 2, Qt::AlignHCenter);
    l8->addWidget(new QLabel("Predição", gb8), 0, 2, 1, 2, Qt::AlignHCenter);
    edYminResultado = NovoEdit(gb8, "edYminResultado", true);
    edYmaxResultado = NovoEdit(gb8, "edYmaxResultado", true);
    edYminPredicao = NovoEdit(gb8, "edYminPredicao", true);
    edYmaxPredicao = NovoEdit(gb8, "edYmaxPredicao", true);
    l8->addWidget(new QLabel("Y mínimo", gb8), 1, 0, 1, 2);
    l8->addWidget(new QLabel("Y mínimo", gb8), 1, 2, 1, 2);
    l8->addWidget(edYminResultado, 2, 0, 1, 2);
    l8->addWidget(edYminPredicao, 2, 2, 1, 2);
    l8->addWidget(new QLabel("Y máximo", gb8), 3, 0, 1, 2);
    l8->addWidget(new QLabel("Y máximo", gb8), 3, 2, 1, 2);
    l8->addWidget(edYmaxResultado, 4, 0, 1, 2);
    l8->addWidget(edYmaxPredicao, 4, 2, 1, 2);
    cbConfianca = new QComboBox(gb8);
    cbConfianca->setObjectName("cbConfianca");
    cbConfianca->addItems({"10 %", "20 %", "40 %", "50 %", "60 %", "80 %", "90 %", "95 %", "98 %", "99 %"});
    cbConfianca->setCurrentIndex(5);
    cbConfianca->setVisible(false);

    auto* gb2 = grupo("Campo de Arbítrio", "GroupBox2");
    auto* l2 = new QGridLayout(gb2);
    l2->setContentsMargins(4, 2, 4, 2);
    l2->setVerticalSpacing(1);
    edMinimoArbitrado = NovoEdit(gb2, "edMinimoArbitrado", true);
    edMaximoArbitrado = NovoEdit(gb2, "edMaximoArbitrado", true);
    edValorArbitrado = NovoEdit(gb2, "edValorArbitrado", false, true);
    edPercentualArbitrio = NovoEdit(gb2, "edPercentualArbitrio", false);
    edPercentualArbitrio->setText("0");
    tbPercentualArbitrio = new QSlider(Qt::Horizontal, gb2);
    tbPercentualArbitrio->setObjectName("tbPercentualArbitrio");
    tbPercentualArbitrio->setRange(-PosicaoArbitrioMaxima, PosicaoArbitrioMaxima);
    tbPercentualArbitrio->setTickPosition(QSlider::TicksBelow);
    tbPercentualArbitrio->setTickInterval(PosicaoArbitrioMaxima);
    tbPercentualArbitrio->setValue(0);
    l2->addWidget(new QLabel("Mínimo (-15%)", gb2), 0, 0);
    l2->addWidget(new QLabel("Máximo (+15%)", gb2), 0, 1);
    l2->addWidget(edMinimoArbitrado, 1, 0);
    l2->addWidget(edMaximoArbitrado, 1, 1);
    auto* lbArb = new QLabel("Valor arbitrado", gb2);
    QFont fb = lbArb->font();
    fb.setBold(true);
    lbArb->setFont(fb);
    l2->addWidget(lbArb, 2, 0, 1, 2);
    l2->addWidget(edValorArbitrado, 3, 0);
    auto* lp = new QHBoxLayout();
    lp->addWidget(edPercentualArbitrio, 1);
    auto* lbPercent = new QLabel("%", gb2);
    lbPercent->setObjectName("lblPercentualArbitrio");
    lp->addWidget(lbPercent);
    l2->addLayout(lp, 3, 1);
    l2->addWidget(tbPercentualArbitrio, 4, 0, 1, 2);

    auto* gb9 = grupo("Avaliação Intervalar", "GroupBox9");
    auto* l9 = new QGridLayout(gb9);
    l9->setContentsMargins(4, 2, 4, 2);
    l9->setVerticalSpacing(1);
    cbEscolhaAvaliacaoIntervalar = new QComboBox(gb9);
    cbEscolhaAvaliacaoIntervalar->setObjectName("cbEscolhaAvaliacaoIntervalar");
    cbEscolhaAvaliacaoIntervalar->addItems({"Intervalo de Confiança", "Intervalo de Predição"});
    edYminAvaliacaoIntervalar = NovoEdit(gb9, "edYminAvaliacaoIntervalar", true);
    edYmaxAvaliacaoIntervalar = NovoEdit(gb9, "edYmaxAvaliacaoIntervalar", true);
    l9->addWidget(cbEscolhaAvaliacaoIntervalar, 0, 0, 1, 2);
    l9->addWidget(new QLabel("Y mínimo", gb9), 1, 0);
    l9->addWidget(new QLabel("Y máximo", gb9), 1, 1);
    l9->addWidget(edYminAvaliacaoIntervalar, 2, 0);
    l9->addWidget(edYmaxAvaliacaoIntervalar, 2, 1);

    auto* gb4 = grupo("Equação de Menor Intervalo", "GroupBox4");
    auto* l4 = new QVBoxLayout(gb4);
    l4->setContentsMargins(4, 2, 4, 2);
    lbAnalise = new QLabel(TextoAnaliseInicial, gb4);
    lbAnalise->setObjectName("lbAnalise");
    lbAnalise->setWordWrap(true);
    lbAnalise->setAlignment(Qt::AlignCenter);
    btProcurar = new QPushButton("&Clique aqui para analisar", gb4);
    btProcurar->setObjectName("btProcurar");
    connect(btProcurar, &QPushButton::clicked, this, [this] { btProcurarClick(); });
    l4->addWidget(lbAnalise);
    l4->addWidget(btProcurar);

    auto* gb5 = grupo("Rede Neural", "GroupBox5");
    auto* l5 = new QHBoxLayout(gb5);
    l5->setContentsMargins(4, 2, 4, 2);
    edRedeNeural = NovoEdit(gb5, "edRedeNeural", true, true);
    l5->addWidget(new QLabel("Valor Estimado", gb5));
    l5->addWidget(edRedeNeural, 1);

    ld->addStretch(1);
    btFechar = new QPushButton("&Fechar", direita);
    MarcarBotaoCancelar(btFechar);
    btFechar->setObjectName("btFechar");
    btFechar->setAutoDefault(false);
    ld->addWidget(btFechar);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);

    // --- handlers ---------------------------------------------------------------------
    auto recalcular = [this] { Recalcular(); };
    // The sample's points follow the chart's variable and kind with or without a projection.
    auto recalcularComAmostra = [this] {
        Recalcular();
        if (Projetado()) return;
        TitulosEixos();
        PontosAmostra(cbVariavelGrafico->currentIndex());
    };
    connect(cbVariavelGrafico, &QComboBox::currentIndexChanged, this, recalcularComAmostra);
    connect(cbResultado, &QComboBox::currentIndexChanged, this, recalcular);
    connect(cbTipoGrafico, &QComboBox::currentIndexChanged, this, recalcularComAmostra);
    connect(cbConfianca, &QComboBox::currentIndexChanged, this, recalcular);
    edPontos->setKeyboardTracking(false);
    connect(edPontos, &QSpinBox::valueChanged, this, recalcular);
    connect(cbDados, &QComboBox::currentIndexChanged, this, [this] { cbDadosChange(); });
    connect(cbEscolhaAvaliacaoIntervalar, &QComboBox::currentIndexChanged, this, [this] { AvaliacaoIntervalar(); });
    connect(tbPercentualArbitrio, &QSlider::valueChanged, this, [this] { tbPercentualArbitrioChange(); });
    connect(edValorArbitrado, &QLineEdit::editingFinished, this, [this] { edValorArbitradoExit(); });
    // Enter in the arbitrated value moves on to the track bar.
    connect(edValorArbitrado, &QLineEdit::returnPressed, tbPercentualArbitrio, [this] { tbPercentualArbitrio->setFocus(); });
    connect(edPercentualArbitrio, &QLineEdit::editingFinished, this, [this] { AplicarPercentualArbitrio(); });
    auto posicao = [this](QLineEdit* e) {
        // The position is read with the model's number format, as the row to project reads it.
        if (e->text().trimmed().isEmpty()) e->setText("0");
        if (!modelo) return;
        try {
            LerNumeroCom(modelo->formatadores, S(e->text()));
        } catch (const std::exception&) {
            e->setText("0");
        }
    };
    connect(edPosX, &QLineEdit::editingFinished, this, [this, posicao] { posicao(edPosX); });
    connect(edPosY, &QLineEdit::editingFinished, this, [this, posicao] { posicao(edPosY); });
}

// ---------------------------------------------------------------------------------------
// Small helpers

std::string TfmProjetar::TextoCelula(const QTableWidget* grade, int linha, int coluna) const {
    const QTableWidgetItem* item = grade->item(linha, coluna);
    return item ? S(item->text()) : std::string();
}

void TfmProjetar::DefinirCelula(QTableWidget* grade, int linha, int coluna, const std::string& texto) {
    QTableWidgetItem* item = grade->item(linha, coluna);
    if (!item) {
        item = new QTableWidgetItem();
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grade->setItem(linha, coluna, item);
    }
    item->setText(Q(texto));
    // A value in prices or square feet, typed or estimated, widens its column instead of showing "…".
    if (grade == sgVariaveis && coluna == 2) AjustarColunasNumericas(sgVariaveis, 2);
}

std::string TfmProjetar::NomeVariavelLinha(int linha) const { return TextoCelula(sgVariaveis, linha, 0); }

int TfmProjetar::Estatistica() const { return cbResultado->currentIndex(); }

bool TfmProjetar::Projetado() const { return modelo && modelo->modoProjecao; }

std::string TfmProjetar::NomeResultado() const { return ::NomeResultado(Estatistica()); }
double TfmProjetar::CorrecaoResultado() const { return ::CorrecaoResultado(modelo, Estatistica()); }
std::string TfmProjetar::TextoResultado() const { return ::TextoResultado(modelo, Estatistica()); }
std::string TfmProjetar::TextoEquacaoProjetada() const { return ::TextoEquacaoProjetada(modelo, Estatistica()); }
std::string TfmProjetar::TextoEquacaoProjetadaRelatorio(bool rtf) const {
    return ::TextoEquacaoProjetadaRelatorio(modelo, Estatistica(), rtf);
}

// The axes' titles and the table's first column title, which names the chart's variable
// whether or not anything is drawn.
void TfmProjetar::TitulosEixos() {
    eixoX->setTitleText(cbVariavelGrafico->currentText() + " - Valor Estimado e Intervalo de Confiança");
    eixoY->setTitleText(cbResultado->currentText());
    if (QTableWidgetItem* titulo = sgTabela->horizontalHeaderItem(0)) titulo->setText(cbVariavelGrafico->currentText());
    else sgTabela->setHorizontalHeaderItem(0, new QTableWidgetItem(cbVariavelGrafico->currentText()));
}

// ---------------------------------------------------------------------------------------
// Loading

// The considered rows' limits of every variable, taken in one pass and kept while the
// window holds the model (the sample cannot change while it is open).
double TfmProjetar::Minimo(int indice) {
    Limites();
    return minimos_[static_cast<size_t>(indice)];
}

double TfmProjetar::Maximo(int indice) {
    Limites();
    return maximos_[static_cast<size_t>(indice)];
}

void TfmProjetar::Limites() {
    if (minimos_.size() == static_cast<size_t>(modelo->NumVariaveis())) return;
    LimitesAmostra l = CalcularLimitesAmostra(*modelo);
    minimos_ = std::move(l.minimos);
    maximos_ = std::move(l.maximos);
}

void TfmProjetar::SetModelo(TModelo* m) {
    if (m != modelo) {
        projetor_.reset();
        busca_.reset();
        simulacaoAtual = simulacaoSelecionada = 0;
    }
    if (m != modelo) {
        minimos_.clear();
        maximos_.clear();
    }
    modelo = m;
}

void TfmProjetar::CarregarModelo(TModelo* m, bool mostrar) {
    // A row of one model's simulations is never taken for one of another model's.
    if (m != modelo || simulacaoAtual > m->NumSimulacoes()) simulacaoAtual = simulacaoSelecionada = 0;
    if (m != modelo) {
        // Nor is the address, remark or position typed for another model kept for this one.
        edEndereco->clear();
        edObservacao->clear();
        edPosX->setText("0");
        edPosY->setText("0");
    }
    SetModelo(m);
    projetor_.reset();
    busca_.reset();
    minimos_.clear();
    maximos_.clear();
    DefinirFormatadoresAtuais(&modelo->formatadores);
    QSignalBlocker b1(cbVariavelGrafico), b2(cbResultado), b3(cbTipoGrafico), b4(cbDados), b5(cbConfianca),
        b6(sgVariaveis);
    cbVariavelGrafico->clear();
    DescartarEdicao();
    // Rows of another model never keep their values: the grid starts empty.
    sgVariaveis->clearContents();
    sgVariaveis->setRowCount(0);
    edicaoIniciada = false;
    const bool tinhaValores = modelo->modoProjecao;
    // The load projects what the model holds: only a difference from that is a change.
    estadoConhecido_ = EstadoDoModelo();

    const int k = modelo->NumVariaveisHabilitadas();
    sgVariaveis->setRowCount(k);
    std::vector<int> semDominio;
    for (int q = 0; q < k; ++q) {
        const int i = modelo->IndiceVariavel(q);
        const Variavel& v = modelo->variaveis[i];
        DefinirCelula(sgVariaveis, q, 0, v.nome);
        if (q == k - 1) {
            DefinirCelula(sgVariaveis, q, 1,
                          RotuloTransformacaoY(modelo->TransformacaoDependente(), FormatarGeral(modelo->ParametroDependente())));
            DefinirCelula(sgVariaveis, q, 2, "");
        } else {
            DefinirCelula(sgVariaveis, q, 1, modelo->TextoTransformacao(q));
            DefinirCelula(sgVariaveis, q, 2, tinhaValores ? modelo->FormatarValor(i, v.valorProjetar) : "");
            sgVariaveis->item(q, 2)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            cbVariavelGrafico->addItem(Q(v.nome));
            if (tinhaValores) semDominio.push_back(q);
        }
        DefinirCelula(sgVariaveis, q, 3, modelo->FormatarValor(i, Minimo(i)));
        DefinirCelula(sgVariaveis, q, 4, modelo->FormatarValor(i, Maximo(i)));
        DefinirCelula(sgVariaveis, q, 5, modelo->FormatarValor(i, v.media));
        DefinirCelula(sgVariaveis, q, 6, "");
    }
    for (int q : semDominio)
        if (!VerificarDominio(q)) DefinirCelula(sgVariaveis, q, 2, "");
    if (k > 1) {
        sgVariaveis->suspenso = true;
        sgVariaveis->setCurrentCell(0, 2);
        sgVariaveis->suspenso = false;
    }
    linhaEdicao_ = -1;

    sDadosCalculados->Anexar(false);
    sDadosObservados->Anexar(false);
    cbDados->setCurrentIndex(0);
    cbConfianca->setCurrentIndex(5);
    cbTipoGrafico->setCurrentIndex(0);
    cbVariavelGrafico->setCurrentIndex(0);
    cbResultado->setCurrentIndex(resultadoEscolhido >= 0 ? resultadoEscolhido
                                                         : std::clamp(modelo->estimativaProjecao, 0, 2));
    if (mostrar) {
        const QSignalBlocker bt(tbPercentualArbitrio);
        tbPercentualArbitrio->setValue(0);
        edPercentualArbitrio->setText("0");
    }
    TitulosEixos();
    LimparEditsResultados();
    // The table keeps no row chosen or scrolled to under another model's figures.
    sgTabela->clearSelection();
    sgTabela->setCurrentItem(nullptr);
    sgTabela->scrollToTop();
    modelo->modoProjecao = false;
    pontosNumerados.assign(static_cast<size_t>(modelo->NumDados()), false);
    PontosAmostra(0);

    const bool completas = modelo->calculado && modelo->estatisticasAtuais;
    btProcurar->setVisible(!completas);
    btProcurar->setEnabled(!completas);
    lbAnalise->setVisible(completas);
    lbAnalise->setText(TextoAnaliseInicial);
    CorDoTexto(lbAnalise, palette().color(QPalette::WindowText));
    AtualizarProjecao();

    edRedeNeural->setVisible(true);
    AvaliacaoIntervalar();
    if (simulacaoAtual == 0) ProporIdentificador();
    if (Projetado()) HabilitarBotoesSimulacao();
    else DesabilitarBotoesSimulacao();
    PreencherSimulacoes();
    pnSpatialRegression->setVisible(modelo->regressaoEspacialAtiva);
    PintarGradeVariaveis();
    MostrarAvisoLinha(sgVariaveis->currentRow());
    AjustarColunasNumericas(sgVariaveis);
    GuardarAjustes();
    // The load is done: from here on the controls answer the user.
    for (QSignalBlocker* b : {&b1, &b2, &b3, &b4, &b5, &b6}) b->unblock();
    if (mostrar) {
        sgVariaveis->setFocus();
        ExecutarModal(*this);
        projetor_.reset();  // the engines' copies of the sample are not kept while closed
        busca_.reset();
    }
}

void TfmProjetar::LimparEditsResultados() {
    for (QLineEdit* e : {edValorArbitrado, edMinimoArbitrado, edMaximoArbitrado, edResultado, edYminResultado,
                         edYmaxResultado, edYminPredicao, edYmaxPredicao, edYmaxAvaliacaoIntervalar,
                         edYminAvaliacaoIntervalar})
        e->clear();
}

void TfmProjetar::PreencherSimulacoes() {
    const bool espacial = modelo->regressaoEspacialAtiva;
    QStringList titulos{"ID", "Endereço", "Observação"};
    if (espacial) titulos << "Posição X" << "Posição Y";
    std::vector<int> habilitadas;
    for (int i = 0; i < modelo->NumVariaveis(); ++i)
        if (modelo->variaveis[i].habilitada) {
            habilitadas.push_back(i);
            titulos << Q(modelo->variaveis[i].nome);
        }
    // The rows change under the highlight: it is put back once, at the end.
    sgSimulacoes->suspenso = true;
    sgSimulacoes->clear();
    sgSimulacoes->setColumnCount(static_cast<int>(titulos.size()));
    sgSimulacoes->setHorizontalHeaderLabels(titulos);
    sgSimulacoes->setColumnWidth(0, 70);
    const int n = modelo->NumSimulacoes();
    if (simulacaoAtual > n) simulacaoAtual = 0;
    if (simulacaoAtual > 0) HabilitarBotoesSimulacao();
    else if (n == 0 && !Projetado()) DesabilitarBotoesSimulacao();
    sgSimulacoes->setRowCount(std::max(n, 1));
    sgSimulacoes->suspenso = false;
    if (n == 0) {
        DestacarSimulacaoAtual();
        return;
    }
    for (int s = 0; s < n; ++s) {
        const Dado& d = modelo->simulacoes[static_cast<size_t>(s)];
        const int linha = n - 1 - s;  // newest first
        int c = 0;
        DefinirCelula(sgSimulacoes, linha, c++, d.identificador);
        DefinirCelula(sgSimulacoes, linha, c++, d.endereco);
        DefinirCelula(sgSimulacoes, linha, c++, d.observacao);
        if (espacial) {
            DefinirCelula(sgSimulacoes, linha, c++, FormatarGeral(d.posicao.GetLatitude()));
            DefinirCelula(sgSimulacoes, linha, c++, FormatarGeral(d.posicao.GetLongitude()));
        }
        for (int i : habilitadas)
            DefinirCelula(sgSimulacoes, linha, c++,
                          static_cast<size_t>(i) < d.valores.size() ? FormatarGeral(d.valores[static_cast<size_t>(i)]) : "");
    }
    AjustarColunasNumericas(sgSimulacoes);
    DestacarSimulacaoAtual();
}

// ---------------------------------------------------------------------------------------
// The row to project and the typed values

Dado TfmProjetar::DadoProjetado(bool avisar) {
    const int k = modelo->NumVariaveisHabilitadas();
    Dado d(k, 0.0);
    auto posicao = [&](QLineEdit* e) {
        try {
            return LerNumeroCom(modelo->formatadores, S(e->text()));
        } catch (const std::exception&) {
            return 0.0;
        }
    };
    d.posicao.SetLatitude(posicao(edPosX));
    d.posicao.SetLongitude(posicao(edPosY));
    for (int r = 0; r < LinhaDependente(); ++r) {
        const std::string texto = TextoCelula(sgVariaveis, r, 2);
        if (texto.empty()) {
            if (avisar) Avisar("Você deve informar valores para todas as variáveis !");
            return Dado();
        }
        d.valores[static_cast<size_t>(r)] = modelo->ConverterValorPorNome(NomeVariavelLinha(r), texto);
    }
    return d;
}

bool TfmProjetar::ForaDaAmostra(int linha) {
    const std::string texto = TextoCelula(sgVariaveis, linha, 2);
    if (texto.empty()) return false;
    const int i = modelo->IndiceVariavelPorNome(NomeVariavelLinha(linha));
    if (i < 0) return false;
    double v;
    try {
        v = modelo->ConverterValor(i, texto);
    } catch (const std::exception&) {
        return false;
    }
    // The exact limits of the considered rows, not the texts rounded for display.
    return v < Minimo(i) || v > Maximo(i);
}

bool TfmProjetar::NoDominio(int linha, int equacao) {
    const int i = modelo->IndiceVariavelPorNome(NomeVariavelLinha(linha));
    if (i < 0 || !modelo->variaveis[i].habilitada || equacao < 1 || equacao > modelo->NumEquacoes()) return false;
    double v;
    try {
        v = modelo->ConverterValor(i, TextoCelula(sgVariaveis, linha, 2));
    } catch (const std::exception&) {
        return false;
    }
    return ValorNoDominioEquacao(*modelo, i, equacao, v);
}

bool TfmProjetar::VerificarDominio(int linha) {
    if (NoDominio(linha, modelo->equacaoAtual)) return true;
    Avisar("Valor fora da faixa de domínio da função !");
    return false;
}

bool TfmProjetar::EquacaoNoDominio(int equacao) {
    for (int r = 0; r < LinhaDependente(); ++r)
        if (!NoDominio(r, equacao)) return false;
    return true;
}

bool TfmProjetar::InterpolacaoDicotomica(int linha) {
    const int i = modelo->IndiceVariavelPorNome(NomeVariavelLinha(linha));
    if (i < 0 || !TipoDicotomico(modelo->variaveis[i].tipo)) return false;
    const double v = modelo->ConverterValor(i, TextoCelula(sgVariaveis, linha, 2));
    return InterpolaDicotomica(*modelo, i, v, Minimo(i), Maximo(i));
}

bool TfmProjetar::InterpolacaoCodigoAjustado(int linha) {
    const int i = modelo->IndiceVariavelPorNome(NomeVariavelLinha(linha));
    if (i < 0 || modelo->variaveis[i].tipo != 10) return false;
    const double v = modelo->ConverterValor(i, TextoCelula(sgVariaveis, linha, 2));
    return InterpolaCodigoAjustado(*modelo, i, v, Minimo(i), Maximo(i));
}

bool TfmProjetar::ValidarValor(int linha) {
    auto restaurar = [&] {
        const QSignalBlocker b(sgVariaveis);
        DefinirCelula(sgVariaveis, linha, 2, textoAntesEdicao);
    };
    bool resultado = true;
    if (!VerificarDominio(linha)) {
        restaurar();
    } else {
        const int i = modelo->IndiceVariavelPorNome(NomeVariavelLinha(linha));
        const Variavel& var = modelo->variaveis[i];
        const std::string texto = TextoCelula(sgVariaveis, linha, 2);
        const bool mudou = texto != textoAntesEdicao;
        std::string pergunta;
        if (ForaDaAmostra(linha)) {
            // An unchanged value was asked about when it was typed.
            if (mudou) pergunta = PerguntaExtrapolacao(var.tipo);
        } else if (InterpolacaoDicotomica(linha) || InterpolacaoCodigoAjustado(linha)) {
            pergunta = PerguntaInterpolacao(var.tipo);
        }
        if (!pergunta.empty() && Perguntar(pergunta, BotoesMensagem::SimNao) != RespostaMensagem::Sim) {
            restaurar();
            resultado = false;
        }
        if (resultado && var.tipo == 7) {
            const double v = modelo->ConverterValor(i, texto);
            if (v == Maximo(i)) {
                for (int r = 0; r < LinhaDependente(); ++r) {
                    if (r == linha) continue;
                    const int j = modelo->IndiceVariavelPorNome(NomeVariavelLinha(r));
                    const std::string outro = TextoCelula(sgVariaveis, r, 2);
                    if (j < 0 || outro.empty() || modelo->variaveis[j].tipo != 7 ||
                        modelo->variaveis[j].detalheTipo != var.detalheTipo)
                        continue;
                    double w;
                    try {
                        w = modelo->ConverterValor(j, outro);
                    } catch (const std::exception&) {
                        continue;
                    }
                    if (w != v) continue;
                    if (Perguntar("Coeficiente já usado para o grupo de dicotômicas.\n\nDeseja continuar mesmo assim?",
                                  BotoesMensagem::SimNao) != RespostaMensagem::Sim) {
                        restaurar();
                        resultado = false;
                    }
                    break;
                }
            }
        }
    }
    if (resultado) edicaoIniciada = false;
    PintarGradeVariaveis();
    return resultado;
}

void TfmProjetar::IniciarEdicao(int linha) {
    if (edicaoIniciada && linha == linhaEdicao_) return;
    textoAntesEdicao = TextoCelula(sgVariaveis, linha, 2);
    linhaEdicao_ = linha;
    edicaoIniciada = true;
}

bool TfmProjetar::EncerrarEdicao() {
    if (!modelo) return true;
    sgVariaveis->FecharEditor();
    if (!edicaoIniciada || linhaEdicao_ < 0 || linhaEdicao_ >= LinhaDependente()) return true;
    const int linha = linhaEdicao_;
    if (ConfirmarValor(linha)) return true;
    // Refused: the user is back in the cell with the editor open, as after a refused move.
    const QModelIndex celula = sgVariaveis->model()->index(linha, 2);
    if (sgVariaveis->currentIndex() != celula) {
        sgVariaveis->suspenso = true;
        sgVariaveis->setCurrentIndex(celula);
        sgVariaveis->suspenso = false;
    }
    sgVariaveis->setFocus();
    sgVariaveis->edit(celula);
    return false;
}

void TfmProjetar::DescartarEdicao() {
    sgVariaveis->FecharEditor(false);
    edicaoIniciada = false;
    linhaEdicao_ = -1;
}

// A refused move has already written the typed text to the cell: Esc puts back the text the
// cell had before the edit, and nothing typed there waits to be checked any more.
void TfmProjetar::DesfazerEdicao(int linha) {
    if (!modelo || !edicaoIniciada || linha != linhaEdicao_) return;
    {
        const QSignalBlocker b(sgVariaveis);
        DefinirCelula(sgVariaveis, linha, 2, textoAntesEdicao);
    }
    edicaoIniciada = false;
    PintarGradeVariaveis();
}

bool TfmProjetar::ConfirmarValor(int linha) {
    if (!modelo || linha < 0 || linha >= LinhaDependente()) return true;
    const std::string texto = TextoCelula(sgVariaveis, linha, 2);
    bool ok = true;
    if (!edicaoIniciada || linha != linhaEdicao_) {
        // Nothing typed here since the cell's value was last accepted.
    } else if (!texto.empty()) {
        double v;
        try {
            v = modelo->ConverterValorPorNome(NomeVariavelLinha(linha), texto);
        } catch (const std::exception&) {
            if (NumeroAlemDaFaixa(modelo->formatadores, texto)) ForaDaFaixaNumerica(linha, texto);
            return false;  // the editor stays on the cell
        }
        if (ForaDaFaixaNumerica(linha, texto)) return false;
        {
            const QSignalBlocker b(sgVariaveis);
            DefinirCelula(sgVariaveis, linha, 2, modelo->FormatarValorPorNome(NomeVariavelLinha(linha), v));
        }
        ok = ValidarValor(linha);
    } else {
        // An emptied value: no projection stands any more.
        edicaoIniciada = false;
        LimparResultados();
    }
    return ok;
}

// The interval of an estimate multiplies the transformed values two by two: a value whose
// transformed square no double holds can never be projected, whatever the sample; nor can one
// that carries the estimate itself beyond a double (the exponential of a log-price, a high
// power), or down to an underflow (an estimate or bound of 0 from the exponential of a far
// negative log-price). Such a value, or a text too large to be read at all, is named to the user and the
// cell gets its former text back, so that the results of the former value stand.
bool TfmProjetar::ForaDaFaixaNumerica(int linha, const std::string& texto) {
    const int i = modelo->IndiceVariavelPorNome(NomeVariavelLinha(linha));
    bool fora = NumeroAlemDaFaixa(modelo->formatadores, texto);
    if (!fora && i >= 0 && modelo->equacaoAtual >= 1 && modelo->equacaoAtual <= modelo->NumEquacoes()) {
        const ResultadoEquacao& e = *modelo->equacoes[static_cast<size_t>(modelo->equacaoAtual - 1)];
        const int posicao = modelo->PosicaoVariavel(i);
        if (posicao >= 0 && posicao < static_cast<int>(e.transformacoes.size())) {
            const double p = posicao < static_cast<int>(e.parametros.size()) ? e.parametros[static_cast<size_t>(posicao)] : 0.0;
            GuardaErroMatematico guarda;  // nothing of this trial reaches the next computation
            try {
                const double v = modelo->ConverterValor(i, texto);
                if (ValorNoDominio(e.transformacoes[static_cast<size_t>(posicao)], p, v)) {
                    const double t = Transformar(e.transformacoes[static_cast<size_t>(posicao)], v, p);
                    fora = !std::isfinite(t * t);
                }
            } catch (const std::exception&) {
            }
        }
    }
    if (!fora && i >= 0 && NoDominio(linha, modelo->equacaoAtual)) fora = ProjecaoTransborda(linha);
    if (!fora) return false;
    Avisar("Valor de " + NomeVariavelLinha(linha) + " fora da faixa numérica do cálculo !");
    const QSignalBlocker b(sgVariaveis);
    DefinirCelula(sgVariaveis, linha, 2, textoAntesEdicao);
    PintarGradeVariaveis();
    return true;
}

// The row as typed (the sample's mean for a value not typed yet) projected as the projection
// step projects it: at the typed values and at both ends of the chart's sweep. True when a
// figure of it is beyond what a double holds (not finite, or an underflow to 0) while the same
// row with the value of `linha` at its mean is not, so that the value typed there is the cause.
bool TfmProjetar::ProjecaoTransborda(int linha) {
    const int k = modelo->NumVariaveisHabilitadas();
    Dado base(k, 0.0);
    const auto posicao = [&](QLineEdit* e) {
        try {
            return LerNumeroCom(modelo->formatadores, S(e->text()));
        } catch (const std::exception&) {
            return 0.0;
        }
    };
    base.posicao.SetLatitude(posicao(edPosX));
    base.posicao.SetLongitude(posicao(edPosY));
    for (int r = 0; r < LinhaDependente(); ++r) {
        const std::string texto = TextoCelula(sgVariaveis, r, 2);
        try {
            base.valores[static_cast<size_t>(r)] = texto.empty() ? modelo->variaveis[modelo->IndiceVariavel(r)].media
                                                                 : modelo->ConverterValorPorNome(NomeVariavelLinha(r), texto);
        } catch (const std::exception&) {
            return false;  // an unreadable value is told by its own check
        }
    }
    const auto transborda = [&](const Dado& linhaBase) {
        std::vector<Dado> linhas{linhaBase};
        const int v = cbVariavelGrafico->currentIndex();
        if (v >= 0 && v < LinhaDependente()) {
            const int j = modelo->IndiceVariavel(v);
            const double x0 = linhaBase.valores[static_cast<size_t>(v)];
            for (const double x : {std::min(Minimo(j), x0), std::max(Maximo(j), x0)}) {
                linhas.push_back(linhaBase);
                linhas.back().valores[static_cast<size_t>(v)] = x;
            }
        }
        GuardaErroMatematico guarda;  // nothing of this trial reaches the next computation
        const int codigo = modelo->TransformacaoDependente();
        const double parametro = modelo->ParametroDependente();
        for (const Dado& d : linhas)
            for (const bool predicao : {true, false}) {
                const ResultadoProjecao r = projetor_->Projetar(d, predicao);
                if (ProjecaoForaDaFaixa(r, projetor_->SemiAmplitude(), codigo, parametro)) return true;
            }
        return ErroRegistrado();
    };
    try {
        BracketCalculo bracket;
        if (!projetor_) projetor_ = std::make_unique<ProjetorLinhas>(modelo);
        if (!transborda(base)) return false;
        Dado media = base;
        media.valores[static_cast<size_t>(linha)] = modelo->variaveis[modelo->IndiceVariavel(linha)].media;
        return !transborda(media);
    } catch (const std::exception&) {
        // The engine's own failures are the projection step's to tell.
        projetor_.reset();
        return false;
    }
}

void TfmProjetar::TeclaEnter() {
    if (!modelo) return;
    const int linha = sgVariaveis->currentRow();
    if (!ConfirmarValor(linha)) {
        sgVariaveis->edit(sgVariaveis->currentIndex());
        return;
    }
    if (linha + 1 < LinhaDependente()) {
        sgVariaveis->suspenso = true;
        sgVariaveis->setCurrentCell(linha + 1, 2);
        sgVariaveis->suspenso = false;
    }
    AtualizarProjecao();
}

// ---------------------------------------------------------------------------------------
// Painting

void TfmProjetar::PintarGradeVariaveis() {
    const QSignalBlocker b(sgVariaveis);
    const int ultima = LinhaDependente();
    for (int r = 0; r <= ultima; ++r) {
        for (int c = 0; c < 7; ++c) {
            QTableWidgetItem* item = sgVariaveis->item(r, c);
            if (!item) continue;
            QColor cor = Qt::black;
            if (c == 3 || c == 4) cor = QColor(0, 128, 0);
            else if (r == ultima) cor = Qt::blue;
            QFont f = sgVariaveis->font();
            if (c == 2) {
                f.setBold(true);
                if (!item->text().isEmpty() && ForaDaAmostra(r)) cor = Qt::red;
            }
            item->setFont(f);
            item->setForeground(cor);
            item->setTextAlignment(c <= 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (c == 6 && r < ultima) item->setBackground(item->text().isEmpty() ? QColor(156, 245, 170) : QColor(Qt::red));
            // The message column shows its state by colour; its text is for the panel below.
            if (c == 6) item->setForeground(r < ultima ? item->background() : QBrush(Qt::transparent));
        }
    }
}

void TfmProjetar::PintarTabela() {
    const bool projetado = Projetado();
    for (int r = 0; r < sgTabela->rowCount(); ++r)
        for (int c = 0; c < 7; ++c) {
            QTableWidgetItem* item = sgTabela->item(r, c);
            if (!item) continue;
            QFont f = sgTabela->font();
            QColor cor = Qt::black;
            if (projetado && r == linhaTabela) {
                f.setBold(true);
                if (c != 4) cor = Qt::blue;
            }
            item->setFont(f);
            item->setForeground(cor);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 4) {
                if (r < static_cast<int>(coresTabela.size()) && coresTabela[static_cast<size_t>(r)] != FaixaAmplitude::Nenhuma)
                    item->setBackground(CorDaFaixa(coresTabela[static_cast<size_t>(r)]));
                else
                    item->setBackground(QBrush());
            }
        }
    AjustarColunasNumericas(sgTabela);  // the projected row is bold
}

// ---------------------------------------------------------------------------------------
// Computation

bool TfmProjetar::ExecutarNoCalculo(const std::function<void()>& trabalho) {
    std::string erro;
    Principal().iniciarCalculo();
    try {
        if (!projetor_) projetor_ = std::make_unique<ProjetorLinhas>(modelo);
        trabalho();
    } catch (const std::exception& e) {
        erro = e.what();
    } catch (...) {
        erro = MsgErroCalculo;
    }
    const bool erroMatematico = Principal().houveErroNoCalculo();
    Principal().terminarCalculo();
    if (erro.empty() && !erroMatematico) return true;
    projetor_.reset();
    LimparResultados();
    // A math error is the cause of whatever failed after it.
    Avisar(erroMatematico || erro.empty() ? MsgErroCalculo : erro);
    return false;
}

void TfmProjetar::ProjetarLinha(bool predicao, ResultadoProjecao& r) {
    Dado linha = DadoProjetado();
    if (linha.valores.empty()) throw std::runtime_error("Você deve informar valores para todas as variáveis !");
    // The typed values stay with the model (its file keeps them).
    int q = 0;
    for (Variavel& v : modelo->variaveis) {
        if (!v.habilitada) continue;
        v.valorProjetar = q + 1 < static_cast<int>(linha.valores.size()) ? linha.valores[static_cast<size_t>(q)] : 0.0;
        ++q;
    }
    ColetaPontoFlutuante coleta;
    r = projetor_->Projetar(linha, predicao);
}

void TfmProjetar::AtualizarProjecao() {
    if (!modelo || !EncerrarEdicao()) return;
    lbAvisoExtrapolacaoDependente->setVisible(false);
    lbErroExtrapolacaoDependente->setVisible(false);
    bool todos = sgVariaveis->rowCount() > 1;
    for (int r = 0; r < LinhaDependente(); ++r)
        if (TextoCelula(sgVariaveis, r, 2).empty()) todos = false;
    if (!todos) {
        LimparResultados();
        return;
    }
    extrapolacaoFronteira = false;
    try {
        ProcurarMenorIntervalo();
    } catch (const std::exception& erro) {
        lbAnalise->setText(TextoNenhumaEquacao);
        CorDoTexto(lbAnalise, palette().color(QPalette::WindowText));
        Avisar(erro.what());
    }
    TitulosEixos();
    modelo->modoProjecao = true;  // the computation below reads it
    const bool ok = ExecutarNoCalculo([this] {
        CalcularResultados();
        Grafico();
    });
    if (!ok) return;
    AtualizarArbitrio();
    try {
        VerificarExtrapolacao();
    } catch (const std::exception& erro) {
        Avisar(erro.what());
    }
    AvaliacaoIntervalar();
    PintarTabela();
    modelo->modoProjecao = true;
    EstadoProjecao agora = EstadoDoModelo();
    if (!(agora == estadoConhecido_)) {
        modelo->modificado = true;
        estadoConhecido_ = std::move(agora);
    }
}

bool TfmProjetar::EstadoProjecao::operator==(const EstadoProjecao& o) const {
    return projetado == o.projetado &&
           std::equal(valores.begin(), valores.end(), o.valores.begin(), o.valores.end(),
                      [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); });
}

TfmProjetar::EstadoProjecao TfmProjetar::EstadoDoModelo() const {
    EstadoProjecao e;
    if (!modelo) return e;
    e.projetado = modelo->modoProjecao;
    for (const Variavel& v : modelo->variaveis) e.valores.push_back(v.valorProjetar);
    return e;
}

void TfmProjetar::LimparResultados() {
    lbAnalise->setText(TextoAnaliseInicial);
    CorDoTexto(lbAnalise, palette().color(QPalette::WindowText));
    sValorCalculado->clear();
    sValores->clear();
    sMinimo->clear();
    sMaximo->clear();
    EnquadrarGrafico();  // the sample's points shown keep the axes, not the sweep gone
    for (int r = 0; r < sgTabela->rowCount(); ++r)
        for (int c = 0; c < 7; ++c)
            if (QTableWidgetItem* item = sgTabela->item(r, c)) {
                item->setText("");
                if (c == 4) item->setBackground(QBrush());  // an empty row grades nothing
            }
    coresTabela.clear();
    LimparEditsResultados();
    edRedeNeural->clear();
    if (modelo) modelo->modoProjecao = false;
}

// The text as typed: the spin box's value stays the last valid count until the text is one.
bool TfmProjetar::PontosValidos() {
    bool inteiro = false;
    const int n = edPontos->cleanText().trimmed().toInt(&inteiro);
    return inteiro && n >= PontosMinimos;
}

void TfmProjetar::Recalcular() {
    if (!EncerrarEdicao()) {
        // Refused: the figures shown stay, and so does the setting they were computed under.
        RestaurarAjustes();
        return;
    }
    GuardarAjustes();
    if (!Projetado() || !PontosValidos()) return;
    resultadoEscolhido = Estatistica();
    const bool ok = ExecutarNoCalculo([this] {
        CalcularResultados();
        TitulosEixos();
        Grafico();
        PontosAmostra(cbVariavelGrafico->currentIndex());
    });
    if (!ok) return;
    AvaliacaoIntervalar();
    AtualizarArbitrio();
    PintarTabela();
}

void TfmProjetar::GuardarAjustes() {
    ajustesMostrados_ = {cbResultado->currentIndex(), cbVariavelGrafico->currentIndex(), cbTipoGrafico->currentIndex(),
                         cbConfianca->currentIndex(), edPontos->value()};
}

void TfmProjetar::RestaurarAjustes() {
    const Ajustes& a = ajustesMostrados_;
    const auto voltar = [](QComboBox* c, int indice) {
        if (indice < 0 || indice >= c->count() || c->currentIndex() == indice) return;
        const QSignalBlocker b(c);
        c->setCurrentIndex(indice);
    };
    voltar(cbResultado, a.estatistica);
    voltar(cbVariavelGrafico, a.variavel);
    voltar(cbTipoGrafico, a.tipo);
    voltar(cbConfianca, a.confianca);
    if (a.pontos >= 0 && edPontos->value() != a.pontos) {
        const QSignalBlocker b(edPontos);
        edPontos->setValue(a.pontos);
    }
}

void TfmProjetar::CalcularResultados() {
    const int k = std::clamp(Estatistica(), 0, 2);
    ProjetarLinha(true, resultados);
    yMinPredicao = resultados[static_cast<size_t>(3 * k + 1)];
    yMaxPredicao = resultados[static_cast<size_t>(3 * k + 2)];
    edYminPredicao->setText(Q(FormatarGeral(yMinPredicao)));
    edYmaxPredicao->setText(Q(FormatarGeral(yMaxPredicao)));
    ProjetarLinha(false, resultados);
    valorEstimado = resultados[static_cast<size_t>(3 * k)];
    yMinConfianca = resultados[static_cast<size_t>(3 * k + 1)];
    yMaxConfianca = resultados[static_cast<size_t>(3 * k + 2)];
    edResultado->setText(Q(FormatarGeral(valorEstimado)));
    edYminResultado->setText(Q(FormatarGeral(yMinConfianca)));
    edYmaxResultado->setText(Q(FormatarGeral(yMaxConfianca)));
    {
        const QSignalBlocker b(sgVariaveis);
        DefinirCelula(sgVariaveis, LinhaDependente(), 2, S(edResultado->text()));
    }
    // The arbitrage field stands on the estimate as shown.
    const double e = LerNumeroAtual(S(edResultado->text()));
    const CampoArbitrio campo = CalcularCampoArbitrio(e, tbPercentualArbitrio->value());
    const bool digitado = e == estimativaDoDigitado_ && valorArbitrado >= campo.minimo && valorArbitrado <= campo.maximo &&
                          PosicaoDoValorArbitrado(valorArbitrado, e) == tbPercentualArbitrio->value();
    if (!digitado) {
        valorArbitrado = campo.arbitrado;
        estimativaDoDigitado_ = std::numeric_limits<double>::quiet_NaN();
    }
    minimoArbitrado = campo.minimo;
    maximoArbitrado = campo.maximo;
    edValorArbitrado->setText(Q(FormatarGeral(valorArbitrado)));
    edMinimoArbitrado->setText(Q(FormatarGeral(minimoArbitrado)));
    edMaximoArbitrado->setText(Q(FormatarGeral(maximoArbitrado)));
    ProjecaoRedeNeural();
    PintarGradeVariaveis();
}

void TfmProjetar::ProjecaoRedeNeural() {
    const Dado linha = DadoProjetado(false);
    const std::string dependente = NomeVariavelLinha(LinhaDependente());
    if (linha.valores.empty()) return;
    const std::vector<double> valores = ValoresRedeNeural(*modelo, linha.valores);
    // Checks the selection and runs the network under its mutex; 0 when it is not trained.
    const double y = modelo->EstimativaRedeNeural(valores);
    edRedeNeural->setText(Q(modelo->FormatarValorPorNome(dependente, y)));
}

void TfmProjetar::AvaliacaoIntervalar() {
    if (!Projetado()) return;
    const CampoArbitrio campo{minimoArbitrado, maximoArbitrado, valorArbitrado};
    const ::AvaliacaoIntervalar a =
        CalcularAvaliacaoIntervalar(valorEstimado, tbPercentualArbitrio->value(), campo,
                                    {yMinConfianca, yMaxConfianca}, {yMinPredicao, yMaxPredicao});
    yMinIntervalarConfianca = a.confianca.minimo;
    yMaxIntervalarConfianca = a.confianca.maximo;
    yMinIntervalarPredicao = a.predicao.minimo;
    yMaxIntervalarPredicao = a.predicao.maximo;
    const bool predicao = cbEscolhaAvaliacaoIntervalar->currentIndex() == 1;
    edYminAvaliacaoIntervalar->setText(Q(FormatarGeral(predicao ? yMinIntervalarPredicao : yMinIntervalarConfianca)));
    edYmaxAvaliacaoIntervalar->setText(Q(FormatarGeral(predicao ? yMaxIntervalarPredicao : yMaxIntervalarConfianca)));
}

void TfmProjetar::AtualizarArbitrio() {
    if (!Projetado()) return;
    edPercentualArbitrio->setText(QString::number(tbPercentualArbitrio->value() * 0.01).replace('.', Q(SeparadoresSistema().decimal)));
    sValorCalculado->clear();
    const int k = std::clamp(Estatistica(), 0, 2);
    const int v = cbVariavelGrafico->currentIndex();
    double x, valor;
    try {
        x = modelo->ConverterValorPorNome(S(cbVariavelGrafico->currentText()), TextoCelula(sgVariaveis, v, 2));
        valor = LerNumeroAtual(S(edValorArbitrado->text()));
    } catch (const std::exception&) {
        return;
    }
    double lo = resultados[static_cast<size_t>(3 * k + 1)], hi = resultados[static_cast<size_t>(3 * k + 2)];
    const int tipo = cbTipoGrafico->currentIndex();
    valor = EscalarPorTipo(tipo, valor, x);
    lo = EscalarPorTipo(tipo, lo, x);
    hi = EscalarPorTipo(tipo, hi, x);
    sValorCalculado->append(x, valor);
    // Its mark is the value alone, as the table writes it (a format without tags is its text).
    sValorCalculado->setPointLabelsFormat(Q(FormatarGeral(valor)));
    if (linhaTabela >= 0 && linhaTabela < sgTabela->rowCount()) {
        DefinirCelula(sgTabela, linhaTabela, 1, FormatarGeral(valor));
        DefinirCelula(sgTabela, linhaTabela, 2, FormatarGeral(lo));
        DefinirCelula(sgTabela, linhaTabela, 3, FormatarGeral(hi));
    }
    EnquadrarGrafico();
}

// ---------------------------------------------------------------------------------------
// Arbitrage

void TfmProjetar::tbPercentualArbitrioChange() {
    if (mudandoPosicao_ || !Projetado()) return;
    double e;
    try {
        e = LerNumeroAtual(S(edResultado->text()));
    } catch (const std::exception&) {
        return;
    }
    valorArbitrado = e * (tbPercentualArbitrio->value() * 0.0001 + 1);
    estimativaDoDigitado_ = std::numeric_limits<double>::quiet_NaN();
    edValorArbitrado->setText(Q(FormatarGeral(valorArbitrado)));
    AtualizarArbitrio();
    AvaliacaoIntervalar();
}

void TfmProjetar::edValorArbitradoExit() {
    if (!Projetado()) return;
    double v, minimo, maximo, e;
    try {
        v = LerNumeroAtual(S(edValorArbitrado->text()));
    } catch (const std::exception&) {
        Avisar("Valor inválido !");
        edValorArbitrado->setFocus();
        return;
    }
    try {
        minimo = LerNumeroAtual(S(edMinimoArbitrado->text()));
        maximo = LerNumeroAtual(S(edMaximoArbitrado->text()));
        e = LerNumeroAtual(S(edResultado->text()));
    } catch (const std::exception&) {
        return;
    }
    if (v < minimo || v > maximo) {
        Avisar("Valor fora da faixa permitida !");
        edValorArbitrado->setFocus();
        return;
    }
    valorArbitrado = v;
    estimativaDoDigitado_ = e;
    edValorArbitrado->setText(Q(FormatarGeral(v)));
    mudandoPosicao_ = true;
    tbPercentualArbitrio->setValue(PosicaoDoValorArbitrado(v, e));
    mudandoPosicao_ = false;
    AtualizarArbitrio();
    // The interval valuation, which the reports print, follows the typed value.
    AvaliacaoIntervalar();
}

void TfmProjetar::AplicarPercentualArbitrio() {
    if (!Projetado()) return;
    double x;
    try {
        x = LerNumeroAtual(S(edPercentualArbitrio->text()));
    } catch (const std::exception&) {
        Avisar("Valor inválido !");
        return;
    }
    x = LimitarPercentualArbitrio(x);
    tbPercentualArbitrio->setValue(PosicaoDoPercentual(x));
    edPercentualArbitrio->setText(Q(FormatarGeral(x)));
}

// ---------------------------------------------------------------------------------------
// Chart and table

void TfmProjetar::LinhaTabela(int linha, double x) {
    linhaTabela = linha;
    const int k = std::clamp(Estatistica(), 0, 2);
    const double* trio = &resultados[static_cast<size_t>(3 * k)];
    DefinirCelula(sgTabela, linha, 0, FormatarGeral(x));
    for (int c = 0; c < 3; ++c) DefinirCelula(sgTabela, linha, c + 1, FormatarGeral(trio[c]));
    PercentuaisTabela(trio, linha);
}

void TfmProjetar::PercentuaisTabela(const double* trio, int linha) {
    if (linha == 0) coresTabela.clear();
    if (static_cast<int>(coresTabela.size()) < linha + 1) coresTabela.resize(static_cast<size_t>(linha + 1));
    const PercentuaisIntervalo p = CalcularPercentuais(trio[0], trio[1], trio[2]);
    coresTabela[static_cast<size_t>(linha)] = p.faixa;
    if (p.estimativaZero) {
        for (int c = 4; c < 7; ++c) DefinirCelula(sgTabela, linha, c, "0 %");
        return;
    }
    DefinirCelula(sgTabela, linha, 4, FormatarGeral(p.amplitude) + " %");
    DefinirCelula(sgTabela, linha, 5, FormatarGeral(p.minimo) + " %");
    DefinirCelula(sgTabela, linha, 6, FormatarGeral(p.maximo) + " %");
}

void TfmProjetar::Grafico() {
    const int v = cbVariavelGrafico->currentIndex();
    if (v < 0 || v >= LinhaDependente()) return;
    const int tipo = cbTipoGrafico->currentIndex();
    const int k = std::clamp(Estatistica(), 0, 2);
    const int j = modelo->IndiceVariavel(v);
    const double x0 = modelo->ConverterValor(j, TextoCelula(sgVariaveis, v, 2));
    const double lo = Minimo(j), hi = Maximo(j);
    const std::vector<double> xs = PontosVarredura(lo, hi, x0, edPontos->value(), tipo);

    const Dado base = DadoProjetado(false);
    QList<QPointF> valores, minimos, maximos;
    sgTabela->setRowCount(static_cast<int>(xs.size()) + 1);
    linhaTabela = -1;
    int r = 0;
    for (const double x : xs) {
        if (x >= x0 && linhaTabela < 0) LinhaTabela(r++, x0);
        Dado linha = base;
        linha.valores[static_cast<size_t>(v)] = x;
        const ResultadoProjecao res = projetor_->Projetar(linha, false);
        const double* trio = &res[static_cast<size_t>(3 * k)];
        const double y = EscalarPorTipo(tipo, trio[0], x), yl = EscalarPorTipo(tipo, trio[1], x),
                     yu = EscalarPorTipo(tipo, trio[2], x);
        valores.append({x, y});
        minimos.append({x, yl});
        maximos.append({x, yu});
        DefinirCelula(sgTabela, r, 0, FormatarGeral(x));
        DefinirCelula(sgTabela, r, 1, FormatarGeral(y));
        DefinirCelula(sgTabela, r, 2, FormatarGeral(yl));
        DefinirCelula(sgTabela, r, 3, FormatarGeral(yu));
        PercentuaisTabela(trio, r);
        ++r;
    }
    sValores->replace(valores);
    sMinimo->replace(minimos);
    sMaximo->replace(maximos);
    EnquadrarGrafico();
    RolarParaLinhaProjetada();
}

void TfmProjetar::RolarParaLinhaProjetada() {
    if (linhaTabela < 0 || linhaTabela >= sgTabela->rowCount()) return;
    // The rows just added count in the scroll range only after the table's layout, which the
    // view would do later: done now, else the row stops short of the top.
    sgTabela->doItemsLayout();
    sgTabela->scrollToItem(sgTabela->item(linhaTabela, 0), QAbstractItemView::PositionAtTop);
}

void TfmProjetar::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // A table filled while the window was hidden is scrolled once its size is known.
    QTimer::singleShot(0, this, [this] { RolarParaLinhaProjetada(); });
}

void TfmProjetar::PontosAmostra(int v) {
    // Only the series shown is filled (choosing the other fills it then): one estimate per
    // row only while the calculated points are on the chart, so that a chart without them
    // (the reports draw fifteen) costs the same at any sample size.
    const int escolha = cbDados->currentIndex();
    std::vector<PontoNumerado> pontos;
    if ((escolha == 1 || escolha == 2) && modelo && v >= 0 && v < modelo->NumVariaveisHabilitadas() - 1) {
        const int j = modelo->IndiceVariavel(v);
        const int dep = modelo->NumVariaveis() - 1;
        const int tipo = cbTipoGrafico->currentIndex();
        pontos.reserve(modelo->dados.size());
        for (int i = 0; i < modelo->NumDados(); ++i) {
            const Dado& d = modelo->dados[static_cast<size_t>(i)];
            if (!d.considerado) continue;
            double x = d.valores[static_cast<size_t>(j)];
            double y = d.valores[static_cast<size_t>(dep)];
            if (escolha == 2) {
                try {
                    y = modelo->EstimativaDado(i);
                } catch (const std::exception&) {
                    y = std::numeric_limits<double>::quiet_NaN();
                }
            }
            if (x == 0.0) x = ZeroGrafico;
            pontos.push_back({x, EscalarPorTipo(tipo, y, x), i + 1, false});
        }
    }
    // The axes are set while the series are empty, so that the chart lays the points out
    // once, on the new axes.
    sDadosCalculados->Preencher({});
    sDadosObservados->Preencher({});
    EnquadrarGrafico(&pontos);
    (escolha == 2 ? sDadosCalculados : sDadosObservados)->Preencher(pontos);
    AtualizarRotulosAmostra();
}

void TfmProjetar::EnquadrarGrafico(const std::vector<PontoNumerado>* nuvem) {
    struct Faixa {
        double min = std::numeric_limits<double>::infinity(), max = -std::numeric_limits<double>::infinity();
        void Incluir(double v) {
            if (!std::isfinite(v)) return;
            min = std::min(min, v);
            max = std::max(max, v);
        }
        bool Vazia() const { return min > max; }
        // The range widened by 5 % of its width on each side (a single value by 5 % of itself,
        // at least 1).
        std::pair<double, double> ComFolga() const {
            const double folga = max > min ? (max - min) * 0.05 : std::max(1.0, std::fabs(max) * 0.05);
            return {min - folga, max + folga};
        }
    };
    // The sweep runs over the whole x range of the chart; its values and the sample's points
    // get a margin.
    Faixa xVarredura, xAmostra, y;
    for (const QXYSeries* s : {static_cast<QXYSeries*>(sValores), static_cast<QXYSeries*>(sMinimo), static_cast<QXYSeries*>(sMaximo)})
        for (const QPointF& p : s->points()) {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
            xVarredura.Incluir(p.x());
            y.Incluir(p.y());
        }
    const auto incluir = [&](double px, double py) {
        if (!std::isfinite(px) || !std::isfinite(py)) return;
        xAmostra.Incluir(px);
        y.Incluir(py);
    };
    if (nuvem) {
        for (const PontoNumerado& p : *nuvem) incluir(p.x, p.y);
    } else {
        for (const PontosNumerados* pontos : {sDadosCalculados, sDadosObservados}) {
            if (!pontos->Anexado()) continue;
            for (const QXYSeries* s : {pontos->Azuis(), pontos->Vermelhos()})
                for (const QPointF& p : s->points()) incluir(p.x(), p.y());
        }
    }
    if (xVarredura.Vazia() && xAmostra.Vazia()) {
        // An empty chart keeps nothing of what it showed (another model's ranges, say).
        DefinirFaixaEixo(eixoX, 0, 1);
        DefinirFaixaEixo(eixoY, 0, 1);
        cGrafico->DesfazerZoom();
        return;
    }
    // The arbitrated point (up to 15 % off the estimate) counts with the lines.
    const bool arbitrado = sValorCalculado->count() > 0 && std::isfinite(sValorCalculado->at(0).x()) &&
                           std::isfinite(sValorCalculado->at(0).y());
    if (arbitrado) y.Incluir(sValorCalculado->at(0).y());
    double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin;
    if (!xVarredura.Vazia()) {
        xMin = xVarredura.min;
        xMax = xVarredura.max > xVarredura.min ? xVarredura.max : xVarredura.min + 1;
    }
    if (!xAmostra.Vazia()) {
        const auto [a, b] = xAmostra.ComFolga();
        xMin = std::min(xMin, a);
        xMax = std::max(xMax, b);
    }
    double yMin = 0, yMax = 0;
    if (!y.Vazia()) std::tie(yMin, yMax) = y.ComFolga();
    if (arbitrado) {
        // Its diamond is drawn whole, and so is its value, which a click shows centred over it:
        // an end of an axis it comes near to (the sweep's end is the typed value's, say) leaves
        // it that room inside the plot, and at least 2 % of the axis. The room is kept while the
        // value is hidden too, so that the point stays where the click found it.
        const QRectF area = cGrafico->chart()->plotArea();
        const double meia = sValorCalculado->markerSize() / 2 + 2;
        const QFontMetricsF letras(sValorCalculado->pointLabelsFont());
        const double meiaLargura = std::max(meia, letras.horizontalAdvance(sValorCalculado->pointLabelsFormat()) / 2 + 4);
        // The value's baseline stands 2 pixels over the diamond and its pen.
        const double acima = std::max(meia, sValorCalculado->markerSize() / 2 + sValorCalculado->pen().widthF() + 2 +
                                                letras.ascent() + 3);
        // Pixels of room before and after v on an axis of that many pixels: the range grows on
        // the short side until v stands that far from its end in the grown range.
        const auto darEspaco = [](double& lo, double& hi, double v, double pixels, double antes, double depois) {
            double a = 0.02, d = 0.02;
            if (pixels > 2 * (antes + depois)) {
                a = std::max(a, antes / pixels);
                d = std::max(d, depois / pixels);
            }
            if (v - lo < a * (hi - lo)) lo = (v - a * hi) / (1 - a);
            if (hi - v < d * (hi - lo)) hi = (v - d * lo) / (1 - d);
        };
        darEspaco(xMin, xMax, sValorCalculado->at(0).x(), area.width(), meiaLargura, meiaLargura);
        if (!y.Vazia()) darEspaco(yMin, yMax, sValorCalculado->at(0).y(), area.height(), meia, acima);
    }
    DefinirFaixaEixo(eixoX, xMin, xMax);
    if (!y.Vazia()) DefinirFaixaEixo(eixoY, yMin, yMax);
    cGrafico->DesfazerZoom();
}

void TfmProjetar::AtualizarRotulosAmostra() {
    const auto numerado = [this](int numero) {
        return numero >= 1 && static_cast<size_t>(numero) <= pontosNumerados.size() &&
               pontosNumerados[static_cast<size_t>(numero - 1)];
    };
    sDadosCalculados->AtualizarRotulos(numerado);
    sDadosObservados->AtualizarRotulos(numerado);
}

void TfmProjetar::CliqueAmostra(int numero) {
    if (numero < 1 || static_cast<size_t>(numero) > pontosNumerados.size()) return;
    pontosNumerados[static_cast<size_t>(numero - 1)] = !pontosNumerados[static_cast<size_t>(numero - 1)];
    AtualizarRotulosAmostra();
}

void TfmProjetar::CliqueValorCalculado() { sValorCalculado->setPointLabelsVisible(!sValorCalculado->pointLabelsVisible()); }

void TfmProjetar::NumerarTodos(bool numerar) {
    std::fill(pontosNumerados.begin(), pontosNumerados.end(), numerar);
    AtualizarRotulosAmostra();
}

void TfmProjetar::cbDadosChange() {
    const int i = cbDados->currentIndex();
    sDadosCalculados->Anexar(i == 2);
    sDadosObservados->Anexar(i == 1);
    // The arbitrated point stays drawn over the sample's points.
    if (i == 1 || i == 2) {
        QChart* grafico = cGrafico->chart();
        grafico->removeSeries(sValorCalculado);
        grafico->addSeries(sValorCalculado);
        sValorCalculado->attachAxis(eixoX);
        sValorCalculado->attachAxis(eixoY);
        PontosAmostra(cbVariavelGrafico->currentIndex());
    } else {
        EnquadrarGrafico();
    }
}

QChart* TfmProjetar::GraficoDaVariavel(int indice) {
    {
        const QSignalBlocker b(cbVariavelGrafico);
        cbVariavelGrafico->setCurrentIndex(indice);
    }
    TitulosEixos();
    Recalcular();
    return cGrafico->chart();
}

// ---------------------------------------------------------------------------------------
// Copying

namespace {
std::string LinhaComTabs(const QTableWidget* grade, int linha) {
    std::string texto;
    for (int c = 0; c < grade->columnCount(); ++c) {
        if (c) texto += '\t';
        const QTableWidgetItem* item = linha < 0 ? grade->horizontalHeaderItem(c) : grade->item(linha, c);
        if (item) texto += item->text().toStdString();
    }
    return texto;
}
}  // namespace

void TfmProjetar::CopiarTodaTabela() {
    std::string texto = LinhaComTabs(sgTabela, -1) + "\n";
    for (int r = 0; r < sgTabela->rowCount(); ++r) texto += LinhaComTabs(sgTabela, r) + "\n";
    CopiarTextoAreaTransferencia(texto);
}

void TfmProjetar::CopiarLinhaAtual() { CopiarTextoAreaTransferencia(LinhaComTabs(sgTabela, sgTabela->currentRow())); }

void TfmProjetar::CopiarLinhaAtualComCabecalhos() {
    CopiarTextoAreaTransferencia(LinhaComTabs(sgTabela, -1) + "\n" + LinhaComTabs(sgTabela, sgTabela->currentRow()));
}

// ---------------------------------------------------------------------------------------
// The narrowest-interval equation

void TfmProjetar::ProcurarMenorIntervalo() {
    if (!modelo || !modelo->calculado || !modelo->estatisticasAtuais) return;
    const Dado linha = DadoProjetado(false);
    if (linha.valores.empty()) return;
    const int atual = modelo->equacaoAtual;
    EquacaoMenorIntervalo vencedora;
    {
        BracketCalculo bracket;
        if (!busca_) busca_ = std::make_unique<BuscaMenorIntervalo>(modelo);
        vencedora = busca_->Procurar(linha, Estatistica(), [this](int i) { return EquacaoNoDominio(i); });
    }
    if (vencedora.equacao == 0) {
        lbAnalise->setText(TextoNenhumaEquacao);
        CorDoTexto(lbAnalise, palette().color(QPalette::WindowText));
        return;
    }
    lbAnalise->setText(Q("Equação nº " + std::to_string(vencedora.equacao) + " = (" + FormatarGeral(vencedora.largura) +
                         " %)"));
    CorDoTexto(lbAnalise, vencedora.equacao == atual ? QColor(Qt::blue) : QColor(Qt::red));
}

void TfmProjetar::btProcurarClick() {
    if (!modelo || !EncerrarEdicao()) return;
    bool concluido = false;
    try {
        BracketCalculo bracket;
        TModuloCalculo motor(modelo, false, false);
        // Refitted as copies and put back only when every one was refitted.
        ListaEquacoes copias;
        for (const auto& e : modelo->equacoes) copias.push_back(std::make_unique<ResultadoEquacao>(*e));
        std::unique_ptr<ProgressoCalculo> progresso;
        if (motor.servicos.criarProgresso)
            progresso = motor.servicos.criarProgresso("Recalculando equações...", 0, static_cast<int>(copias.size()), false);
        bool cancelado = false;
        for (auto& e : copias) {
            motor.RecalcularEquacao(e.get(), modelo->criterio, true);
            if (progresso) {
                progresso->Avancar(1);
                if (progresso->Cancelado()) {
                    cancelado = true;
                    break;
                }
            }
        }
        if (!cancelado) {
            for (size_t i = 0; i < copias.size(); ++i) *modelo->equacoes[i] = std::move(*copias[i]);
            modelo->estatisticasAtuais = true;
            concluido = true;
        }
    } catch (const std::bad_alloc&) {
        Avisar("Memória insuficiente");
    } catch (const std::exception& erro) {
        Avisar(erro.what());
    }
    if (!concluido) return;
    busca_.reset();
    btProcurar->setEnabled(true);
    btProcurar->setVisible(false);
    lbAnalise->setVisible(true);
    AtualizarProjecao();
}

// ---------------------------------------------------------------------------------------
// Extrapolation limits

unsigned TfmProjetar::NumVariaveisExtrapoladas(bool incluirDependente) {
    unsigned n = 0;
    const int ultima = incluirDependente ? LinhaDependente() : LinhaDependente() - 1;
    for (int r = 0; r <= ultima; ++r)
        if (ForaDaAmostra(r)) ++n;
    return n;
}

void TfmProjetar::MostrarAvisoLinha(int linha) {
    const std::string aviso = linha >= 0 ? TextoCelula(sgVariaveis, linha, 6) : std::string();
    lbErroExtrapolacao->setText(Q(aviso));
    lbErroExtrapolacao->setVisible(!aviso.empty() && linha < LinhaDependente());
}

void TfmProjetar::VerificarExtrapolacao() {
    const Dado linha = DadoProjetado(false);
    if (!modelo || linha.valores.empty()) return;
    const int k = modelo->NumVariaveisHabilitadas(), m = modelo->NumVariaveis();
    EntradaExtrapolacao entrada;
    for (int q = 0; q + 1 < k; ++q) {
        const int i = modelo->IndiceVariavel(q);
        entrada.valores.push_back(linha.valores[static_cast<size_t>(q)]);
        entrada.minimos.push_back(Minimo(i));
        entrada.maximos.push_back(Maximo(i));
    }
    try {
        entrada.estimadoMostrado = modelo->ConverterValor(m - 1, TextoCelula(sgVariaveis, LinhaDependente(), 2));
    } catch (const std::exception&) {
        return;
    }
    const size_t s = static_cast<size_t>(3 * std::clamp(Estatistica(), 0, 2));
    ResultadoExtrapolacao r;
    {
        BracketCalculo bracket;
        if (!projetor_) projetor_ = std::make_unique<ProjetorLinhas>(modelo);
        r = CalcularExtrapolacao(entrada, [&](const std::vector<double>& valores) -> std::optional<double> {
            Dado d = linha;
            std::copy(valores.begin(), valores.end(), d.valores.begin());
            GuardaErroMatematico guarda;
            const ResultadoProjecao p = projetor_->Projetar(d, false);
            if (ErroRegistrado()) return std::nullopt;
            return p[s];
        });
    }
    percentuaisExtrapolacao = r.percentuais;
    abaixoDoMinimo = r.abaixoDoMinimo;
    extrapolacaoFronteira = r.extrapolacaoFronteira;
    percentualFronteira = r.percentualFronteira;
    {
        const QSignalBlocker b(sgVariaveis);
        for (size_t j = 0; j < r.mensagens.size(); ++j) DefinirCelula(sgVariaveis, static_cast<int>(j), 6, r.mensagens[j]);
        const std::string dependente =
            r.extrapolacaoFronteira ? MsgFronteira20 + modelo->FormatarValor(m - 1, r.estimativaFronteira) : std::string();
        DefinirCelula(sgVariaveis, LinhaDependente(), 6, dependente);
        lbErroExtrapolacaoDependente->setText(Q(dependente));
    }
    lbErroExtrapolacaoDependente->setVisible(r.extrapolacaoFronteira);
    lbAvisoExtrapolacaoDependente->setText(r.aviso15 ? MsgFronteira15 : "");
    lbAvisoExtrapolacaoDependente->setVisible(r.aviso15);
    PintarGradeVariaveis();
    MostrarAvisoLinha(sgVariaveis->currentRow());
}

// ---------------------------------------------------------------------------------------
// Simulations

int TfmProjetar::IndiceSimulacao(int linha) const { return modelo ? modelo->NumSimulacoes() - linha : -1; }

void TfmProjetar::HabilitarBotoesSimulacao() {
    for (QPushButton* b : {btExcluir, btImportar, btCancelar, btCopiar}) b->setEnabled(true);
}

void TfmProjetar::DesabilitarBotoesSimulacao() {
    for (QPushButton* b : {btExcluir, btImportar, btCancelar, btCopiar}) b->setEnabled(false);
}

void TfmProjetar::ProporIdentificador() {
    if (!modelo) return;
    std::string numero = std::to_string(modelo->proximaSimulacao);
    if (numero.size() < 6) numero.insert(0, 6 - numero.size(), '0');
    edIdentificador->setText(Q("S" + numero));
}

Dado TfmProjetar::SimulacaoDaJanela() {
    if (!Projetado()) return Dado();
    Dado d(modelo->NumVariaveis(), 0.0);
    d.endereco = S(edEndereco->text());
    d.observacao = S(edObservacao->text());
    d.identificador = S(edIdentificador->text());
    if (modelo->regressaoEspacialAtiva) {
        auto ler = [&](QLineEdit* e) {
            try {
                return LerNumeroAtual(S(e->text()));
            } catch (const std::exception&) {
                return 0.0;
            }
        };
        d.posicao.SetLatitude(ler(edPosX));
        d.posicao.SetLongitude(ler(edPosY));
    }
    int q = 0;
    for (int i = 0; i < modelo->NumVariaveis(); ++i) {
        if (!modelo->variaveis[i].habilitada) continue;
        const std::string texto = TextoCelula(sgVariaveis, q++, 2);
        if (texto.empty()) continue;
        try {
            d.valores[static_cast<size_t>(i)] = modelo->ConverterValor(i, texto);
        } catch (const std::exception&) {
        }
    }
    d.considerado = false;
    return d;
}

bool TfmProjetar::SalvarNovaSimulacao(bool incrementar) {
    if (!Projetado()) return false;
    if (!modelo->IncluirSimulacao(SimulacaoDaJanela(), incrementar)) return false;
    modelo->modificado = true;
    return true;
}

void TfmProjetar::SalvarSimulacaoAtual() {
    if (!Projetado() || simulacaoAtual == 0 || modelo->NumSimulacoes() < simulacaoAtual) return;
    if (modelo->AlterarSimulacao(IndiceSimulacao(simulacaoAtual), SimulacaoDaJanela())) modelo->modificado = true;
    PreencherSimulacoes();
}

void TfmProjetar::IncluirCopiaSimulacao(Dado simulacao, bool incrementar) {
    if (modelo->IncluirSimulacao(simulacao, incrementar)) modelo->modificado = true;
}

// Enter confirms a value and projects the row: a simulation made while a value is still being
// typed, or after values were accepted by leaving their cells, does the same first, so that the
// estimate it keeps is the one of the values it keeps.
bool TfmProjetar::ProjetarAntesDaSimulacao() {
    if (!modelo) return false;
    const bool aberta = edicaoIniciada;
    if (!EncerrarEdicao()) return false;
    bool emDia = true;
    if (Projetado()) {
        try {
            const Dado d = DadoProjetado(false);
            for (int r = 0; emDia && r < LinhaDependente(); ++r)
                emDia = !d.valores.empty() &&
                        d.valores[static_cast<size_t>(r)] == modelo->variaveis[modelo->IndiceVariavel(r)].valorProjetar;
        } catch (const std::exception&) {
            emDia = false;
        }
    }
    if (aberta || !emDia) AtualizarProjecao();
    return true;
}

void TfmProjetar::btSalvarSimulacaoClick() {
    // What is saved is what was checked, with its estimate.
    if (!ProjetarAntesDaSimulacao()) return;
    if (simulacaoAtual != 0) {
        // Nothing projected: the typed values stay for the user to complete.
        if (!Projetado()) return;
        SalvarSimulacaoAtual();
        NovaSimulacao();
    } else if (SalvarNovaSimulacao(true)) {
        NovaSimulacao();
    }
}

void TfmProjetar::btCancelarClick() { NovaSimulacao(); }

void TfmProjetar::NovaSimulacao() {
    if (!modelo) return;
    DescartarEdicao();
    {
        const QSignalBlocker b(sgVariaveis);
        for (int r = 0; r <= LinhaDependente(); ++r) DefinirCelula(sgVariaveis, r, 2, "");
    }
    edIdentificador->clear();
    edEndereco->clear();
    edObservacao->clear();
    edPosX->setText("0");
    edPosY->setText("0");
    ProporIdentificador();
    simulacaoAtual = simulacaoSelecionada = 0;
    modelo->modoProjecao = false;
    DesabilitarBotoesSimulacao();
    AtualizarProjecao();
    PreencherSimulacoes();
}

void TfmProjetar::btCopiarClick() {
    if (!ProjetarAntesDaSimulacao() || !Projetado()) return;
    Dado s = SimulacaoDaJanela();
    ProporIdentificador();
    s.identificador = S(edIdentificador->text());
    const int antes = modelo->NumSimulacoes();
    IncluirCopiaSimulacao(s, true);
    if (modelo->NumSimulacoes() == antes) return;
    ProporIdentificador();
    PreencherSimulacoes();
    simulacaoAtual = simulacaoSelecionada = 1;
    sgSimulacoesDblClick();
}

void TfmProjetar::btExcluirClick() {
    if (!modelo) return;
    if (!Servicos().excluirSimulacao) return AvisarIndisponivel("Excluir");
    // The loaded simulation, the only row highlighted; a row merely clicked is never deleted.
    // With none loaded the question still comes, for "Excluir Todas": the index past the
    // list deletes nothing on its own.
    const int linha = simulacaoAtual;
    const int n = modelo->NumSimulacoes();
    const int indice = linha > 0 && linha <= n ? IndiceSimulacao(linha) : n;
    if (Servicos().excluirSimulacao(*modelo, indice)) {
        // No simulation is loaded any more; what the window shows stays as typed.
        simulacaoAtual = simulacaoSelecionada = 0;
        if (modelo->NumSimulacoes() != n) modelo->modificado = true;
    }
    PreencherSimulacoes();
}

void TfmProjetar::btImportarClick() {
    if (!modelo || simulacaoAtual <= 0) return;
    if (!Servicos().importarSimulacao) return AvisarIndisponivel("Adicionar ao Modelo");
    if (Servicos().importarSimulacao(*modelo, IndiceSimulacao(simulacaoAtual))) modelo->modificado = true;
}

void TfmProjetar::sgSimulacoesSelectCell(int linha) {
    if (!modelo || linha < 1 || modelo->NumSimulacoes() == 0) return;
    simulacaoSelecionada = linha;
    DestacarSimulacaoAtual();
}

void TfmProjetar::DestacarSimulacaoAtual() {
    const QSignalBlocker b(sgSimulacoes);
    sgSimulacoes->Destacar();
}

void TfmProjetar::sgSimulacoesDblClick() {
    if (simulacaoSelecionada <= 0) return;
    simulacaoAtual = simulacaoSelecionada;
    DestacarSimulacaoAtual();
    CarregarSimulacao();
}

void TfmProjetar::CarregarSimulacao() {
    if (!modelo || modelo->NumSimulacoes() == 0 || simulacaoAtual <= 0) return;
    const Dado s = modelo->Simulacao(IndiceSimulacao(simulacaoAtual));
    DescartarEdicao();
    if (modelo->regressaoEspacialAtiva) {
        edPosX->setText(Q(TextoExato(*modelo, s.posicao.GetLatitude())));
        edPosY->setText(Q(TextoExato(*modelo, s.posicao.GetLongitude())));
    }
    {
        const QSignalBlocker b(sgVariaveis);
        for (int r = 0; r < LinhaDependente(); ++r) {
            const size_t i = static_cast<size_t>(modelo->IndiceVariavel(r));
            DefinirCelula(sgVariaveis, r, 2, i < s.valores.size() ? TextoExato(*modelo, s.valores[i]) : "");
        }
    }
    AtualizarProjecao();
    edIdentificador->setText(Q(s.identificador));
    edEndereco->setText(Q(s.endereco));
    edObservacao->setText(Q(s.observacao));
    HabilitarBotoesSimulacao();
    DestacarSimulacaoAtual();
}

void TfmProjetar::tlButtonExportProjectClick() {
    if (!modelo) return;
    if (!Servicos().exportarProjecao) return AvisarIndisponivel("Exportar Simulações");
    Servicos().exportarProjecao(modelo, std::clamp(Estatistica(), 0, 2));
}
