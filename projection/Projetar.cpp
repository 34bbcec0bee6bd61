// The projection window: its construction. The left column stacks the simulations (the grid
// of typed values, the buttons and the list of saved simulations), the chart with its menu and
// the results table; the right column the identifier, address and remark, the estimate, the
// intervals, the arbitrage field, the interval valuation, the narrowest-interval equation and
// the network's estimate. Each control's signals are wired here to the handlers that live in
// the other files of the window: ProjetarValores.cpp (the values grid), ProjetarEstimativa.cpp
// (loading, estimate, intervals, arbitrage), ProjetarGrafico.cpp (chart and results table),
// ProjetarSimulacoes.cpp (simulations).
#include "projection/Projetar.h"

#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <exception>

#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/FocoRetido.h"
#include "platform/ui/Grades.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TeclasDialogos.h"
#include "projection/BuscaMenorIntervalo.h"
#include "projection/ProjetarComum.h"
#include "projection/ProjetorLinhas.h"
#include "services/ServicosVizinhos.h"

using namespace janela_projetar;

namespace {

// "Pontos": a whole number typed from 2 on is taken as typed (a count above what a sweep
// draws is shown as that count when the edit is left); the arrows, the wheel and the arrow and
// page keys step within their own limits, from the count shown brought within them.
class CaixaPontos : public QSpinBox {
public:
    // The box's own range, PontosMinimos to PontosMaximos, is what valueFromText clamps typed
    // counts into; validate alone decides which texts can stand in the edit.
    explicit CaixaPontos(QWidget* pai) : QSpinBox(pai) { setRange(PontosMinimos, PontosMaximos); }

    // Steps start from the text shown, not from value(): with keyboard tracking off, a count typed
    // but not yet committed is not in value(), and the arrows should move from what the user sees.
    void stepBy(int passos) override { setValue(PassoPontos(Mostrado(), passos)); }

    // Accepts only plain digits, so signs, spaces inside, separators and decimals are refused
    // keystroke by keystroke.
    QValidator::State validate(QString& texto, int&) const override {
        const QString t = texto.trimmed();
        // An empty edit is Intermediate so the user can clear it and type a new count; FocoRetido
        // still keeps focus until the count is valid.
        if (t.isEmpty()) return QValidator::Intermediate;
        // A few more digits than any count drawn, so that nothing typed is cut short.
        if (t.size() > 9) return QValidator::Invalid;
        for (const QChar c : t)
            if (!c.isDigit()) return QValidator::Invalid;
        // A count still below the minimum is Intermediate, not Invalid: typing "1" on the way to
        // "12" must be allowed.
        return t.toInt() >= PontosMinimos ? QValidator::Acceptable : QValidator::Intermediate;
    }

    // Turns the edit's text into the stored value: a whole number is clamped into the box's range,
    // and anything else keeps the last value.
    int valueFromText(const QString& texto) const override {
        bool inteiro = false;
        const int n = texto.trimmed().toInt(&inteiro);
        // Example: with the range ending at PontosMaximos, typing 999999 stores PontosMaximos
        // while the text may still show 999999.
        return inteiro ? std::clamp(n, PontosMinimos, PontosMaximos) : value();
    }

protected:
    // Decides which arrows are live. The shown count is first brought within PontosSetasMinimo and
    // PontosSetasMaximo, so a typed count outside those limits enables only the arrow pointing
    // back into them.
    StepEnabled stepEnabled() const override {
        // A read-only box takes no steps at all.
        if (isReadOnly()) return StepNone;
        // Example: a count typed above PontosSetasMaximo is clamped to it, so only StepDownEnabled
        // is set.
        const int n = std::clamp(Mostrado(), PontosSetasMinimo, PontosSetasMaximo);
        StepEnabled s = StepNone;
        if (n < PontosSetasMaximo) s |= StepUpEnabled;
        if (n > PontosSetasMinimo) s |= StepDownEnabled;
        return s;
    }

private:
    // The count as the edit shows it, typed or not; the last value while it is no number.
    int Mostrado() const {
        // cleanText drops any prefix and suffix, so only the number itself is parsed.
        bool inteiro = false;
        const int n = cleanText().trimmed().toInt(&inteiro);
        // Falls back to value() for an empty or non-numeric text, which validate lets stand only
        // as Intermediate.
        return inteiro ? n : value();
    }
};

// Builds the right-aligned edits of the window. Result fields are created read-only and the key
// figures bold, and the font change is applied to this edit alone.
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

// The single projection window, null until something creates it; the destructor puts it back to
// null.
TfmProjetar* fmProjetar = nullptr;

// ---------------------------------------------------------------------------------------
// Construction

TfmProjetar::TfmProjetar(QWidget* pai) : QDialog(pai) {
    setObjectName("fmProjetar");
    setWindowTitle("Projetar");
    // The controls are built first, then the starting size is set and the minimum size is fixed so
    // the two columns cannot be squeezed below it.
    MontarJanela();
    resize(974, 695);
    setMinimumSize(780, 550);
}

TfmProjetar::~TfmProjetar() {
    // Cleared only when the global points at this instance, so destroying any other instance
    // leaves the global window reachable.
    if (fmProjetar == this) fmProjetar = nullptr;
}

void TfmProjetar::MontarJanela() {
    // Two columns: the left one takes every extra pixel (stretch 1), and the right one is a scroll
    // area of fixed width.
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

    // Panel for the X and Y positions, hidden by default and placed above the variables grid; both
    // edits start at "0", the text the position check below also falls back to.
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

    // Seven columns: name, linear form, typed value, the sample's minimum, maximum and mean, and a
    // narrow unnamed last column.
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
    // Only the name column stretches; the numeric columns keep their widths, which DefinirCelula
    // widens for the typed values.
    sgVariaveis->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Only the value column of the independent rows can become current. The dependent's row is the
    // grid's last (LinhaDependente is rowCount − 1), so with 4 rows only cells (0,2), (1,2) and
    // (2,2) qualify.
    sgVariaveis->podeSelecionar = [this](int linha, int coluna) {
        return coluna == 2 && linha >= 0 && linha < LinhaDependente();
    };
    // The grid's hooks lead to the window's handlers: confirming a value on leaving its cell,
    // Enter, and the start and undoing of an edit.
    sgVariaveis->confirmarValor = [this](int linha) { return ConfirmarValor(linha); };
    sgVariaveis->enter = [this] { TeclaEnter(); };
    sgVariaveis->edicaoIniciada = [this](int linha) { IniciarEdicao(linha); };
    sgVariaveis->edicaoDesfeita = [this](int linha) { DesfazerEdicao(linha); };
    // Every change of an item, including those written by DefinirCelula, repaints the grid's
    // colours.
    connect(sgVariaveis, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) { PintarGradeVariaveis(); });
    // The panel under the grid tells the message of the row the user is on (read when the
    // move has settled: a refused move puts the cell left back inside this signal's emission).
    connect(sgVariaveis, &QTableWidget::currentCellChanged, this, [this] { MostrarAvisoLinha(sgVariaveis->currentRow()); });
    pnProjetar->addWidget(sgVariaveis, 1);

    // Makes a hidden, word-wrapped message label under the grid. autoFillBackground is needed for
    // the palette's Window colour to be painted behind the text: yellow for the warning, red for
    // the errors.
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
    // Every simulation button starts disabled; only Salvar is enabled right away, and the others
    // wait for the window to enable them once there is something to copy, add or delete.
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
    // Exports the simulations; it is never disabled here.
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
    // The window counts simulation rows from 1 and the grid from 0, so simulacaoAtual 3 highlights
    // grid row 2, and simulacaoAtual 0 gives −1, no highlight.
    sgSimulacoes->linhaCarregada = [this] { return simulacaoAtual - 1; };
    sgSimulacoes->verticalHeader()->hide();
    sgSimulacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgSimulacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgSimulacoes->verticalHeader()->setDefaultSectionSize(20);
    sgSimulacoes->setSelectionMode(QAbstractItemView::SingleSelection);
    sgSimulacoes->setFixedHeight(78);
    // The clicked grid row is turned to the window's 1-based count before it is remembered.
    connect(sgSimulacoes, &QTableWidget::cellClicked, this, [this](int r, int) { sgSimulacoesSelectCell(r + 1); });
    // The row is remembered before the double-click handler runs, so the handler acts on the row
    // that was double-clicked.
    connect(sgSimulacoes, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        sgSimulacoesSelectCell(r + 1);
        sgSimulacoesDblClick();
    });
    pnSimulacao->addWidget(sgSimulacoes);
    // Vertical shares of the left column: simulations 6, chart 5, results table 3.
    esquerda->addWidget(gbSimulacoes, 6);

    auto* gbGrafico = new QGroupBox("Gráfico", this);
    gbGrafico->setObjectName("gbGrafico");
    auto* lg = new QVBoxLayout(gbGrafico);
    lg->setContentsMargins(4, 4, 4, 4);
    auto* pnEditGrafico = new QHBoxLayout();
    cbTipoGrafico = new QComboBox(gbGrafico);
    cbTipoGrafico->setObjectName("cbTipoGrafico");
    // The chart's kind; changing it reloads the sample's points as well as recomputing.
    cbTipoGrafico->addItems({"Projeção", "Pontos de Mínimo", "Pontos de Máximo"});
    edPontos = new CaixaPontos(gbGrafico);
    edPontos->setObjectName("edPontos");
    // Starting count of chart points.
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

    // The chart is built without a parent and handed to cGrafico further down.
    auto* grafico = new QChart();
    grafico->legend()->hide();
    grafico->setBackgroundBrush(QColor(232, 236, 253));
    grafico->setMargins(QMargins(2, 2, 2, 2));
    grafico->setLocalizeNumbers(true);  // the axes' numbers with the desktop's separators
    // The estimate's line in blue; the minimum and maximum lines share one yellow pen.
    sValores = new QLineSeries();
    sValores->setPen(QPen(Qt::blue, 2));
    sMinimo = new QLineSeries();
    sMinimo->setPen(QPen(QColor(225, 225, 0), 2));
    sMaximo = new QLineSeries();
    sMaximo->setPen(QPen(QColor(225, 225, 0), 2));
    // Scatter series whose marker fill and border are the same colour.
    auto pontos = [](QColor cor, QScatterSeries::MarkerShape forma) {
        auto* s = new QScatterSeries();
        s->setMarkerShape(forma);
        s->setMarkerSize(7);
        s->setColor(cor);
        s->setBorderColor(cor);
        return s;
    };
    // The arbitrated point: a red rotated square, drawn larger (10) than the factory's 7.
    sValorCalculado = pontos(Qt::red, QScatterSeries::MarkerShapeRotatedRectangle);
    sValorCalculado->setMarkerSize(10);
    eixoX = new QValueAxis();
    eixoY = new QValueAxis();
    eixoX->setTitleText("Variável");
    // The Y title starts as "Moda", the first statistic in cbResultado.
    eixoY->setTitleText("Moda");
    grafico->addAxis(eixoX, Qt::AlignBottom);
    grafico->addAxis(eixoY, Qt::AlignLeft);
    // Qt Charts needs a series added to the chart before attachAxis can bind it to an axis, hence
    // addSeries first on each pass.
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
    // Adds the view with stretch 1 in the chart group, so it takes the group's height beyond the
    // row of selectors.
    cGrafico = new KVGraficoView(grafico, gbGrafico);
    cGrafico->setObjectName("cGrafico");
    cGrafico->setMinimumHeight(160);
    lg->addWidget(cGrafico, 1);
    esquerda->addWidget(gbGrafico, 5);

    // Clicks through the view: the arbitrated point, drawn on top, before the sample's.
    cGrafico->AoClicar(this, [this](const QPointF& posicao) {
        // A negative index means no marker of the arbitrated point lies under the click; false
        // leaves the click to the sample's points.
        if (PontoNaPosicao(sValorCalculado, posicao) < 0) return false;
        CliqueValorCalculado();
        return true;
    });
    // Each sample series reports the clicked point's row number (from 1) to CliqueAmostra.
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
    // Both report actions do nothing until a projection exists, and tell the user when the report
    // service is not installed.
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
    // Ctrl+C with a widget context fires only while the chart view has focus, so it does not clash
    // with the table's own Ctrl+C.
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
    // A selected row keeps black text on a light tint instead of the style's selection colours.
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
    // Ctrl+C copies the current row only while the table has focus.
    linhaAtual->setShortcut(QKeySequence("Ctrl+C"));
    linhaAtual->setShortcutContext(Qt::WidgetShortcut);
    acaoTabela("&Copiar linha atual com &cabeçalhos", "Copiarlinhaatualcomcabealhos1",
               [this] { CopiarLinhaAtualComCabecalhos(); });
    esquerda->addWidget(sgTabela, 3);

    // --- right column -----------------------------------------------------------------
    // Scrolls when the window is too short for the whole column.
    auto* rolagem = new QScrollArea(this);
    // The horizontal bar is off and the column has a fixed width, so only a vertical scroll can
    // appear.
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
    // The scroll area is wider than the column by the scroll bar's width plus 2, so a bar
    // appearing on a short window does not cover the column.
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

    // Each group is appended to the right column when it is made, so the order of the calls below
    // is the order on screen.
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
    // Confidence occupies grid columns 0–1 and prediction columns 2–3; each label and edit spans
    // two columns.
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
    // Index 5 is "80 %", the level the group's title names. The box is hidden but still wired to
    // recalcular below.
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
    // The slider runs symmetrically from −PosicaoArbitrioMaxima to +PosicaoArbitrioMaxima. A tick
    // interval equal to the maximum puts ticks at the two ends and at 0, where it starts.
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
    // The equation group shows its starting text until the search below is run from the button.
    lbAnalise = new QLabel(TextoAnaliseInicial, gb4);
    lbAnalise->setObjectName("lbAnalise");
    lbAnalise->setWordWrap(true);
    lbAnalise->setAlignment(Qt::AlignCenter);
    // The '&' makes Alt+C press the button.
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

    // The stretch pushes Fechar to the bottom of the column.
    ld->addStretch(1);
    btFechar = new QPushButton("&Fechar", direita);
    MarcarBotaoCancelar(btFechar);
    btFechar->setObjectName("btFechar");
    // With autoDefault off, focus on Fechar does not make it the dialog's default button, so Enter
    // pressed elsewhere does not close the window.
    btFechar->setAutoDefault(false);
    ld->addWidget(btFechar);
    // Fechar closes through reject, as Esc does.
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);

    // --- handlers ---------------------------------------------------------------------
    auto recalcular = [this] { Recalcular(); };
    // The sample's points follow the chart's variable and kind with or without a projection.
    auto recalcularComAmostra = [this] {
        // Always recomputes. Only when nothing is projected are the axis titles and the sample's
        // points also refreshed for the chosen variable, so the chart still shows the sample.
        Recalcular();
        if (Projetado()) return;
        TitulosEixos();
        PontosAmostra(cbVariavelGrafico->currentIndex());
    };
    connect(cbVariavelGrafico, &QComboBox::currentIndexChanged, this, recalcularComAmostra);
    connect(cbResultado, &QComboBox::currentIndexChanged, this, recalcular);
    connect(cbTipoGrafico, &QComboBox::currentIndexChanged, this, recalcularComAmostra);
    connect(cbConfianca, &QComboBox::currentIndexChanged, this, recalcular);
    // Without keyboard tracking, valueChanged fires on Enter, on focus loss or on a step, not on
    // each keystroke, so no recompute runs for a count half typed.
    edPontos->setKeyboardTracking(false);
    connect(edPontos, &QSpinBox::valueChanged, this, recalcular);
    connect(cbDados, &QComboBox::currentIndexChanged, this, [this] { cbDadosChange(); });
    connect(cbEscolhaAvaliacaoIntervalar, &QComboBox::currentIndexChanged, this, [this] { AvaliacaoIntervalar(); });
    connect(tbPercentualArbitrio, &QSlider::valueChanged, this, [this] { tbPercentualArbitrioChange(); });
    // Leaving the arbitrated value hands it to edValorArbitradoExit; the percentage edit is
    // applied the same way when its edit ends.
    connect(edValorArbitrado, &QLineEdit::editingFinished, this, [this] { edValorArbitradoExit(); });
    // Enter in the arbitrated value moves on to the track bar.
    connect(edValorArbitrado, &QLineEdit::returnPressed, tbPercentualArbitrio, [this] { tbPercentualArbitrio->setFocus(); });
    connect(edPercentualArbitrio, &QLineEdit::editingFinished, this, [this] { AplicarPercentualArbitrio(); });
    // Checks a position edit without using its value: empty text becomes "0", with no model bound
    // the text is kept unchecked, and text the model's number format cannot read is reset to "0".
    auto posicao = [this](QLineEdit* e) {
        // The position is read with the model's number format, as the row to project reads it.
        if (e->text().trimmed().isEmpty()) e->setText("0");
        if (!modelo) return;
        try {
            // The parsed number is discarded; only the exception matters here.
            LerNumeroCom(modelo->formatadores, S(e->text()));
        } catch (const std::exception&) {
            e->setText("0");
        }
    };
    // Both edits share the one check; posicao is captured by value, so it outlives MontarJanela.
    connect(edPosX, &QLineEdit::editingFinished, this, [this, posicao] { posicao(edPosX); });
    connect(edPosY, &QLineEdit::editingFinished, this, [this, posicao] { posicao(edPosY); });
}

// ---------------------------------------------------------------------------------------
// Cells of the grids

std::string TfmProjetar::TextoCelula(const QTableWidget* grade, int linha, int coluna) const {
    // A cell without an item reads as an empty string.
    const QTableWidgetItem* item = grade->item(linha, coluna);
    return item ? S(item->text()) : std::string();
}

void TfmProjetar::DefinirCelula(QTableWidget* grade, int linha, int coluna, const std::string& texto) {
    // A missing item is created with only the enabled and selectable flags; an existing item keeps
    // its own flags.
    QTableWidgetItem* item = grade->item(linha, coluna);
    if (!item) {
        item = new QTableWidgetItem();
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grade->setItem(linha, coluna, item);
    }
    // setText emits itemChanged, which for sgVariaveis repaints the grid through the connection
    // made in MontarJanela.
    item->setText(Q(texto));
    // A value in prices or square feet, typed or estimated, widens its column instead of showing "…".
    if (grade == sgVariaveis && coluna == 2) AjustarColunasNumericas(sgVariaveis, 2);
}

// The variable's name is column 0 of its row, empty when the row has no item there.
std::string TfmProjetar::NomeVariavelLinha(int linha) const { return TextoCelula(sgVariaveis, linha, 0); }
