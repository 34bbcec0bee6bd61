/*
 * An MDI child window that summarises one model. On the left is a six-column variable grid with a
 * line editor laid over the name cell; on the right, boxes of counts and regression results.
 * Atualizar rebuilds both from Paineis and LinhasVariaveis and switches the main window's result
 * actions on or off. FormActivate makes this window the main window's current model before
 * refreshing. The event filter routes keys and mouse events so that only the name column takes the
 * focus: typing, F2 or Enter opens the editor, and a click on the mark column takes a variable in
 * or out. The window owns its model and deletes it when destroyed. Closing asks whether to save a
 * modified model.
 */
#include "shell/Sumario.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "model/TextoNumeros.h"
#include "model/Modelo.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/Grades.h"
#include "platform/ui/Mensagens.h"
#include "shell/Main.h"
#include "shell/Propriedades.h"
#include "shell/PropriedadesModelo.h"
#include "services/ServicosVizinhos.h"
#include "services/SumarioConteudo.h"
#include "shell/SinalModelo.h"

namespace {
// Converts with fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Column 0 marks a variable that is not considered with a grey dot instead of its "*".
class DelegadoMarca : public QStyledItemDelegate {
public:
    DelegadoMarca(TfmSumario* janela) : QStyledItemDelegate(janela), janela_(janela) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        // Until pronto is set, the "*" is drawn as plain text. After that, only column 0 cells
        // whose text is exactly "*" get the dot.
        if (janela_->pronto && indice.column() == 0 && indice.data().toString() == "*") {
            p->save();
            // Filling with the base colour first covers the default painting, so the star text
            // never shows.
            p->fillRect(opcao.rect, opcao.palette.base());
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::gray);
            p->setBrush(Qt::gray);
            const QRect r = opcao.rect;
            // The dot fits the cell with margins. A cell 14 wide and 20 high gives min(10, 14) =
            // 10.
            const int lado = std::min(r.width() - 4, r.height() - 6);
            p->drawEllipse(QRect(r.center().x() - lado / 2, r.center().y() - lado / 2, lado, lado));
            p->restore();
            return;
        }
        QStyledItemDelegate::paint(p, opcao, indice);
    }

private:
    TfmSumario* janela_;
};

// Only the names take the focus frame: a key that would carry it sideways (arrows, Tab,
// Home, End) finds no other cell in the row and leaves it, and its look, on the name.
class GradeNomes : public QTableWidget {
public:
    explicit GradeNomes(QWidget* pai) : QTableWidget(pai) {}

protected:
    QModelIndex moveCursor(CursorAction acao, Qt::KeyboardModifiers modificadores) override {
        const QModelIndex destino = QTableWidget::moveCursor(acao, modificadores);
        // Any valid move is redirected to column 1 of the row it reaches. For example, Right from
        // (3,1) yields (3,2), which becomes (3,1) again.
        return destino.isValid() && destino.column() != 1 ? model()->index(destino.row(), 1) : destino;
    }
    // Tab finds no other cell either, and the grid is the window's one control: the focus
    // stays on the name.
    bool focusNextPrevChild(bool proximo) override { return hasFocus() || QTableWidget::focusNextPrevChild(proximo); }
};

constexpr const char* EstiloCaixa =
    "QFrame#caixa { background: rgb(226,232,252); border: 1px solid rgb(170,180,215); border-radius: 3px; }"
    "QLabel { background: transparent; }";
}  // namespace

TfmSumario::TfmSumario(QWidget* owner, TModelo* m) : QMdiSubWindow(owner) {
    // Given null, the window makes an empty model. Either way the destructor deletes it.
    modelo = m ? m : new TModelo();
    setObjectName("fmSumario");
    // Closing destroys the window, and with it the model.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(465, 349);

    auto* centro = new QWidget;
    centro->setObjectName("sumarioCentro");
    sgVariaveis = new GradeNomes(centro);
    sgVariaveis->setObjectName("sgVariaveis");
    sgVariaveis->setColumnCount(6);
    sgVariaveis->verticalHeader()->hide();
    // Rows are as tall as the font plus 4 pixels.
    sgVariaveis->verticalHeader()->setDefaultSectionSize(sgVariaveis->fontMetrics().height() + 4);
    sgVariaveis->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sgVariaveis->horizontalHeader()->setHighlightSections(false);
    // Names are never edited in the grid itself, only through edNome.
    sgVariaveis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgVariaveis->setSelectionMode(QAbstractItemView::SingleSelection);
    sgVariaveis->setSelectionBehavior(QAbstractItemView::SelectItems);
    sgVariaveis->setShowGrid(false);
    sgVariaveis->setItemDelegate(new DelegadoMarca(this));
    sgVariaveis->setContextMenuPolicy(Qt::CustomContextMenu);
    BotaoDireitoSoAbreMenu(sgVariaveis);
    // Key and focus events reach the grid, but mouse events reach its viewport, so both are
    // filtered.
    sgVariaveis->installEventFilter(this);
    sgVariaveis->viewport()->installEventFilter(this);
    // Only the names take the focus frame: a cell of another column made current leaves it
    // where it was.
    connect(sgVariaveis, &QTableWidget::currentCellChanged, this, [this](int r, int c, int anterior, int colunaAnterior) {
        // A negative row means no cell is current. Column 1 is already a name, and returning here
        // also ends the re-entry that the setCurrentCell calls below cause.
        if (r < 0 || c == 1) return;
        if (anterior >= 0 && anterior < sgVariaveis->rowCount() && colunaAnterior == 1) sgVariaveis->setCurrentCell(anterior, 1);
        else sgVariaveis->setCurrentCell(r, 1);
    });

    // As a child of the viewport, the editor shares the coordinates that visualRect returns.
    edNome = new QLineEdit(sgVariaveis->viewport());
    edNome->setObjectName("edNome");
    edNome->setFrame(false);
    edNome->hide();
    edNome->installEventFilter(this);

    sbVariaveis = new QStatusBar(centro);
    sbVariaveis->setObjectName("sbVariaveis");
    sbVariaveis->setSizeGripEnabled(false);
    sbPainel = new QLabel(sbVariaveis);
    sbPainel->setObjectName("sbPainel");
    sbVariaveis->addWidget(sbPainel, 1);

    auto* esquerda = new QVBoxLayout;
    esquerda->setContentsMargins(0, 0, 0, 0);
    esquerda->setSpacing(0);
    esquerda->addWidget(sgVariaveis, 1);
    esquerda->addWidget(sbVariaveis);

    auto* rolagem = new QScrollArea(centro);
    rolagem->setObjectName("rolagemInformacoes");
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pnInformacoes = new QFrame;
    pnInformacoes->setObjectName("pnInformacoes");
    MontarPaineis(pnInformacoes);
    rolagem->setWidget(pnInformacoes);
    rolagem->setFixedWidth(324 + 16);

    auto* layout = new QHBoxLayout(centro);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(esquerda, 1);
    layout->addWidget(rolagem);
    setWidget(centro);

    pmVariaveis = new QMenu(this);
    pmVariaveis->setObjectName("pmVariaveis");
    // A disabled action serves as a section heading, padded with spaces to sit roughly centred.
    auto* tituloFigura = pmVariaveis->addAction("               Figura");
    tituloFigura->setEnabled(false);
    connect(pmVariaveis->addAction("Copiar &Tabela..."), &QAction::triggered, this, [this] { Copiartabela1Click(); });
    connect(pmVariaveis->addAction("Copiar &Informações..."), &QAction::triggered, this,
            [this] { CopiarInformaes1Click(); });
    connect(pmVariaveis->addAction("Copiar &Resultados..."), &QAction::triggered, this,
            [this] { CopiarResultados1Click(); });
    connect(pmVariaveis->addAction("Copiar t&udo..."), &QAction::triggered, this, [this] { Copiartudo1Click(); });
    pmVariaveis->addSeparator();
    auto* tituloTexto = pmVariaveis->addAction("               Texto");
    tituloTexto->setEnabled(false);
    auto* texto = pmVariaveis->addAction("Copiar &Resultados");
    texto->setObjectName("CopiarDadoscomotexto1");
    connect(texto, &QAction::triggered, this, [this] { CopiarDadoscomotexto1Click(); });
    connect(pmVariaveis->addAction("Copiar &Variáveis...."), &QAction::triggered, this,
            [this] { Copiarvariveis1Click(); });
    // Builds one slot per source widget. Each source reports the click point in its own
    // coordinates, which the slot maps to global ones for popup.
    auto abrirMenu = [this](QWidget* origem) {
        return [this, origem](const QPoint& p) { pmVariaveis->popup(origem->mapToGlobal(p)); };
    };
    connect(sgVariaveis, &QWidget::customContextMenuRequested, this, abrirMenu(sgVariaveis));
    pnInformacoes->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pnInformacoes, &QWidget::customContextMenuRequested, this, abrirMenu(pnInformacoes));


    // Every second, the status bar shows the model's network state again. FormClose stops the
    // timer.
    tAtualizarStatusRedeNeural = new QTimer(this);
    tAtualizarStatusRedeNeural->setObjectName("tAtualizarStatusRedeNeural");
    tAtualizarStatusRedeNeural->setInterval(1000);
    connect(tAtualizarStatusRedeNeural, &QTimer::timeout, this, [this] { tAtualizarStatusRedeNeuralTimer(); });
    tAtualizarStatusRedeNeural->start();

    // FormActivate and sgVariaveisMouseUp both use sinal, so it must exist before the window can
    // be activated.
    sinal = std::make_unique<CSinalSlot>();
    resize(782, 487);
    FormCreate();
}

TfmSumario::~TfmSumario() {
    // The properties dialog keeps the last model it showed: not this one once it is gone.
    if (fmPropriedades && fmPropriedades->modelo == modelo) fmPropriedades->modelo = nullptr;
    // This deletes even a model the window did not create, once it was handed to the constructor.
    delete modelo;
}

void TfmSumario::MontarPaineis(QWidget* pai) {
    // Set on the window, the style sheet reaches every frame named "caixa" and its labels inside
    // both panels.
    setStyleSheet(EstiloCaixa);
    // Builds a framed grid. Row 0 holds the bold title across all columns. Each item puts a legend
    // in row 1, skipped when empty and named with the item name plus "Legenda", and an empty value
    // label in row 2 named after the item, which is how Valor finds it later.
    auto caixa = [](QWidget* dono, const char* titulo, std::initializer_list<std::pair<const char*, const char*>> itens) {
        auto* f = new QFrame(dono);
        f->setObjectName("caixa");
        auto* g = new QGridLayout(f);
        g->setContentsMargins(4, 3, 4, 3);
        g->setVerticalSpacing(1);
        auto* t = new QLabel(titulo, f);
        QFont negrito = t->font();
        negrito.setBold(true);
        t->setFont(negrito);
        t->setAlignment(Qt::AlignCenter);
        // At least one column, so the title's span stays valid for an empty list.
        const int colunas = std::max<int>(1, static_cast<int>(itens.size()));
        g->addWidget(t, 0, 0, 1, colunas);
        int c = 0;
        for (const auto& [legenda, nome] : itens) {
            if (legenda && *legenda) {
                auto* l = new QLabel(legenda, f);
                l->setObjectName(QString(nome) + "Legenda");
                l->setAlignment(Qt::AlignCenter);
                g->addWidget(l, 1, c);
            }
            auto* v = new QLabel(f);
            v->setObjectName(nome);
            v->setAlignment(Qt::AlignCenter);
            g->addWidget(v, 2, c);
            ++c;
        }
        return f;
    };
    pnInformacoesGerais = new QFrame(pai);
    pnInformacoesGerais->setObjectName("pnInformacoesGerais");
    auto* gg = new QGridLayout(pnInformacoesGerais);
    gg->setContentsMargins(0, 0, 0, 0);
    gg->setSpacing(3);
    gg->addWidget(caixa(pnInformacoesGerais, "Variáveis",
                        {{"Total", "lblVariaveisTotal"}, {"Consideradas", "lblVariaveisConsideradas"}}),
                  0, 0);
    gg->addWidget(caixa(pnInformacoesGerais, "Dados",
                        {{"Total", "lblDadosTotal"}, {"Considerados", "lblDadosConsiderados"}}),
                  0, 1);
    // With an empty legend, only the value label is created.
    gg->addWidget(caixa(pnInformacoesGerais, "Graus de Liberdade", {{"", "lblGrausConsiderados"}}), 1, 0, 1, 2);

    pnResultados = new QFrame(pai);
    pnResultados->setObjectName("pnResultados");
    auto* gr = new QGridLayout(pnResultados);
    gr->setContentsMargins(0, 0, 0, 0);
    gr->setSpacing(3);
    gr->addWidget(caixa(pnResultados, "Determinação",
                        {{"Linear", "lblCoefDeterminacaoLinear"},
                         {"Não Linear", "lblCoefDeterminacaoNLinear"},
                         {"Ajustado", "lblCoefDeterminacaoAjustada"}}),
                  0, 0, 1, 2);
    gr->addWidget(caixa(pnResultados, "Correlação", {{"Linear", "lblCoefCorrelacaoLinear"}}), 1, 0);
    gr->addWidget(caixa(pnResultados, "Fisher-Snedecor",
                        {{"F calculado", "lblFCalculado"}, {"Significância", "lblSignificancia"}}),
                  1, 1);
    gr->addWidget(caixa(pnResultados, "Desvio Padrão",
                        {{"Linear", "lblDesvioLinear"}, {"Não Linear", "lblDesvioNLinear"}}),
                  2, 0);
    gr->addWidget(caixa(pnResultados, "Outliers", {{"Linear", "lblOutliers"}, {"Não Linear", "lblOutliersNLinear"}}),
                  2, 1);
    gr->addWidget(caixa(pnResultados, "Normalidade dos Resíduos",
                        {{"-1 a +1", "lblPercentuais1"}, {"-1,64+1,64", "lblPercentuais2"}, {"-1,96+1,96", "lblPercentuais3"}}),
                  3, 0, 1, 2);
    pnDurbinWatson = caixa(pnResultados, "D-Watson (Dependente)", {{"D Calculado", "lbValorDurbin"}});
    pnDurbinWatson->setProperty("pnDurbinWatson", true);
    lbDurbinExplicado = new QLabel(pnDurbinWatson);
    lbDurbinExplicado->setObjectName("lbDurbinExplicado");
    lbDurbinExplicado->setAlignment(Qt::AlignCenter);
    lbDurbinExplicado->setCursor(Qt::PointingHandCursor);
    lbDurbinExplicado->setWordWrap(true);
    lbDurbinExplicado->installEventFilter(this);
    // The explanation goes in row 3, below the calculated value. Clicks on it reach eventFilter.
    static_cast<QGridLayout*>(pnDurbinWatson->layout())->addWidget(lbDurbinExplicado, 3, 0);
    gr->addWidget(pnDurbinWatson, 4, 0, 1, 2);
    gr->addWidget(caixa(pnResultados, "Cálculo",
                        {{"Tipo", "lblMetodoCalculo"}, {"Critério", "lblCriterioSelecao"}, {"Equação", "lblEquacaoEscolhida"}}),
                  5, 0, 1, 2);

    auto* layout = new QVBoxLayout(pai);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    layout->addWidget(pnInformacoesGerais);
    layout->addWidget(pnResultados);
    layout->addStretch();
    // The results stay hidden until Atualizar finds a calculated model.
    pnResultados->hide();
}

// Searches all descendants of pnInformacoes for a QLabel with that object name. Returns null if
// none exists.
QLabel* TfmSumario::Valor(const char* nome) const { return pnInformacoes->findChild<QLabel*>(nome); }

void TfmSumario::FormCreate() {
    QStringList titulos;
    for (const std::string& t : TitulosGradeVariaveis()) titulos << Q(t);
    sgVariaveis->setHorizontalHeaderLabels(titulos);
    // Column 0 is kept narrow for the mark; the other widths are starting values that the user can
    // drag.
    sgVariaveis->setColumnWidth(0, 14);
    sgVariaveis->setColumnWidth(1, 110);
    sgVariaveis->setColumnWidth(2, 64);
    sgVariaveis->setColumnWidth(3, 80);
    sgVariaveis->setColumnWidth(4, 105);
    sgVariaveis->setColumnWidth(5, 85);
}

int TfmSumario::LinhaAtual() const { return sgVariaveis->currentRow(); }

void TfmSumario::Atualizar() {
    // Makes this model's formatters the current ones before any text below is built.
    DefinirFormatadoresAtuais(&modelo->formatadores);
    const PaineisSumario p = Paineis(*modelo);
    Valor("lblVariaveisTotal")->setText(Q(p.variaveisTotal));
    Valor("lblVariaveisConsideradas")->setText(Q(p.variaveisConsideradas));
    Valor("lblDadosTotal")->setText(Q(p.dadosTotal));
    Valor("lblDadosConsiderados")->setText(Q(p.dadosConsiderados));
    Valor("lblGrausConsiderados")->setText(Q(p.grausLiberdade));

    const std::vector<LinhaVariavel> linhas = LinhasVariaveis(*modelo);
    // The current row is remembered before the items are replaced, and restored at the end.
    const int atual = sgVariaveis->currentRow();
    // An empty model still gets one blank row, so the grid always has a row.
    sgVariaveis->setRowCount(linhas.empty() ? 1 : static_cast<int>(linhas.size()));
    for (int r = 0; r < sgVariaveis->rowCount(); ++r) {
        for (int c = 0; c < 6; ++c) {
            const LinhaVariavel* l = linhas.empty() ? nullptr : &linhas[static_cast<size_t>(r)];
            // Each refresh puts a new item in every cell, and setItem deletes the item it
            // replaces.
            auto* item = new QTableWidgetItem(l ? Q(l->celulas[static_cast<size_t>(c)]) : QString());
            // Only the names can be selected.
            item->setFlags(c == 1 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
            // Alignment and colours apply only once pronto is set, and never to the blank row of
            // an empty model.
            if (pronto && l) {
                if (c == 2) item->setTextAlignment(Qt::AlignCenter);
                else if (c >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                else item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                // Columns 2 and beyond turn grey for a variable not considered. The red rules
                // below are applied after it and win in columns 4 and 5.
                if (c >= 2 && !l->considerada) item->setForeground(QColor(192, 192, 192));
                if (c == 4 && l->significanciaAlta) item->setForeground(Qt::red);
                if (c == 5 && l->ajustadoMaior) item->setForeground(Qt::red);
            }
            sgVariaveis->setItem(r, c, item);
        }
    }
    AjustarColunasNumericas(sgVariaveis);
    // The row is restored only while it still exists. If 5 rows shrink to 3 with row 4 current, no
    // cell is made current.
    if (atual >= 0 && atual < sgVariaveis->rowCount()) sgVariaveis->setCurrentCell(atual, 1);

    if (p.calculado) {
        Valor("lblCoefDeterminacaoLinear")->setText(Q(p.determinacaoLinear));
        Valor("lblCoefDeterminacaoNLinear")->setText(Q(p.determinacaoNaoLinear));
        Valor("lblCoefDeterminacaoAjustada")->setText(Q(p.determinacaoAjustada));
        Valor("lblCoefCorrelacaoLinear")->setText(Q(p.correlacaoLinear));
        Valor("lblDesvioLinear")->setText(Q(p.desvioLinear));
        Valor("lblDesvioNLinear")->setText(Q(p.desvioNaoLinear));
        Valor("lblFCalculado")->setText(Q(p.fCalculado));
        Valor("lblSignificancia")->setText(Q(p.significanciaF));
        Valor("lbValorDurbin")->setText(Q(p.durbinValor));
        lbDurbinExplicado->setText(Q(p.durbinVeredicto));
        Valor("lblOutliers")->setText(Q(p.outliersLinear));
        Valor("lblOutliersNLinear")->setText(Q(p.outliersNaoLinear));
        // An empty method leaves whatever text the label already had.
        if (!p.metodo.empty()) Valor("lblMetodoCalculo")->setText(Q(p.metodo));
        Valor("lblCriterioSelecao")->setText(Q(p.criterio));
        Valor("lblEquacaoEscolhida")->setText(Q(p.equacao));
        Valor("lblPercentuais1")->setText(Q(p.normalidade[0]));
        Valor("lblPercentuais2")->setText(Q(p.normalidade[1]));
        Valor("lblPercentuais3")->setText(Q(p.normalidade[2]));
        // caixa named each legend after its value plus "Legenda", for example
        // "lblPercentuais2Legenda".
        for (int b = 0; b < 3; ++b)
            Valor(("lblPercentuais" + std::to_string(b + 1) + "Legenda").c_str())->setText(Q(p.faixasNormalidade[b]));
        pnResultados->show();
    } else {
        pnResultados->hide();
    }
    // MainForm may be null, and then no actions are touched.
    if (MainForm) {
        if (p.calculado) MainForm->HabilitarAcoesResultados();
        else MainForm->DesabilitarAcoesResultados();
    }
}

void TfmSumario::FormActivate() {
    if (!MainForm) return;
    // Activation makes this the main window's current model and summary. FormClose clears them
    // only while they still point here.
    MainForm->modeloAtual = modelo;
    MainForm->sumarioAtual = this;
    if (modelo->Calculado()) MainForm->HabilitarAcoesResultados();
    else MainForm->DesabilitarAcoesResultados();
    MainForm->HabilitarAcoesModelo();
    // Cook and residual figures are recomputed, and dependent windows cleared, before the summary
    // is refreshed.
    if (Servicos().recalcularCookResiduos) Servicos().recalcularCookResiduos();
    sinal->Emitir();
    Atualizar();
}

void TfmSumario::sgVariaveisMouseUp(int linha, int coluna) {
    // Only clicks on the mark column of a real variable row count. The blank row of an empty model
    // is row 0 with NumVariaveis 0, so it is ignored.
    if (coluna != 0 || linha < 0 || linha >= modelo->NumVariaveis()) return;
    sgVariaveis->setCurrentCell(linha, 1);
    // The last variable is the dependent one. With 5 variables, row 4 cannot be toggled.
    if (linha == modelo->NumVariaveis() - 1) {
        Avisar("Você não pode desconsiderar a variável dependente !");
        return;
    }
    // When results exist, the user is asked first, because toggling discards them. Any answer but
    // Sim cancels.
    if (modelo->Calculado() &&
        Perguntar("Se o Modelo for modificado, os resultados calculados serão descartados\nDeseja continuar ?",
                  BotoesMensagem::SimNao) != RespostaMensagem::Sim)
        return;
    // Dependent windows are cleared before the model changes.
    sinal->Emitir();
    modelo->AlternarVariavel(linha);
    modelo->modificado = true;
    sgVariaveis->setCurrentCell(linha, 1);
    // Result actions are switched off right away. Atualizar then sets them again from p.calculado.
    if (MainForm) MainForm->DesabilitarAcoesResultados();
    Atualizar();
}

void TfmSumario::IniciarEdicaoNome(const QString& texto, bool selecionarTudo) {
    const int r = sgVariaveis->currentRow();
    if (r < 0 || r >= modelo->NumVariaveis()) return;
    // Places the editor exactly over the current row's name cell, in viewport coordinates.
    const QRect celula = sgVariaveis->visualRect(sgVariaveis->model()->index(r, 1));
    edNome->setGeometry(celula);
    edNome->setText(texto);
    edNome->show();
    edNome->setFocus();
    // F2 or Enter selects the whole name for replacing. A typed character starts the text, with
    // the cursor after it.
    if (selecionarTudo) edNome->selectAll();
    else edNome->setCursorPosition(static_cast<int>(texto.size()));
}

void TfmSumario::edNomeKeyUp(int tecla) {
    const int r = sgVariaveis->currentRow();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        if (r < 0 || r >= modelo->NumVariaveis()) return;
        // RenomearVariavel trims and checks the name. On refusal the message is shown, and the
        // editor stays open with the typed text.
        const std::string erro = RenomearVariavel(*modelo, r, edNome->text().toStdString());
        if (!erro.empty()) {
            Avisar(erro);
            edNome->setFocus();
            return;
        }
        // Writes the stored, trimmed name straight into the cell instead of rebuilding the whole
        // grid.
        sgVariaveis->item(r, 1)->setText(Q(modelo->variaveis[static_cast<size_t>(r)].nome));
        FecharEditorSobreGrade(edNome, sgVariaveis);
    } else if (tecla == Qt::Key_Escape) {
        FecharEditorSobreGrade(edNome, sgVariaveis);
    } else if (tecla == Qt::Key_F2) {
        if (r >= 0 && r < modelo->NumVariaveis())
            IniciarEdicaoNome(Q(modelo->variaveis[static_cast<size_t>(r)].nome), true);
    }
}

void TfmSumario::edNomeExit() {
    // FocusOut can arrive after Enter or Escape has already closed the editor. Then there is
    // nothing left to close.
    if (!edNome->isVisible()) return;
    FecharEditorSobreGrade(edNome, sgVariaveis);
}

bool TfmSumario::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == sgVariaveis) {
        const auto renomeia = [](int tecla) {
            return tecla == Qt::Key_F2 || tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        };
        if (evento->type() == QEvent::KeyRelease) {
            // Only a key pressed here renames: the release of an Enter that confirmed a dialog
            // reaches the grid once the dialog has gone, and must not open the editor.
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            // teclaPressionada_ holds a rename key whose press came to the grid, and the matching
            // release consumes it. An Enter pressed in a dialog and released here finds 0 and
            // opens nothing.
            const bool pressionadaAqui = teclaPressionada_ == tecla;
            if (pressionadaAqui) teclaPressionada_ = 0;
            const int r = sgVariaveis->currentRow();
            if (renomeia(tecla) && pressionadaAqui && r >= 0 && r < modelo->NumVariaveis()) {
                IniciarEdicaoNome(Q(modelo->variaveis[static_cast<size_t>(r)].nome), true);
                return true;
            }
        } else if (evento->type() == QEvent::FocusOut || evento->type() == QEvent::FocusIn) {
            // A change of focus forgets any pending press, so a release after returning is not
            // taken as the grid's.
            teclaPressionada_ = 0;
        } else if (evento->type() == QEvent::KeyPress) {
            auto* teclaEvento = static_cast<QKeyEvent*>(evento);
            // A key held down from elsewhere repeats here; its first press was not the grid's.
            if (renomeia(teclaEvento->key()) && !teclaEvento->isAutoRepeat()) teclaPressionada_ = teclaEvento->key();
            const QString texto = teclaEvento->text();
            // One printable ASCII character (32 to 126) opens the editor with that character.
            // Accented letters, control keys and keys without text are passed on.
            if (texto.size() == 1 && texto[0].unicode() >= 32 && texto[0].unicode() <= 126) {
                IniciarEdicaoNome(texto, false);
                return true;
            }
        }
    } else if (objeto == edNome) {
        if (evento->type() == QEvent::KeyRelease) {
            edNomeKeyUp(static_cast<QKeyEvent*>(evento)->key());
            // Each release in the editor goes to edNomeKeyUp and is consumed there.
            return true;
        }
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            // Presses of Enter and Escape are swallowed, so only their release acts, through
            // edNomeKeyUp.
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Escape) return true;
        }
        if (evento->type() == QEvent::FocusOut) {
            // A message about a refused name takes the focus away for a moment; that is not leaving.
            if (static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason &&
                static_cast<QFocusEvent*>(evento)->reason() != Qt::ActiveWindowFocusReason)
                edNomeExit();
        }
    } else if (objeto == sgVariaveis->viewport()) {
        // A press on a cell that is not a name leaves the focus frame where it was; the release
        // on the mark column, of any button but the menu's, takes the variable in or out.
        const auto tipo = evento->type();
        if (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonDblClick || tipo == QEvent::MouseMove ||
            tipo == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(evento);
            // The position is already in viewport coordinates, which is what indexAt expects.
            const QModelIndex i = sgVariaveis->indexAt(mouse->position().toPoint());
            if (tipo == QEvent::MouseButtonRelease) {
                // The right button is left out, so opening the menu over a mark does not toggle
                // the variable.
                if (mouse->button() != Qt::RightButton && i.isValid() && i.column() == 0) sgVariaveisMouseUp(i.row(), 0);
            } else if (tipo == QEvent::MouseMove) {
                // Drags outside the name column are swallowed so the selection stays on names.
                // Moves with no button held pass.
                if (mouse->buttons() != Qt::NoButton && (!i.isValid() || i.column() != 1)) return true;
            } else if (!i.isValid() || i.column() != 1) {
                // Presses and double clicks outside the name column are consumed, so the current
                // cell does not move.
                return true;
            }
        }
    } else if (objeto == lbDurbinExplicado && evento->type() == QEvent::MouseButtonRelease) {
        pnDurbinWatsonClick();
        return true;
    }
    // Events not consumed above go to the base handling.
    return QMdiSubWindow::eventFilter(objeto, evento);
}

// Runs on each timer tick, so the status text can lag behind the model by up to one second.
void TfmSumario::tAtualizarStatusRedeNeuralTimer() { sbPainel->setText(Q(TextoStatusRede(EstadoRedeModelo(*modelo)))); }

void TfmSumario::pnDurbinWatsonClick() {
    // When no handler is registered, the user is told that the command is unavailable.
    if (!Servicos().mostrarDurbinWatson) {
        AvisarIndisponivel("Tabela de Durbin-Watson");
        return;
    }
    Servicos().mostrarDurbinWatson(modelo);
}

// These four copy a widget: the grid, both panels, the results panel, or the whole central widget.
// The two after them copy text built from the model.
void TfmSumario::Copiartabela1Click() { CopiarWidgetAreaTransferencia(sgVariaveis); }
void TfmSumario::CopiarInformaes1Click() { CopiarWidgetAreaTransferencia(pnInformacoes); }
void TfmSumario::CopiarResultados1Click() { CopiarWidgetAreaTransferencia(pnResultados); }
void TfmSumario::Copiartudo1Click() { CopiarWidgetAreaTransferencia(widget()); }
void TfmSumario::CopiarDadoscomotexto1Click() { CopiarTextoAreaTransferencia(TextoResultados(*modelo)); }
void TfmSumario::Copiarvariveis1Click() { CopiarTextoAreaTransferencia(TextoVariaveis(*modelo)); }

bool TfmSumario::FormCloseQuery() {
    // Closes without asking when fecharSemPerguntar is set or nothing changed.
    if (fecharSemPerguntar || !modelo->modificado) return true;
    const RespostaMensagem r = Perguntar("O Modelo foi modificado, você deseja salvar ?", BotoesMensagem::SimNaoCancelar);
    if (r == RespostaMensagem::Cancelar) return false;
    if (r == RespostaMensagem::Nao) return true;
    // Without a main window there is no way to save, so the close is refused.
    if (!MainForm) return false;
    // A save that fails keeps the window open with its changes (and a model never saved
    // without a file name).
    std::string nome = modelo->nomeArquivo;
    if (nome.empty()) {
        // A model without a file name asks for one. Cancelling keeps the window open.
        const std::optional<std::string> escolhido = MainForm->EscolherNomeSalvar(std::string());
        if (!escolhido) {
            Avisar("O modelo não foi salvo !");
            return false;
        }
        nome = *escolhido;
    }
    // The window closes only if the save reports success.
    return MainForm->SalvarModelo(*modelo, nome);
}

void TfmSumario::FormClose() {
    // The timer stops first, so no tick reads the model while the window goes away.
    tAtualizarStatusRedeNeural->stop();
    // Cleared only when this model is still the current one; another window may already be active.
    if (MainForm && MainForm->modeloAtual == modelo) {
        MainForm->modeloAtual = nullptr;
        MainForm->sumarioAtual = nullptr;
        MainForm->DesabilitarAcoesResultados();
        MainForm->DesabilitarAcoesModelo();
    }
    if (MainForm) MainForm->JanelaFechada(this);
}

void TfmSumario::closeEvent(QCloseEvent* evento) {
    // Once a close has been accepted, a further close event passes without asking again or
    // repeating FormClose.
    if (fechando_) {
        evento->accept();
        return;
    }
    if (!FormCloseQuery()) {
        evento->ignore();
        return;
    }
    // Set before FormClose, so any close event it triggers takes the early accept above.
    fechando_ = true;
    FormClose();
    QMdiSubWindow::closeEvent(evento);
}
