/*
 * Builds and drives the "Variável Isolada" dialog, which shows one independent variable at a time
 * against the dependent, in the transformed scale ("Linear") or the original one ("Não Linear").
 * Executar asks the calculation engine for each enabled independent variable's best equations and
 * data points, filling melhoresEquacoes, pontos and equacaoSelecionada; every handler relies on
 * those vectors. MostrarEstatisticas is the common redraw: from variavelSelecionada and its chosen
 * equation it refreshes the statistics, grid, points, fitted curves, dummy projections and axes.
 * Per-datum state (rotulos for labels, marcados for data to drop) is indexed by datum number minus
 * one, so it survives sorting of the grid, whose column 0 holds that number. When the modal run
 * ends, marked data may be set as not considered in the model.
 */
#include "diagnostics/IsolarVariavel.h"

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "diagnostics/BarraDado.h"
#include "diagnostics/CalculosVariaveis.h"
#include "diagnostics/ErrosJanela.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/FocoRetido.h"
#include "platform/ui/GradeLinhasRecusadas.h"
#include "platform/ui/Grades.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/Mensagens.h"
#include "services/ServicosVizinhos.h"
#include "services/JanelaUnica.h"

namespace {
const QColor kFundo(232, 236, 253);    // 16641256
const QColor kPainel(226, 232, 252);   // 16574690
// Shown when the engine returns no equations for the model.
constexpr const char* kMsgPoucasVariaveis =
    "Não é possível fazer esta análise, verifique o número de variáveis independentes !";

QString Q(const std::string& s) { return QString::fromStdString(s); }


// Opens the model in a new document window of the main window, as every new model opens.
void AbrirDocumento(std::unique_ptr<TModelo> m) {
    // The model is released only when the main window has the hook; otherwise the unique_ptr
    // destroys it on return.
    if (Principal().abrirModeloNovo) Principal().abrirModeloNovo(m.release());
}
}  // namespace

// Two stacked arrow buttons that step the integer in a companion line edit, kept within [minimo,
// maximo]; posicao_ is the value carried between steps.
SetasInteiro::SetasInteiro(QLineEdit* companheiro, int minimo, int maximo, int posicao, QWidget* pai)
    : QWidget(pai), companheiro_(companheiro), minimo_(minimo), maximo_(maximo), posicao_(posicao) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // Each arrow is half the edit's height, at least 8 pixels; with no companion each is 11.
    const int altura = companheiro ? std::max(16, companheiro->sizeHint().height()) : 22;
    for (auto [botao, seta, passo] : {std::tuple{&acima, Qt::UpArrow, 1}, std::tuple{&abaixo, Qt::DownArrow, -1}}) {
        auto* b = new QToolButton(this);
        b->setArrowType(seta);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setFixedSize(16, altura / 2);
        v->addWidget(b);
        // The step is copied into the lambda by an init-capture, so each button keeps its own +1
        // or -1 after the loop ends.
        QObject::connect(b, &QToolButton::clicked, this, [this, p = passo] { Passo(p); });
        *botao = b;
    }
}

// A readable number typed in the edit wins over the stored position: it is clamped, stepped, then
// clamped again. E.g. range 5..500 with text "700": posicao_ becomes 500, an up step keeps 500 and
// a down step gives 499. Text that is not a number leaves the last position to be stepped.
void SetasInteiro::Passo(int passo) {
    bool ok = false;
    const qlonglong digitado = companheiro_ ? companheiro_->text().trimmed().toLongLong(&ok) : 0;
    if (ok) posicao_ = static_cast<int>(std::clamp<qlonglong>(digitado, minimo_, maximo_));
    posicao_ = std::clamp(posicao_ + passo, minimo_, maximo_);
    if (companheiro_) companheiro_->setText(QString::number(posicao_));
}

TfmIsolarVariavel* fmIsolarVariavel() {
    return JanelaUnica<TfmIsolarVariavel>();
}

TfmIsolarVariavel::~TfmIsolarVariavel() = default;

// Lays out the whole dialog once; nothing is filled until Executar. Exported models open through
// AbrirDocumento unless abrirModeloExportado is replaced.
TfmIsolarVariavel::TfmIsolarVariavel(QWidget* pai) : QDialog(pai) {
    setObjectName("fmIsolarVariavel");
    setWindowTitle("Variável Isolada");
    resize(1000, 640);
    abrirModeloExportado = AbrirDocumento;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 0);
    auto* divisor = new QSplitter(Qt::Vertical, this);
    divisor->setObjectName("splHorizontalInferior");
    raiz->addWidget(divisor, 1);

    // Top: the data grid with the dummy split, and the statistics of the chosen equation.
    auto* pnSuperior = new QWidget(divisor);
    pnSuperior->setObjectName("pnSuperior");
    auto* hs = new QHBoxLayout(pnSuperior);
    hs->setContentsMargins(0, 0, 0, 0);
    auto* pnDicotomicas = new QWidget(pnSuperior);
    auto* vdic = new QVBoxLayout(pnDicotomicas);
    vdic->setContentsMargins(0, 0, 0, 0);
    auto* gbDados = new QGroupBox("Dados", pnDicotomicas);
    auto* vgd = new QVBoxLayout(gbDados);
    vgd->setContentsMargins(2, 2, 2, 2);
    // Five grid columns, as MostrarEquacao fills them: 0 datum number, 1 label mark, 2 X, 3 Y, 4
    // standardized residual.
    tabela = new ModeloGradeDados(5, this);
    tabela->DefinirTitulo(4, "Resíduo / DP");
    tabela->DefinirCabecalho(4, "Resíduo / DP");
    // Sort keys: column 0 sorts by its number, and column 1 never sorts since every key is 0. The
    // others are parsed with the current formatters. The residual column sorts by magnitude, so
    // -2.5 comes after 1.8 in ascending order. Text that fails to parse gives NaN.
    tabela->chave = [](const QString& t, int c) -> double {
        if (c == 0) return t.toDouble();
        if (c == 1) return 0.0;
        try {
            const double v = LerNumeroAtual(t.toStdString());
            return c >= 4 ? std::fabs(v) : v;
        } catch (...) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    };
    // Column 3, the dependent, is blue and bold. Any column but the label one turns light gray for
    // a datum marked to be dropped. The datum is found by its number, so the colour follows the
    // row after sorting.
    tabela->estilo = [this](int r, int c, EstiloCelulaGrade& e) {
        if (c == 3) {
            e.texto = Qt::blue;
            e.negrito = true;
        }
        const int n = NumeroDaLinha(r);
        if (c != 1 && n >= 1 && n <= static_cast<int>(marcados.size()) && marcados[static_cast<size_t>(n - 1)])
            e.texto = Qt::lightGray;
    };
    sgDados = CriarGradeDados(tabela, gbDados);
    sgDados->setObjectName("sgDados");
    sgDados->setColumnWidth(0, 40);
    sgDados->setColumnWidth(1, 14);
    for (int c = 2; c < 5; ++c) sgDados->setColumnWidth(c, 130);
    sgDados->setContextMenuPolicy(Qt::CustomContextMenu);
    BotaoDireitoSoAbreMenu(sgDados);
    // The menu copies the stored texts through TextoCopia, not the cells as painted.
    connect(sgDados, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu;
        menu.addAction("&Copiar Tabela", [this] { CopiarTextoAreaTransferencia(TextoCopia()); });
        menu.exec(sgDados->viewport()->mapToGlobal(p));
    });
    // A double click toggles the row's datum mark for dropping (sgDadosDblClick).
    connect(sgDados, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { ExecutarProtegido([&] { sgDadosDblClick(i.row()); }); });
    // The label column answers every release of the button over it, the two of a double
    // click too: they toggle the label twice while the double click marks the datum once.
    sgDados->viewport()->installEventFilter(this);
    // Header clicks sort the grid; CliqueCabecalho ignores the label column.
    connect(sgDados->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ExecutarProtegido([&] { CliqueCabecalho(c); }); });
    vgd->addWidget(sgDados);
    vdic->addWidget(gbDados, 1);
    auto* gbDicotomica = new QGroupBox("Dicotômica", pnDicotomicas);
    auto* hdic = new QHBoxLayout(gbDicotomica);
    chkDicotomica = new QCheckBox("Separar Valores", gbDicotomica);
    chkDicotomica->setObjectName("chkDicotomica");
    cbDicotomica = new QComboBox(gbDicotomica);
    cbDicotomica->setObjectName("cbDicotomica");
    cbDicotomica->setMinimumContentsLength(10);
    // These texts are set back by PreencherDicotomicas when the model has no dummy variable.
    lbMenor = new QLabel("Igual a 0", gbDicotomica);
    lbMenor->setStyleSheet("color: red");
    lbMaior = new QLabel("Igual a 1", gbDicotomica);
    lbMaior->setStyleSheet("color: blue");
    chkProjecaoDicotomicaMenor = new QCheckBox("Projetar", gbDicotomica);
    chkProjecaoDicotomicaMaior = new QCheckBox("Projetar", gbDicotomica);
    // Both projections start ticked; they only show while "Separar Valores" is ticked.
    chkProjecaoDicotomicaMenor->setChecked(true);
    chkProjecaoDicotomicaMaior->setChecked(true);
    hdic->addWidget(chkDicotomica);
    hdic->addWidget(cbDicotomica);
    hdic->addWidget(AmostraCor(gbDicotomica, Qt::red));
    hdic->addWidget(lbMenor);
    hdic->addWidget(chkProjecaoDicotomicaMenor);
    hdic->addWidget(AmostraCor(gbDicotomica, Qt::blue));
    hdic->addWidget(lbMaior);
    hdic->addWidget(chkProjecaoDicotomicaMaior);
    hdic->addStretch(1);
    vdic->addWidget(gbDicotomica);
    hs->addWidget(pnDicotomicas, 1);

    auto* gbEquacao = new QGroupBox("Equação", pnSuperior);
    gbEquacao->setObjectName("gbEquacao");
    gbEquacao->setFixedWidth(470);
    auto* ve = new QVBoxLayout(gbEquacao);
    auto* linhaEq = new QHBoxLayout;
    linhaEq->addWidget(new QLabel("Equação escolhida:", gbEquacao));
    lbEquacaoEscolhida = new QLabel(gbEquacao);
    lbEquacaoEscolhida->setObjectName("lbEquacaoEscolhida");
    linhaEq->addWidget(lbEquacaoEscolhida);
    linhaEq->addStretch(1);
    ve->addLayout(linhaEq);
    auto* pn = new QFrame(gbEquacao);
    pn->setObjectName("pnInformacoesEquacao");
    pn->setAutoFillBackground(true);
    QPalette pal = pn->palette();
    pal.setColor(QPalette::Window, kPainel);
    pn->setPalette(pal);
    auto* vpn = new QVBoxLayout(pn);
    vpn->setContentsMargins(4, 4, 4, 4);
    vpn->setSpacing(4);
    // Names in ranking order. Entry k must match the Rank constants used in the blocks below,
    // since pilhas_ and combos are indexed by them.
    const char* nomesCombos[NumRankings] = {"cmbDesvioLinear",        "cmbDesvioNLinear",    "cmbDeterminacaoLinear",
                                            "cmbDeterminacaoNLinear", "cmbCorrelacaoLinear", "cmbCorrelacaoNLinear",
                                            "cmbFCalculado",          "cmbSignificancia"};
    // A bold, centred value label; its text is set by MostrarEstatisticas.
    auto valor = [&](const char* nome) {
        auto* l = new QLabel(pn);
        l->setObjectName(nome);
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    // A block: its title over its captions over their values. A caption with a ranking opens
    // it in its value's place, which is as tall as the combo, so nothing moves.
    QHBoxLayout* linhaBlocos = nullptr;
    // With novaLinha, or before any row exists, the block starts a new row; otherwise it joins the
    // last one. The title spans every caption column. Each block's stretch in its row equals its
    // caption count, so the three-caption block is the widest.
    auto bloco = [&](bool novaLinha, const char* titulo, std::vector<std::pair<const char*, int>> legendas,
                     std::vector<QLabel*> valores) {
        if (novaLinha || !linhaBlocos) {
            linhaBlocos = new QHBoxLayout;
            linhaBlocos->setSpacing(6);
            vpn->addLayout(linhaBlocos);
        }
        auto* g = new QGridLayout;
        g->setSpacing(1);
        auto* t = new QLabel(titulo, pn);
        t->setAlignment(Qt::AlignCenter);
        t->setFrameShape(QFrame::StyledPanel);
        g->addWidget(t, 0, 0, 1, static_cast<int>(legendas.size()));
        for (size_t i = 0; i < legendas.size(); ++i) {
            const int c = static_cast<int>(i);
            g->setColumnStretch(c, 1);
            const int rank = legendas[i].second;
            if (rank >= 0) {
                auto* b = new QToolButton(pn);
                b->setText(legendas[i].first);
                b->setAutoRaise(true);
                b->setToolTip("Ordenar as equações");
                b->setObjectName(QString("lg") + nomesCombos[rank]);
                g->addWidget(b, 1, c, Qt::AlignCenter);
                // Page 0 of the stack is the value label and page 1 the ranking combo;
                // OcultarCombos turns every stack back to page 0.
                auto* pilha = pilhas_[rank] = new QStackedWidget(pn);
                auto* cb = combos[rank] = new QComboBox(pilha);
                cb->setObjectName(nomesCombos[rank]);
                cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                cb->setMinimumContentsLength(6);
                // The dialog's eventFilter watches this combo's FocusOut to hide the rankings
                // again.
                cb->installEventFilter(this);
                pilha->addWidget(valores[i]);
                pilha->addWidget(cb);
                g->addWidget(pilha, 2, c);
                // The caption button brings its combo forward and opens its list at once.
                connect(b, &QToolButton::clicked, this, [this, cb] { MostrarCombo(cb, true); });
                // The combo stays while it has the focus: its arrows step through the equations.
                connect(cb, &QComboBox::activated, this,
                        [this, cb](int i) { ExecutarProtegido([&] { EscolherEquacao(cb->itemData(i).toInt()); }); });
            } else {
                auto* l = new QLabel(legendas[i].first, pn);
                l->setAlignment(Qt::AlignCenter);
                g->addWidget(l, 1, c);
                g->addWidget(valores[i], 2, c);
            }
        }
        linhaBlocos->addLayout(g, static_cast<int>(legendas.size()));
    };
    lblDesvioLinear = valor("lblDesvioLinear");
    lblDesvioNLinear = valor("lblDesvioNLinear");
    lblFCalculado = valor("lblFCalculado");
    lblSignificancia = valor("lblSignificancia");
    lblCoefDeterminacaoLinear = valor("lblCoefDeterminacaoLinear");
    lblCoefDeterminacaoNLinear = valor("lblCoefDeterminacaoNLinear");
    // These labels are named lblPercentuais1 to lblPercentuais3.
    for (int i = 0; i < 3; ++i) lblPercentuais[i] = valor(("lblPercentuais" + std::to_string(i + 1)).c_str());
    lblCoefCorrelacaoLinear = valor("lblCoefCorrelacaoLinear");
    lblCoefCorrelacaoNLinear = valor("lblCoefCorrelacaoNLinear");
    lblOutliersLinear = valor("lblOutliersLinear");
    lblOutliersNLinear = valor("lblOutliersNLinear");
    // Each first block of a pair starts a row, so the panel has three rows of two blocks.
    bloco(true, "Desvio Padrão", {{"Linear", RankDesvioLinear}, {"Não Linear", RankDesvioNaoLinear}},
          {lblDesvioLinear, lblDesvioNLinear});
    bloco(false, "Fisher-Snedecor", {{"F calculado", RankF}, {"Significância", RankSignificancia}},
          {lblFCalculado, lblSignificancia});
    bloco(true, "Determinação", {{"Linear", RankDeterminacaoLinear}, {"Não Linear", RankDeterminacaoNaoLinear}},
          {lblCoefDeterminacaoLinear, lblCoefDeterminacaoNLinear});
    bloco(false, "Correlação", {{"Linear", RankCorrelacaoLinear}, {"Não Linear", RankCorrelacaoNaoLinear}},
          {lblCoefCorrelacaoLinear, lblCoefCorrelacaoNLinear});
    // Rank -1 gives plain captions, so normality and outliers have no ranking to open.
    bloco(true, "Normalidade dos Resíduos", {{"-1 a +1", -1}, {"-1,64+1,64", -1}, {"-1,96+1,96", -1}},
          {lblPercentuais[0], lblPercentuais[1], lblPercentuais[2]});
    bloco(false, "Outliers", {{"Linear", -1}, {"Não Linear", -1}}, {lblOutliersLinear, lblOutliersNLinear});
    ve->addWidget(pn);
    hs->addWidget(gbEquacao);
    divisor->addWidget(pnSuperior);

    // Bottom: tool bar, chart, variable list.
    auto* gbGrafico = new QGroupBox("Gráfico", divisor);
    gbGrafico->setObjectName("gbGrafico");
    auto* vg = new QVBoxLayout(gbGrafico);
    vg->setContentsMargins(2, 2, 2, 2);
    auto* tb = new QToolBar(gbGrafico);
    tb->setObjectName("tbOpcoesGrafico");
    cmbTipoGrafico = new QComboBox(tb);
    cmbTipoGrafico->setObjectName("cmbTipoGrafico");
    cmbTipoGrafico->addItems({"Linear", "Não Linear"});
    edEquacao = new QLineEdit(tb);
    edEquacao->setObjectName("edEquacao");
    edEquacao->setReadOnly(true);
    edEquacao->setMinimumWidth(368);
    cmbDadosAMostrar = new QComboBox(tb);
    cmbDadosAMostrar->setObjectName("cmbDadosAMostrar");
    cmbDadosAMostrar->addItems({"Mostrar dados", "Sem dados"});
    edPontos = new QLineEdit("20", tb);
    edPontos->setObjectName("edPontos");
    edPontos->setFixedWidth(50);
    edPontos->setToolTip("Pontos da curva");
    // Left only with a whole number above 1 in it.
    new FocoRetido(edPontos, [this] { return PontosValidos(); });
    // The arrows keep 5..500 from 20, the edit's first text; what may be typed is judged by
    // PontosValidos.
    udPontos = new SetasInteiro(edPontos, 5, 500, 20, tb);
    udPontos->setObjectName("udPontos");
    btExportarModelo = new QPushButton("Exportar modelo", tb);
    btExportarModelo->setObjectName("btExportarModelo");
    tb->addWidget(cmbTipoGrafico);
    tb->addWidget(edEquacao);
    tb->addWidget(cmbDadosAMostrar);
    tb->addWidget(new QLabel(" Pontos ", tb));
    tb->addWidget(edPontos);
    tb->addWidget(udPontos);
    tb->addWidget(btExportarModelo);
    vg->addWidget(tb);
    auto* hg = new QSplitter(Qt::Horizontal, gbGrafico);
    hg->setObjectName("splVerticalInferior");
    cGrafico = new KVGraficoView(hg);
    cGrafico->setObjectName("cGrafico");
    QChart* c = cGrafico->chart();
    PrepararGrafico(c, {.fundo = kFundo, .tituloX = "Eixo X", .tituloY = "Eixo Y"});
    EixosRedondos(c);
    // One point series per scale; MostrarEstatisticas attaches only the one for the current scale.
    sDados = new PontosNumerados(c, "sDados", 6);
    sDadosNaoLinear = new PontosNumerados(c, "sDadosNaoLinear", 6);
    sDadosCalculados = NovaLinha(c, Qt::darkGreen, "sDadosCalculados");
    sDadosCalculadosNaoLinear = NovaLinha(c, Qt::darkGreen, "sDadosCalculadosNaoLinear");
    sProjecaoDicotomicaMenor = NovaLinha(c, Qt::red, "sProjecaoDicotomicaMenor");
    sProjecaoDicotomicaMaior = NovaLinha(c, Qt::blue, "sProjecaoDicotomicaMaior");
    // Clicking a point toggles its label by datum number, the same as the grid's label column.
    for (PontosNumerados* p : {sDados, sDadosNaoLinear}) {
        p->aoClicar = [this](int n) { ExecutarProtegido([&] { AlternarRotulo(n); }); };
        p->LigarCliques(cGrafico);
    }
    MenuCopiarGrafico(cGrafico, "&Copiar...");
    auto* gbVariaveis = new QGroupBox("Variável", hg);
    auto* vv = new QVBoxLayout(gbVariaveis);
    vv->setContentsMargins(2, 2, 2, 2);
    // The dependent's row (the last) cannot be chosen: the row shown keeps its highlight.
    sgVariaveis = new GradeLinhasRecusadas(0, 1, gbVariaveis, [this](int r) { return r + 1 == sgVariaveis->rowCount(); });
    sgVariaveis->setObjectName("sgVariaveis");
    sgVariaveis->setHorizontalHeaderLabels({"Variável"});
    sgVariaveis->horizontalHeader()->setStretchLastSection(true);
    sgVariaveis->verticalHeader()->setDefaultSectionSize(18);
    sgVariaveis->verticalHeader()->hide();
    sgVariaveis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgVariaveis->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgVariaveis->setSelectionMode(QAbstractItemView::SingleSelection);
    vv->addWidget(sgVariaveis);
    hg->addWidget(cGrafico);
    hg->addWidget(gbVariaveis);
    hg->setStretchFactor(0, 1);
    hg->setStretchFactor(1, 0);
    // width() is 1000 from the resize above, so the chart starts at 776 pixels and the list at
    // 224.
    hg->setSizes({width() - 224, 224});
    vg->addWidget(hg, 1);
    divisor->addWidget(gbGrafico);
    // Initial split: 250 pixels for the data above and 390 for the chart, the 640 of the resize.
    divisor->setSizes({250, 390});

    raiz->addWidget(BarraDado(this, sbDado));

    // Wraps a handler so it is skipped while Executar is filling the widgets (carregando_), and
    // otherwise runs under ExecutarProtegido. Signals fired by the filling itself are therefore
    // dropped.
    auto protegido = [this](auto f) {
        return [this, f] {
            if (!carregando_) ExecutarProtegido(f);
        };
    };
    // Both combos redraw everything, since the scale and the data shown change points, curves and
    // axes.
    connect(cmbTipoGrafico, &QComboBox::currentIndexChanged, this, protegido([this] { cmbTipoGraficoChange(); }));
    connect(cmbDadosAMostrar, &QComboBox::currentIndexChanged, this, protegido([this] { cmbTipoGraficoChange(); }));
    connect(edPontos, &QLineEdit::textChanged, this, protegido([this] { edPontosChange(); }));
    connect(chkDicotomica, &QCheckBox::toggled, this, protegido([this] { chkDicotomicaClick(); }));
    connect(cbDicotomica, &QComboBox::currentIndexChanged, this,
            protegido([this] { MostrarEstatisticas(variavelSelecionada); }));
    // These boxes change only visibility, so they need no redraw and no guard.
    for (QCheckBox* b : {chkProjecaoDicotomicaMenor, chkProjecaoDicotomicaMaior})
        connect(b, &QCheckBox::toggled, this, [this] {
            sProjecaoDicotomicaMenor->setVisible(chkDicotomica->isChecked() && chkProjecaoDicotomicaMenor->isChecked());
            sProjecaoDicotomicaMaior->setVisible(chkDicotomica->isChecked() && chkProjecaoDicotomicaMaior->isChecked());
        });
    // Moving onto the last row, the dependent, is undone with signals blocked, so no redraw
    // follows; with no earlier row it falls back to row 0.
    connect(sgVariaveis, &QTableWidget::currentCellChanged, this, [this](int r, int, int anterior, int) {
        if (carregando_) return;
        if (r >= 0 && r + 1 == sgVariaveis->rowCount()) {
            // The dependent cannot be chosen.
            const QSignalBlocker b(sgVariaveis);
            sgVariaveis->setCurrentCell(anterior >= 0 ? anterior : 0, 0);
            return;
        }
        ExecutarProtegido([&] { SelecionarVariavel(r); });
    });
    connect(btExportarModelo, &QPushButton::clicked, this, protegido([this] { btExportarModeloClick(); }));
}

// Left releases over the grid's column 1 toggle that row's datum label. A ranking combo that loses
// the focus while its list is closed hides all rankings. The event still goes on to QDialog.
bool TfmIsolarVariavel::eventFilter(QObject* objeto, QEvent* evento) {
    if (sgDados && objeto == sgDados->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        const auto* m = static_cast<QMouseEvent*>(evento);
        const QModelIndex i = sgDados->indexAt(m->position().toPoint());
        if (m->button() == Qt::LeftButton && i.isValid() && i.column() == 1)
            ExecutarProtegido([&] { AlternarRotulo(NumeroDaLinha(i.row())); });
    }
    // A ranking gives its place back to the value when it loses the focus (not to its own list).
    if (evento->type() == QEvent::FocusOut)
        for (QComboBox* c : combos)
            if (c == objeto && !c->view()->isVisible()) OcultarCombos();
    return QDialog::eventFilter(objeto, evento);
}

// Index 0 of cmbTipoGrafico is "Linear".
bool TfmIsolarVariavel::Linear() const { return cmbTipoGrafico->currentIndex() == 0; }

// Gives the datum number (one-based) held in column 0, or 0 for an empty or non-numeric cell,
// which every caller rejects as out of range.
int TfmIsolarVariavel::NumeroDaLinha(int linha) const {
    bool ok = false;
    const int n = tabela->Texto(linha, 0).toInt(&ok);
    return ok ? n : 0;
}

void TfmIsolarVariavel::Limpar() {
    melhoresEquacoes.clear();
    pontos.clear();
    equacaoSelecionada.clear();
}

// Throws MsgModeloNaoCalculado when the model is missing, not calculated or has no current
// equation. The engine lives only in the inner scope and is destroyed before the dialog is filled.
void TfmIsolarVariavel::Executar(TModelo* m, bool mostrar) {
    if (!m || !m->Calculado() || !m->EquacaoCorrente()) throw std::runtime_error(MsgModeloNaoCalculado);
    DefinirFormatadoresAtuais(&m->formatadores);
    Limpar();
    {
        TModuloCalculo motor(m, false, false);
        motor.IsolarVariavel(melhoresEquacoes, pontos);
    }
    // With no equations it warns and returns before modelo is replaced, so the previous run's
    // state stays.
    if (melhoresEquacoes.empty()) {
        Avisar(kMsgPoucasVariaveis);
        return;
    }
    modelo = m;
    // Each run starts with no datum chosen: the bar shows none of the last run's (another
    // model's, perhaps).
    for (QLabel* painel : sbDado) painel->clear();
    numVariaveis = m->NumVariaveis();
    numVariaveisHabilitadas = m->NumVariaveisHabilitadas();
    numDados = m->NumDados();
    // One label flag per datum, all off.
    rotulos.assign(static_cast<size_t>(numDados), 0);
    // While set, the protegido handlers and the row handler ignore the signals that filling
    // raises.
    carregando_ = true;
    sgVariaveis->setRowCount(0);
    bool primeira = true;
    // Rows are added only for enabled variables, so row r is the r-th enabled variable, and
    // equacaoSelecionada gets one entry per row. indiceVariavelSelecionada starts at the model
    // index of the first enabled variable.
    for (int v = 0; v < numVariaveis; ++v) {
        if (!m->variaveis[static_cast<size_t>(v)].habilitada) continue;
        if (primeira) indiceVariavelSelecionada = v;
        primeira = false;
        const int r = sgVariaveis->rowCount();
        sgVariaveis->insertRow(r);
        auto* item = new QTableWidgetItem(Q(m->variaveis[static_cast<size_t>(v)].nome));
        // The dependent's row (the last variable, when enabled) is shown but cannot be selected.
        if (v == numVariaveis - 1) item->setFlags(Qt::ItemIsEnabled);  // the dependent: not selectable
        sgVariaveis->setItem(r, 0, item);
        equacaoSelecionada.push_back(0);
    }
    variavelSelecionada = 0;
    PreencherDicotomicas();
    Preparar();
    // Done while carregando_ is still set, so the row handler stays silent; the redraw and
    // rankings follow explicitly.
    sgVariaveis->setCurrentCell(0, 0);
    carregando_ = false;
    MostrarEstatisticas(0);
    PreencherCombos(0);
    // Without mostrar the dialog is filled but not run, and labels and marks are left as they are.
    if (!mostrar) return;
    // After the modal run: labels off, marked data offered for dropping, choices cleared and zoom
    // undone, in that order.
    ExecutarModal(*this);
    rotulos.assign(static_cast<size_t>(numDados), 0);
    DesconsiderarMarcados();
    equacaoSelecionada.clear();
    cGrafico->DesfazerZoom();
}

// Gives each enabled independent variable its default equation. p counts enabled variables, so it
// matches the row and the index into melhoresEquacoes; the loop bound skips the last variable.
// Then it switches the chart to "Não Linear" without the change signal and clears all marks.
void TfmIsolarVariavel::Preparar() {
    int p = 0;
    for (int v = 0; v + 1 < numVariaveis; ++v) {
        if (!modelo->variaveis[static_cast<size_t>(v)].habilitada) continue;
        if (p < static_cast<int>(melhoresEquacoes.size()))
            equacaoSelecionada[static_cast<size_t>(p)] =
                EquacaoPadrao(melhoresEquacoes[static_cast<size_t>(p)].equacoes, CodigoEquacao(*modelo, p).first);
        ++p;
    }
    {
        const QSignalBlocker b(cmbTipoGrafico);
        cmbTipoGrafico->setCurrentIndex(1);
    }
    marcados.assign(static_cast<size_t>(numDados), false);
    numMarcados = 0;
}

// Null when the row has no entry, when the chosen index is outside its list, or when the equation
// has fewer than two positions. Equacao reads transformations and the two coefficients only after
// this check passes.
const ResultadoEquacao* TfmIsolarVariavel::EquacaoSelecionada() const {
    if (variavelSelecionada < 0 || variavelSelecionada >= static_cast<int>(melhoresEquacoes.size())) return nullptr;
    const ListaEquacoes& l = melhoresEquacoes[static_cast<size_t>(variavelSelecionada)].equacoes;
    const int e = equacaoSelecionada[static_cast<size_t>(variavelSelecionada)];
    if (e < 0 || e >= static_cast<int>(l.size()) || l[static_cast<size_t>(e)]->NumPosicoes() < 2) return nullptr;
    return l[static_cast<size_t>(e)].get();
}

// Pairs the chosen variable and the dependent. The dependent's transformation comes from
// CodigoEquacao at the last enabled variable's position. The variable's transformation and b1, b0
// come from the chosen equation only when there is one; otherwise they keep EquacaoIsolada's
// defaults.
EquacaoIsolada TfmIsolarVariavel::Equacao() const {
    EquacaoIsolada e;
    e.variavel = modelo->variaveis[static_cast<size_t>(indiceVariavelSelecionada)].nome;
    e.dependente = modelo->variaveis[static_cast<size_t>(numVariaveis - 1)].nome;
    const auto [cd, pd] = CodigoEquacao(*modelo, numVariaveisHabilitadas - 1);
    e.cd = cd;
    e.pd = pd;
    if (const ResultadoEquacao* q = EquacaoSelecionada()) {
        e.c0 = q->transformacoes[0];
        e.p0 = q->parametros[0];
        e.b1 = q->coeficientes[0];
        e.b0 = q->coeficientes[1];
    }
    return e;
}

// The common redraw. posicao is used only for the equation number shown; the equation itself comes
// from variavelSelecionada. The axes go last because AjustarEixos reads the points the earlier
// steps put in the series.
void TfmIsolarVariavel::MostrarEstatisticas(int posicao) {
    if (!modelo) return;
    const ResultadoEquacao* q = EquacaoSelecionada();
    QLabel* todos[] = {lblDesvioLinear,   lblDesvioNLinear,        lblFCalculado,           lblSignificancia,
                       lblCoefDeterminacaoLinear, lblCoefDeterminacaoNLinear, lblPercentuais[0], lblPercentuais[1],
                       lblPercentuais[2], lblCoefCorrelacaoLinear, lblCoefCorrelacaoNLinear, lblOutliersLinear,
                       lblOutliersNLinear};
    if (!q) {
        // A variable without equations has nothing to show.
        lbEquacaoEscolhida->clear();
        for (QLabel* l : todos) l->clear();
    } else {
        // Shown one-based: list position 0 displays as 1.
        lbEquacaoEscolhida->setText(QString::number(equacaoSelecionada[static_cast<size_t>(posicao)] + 1));
        lblDesvioLinear->setText(Q(FormatarDesvio(q->s)));
        lblDesvioNLinear->setText(Q(FormatarDesvio(q->sOriginal)));
        lblFCalculado->setText(Q(FormatarF(q->f)));
        // Significance is 1 minus the F confidence level, e.g. 0.95 shows as 0.05 before
        // formatting.
        lblSignificancia->setText(Q(FormatarSignificancia(1.0 - q->nivelConfiancaF)));
        lblCoefDeterminacaoLinear->setText(Q(FormatarCoeficiente(q->r2)));
        lblCoefDeterminacaoNLinear->setText(Q(FormatarCoeficiente(q->r2Original)));
        for (int i = 0; i < 3; ++i) lblPercentuais[i]->setText(QString::number(q->faixasResiduos[i]) + " %");
        lblCoefCorrelacaoLinear->setText(Q(FormatarCoeficiente(q->r)));
        lblCoefCorrelacaoNLinear->setText(Q(FormatarCoeficiente(q->rOriginal)));
        lblOutliersLinear->setText(QString::number(q->numAcima2S));
        lblOutliersNLinear->setText(QString::number(q->numAcima2SOriginal));
    }
    MostrarEquacao(Linear());
    PreencherPontos();
    AtualizarProjecoes();
    const bool linear = Linear(), comDados = cmbDadosAMostrar->currentIndex() == 0;
    // Only the current scale's points are attached, and only with "Mostrar dados".
    sDados->Anexar(linear && comDados);
    sDadosNaoLinear->Anexar(!linear && comDados);
    sDadosCalculados->setVisible(linear);
    sDadosCalculadosNaoLinear->setVisible(!linear);
    AjustarEixos();
}

// Each combo lists the variable's equations in one ranking, with the equation's list position as
// item data for EscolherEquacao and MostrarCombo. Signals stay blocked while refilling.
void TfmIsolarVariavel::PreencherCombos(int posicao) {
    if (posicao < 0 || posicao >= static_cast<int>(melhoresEquacoes.size())) return;
    const auto r = Rankings(melhoresEquacoes[static_cast<size_t>(posicao)].equacoes);
    for (int k = 0; k < NumRankings; ++k) {
        QComboBox* cb = combos[k];
        const QSignalBlocker b(cb);
        cb->clear();
        for (const auto& [pos, texto] : r[static_cast<size_t>(k)]) cb->addItem(Q(texto), pos);
    }
}

// Brings combo to the front of its stack and turns every other stack back to its value. The
// combo's current item is set, without signals, to the variable's chosen equation when the ranking
// holds it. The list opens only when asked and while the dialog is visible.
void TfmIsolarVariavel::MostrarCombo(QComboBox* combo, bool abrir) {
    if (variavelSelecionada >= static_cast<int>(equacaoSelecionada.size())) return;
    const int i = combo->findData(equacaoSelecionada[static_cast<size_t>(variavelSelecionada)]);
    {
        const QSignalBlocker b(combo);
        if (i >= 0) combo->setCurrentIndex(i);
    }
    for (int k = 0; k < NumRankings; ++k) pilhas_[k]->setCurrentIndex(combos[k] == combo ? 1 : 0);
    combo->setFocus();
    if (abrir && isVisible()) combo->showPopup();
}

void TfmIsolarVariavel::OcultarCombos() {
    for (QStackedWidget* p : pilhas_) p->setCurrentIndex(0);
}

// posicaoLista is an equation's position in the variable's list, as stored in the combos' item
// data.
void TfmIsolarVariavel::EscolherEquacao(int posicaoLista) {
    if (variavelSelecionada >= static_cast<int>(equacaoSelecionada.size())) return;
    equacaoSelecionada[static_cast<size_t>(variavelSelecionada)] = posicaoLista;
    MostrarEstatisticas(variavelSelecionada);
}

// Rejects the last row, the dependent, and rows out of range. The row is kept for the result
// vectors and the model index for names and formatting.
void TfmIsolarVariavel::SelecionarVariavel(int linha) {
    if (!modelo || linha < 0 || linha + 1 >= sgVariaveis->rowCount()) return;
    variavelSelecionada = linha;
    indiceVariavelSelecionada = modelo->IndiceVariavel(linha);
    OcultarCombos();
    MostrarEstatisticas(linha);
    PreencherCombos(linha);
}

// Columns 2 and 3 take the axis titles. The sorted column's header gets '+' or '-', e.g. X sorted
// descending shows its title followed by '-'. colunaOrdenada -1 adds no sign.
void TfmIsolarVariavel::ColocarTitulos() {
    tabela->DefinirTitulo(2, Q(tituloX_));
    tabela->DefinirTitulo(3, Q(tituloY_));
    tabela->DefinirTitulo(0, " ");
    tabela->DefinirTitulo(1, " ");
    const QString bases[5] = {"", "", Q(tituloX_), Q(tituloY_), "Resíduo / DP"};
    for (int c = 0; c < 5; ++c) {
        QString t = bases[c];
        if (c == colunaOrdenada) t += ordemCrescente ? '+' : '-';
        tabela->DefinirCabecalho(c, t);
    }
    AtualizarIndicadorOrdenacao(sgDados);
}

// "Linear" shows the transformed X against the dependent as stored; "Não Linear" shows the
// original X against the dependent with its transformation undone. The axis titles follow, found
// by axis alignment.
void TfmIsolarVariavel::MostrarEquacao(bool linear) {
    const EquacaoIsolada e = Equacao();
    const bool ha = EquacaoSelecionada() != nullptr;
    if (linear) {
        edEquacao->setText(ha ? Q(TextoEquacaoLinear(e)) : QString());
        tituloX_ = RotuloComNome(e.c0, e.p0, e.variavel);
        tituloY_ = RotuloComNome(e.cd, e.pd, e.dependente);
    } else {
        edEquacao->setText(ha ? Q(TextoEquacaoNaoLinear(e)) : QString());
        tituloX_ = e.variavel;
        tituloY_ = e.dependente;
    }
    for (QAbstractAxis* a : cGrafico->chart()->axes()) {
        if (a->alignment() == Qt::AlignBottom) a->setTitleText(Q(tituloX_));
        if (a->alignment() == Qt::AlignLeft) a->setTitleText(Q(tituloY_));
    }
    // The grid, in model order again.
    std::vector<QStringList> linhas;
    // pontos holds only considered data, in model order: k walks them while i walks all data, so
    // each row keeps its datum number i+1.
    if (variavelSelecionada < static_cast<int>(pontos.size())) {
        const auto& p = pontos[static_cast<size_t>(variavelSelecionada)];
        linhas.reserve(p.size());
        size_t k = 0;
        for (int i = 0; i < numDados && k < p.size(); ++i) {
            if (!modelo->dados[static_cast<size_t>(i)].considerado) continue;
            const double v = p[k][0], a = p[k][1];
            ++k;
            const double x = linear ? Transformar(e.c0, v, e.p0) : v;
            const double y = linear ? a : Destransformar(e.cd, a, e.pd);
            double residuo = std::numeric_limits<double>::quiet_NaN();
            // An exception from ResiduoPadronizado leaves the residual as NaN, which is still
            // formatted into column 4.
            try {
                residuo = modelo->ResiduoPadronizado(i, linear ? 0.0 : 1.0);
            } catch (const std::exception&) {
            }
            // Without an equation the X cell is blank, and in "Não Linear" the Y cell too.
            linhas.push_back({QString::number(i + 1), QString(), ha ? Q(modelo->FormatarValor(indiceVariavelSelecionada, x)) : QString(),
                              ha || linear ? Q(modelo->FormatarValor(numVariaveis - 1, y)) : QString(),
                              Q(FormatarGeral(residuo))});
        }
    }
    // The new rows are in model order, so the sort state goes back to none before the headers are
    // redrawn.
    tabela->DefinirLinhas(std::move(linhas));
    colunaOrdenada = -1;
    ColocarTitulos();
}

// Both scales are filled whatever the chart shows. Each keeps only the points finite in its own
// scale, so a transformation undefined at a value drops that datum from one series only.
void TfmIsolarVariavel::PreencherPontos() {
    std::vector<PontoNumerado> lin, naoLin;
    if (variavelSelecionada < static_cast<int>(pontos.size()) && EquacaoSelecionada()) {
        const EquacaoIsolada e = Equacao();
        const int d = chkDicotomica->isChecked() ? cbDicotomica->currentData().toInt() : -1;
        const double limiar = d >= 0 ? modelo->variaveis[static_cast<size_t>(d)].media : 0.0;
        const auto& p = pontos[static_cast<size_t>(variavelSelecionada)];
        size_t k = 0;
        for (int i = 0; i < numDados && k < p.size(); ++i) {
            const Dado& dado = modelo->dados[static_cast<size_t>(i)];
            if (!dado.considerado) continue;
            const double v = p[k][0], a = p[k][1];
            ++k;
            // A datum is red when its dummy value lies below the dummy's mean. E.g. a 0/1 dummy
            // with mean 0.3: 0 is red and 1 is blue.
            const bool vermelho = d >= 0 && dado.valores[static_cast<size_t>(d)] < limiar;
            const double x = Transformar(e.c0, v, e.p0), y = Destransformar(e.cd, a, e.pd);
            if (std::isfinite(x) && std::isfinite(a)) lin.push_back({x, a, i + 1, vermelho});
            if (std::isfinite(v) && std::isfinite(y)) naoLin.push_back({v, y, i + 1, vermelho});
        }
    }
    sDados->Preencher(lin);
    sDadosNaoLinear->Preencher(naoLin);
    AtualizarRotulos();
    PreencherCurvas();
}

// The curve spans the smallest to largest raw X of the variable's points, with n points. With an
// invalid count, no equation or no points, both series get c as default-constructed.
void TfmIsolarVariavel::PreencherCurvas() {
    CurvaIsolada c;
    const int n = PontosCurva(edPontos->text().toStdString());
    if (n > 0 && EquacaoSelecionada() && variavelSelecionada < static_cast<int>(pontos.size())) {
        const auto& p = pontos[static_cast<size_t>(variavelSelecionada)];
        if (!p.empty()) {
            double mn = p[0][0], mx = p[0][0];
            for (const auto& q : p) {
                mn = std::min(mn, q[0]);
                mx = std::max(mx, q[0]);
            }
            c = CalcularCurva(Equacao(), mn, mx, n);
        }
    }
    auto encher = [](QLineSeries* s, const std::vector<std::pair<double, double>>& l) {
        QList<QPointF> q;
        for (const auto& [a, b] : l) q.append({a, b});
        s->replace(q);
    };
    encher(sDadosCalculados, c.linear);
    encher(sDadosCalculadosNaoLinear, c.naoLinear);
}

// Draws one trend line per dummy group in the current scale. Data whose dummy value equals the
// mean belong to neither group.
void TfmIsolarVariavel::AtualizarProjecoes() {
    sProjecaoDicotomicaMenor->clear();
    sProjecaoDicotomicaMaior->clear();
    // The "Nenhuma" entry has data -1, so it never turns the projections on.
    const bool ligado = chkDicotomica->isChecked() && cbDicotomica->currentData().toInt() >= 0;
    if (ligado && variavelSelecionada < static_cast<int>(pontos.size()) && EquacaoSelecionada()) {
        const int d = cbDicotomica->currentData().toInt();
        const double limiar = modelo->variaveis[static_cast<size_t>(d)].media;
        const EquacaoIsolada e = Equacao();
        const bool linear = Linear();
        std::vector<double> xm, ym, xM, yM;
        const auto& p = pontos[static_cast<size_t>(variavelSelecionada)];
        size_t k = 0;
        for (int i = 0; i < numDados && k < p.size(); ++i) {
            const Dado& dado = modelo->dados[static_cast<size_t>(i)];
            if (!dado.considerado) continue;
            const double v = p[k][0], a = p[k][1];
            ++k;
            const double x = linear ? Transformar(e.c0, v, e.p0) : v;
            const double y = linear ? a : Destransformar(e.cd, a, e.pd);
            const double w = dado.valores[static_cast<size_t>(d)];
            if (w < limiar) {
                xm.push_back(x);
                ym.push_back(y);
            } else if (w > limiar) {
                xM.push_back(x);
                yM.push_back(y);
            }
        }
        for (auto [s, xs, ys] : {std::tuple{sProjecaoDicotomicaMenor, &xm, &ym}, std::tuple{sProjecaoDicotomicaMaior, &xM, &yM}}) {
            QList<QPointF> q;
            for (const auto& [a, b] : LinhaTendencia(*xs, *ys, 3)) q.append({a, b});
            s->replace(q);
        }
    }
    sProjecaoDicotomicaMenor->setVisible(ligado && chkProjecaoDicotomicaMenor->isChecked());
    sProjecaoDicotomicaMaior->setVisible(ligado && chkProjecaoDicotomicaMaior->isChecked());
}

// The range covers the current scale's three series, with 5% added on each side; a flat range gets
// 1 more. E.g. X from 2 to 12 gives 1.5..12.5, and every X at 4 gives 3..5. With no points the
// range is -0.05..1.05.
void TfmIsolarVariavel::AjustarEixos() {
    const bool linear = Linear();
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    bool primeiro = true;
    const std::vector<QXYSeries*> series =
        linear ? std::vector<QXYSeries*>{sDados->Azuis(), sDados->Vermelhos(), sDadosCalculados}
               : std::vector<QXYSeries*>{sDadosNaoLinear->Azuis(), sDadosNaoLinear->Vermelhos(), sDadosCalculadosNaoLinear};
    for (QXYSeries* s : series)
        for (const QPointF& p : s->points()) {
            if (primeiro) {
                x0 = x1 = p.x();
                y0 = y1 = p.y();
                primeiro = false;
            }
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
    const double mx = (x1 - x0) * 0.05 + (x1 == x0 ? 1 : 0), my = (y1 - y0) * 0.05 + (y1 == y0 ? 1 : 0);
    DefinirFaixasEixos(cGrafico->chart(), x0 - mx, x1 + mx, y0 - my, y1 + my);
}

// Item data is the model index of each dummy variable. With none, a single "Nenhuma" entry (-1) is
// added and the box is unticked without a signal and disabled. The combo and projection boxes are
// enabled only while the box is ticked.
void TfmIsolarVariavel::PreencherDicotomicas() {
    const QSignalBlocker b(cbDicotomica);
    cbDicotomica->clear();
    for (int v : VariaveisDicotomicas(*modelo)) cbDicotomica->addItem(Q(modelo->variaveis[static_cast<size_t>(v)].nome), v);
    if (cbDicotomica->count() == 0) {
        cbDicotomica->addItem("Nenhuma", -1);
        const QSignalBlocker bc(chkDicotomica);
        chkDicotomica->setChecked(false);
        chkDicotomica->setEnabled(false);
        lbMenor->setText("Igual a 0");
        lbMaior->setText("Igual a 1");
    } else {
        chkDicotomica->setEnabled(true);
    }
    cbDicotomica->setCurrentIndex(0);
    const bool ligado = chkDicotomica->isChecked();
    cbDicotomica->setEnabled(ligado);
    chkProjecaoDicotomicaMenor->setEnabled(ligado);
    chkProjecaoDicotomicaMaior->setEnabled(ligado);
}

void TfmIsolarVariavel::chkDicotomicaClick() {
    const bool ligado = chkDicotomica->isChecked();
    cbDicotomica->setEnabled(ligado);
    chkProjecaoDicotomicaMenor->setEnabled(ligado);
    chkProjecaoDicotomicaMaior->setEnabled(ligado);
    MostrarEstatisticas(variavelSelecionada);
}

void TfmIsolarVariavel::cmbTipoGraficoChange() { MostrarEstatisticas(variavelSelecionada); }

// FocoRetido and edPontosChange both use this check.
bool TfmIsolarVariavel::PontosValidos() const { return PontosCurva(edPontos->text().toStdString()) > 0; }

// Invalid text leaves the last curves and axes drawn.
void TfmIsolarVariavel::edPontosChange() {
    if (PontosValidos()) {
        PreencherCurvas();
        AjustarEixos();
    }
}

// regra maps a datum number to its label flag. Column 1 gets '*' row by row through the datum
// number, so the marks follow the rows after sorting.
void TfmIsolarVariavel::AtualizarRotulos() {
    auto regra = [this](int n) { return n >= 1 && n <= static_cast<int>(rotulos.size()) && rotulos[static_cast<size_t>(n - 1)]; };
    sDados->AtualizarRotulos(regra);
    sDadosNaoLinear->AtualizarRotulos(regra);
    std::vector<QString> textos(static_cast<size_t>(tabela->NumLinhas()));
    for (int r = 0; r < tabela->NumLinhas(); ++r)
        if (regra(NumeroDaLinha(r))) textos[static_cast<size_t>(r)] = "*";
    tabela->DefinirColuna(1, textos);
}

void TfmIsolarVariavel::AlternarRotulo(int numero) {
    // Numbers outside the model's data (an empty cell) name nothing.
    if (numero < 1 || numero > static_cast<int>(rotulos.size())) return;
    // The flag alternates between 0 and 1.
    rotulos[static_cast<size_t>(numero - 1)] ^= 1;
    AtualizarBarraDado(numero - 1);
    AtualizarRotulos();
    // The grid row is found by datum number, since the grid may be sorted; -1 means no row shows
    // it.
    const int r = tabela->LinhaDoDado(numero);
    if (r >= 0) sgDados->setCurrentIndex(tabela->index(r, 0));
}

// indice is zero-based; the bar shows indice + 1 as the datum number.
void TfmIsolarVariavel::AtualizarBarraDado(int indice) {
    if (!modelo || indice < 0 || indice >= numDados) return;
    const Dado& d = modelo->dados[static_cast<size_t>(indice)];
    sbDado[0]->setText("Dado: " + QString::number(indice + 1));
    sbDado[1]->setText(Q("Endereço: " + d.endereco));
    sbDado[2]->setText(Q("Observação: " + d.observacao));
}

// Toggles the datum's mark and keeps numMarcados in step; Redesenhar repaints through the estilo
// rule.
void TfmIsolarVariavel::sgDadosDblClick(int linha) {
    if (linha < 0 || linha >= tabela->NumLinhas()) return;
    const int n = NumeroDaLinha(linha);
    if (n < 1 || n > static_cast<int>(marcados.size())) return;
    const bool agora = !marcados[static_cast<size_t>(n - 1)];
    marcados[static_cast<size_t>(n - 1)] = agora;
    numMarcados += agora ? 1 : -1;
    tabela->Redesenhar();
}

// Clicking the same column again flips the order, and a new column starts ascending. The headers
// are updated before the rows are sorted.
void TfmIsolarVariavel::CliqueCabecalho(int coluna) {
    if (coluna == 1) return;
    if (coluna < 0 || coluna > 4) return;
    ordemCrescente = coluna == colunaOrdenada ? !ordemCrescente : true;
    colunaOrdenada = coluna;
    ColocarTitulos();
    tabela->Ordenar(coluna, ordemCrescente);
}

std::string TfmIsolarVariavel::TextoCopia() const {
    // The stored texts: the label column stays empty.
    std::string t;
    // Tab-separated: the header row, then the rows in their current sorted order.
    for (int c = 0; c < 5; ++c) t += (c ? "\t" : "") + tabela->Cabecalho(c).toStdString();
    for (int r = 0; r < tabela->NumLinhas(); ++r) {
        t += '\n';
        for (int c = 0; c < 5; ++c) t += (c ? "\t" : "") + (c == 1 ? std::string() : tabela->Texto(r, c).toStdString());
    }
    return t;
}

void TfmIsolarVariavel::DesconsiderarMarcados() {
    // Asks once for every marked datum. On yes, those data are no longer considered, the model's
    // results are cleared and it is flagged as modified. Either way every mark is cleared
    // afterwards.
    if (numMarcados <= 0 || !modelo) return;
    const std::string texto = "Existe(m) " + std::to_string(numMarcados) +
                              " dado(s) marcado(s) para ser(em) desconsiderado(s). Deseja realmente desconsiderá-lo(s) ?";
    const RespostaMensagem r = Perguntar(texto, BotoesMensagem::SimNao);
    const bool sim = r == RespostaMensagem::Sim;
    if (sim) {
        // Bounded by both sizes, so a mark beyond the model's data is skipped.
        for (size_t i = 0; i < marcados.size() && i < modelo->dados.size(); ++i)
            if (marcados[i]) modelo->dados[i].considerado = false;
        modelo->LimparResultados();
        modelo->modificado = true;
    }
    marcados.assign(marcados.size(), false);
    numMarcados = 0;
}

void TfmIsolarVariavel::btExportarModeloClick() {
    if (!modelo || variavelSelecionada >= static_cast<int>(pontos.size())) return;
    // The new model takes the chosen variable's points and the dependent's transformation from the
    // current equation.
    const auto [cd, pd] = CodigoEquacao(*modelo, numVariaveisHabilitadas - 1);
    auto novo = ModeloIsolado(*modelo, indiceVariavelSelecionada, pontos[static_cast<size_t>(variavelSelecionada)], cd, pd);
    // Ownership moves to abrirModeloExportado; when it is empty, novo is destroyed at the end of
    // the scope.
    if (abrirModeloExportado) abrirModeloExportado(std::move(novo));
    // The dialog is rejected after exporting.
    reject();
}
