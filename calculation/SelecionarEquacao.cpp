/*
 * Runs the modal equation chooser. On the left is a list of the selected equation's variables,
 * with a fine-adjustment box and the Aplicar/Cancelar buttons. On the right is a scrollable column
 * of statistics panels, where each of the eight ranked statistics hides a combo box behind its
 * value. Executar fills the count labels, picks the starting equation, fills the combos, draws the
 * variables and statistics, and snapshots the equation list before running modally. Picking an
 * item in any ranking, or running an adjustment, redraws through Atualizar. "Aplicar" drops the
 * snapshot and marks the model's statistics current; reject puts the snapshot back and reapplies
 * the model's coefficients.
 */
#include "calculation/SelecionarEquacao.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

#include "calculation/AjusteFinoEquacao.h"
#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "services/ServicosVizinhos.h"

namespace {
// Turns a std::string into a QString, reading its bytes as UTF-8 as fromStdString does.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// These tables are indexed by the ranking number r, from 0 to NumRankings−1, so their entries must
// keep the order of the ranking constants. NomesCombos names the combo boxes and TitulosCombos the
// clickable captions.
const char* const NomesCombos[NumRankings] = {
    "cmbDesvioLinear",         "cmbDesvioNLinear",    "cmbDeterminacaoLinear", "cmbDeterminacaoNLinear",
    "cmbDeterminacaoAjustada", "cmbCorrelacaoLinear", "cmbFCalculado",         "cmbSignificancia"};
const char* const RotulosCombos[NumRankings] = {
    "lblDesvioLinear",             "lblDesvioNLinear",        "lblCoefDeterminacaoLinear", "lblCoefDeterminacaoNLinear",
    "lblCoefDeterminacaoAjustada", "lblCoefCorrelacaoLinear", "lblFCalculado",             "lblSignificancia"};
const char* const TitulosCombos[NumRankings] = {"StaticText2", "StaticText3",  "StaticText4",  "StaticText5",
                                                "StaticText30", "StaticText7", "StaticText10", "StaticText11"};

// A column caption that opens its ranking when clicked.
class Legenda : public QLabel {
public:
    // Without a callback the caption is plain centred text. With one it gets the pointing cursor,
    // the tooltip and the underline that mark it as clickable.
    Legenda(const QString& texto, std::function<void()> clique) : QLabel(texto), clique_(std::move(clique)) {
        setAlignment(Qt::AlignCenter);
        if (clique_) {
            setCursor(Qt::PointingHandCursor);
            setToolTip("Clique para ordenar as equações por esta estatística");
            QFont f = font();
            f.setUnderline(true);
            setFont(f);
        }
    }

protected:
    // Only a left-button press runs the callback, and QLabel's own handler is not called.
    void mousePressEvent(QMouseEvent* e) override {
        if (clique_ && e->button() == Qt::LeftButton) clique_();
    }

private:
    std::function<void()> clique_;
};

// Hides a ranking when it loses the focus.
class FiltroSaida : public QObject {
public:
    // Parenting the filter to the watched combo makes Qt delete the filter together with it.
    FiltroSaida(QObject* pai, std::function<void()> saida) : QObject(pai), saida_(std::move(saida)) {}
    // Returning false lets every event, the FocusOut included, reach the watched object, so the
    // filter only observes.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) saida_();
        return false;
    }

private:
    std::function<void()> saida_;
};
}  // namespace

TfmSelecionarEquacao::TfmSelecionarEquacao(QWidget* owner) : QDialog(owner) {
    setObjectName("fmSelecionarEquacao");
    setWindowTitle("Selecionar Equação");
    // This one colour is shared by the variable list, the combos and every panel group.
    const QString corPainel = "#e2e7fc";  // the panels' pale blue

    // Left: the variables of the selected equation, the fine adjustment and the buttons.
    auto* esquerda = new QWidget;
    lvVariaveis = new QTreeWidget(esquerda);
    lvVariaveis->setObjectName("lvVariaveis");
    lvVariaveis->setColumnCount(5);
    lvVariaveis->setHeaderLabels({"Variável", "Equação", "T. Observado", "Significância (%)", "Det. Ajustado"});
    lvVariaveis->setRootIsDecorated(false);
    lvVariaveis->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvVariaveis->header()->setSectionsClickable(false);
    lvVariaveis->setStyleSheet("QTreeWidget { background: " + corPainel + "; }");
    // Header columns 2 to 4 are right-aligned to match the numeric cells, which PreencherVariaveis
    // aligns the same way.
    for (int c = 2; c < 5; ++c) lvVariaveis->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    lvVariaveis->setColumnWidth(0, 100);
    lvVariaveis->setColumnWidth(1, 70);
    lvVariaveis->setColumnWidth(2, 95);
    lvVariaveis->setColumnWidth(3, 120);

    auto* GroupBox3 = new QGroupBox("Ajuste Fino", esquerda);
    GroupBox3->setObjectName("GroupBox3");
    // Written with the system's decimal separator, the one the box is read with.
    edStep = new QLineEdit(QString::fromStdString(FormatarNumero(0.1, 1, false, "", "")), GroupBox3);
    edStep->setObjectName("edStep");
    edIntervalo = new QLineEdit("2", GroupBox3);
    edIntervalo->setObjectName("edIntervalo");
    btAjustar = new QPushButton("Ajustar", GroupBox3);
    btAjustar->setObjectName("btAjustar");
    // Not auto-default, so giving Ajustar focus does not take Enter away from Aplicar, which
    // setDefault makes the dialog's default button.
    btAjustar->setAutoDefault(false);
    connect(btAjustar, &QPushButton::clicked, this, [this] { btAjustarClick(); });
    auto* caixaAjuste = new QHBoxLayout(GroupBox3);
    caixaAjuste->addWidget(new QLabel("Precisão"));
    edStep->setMinimumWidth(60);
    edIntervalo->setMinimumWidth(60);
    caixaAjuste->addWidget(edStep);
    caixaAjuste->addWidget(new QLabel("Intervalo"));
    caixaAjuste->addWidget(edIntervalo);
    caixaAjuste->addWidget(btAjustar);

    auto* GroupBox1 = new QGroupBox("Equação", esquerda);
    GroupBox1->setObjectName("GroupBox1");
    Button1 = new QPushButton("Aplicar", GroupBox1);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton("Cancelar", GroupBox1);
    Button2->setObjectName("Button2");
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Cancelar goes through the overridden reject, so the snapshot is restored exactly as with Esc
    // or the close box.
    connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
    // One over the other: the row under the list stays narrow enough for the splitter to
    // give the panels room.
    auto* caixaEquacao = new QVBoxLayout(GroupBox1);
    caixaEquacao->addWidget(Button1);
    caixaEquacao->addWidget(Button2);

    auto* baixo = new QHBoxLayout;
    // The adjustment group takes all the stretch and sits at the bottom, level with the lower edge
    // of the taller button column.
    baixo->addWidget(GroupBox3, 1, Qt::AlignBottom);
    baixo->addWidget(GroupBox1);
    auto* layoutEsquerda = new QVBoxLayout(esquerda);
    layoutEsquerda->setContentsMargins(0, 0, 0, 0);
    layoutEsquerda->addWidget(lvVariaveis, 1);
    layoutEsquerda->addLayout(baixo);

    // Right: the statistics panels.
    auto* pnInformacoes = new QWidget;
    pnInformacoes->setObjectName("pnInformacoes");
    pnInformacoes->setAutoFillBackground(true);
    auto* grade = new QVBoxLayout(pnInformacoes);
    grade->setSpacing(4);
    // Each ranking r gets one combo, filled later by PreencherCombos. Activating an item selects
    // that equation, and the focus filter brings the value label back afterwards.
    for (int r = 0; r < NumRankings; ++r) {
        combos[r] = new QComboBox;
        combos[r]->setObjectName(NomesCombos[r]);
        combos[r]->setStyleSheet("QComboBox { background: " + corPainel + "; }");
        combos[r]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combos[r]->setMinimumContentsLength(19);
        connect(combos[r], &QComboBox::activated, this, [this, r](int item) { cmbDesvioLinearChange(r, item); });
        combos[r]->installEventFilter(new FiltroSaida(combos[r], [this, r] {
            // A FocusOut while the combo's own popup list is showing leaves the combo in place.
            // Any other loss of focus switches the stack back to page 0, the value label.
            if (!combos[r]->view()->isVisible()) pilhas_[r]->setCurrentIndex(0);
        }));
    }
    // A panel column: its caption, the object name of its value label, and the ranking it opens.
    struct Coluna {
        const char* legenda;
        const char* rotulo;
        int ranking;  // −1: not ranked
    };
    // Builds one titled group with the captions on grid row 0 and the values on row 1, one column
    // per Coluna. A ranked column puts its value and its combo in a two-page stack, with the label
    // on page 0 and the combo on page 1.
    auto painel = [&](const char* titulo, std::vector<Coluna> colunas) {
        auto* g = new QGroupBox(QString::fromUtf8(titulo), pnInformacoes);
        g->setStyleSheet("QGroupBox { font-weight: bold; background: " + corPainel + "; }");
        auto* l = new QGridLayout(g);
        l->setContentsMargins(6, 4, 6, 4);
        for (int c = 0; c < static_cast<int>(colunas.size()); ++c) {
            const Coluna& col = colunas[static_cast<size_t>(c)];
            const int r = col.ranking;
            auto* legenda = new Legenda(QString::fromUtf8(col.legenda),
                                        r >= 0 ? std::function<void()>([this, r] { MostrarCombo(r, true); }) : nullptr);
            legenda->setStyleSheet("font-weight: normal;");
            if (r >= 0) legenda->setObjectName(TitulosCombos[r]);
            // The bands' legends carry numbers: written again with each model's separators.
            const QString nome = QString::fromLatin1(col.rotulo);
            // For example, the caption above "lblPercentuais2" gets the object name "lblFaixa2".
            if (nome.startsWith("lblPercentuais")) legenda->setObjectName(QString(nome).replace("lblPercentuais", "lblFaixa"));
            auto* valor = new QLabel;
            valor->setObjectName(col.rotulo);
            valor->setAlignment(Qt::AlignCenter);
            valor->setStyleSheet("font-weight: normal;");
            // An empty caption, as in "Graus de Liberdade", is not placed in the grid, so no
            // layout takes it and it is deleted here.
            if (*col.legenda) l->addWidget(legenda, 0, c);
            else delete legenda;
            // pilhas_[r] is set only here, so each ranking must appear in exactly one panel call.
            // The calls below place all eight: three in Determinação, one in Correlação, two in
            // Desvio Padrão and two in Fisher-Snedecor.
            if (r >= 0) {
                pilhas_[r] = new QStackedWidget;
                pilhas_[r]->addWidget(valor);
                pilhas_[r]->addWidget(combos[r]);
                l->addWidget(pilhas_[r], 1, c);
            } else {
                l->addWidget(valor, 1, c);
            }
        }
        grade->addWidget(g);
        // The group is returned so the caller can add more widgets to it, as the Durbin-Watson
        // panel does.
        return g;
    };
    painel("Variáveis", {{"Total", "lblVariaveisTotal", -1}, {"Consideradas", "lblVariaveisConsideradas", -1}});
    painel("Dados", {{"Total", "lblDadosTotal", -1}, {"Considerados", "lblDadosConsiderados", -1}});
    painel("Graus de Liberdade", {{"", "lblGrausConsiderados", -1}});
    painel("Determinação", {{"Linear", "lblCoefDeterminacaoLinear", RankDeterminacaoLinear},
                            {"Não Linear", "lblCoefDeterminacaoNLinear", RankDeterminacaoNLinear},
                            {"Ajustado", "lblCoefDeterminacaoAjustada", RankDeterminacaoAjustada}});
    painel("Correlação", {{"Linear", "lblCoefCorrelacaoLinear", RankCorrelacaoLinear}});
    painel("Desvio Padrão", {{"Linear", "lblDesvioLinear", RankDesvioLinear},
                             {"Não Linear", "lblDesvioNLinear", RankDesvioNLinear}});
    painel("Fisher-Snedecor", {{"F calculado", "lblFCalculado", RankFCalculado},
                               {"Significância", "lblSignificancia", RankSignificancia}});
    painel("Normalidade dos Resíduos",
           {{"-1 a +1", "lblPercentuais1", -1}, {"-1,64+1,64", "lblPercentuais2", -1}, {"-1,96+1,96", "lblPercentuais3", -1}});
    painel("Outliers", {{"Linear", "lblOutliers", -1}, {"Não Linear", "lblOutliersNLinear", -1}});
    painel("Cálculo", {{"Tipo", "lblMetodoCalculo", -1}, {"Critério", "lblCriterioSelecao", -1},
                       {"Equação", "lblEquacaoEscolhida", -1}});
    QGroupBox* durbin = painel("D-Watson (Dependente)", {{"D Calculado", "lbValorDurbin", -1}});
    auto* explicado = new QLabel(durbin);
    explicado->setObjectName("lbDurbinExplicado");
    explicado->setWordWrap(true);
    explicado->setAlignment(Qt::AlignCenter);
    explicado->setStyleSheet("font-weight: normal;");
    // The explanation takes a third grid row, under the "D Calculado" value in the panel's only
    // column.
    static_cast<QGridLayout*>(durbin->layout())->addWidget(explicado, 2, 0);
    // The trailing stretch keeps the panels packed at the top when the scroll area is taller than
    // they are.
    grade->addStretch();

    auto* Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    Splitter1->addWidget(esquerda);
    // The panels scroll where the screen is shorter than they are, so that the buttons on the
    // left stay within reach on a small display, and sideways where the splitter leaves them
    // narrower than they are. They open whole beside the list.
    auto* rolagem = new QScrollArea;
    rolagem->setObjectName("sbInformacoes");
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidget(pnInformacoes);
    // This is the width the panels need plus room for a vertical scroll bar. For example, panels
    // of 400 and a bar of 15 give 415, and the scroll area may then shrink to 138.
    const int larguraPaineis = pnInformacoes->sizeHint().width() + rolagem->verticalScrollBar()->sizeHint().width();
    rolagem->setMinimumWidth(larguraPaineis / 3);
    Splitter1->addWidget(rolagem);
    // Only the list side grows when the dialog is widened.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setChildrenCollapsible(false);
    const int larguraLista = 560;
    Splitter1->setSizes({larguraLista, larguraPaineis});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Splitter1);
    // The list width, the panel width, the splitter handle and the layout's side margins are added
    // up, so both sides open at the sizes passed to setSizes.
    resize(larguraLista + larguraPaineis + Splitter1->handleWidth() + layout->contentsMargins().left() +
               layout->contentsMargins().right(),
           700);
}

// findChild searches every descendant by object name and returns null when none matches. Executar
// dereferences its results directly, so it relies on the names painel sets.
QLabel* TfmSelecionarEquacao::Rotulo(const std::string& nome) const { return findChild<QLabel*>(Q(nome)); }

bool TfmSelecionarEquacao::Executar(TModelo* m, ListaEquacoes& l, int kV, int, const std::vector<std::string>&, bool,
                                    bool preselecionar, TModuloCalculo* motorV) {
    // A null model or an empty list returns false without showing the dialog.
    if (!m || l.empty()) return false;
    modelo = m;
    lista = &l;
    k = kV;
    motor = motorV;
    Rotulo("lblVariaveisTotal")->setText(QString::number(m->NumVariaveis()));
    Rotulo("lblVariaveisConsideradas")->setText(QString::number(m->NumVariaveisHabilitadas()));
    Rotulo("lblDadosTotal")->setText(QString::number(m->NumDados()));
    Rotulo("lblDadosConsiderados")->setText(QString::number(m->NumDadosHabilitados()));
    Rotulo("lblGrausConsiderados")->setText(QString::number(m->GrausLiberdade()));
    const int atual = m->equacaoAtual;
    // numeroAtual is 1-based. With preselecionar set, equacaoAtual 3 and five equations, the
    // chooser starts on 3, which is list index 2. An equacaoAtual of 0 or 7 falls back to 1.
    numeroAtual = preselecionar && atual >= 1 && atual <= static_cast<int>(l.size()) ? atual : 1;
    equacaoSelecionada = l[static_cast<size_t>(numeroAtual - 1)].get();
    // The combos are filled before the snapshot, and the snapshot is taken before the dialog
    // shows, so Cancelar undoes exactly the adjustments made while the dialog is open.
    PreencherCombos();
    Atualizar();
    CopiarEquacoes();
    FormShow();
    return ExecutarModal(*this) == QDialog::Accepted;
}

// Criterion 0 starts on the linear determination ranking; any other criterion starts on the
// non-linear one. No popup is opened.
void TfmSelecionarEquacao::FormShow() { MostrarCombo(modelo->criterio == 0 ? RankDeterminacaoLinear : RankDeterminacaoNLinear, false); }

void TfmSelecionarEquacao::Atualizar() {
    PreencherVariaveis();
    MostrarEstatisticas();
}

void TfmSelecionarEquacao::PreencherVariaveis() {
    lvVariaveis->clear();
    // The rows arrive already formatted as text, one per variable of the selected equation.
    for (const LinhaVariavelEquacao& l : LinhasVariaveisEquacao(*modelo, *equacaoSelecionada)) {
        auto* item = new QTreeWidgetItem(lvVariaveis, {Q(l.variavel), Q(l.equacao), Q(l.tObservado), Q(l.significancia),
                                                       Q(l.detAjustado)});
        for (int c = 2; c < 5; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void TfmSelecionarEquacao::MostrarEstatisticas() {
    // Names that match no label are skipped instead of failing.
    for (const auto& [nome, texto] : TextosEstatisticas(*modelo, *equacaoSelecionada, numeroAtual))
        if (QLabel* r = Rotulo(nome)) r->setText(Q(texto));
}

void TfmSelecionarEquacao::PreencherCombos() {
    // The rankings are rebuilt from the whole list. Each item's data is its 0-based position in
    // lista, and that position is what selection uses.
    rankings = MontarRankings(*lista);
    // Each item's tooltip tells its equation's transformations.
    std::vector<QString> transformacoes;
    transformacoes.reserve(lista->size());
    for (const auto& registro : *lista) transformacoes.push_back(Q(TransformacoesEquacao(*modelo, *registro)));
    for (int r = 0; r < NumRankings; ++r) {
        QComboBox* c = combos[r];
        // Signals are blocked so that clearing and refilling the combo cannot select an equation.
        const QSignalBlocker bloqueio(c);
        c->clear();
        for (const ItemRanking& item : rankings[static_cast<size_t>(r)]) {
            c->addItem(Q(item.texto), item.posicao);
            // The tooltip is set only when the item's position lies within the list.
            if (item.posicao >= 0 && static_cast<size_t>(item.posicao) < transformacoes.size())
                c->setItemData(c->count() - 1, transformacoes[static_cast<size_t>(item.posicao)], Qt::ToolTipRole);
        }
        // The current item becomes the one whose 0-based data plus one equals numeroAtual. For
        // example, numeroAtual 3 selects the item whose data is 2.
        for (int i = 0; i < c->count(); ++i)
            if (c->itemData(i).toInt() + 1 == numeroAtual) c->setCurrentIndex(i);
    }
}

void TfmSelecionarEquacao::MostrarCombo(int ranking, bool abrir) {
    QComboBox* c = combos[ranking];
    // The combo is first synced to the current equation without signals, so merely opening a
    // ranking never changes the selection.
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i).toInt() + 1 == numeroAtual) {
            const QSignalBlocker bloqueio(c);
            c->setCurrentIndex(i);
            break;
        }
    // Only the chosen ranking shows its combo (page 1); every other stack shows its label.
    for (int r = 0; r < NumRankings; ++r) pilhas_[r]->setCurrentIndex(r == ranking ? 1 : 0);
    // Focus goes to the combo so that leaving it later hides it again through FiltroSaida.
    c->setFocus();
    // The popup opens only once the dialog is visible. FormShow runs before the modal loop shows
    // the dialog.
    if (abrir && isVisible()) c->showPopup();
}

void TfmSelecionarEquacao::cmbDesvioLinearChange(int ranking, int item) {
    // An index or a stored position outside the combo or the list leaves the selection unchanged.
    if (item < 0 || item >= combos[ranking]->count()) return;
    const int p = combos[ranking]->itemData(item).toInt();
    if (p < 0 || p >= static_cast<int>(lista->size())) return;
    numeroAtual = p + 1;
    equacaoSelecionada = (*lista)[static_cast<size_t>(p)].get();
    Atualizar();
}

void TfmSelecionarEquacao::CopiarEquacoes() {
    // Discarding first also asks for the Cook residuals to be recomputed before the new snapshot
    // replaces the old one.
    DescartarCopia();
    copia = ::CopiarEquacoes(*lista);
}

// Residual diagnostics computed for an earlier equation no longer hold.
void TfmSelecionarEquacao::DescartarCopia() {
    copia.clear();
    // The service is optional and is called only when it is set.
    if (Servicos().recalcularCookResiduos) Servicos().recalcularCookResiduos();
}

void TfmSelecionarEquacao::RestaurarCopia() {
    *lista = std::move(copia);
    copia.clear();
}

void TfmSelecionarEquacao::Button1Click() {
    DescartarCopia();
    // The model's statistics are marked current before the dialog closes with Accepted.
    modelo->estatisticasAtuais = true;
    accept();
}

void TfmSelecionarEquacao::reject() {
    // The guard covers a dialog closed before Executar has set the list and the model; in that
    // case only the base reject runs.
    if (lista && modelo) {
        RestaurarCopia();
        // Cleared because the list's contents have just been replaced.
        equacaoSelecionada = nullptr;
        modelo->AplicarCoeficientesEquacao();
    }
    QDialog::reject();
}

void TfmSelecionarEquacao::btAjustarClick() {
    QTreeWidgetItem* item = lvVariaveis->currentItem();
    const int linha = item ? lvVariaveis->indexOfTopLevelItem(item) : -1;
    // The adjustment needs a current row that is also selected; linha is its top-level index in
    // the variable list.
    if (linha < 0 || !item->isSelected()) return Avisar("Você deve selecionar uma variável para efetuar o ajuste");
    double intervalo = 0.0, passo = 0.0;
    ResultadoAjuste resultado;
    try {
        // ValidarAjuste returns an empty string on success and fills intervalo and passo. Any
        // other text is the refusal, shown as a warning. The boxes start at "2" and at 0.1 written
        // with the system separator.
        const std::string recusa = ValidarAjuste(edIntervalo->text().toStdString(), edStep->text().toStdString(), intervalo, passo);
        if (!recusa.empty()) return Avisar(recusa);
        resultado = AjustarTransformacao(*motor, *equacaoSelecionada, linha, intervalo, passo, modelo->criterio);
    } catch (const std::exception& e) {
        // An exception from validation or from the adjustment ends in an error box, before any
        // redraw.
        return Avisar(e.what(), "KV-Norvex", TipoMensagem::Erro);
    }
    if (resultado == ResultadoAjuste::Dicotomica) return Avisar("Variáveis dicotômicas não podem ser ajustadas");
    // The rankings carry the adjusted statistics too.
    PreencherCombos();
    Atualizar();
    // The same row is selected again after Atualizar has rebuilt the list, so a further adjustment
    // can go straight to the same variable.
    if (QTreeWidgetItem* mesmo = lvVariaveis->topLevelItem(linha)) {
        lvVariaveis->setCurrentItem(mesmo);
        mesmo->setSelected(true);
    }
    lvVariaveis->setFocus();
}

bool SeletorJanela::Executar(TModelo* modelo, ListaEquacoes& lista, int k, int n, const std::vector<std::string>& nomes,
                             bool durbinWatsonCalculado, bool preselecionarAtual, TModuloCalculo* motor) {
    // A fresh dialog parented to the main window is built for each call and destroyed on return;
    // only the chosen pointer outlives it.
    TfmSelecionarEquacao janela(Principal().janela());
    const bool aplicada = janela.Executar(modelo, lista, k, n, nomes, durbinWatsonCalculado, preselecionarAtual, motor);
    // The selected equation is kept only when the user applied. Cancelling or an empty list leaves
    // null.
    selecionada_ = aplicada ? janela.equacaoSelecionada : nullptr;
    return aplicada;
}
