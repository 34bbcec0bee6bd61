/*
 * Shows a scatter chart of two enabled variables of a model, each of which can be transformed,
 * beside a grid of the considered data rows and a panel with the selected datum's values. Exibir
 * caches the model's counts and fills the axis and dichotomous lists with carregando_ set, so no
 * handler runs halfway through the fill. AplicarForma and AtualizarGrafico then rebuild the grid
 * rows, the points and the trend lines. Combo positions count only enabled variables, and
 * IndiceVariavel turns a position into a model index. Grid column 1 holds '*' marks, which
 * AtualizarRotulos mirrors as point labels and which survive a redraw over the same rows, keyed by
 * datum number.
 */
#include "diagnostics/GraficosVariaveis.h"

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "diagnostics/BarraDado.h"
#include "diagnostics/CalculosIsolarVariavel.h"
#include "diagnostics/CalculosVariaveis.h"
#include "diagnostics/ErrosJanela.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Grades.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/Graficos.h"
#include "services/ServicosVizinhos.h"
#include "services/JanelaUnica.h"

namespace {
const QColor kFundo(232, 236, 253);  // 16641256
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Creates one right-aligned figure of the minimum, maximum and mean row. PreencherEixo later
// widens it past 90 pixels when its text needs more room.
QLabel* Valor(QWidget* pai, const char* nome) {
    auto* l = new QLabel("0,00", pai);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    return l;
}

// A group box collapsed to its check-box line: a strip with neither the frame nor the frame's
// margins, in which the check box keeps its whole height (inside the frame's lines it would be
// cut); opened, frame and margins come back.
class SemMolduraRecolhida : public QObject {
public:
    using QObject::QObject;
    // Returning true drops the box's own paint event while kvRecolhida is set, so its frame is not
    // drawn. Child widgets such as the check box get their own paint events and still appear.
    bool eventFilter(QObject* caixa, QEvent* e) override {
        return e->type() == QEvent::Paint && caixa->property("kvRecolhida").toBool();
    }
};

// Collapses or reopens caixa. The filter is installed once per box, and the kvSemMoldura property
// records that it is there. The early return when the state has not changed matters: a second
// collapse would otherwise store the already zeroed margins in kvMargensAbertas, and reopening
// could not restore the real ones.
void CaixaRecolhida(QGroupBox* caixa, bool recolhida) {
    if (!caixa->property("kvSemMoldura").toBool()) {
        caixa->installEventFilter(new SemMolduraRecolhida(caixa));
        caixa->setProperty("kvSemMoldura", true);
    }
    if (recolhida == caixa->property("kvRecolhida").toBool()) return;
    caixa->setProperty("kvRecolhida", recolhida);
    if (recolhida) {
        caixa->setProperty("kvMargensAbertas", QVariant::fromValue(caixa->contentsMargins()));
        caixa->setContentsMargins(0, 0, 0, 0);
    } else {
        caixa->setContentsMargins(caixa->property("kvMargensAbertas").value<QMargins>());
    }
    caixa->update();
}

}  // namespace

TfmVariaveis* fmVariaveis() {
    return JanelaUnica<TfmVariaveis>();
}

TfmVariaveis::TfmVariaveis(QWidget* pai) : QDialog(pai) {
    setObjectName("fmVariaveis");
    setWindowTitle("Gráficos de Variáveis");
    resize(1000, 600);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 0);

    auto* gbOpcoes = new QGroupBox(this);
    gbOpcoes->setObjectName("gbOpcoes");
    auto* vo = new QVBoxLayout(gbOpcoes);
    chkOpcoes = new QCheckBox("Opções", gbOpcoes);
    chkOpcoes->setObjectName("chkOpcoes");
    chkOpcoes->setChecked(true);
    vo->addWidget(chkOpcoes);
    pnOpcoes = new QWidget(gbOpcoes);
    pnOpcoes->setObjectName("pnOpcoes");
    vo->addWidget(pnOpcoes);
    auto* h = new QHBoxLayout(pnOpcoes);
    h->setContentsMargins(0, 0, 0, 0);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel("Mínimo", pnOpcoes), 0, 3, Qt::AlignRight);
    g->addWidget(new QLabel("Máximo", pnOpcoes), 0, 4, Qt::AlignRight);
    g->addWidget(new QLabel("Médio", pnOpcoes), 0, 5, Qt::AlignRight);
    // Builds one axis row of the grid: the caption in column 0, the variable list and the
    // transformation list, then the minimum, maximum and mean figures in columns 3 to 5 under the
    // row-0 headers. The members are set through the reference parameters.
    auto eixo = [&](int linha, const char* texto, const char* nome, const char* nomeT, QComboBox*& cb, QComboBox*& ct,
                    QLabel*& mn, QLabel*& mx, QLabel*& md, const char* nMin, const char* nMax, const char* nMed) {
        g->addWidget(new QLabel(texto, pnOpcoes), linha, 0);
        cb = new QComboBox(pnOpcoes);
        cb->setObjectName(nome);
        cb->setMinimumContentsLength(18);
        ct = new QComboBox(pnOpcoes);
        ct->setObjectName(nomeT);
        ct->setMinimumContentsLength(8);
        g->addWidget(cb, linha, 1);
        g->addWidget(ct, linha, 2);
        g->addWidget(mn = Valor(pnOpcoes, nMin), linha, 3);
        g->addWidget(mx = Valor(pnOpcoes, nMax), linha, 4);
        g->addWidget(md = Valor(pnOpcoes, nMed), linha, 5);
    };
    eixo(1, "Eixo X", "cbEixoX", "cbTransformacaoX", cbEixoX, cbTransformacaoX, lblMinimoX, lblMaximoX, lblMedioX,
         "lblMinimoX", "lblMaximoX", "lblMedioX");
    eixo(2, "Eixo Y", "cbEixoY", "cbTransformacaoY", cbEixoY, cbTransformacaoY, lblMinimoY, lblMaximoY, lblMedioY,
         "lblMinimoY", "lblMaximoY", "lblMedioY");
    h->addLayout(g);
    auto* forma = new QVBoxLayout;
    forma->addWidget(new QLabel("Forma:", pnOpcoes));
    rbFormaDireta = new QRadioButton("Direta", pnOpcoes);
    rbFormaDireta->setObjectName("rbFormaDireta");
    rbFormaModelo = new QRadioButton("Modelo", pnOpcoes);
    rbFormaModelo->setObjectName("rbFormaModelo");
    rbFormaEscolhida = new QRadioButton("Escolhida", pnOpcoes);
    rbFormaEscolhida->setObjectName("rbFormaEscolhida");
    rbFormaDireta->setChecked(true);
    auto* radios = new QHBoxLayout;
    radios->addWidget(rbFormaDireta);
    radios->addWidget(rbFormaModelo);
    radios->addWidget(rbFormaEscolhida);
    forma->addLayout(radios);
    forma->addStretch(1);
    h->addSpacing(12);
    h->addLayout(forma);
    h->addStretch(1);
    // AtualizarGrafico uses this group to split points by the chosen variable: red for values
    // below its mean and blue for the rest, each with its own trend line when projected.
    auto* gbDicotomica = new QGroupBox("Dicotômica", pnOpcoes);
    gbDicotomica->setObjectName("gbDicotomica");
    auto* gd = new QGridLayout(gbDicotomica);
    chkDicotomica = new QCheckBox("Separar Valores", gbDicotomica);
    chkDicotomica->setObjectName("chkDicotomica");
    cbDicotomica = new QComboBox(gbDicotomica);
    cbDicotomica->setObjectName("cbDicotomica");
    cbDicotomica->setMinimumContentsLength(12);
    lbMenor = new QLabel("Igual a 0", gbDicotomica);
    lbMenor->setObjectName("lbMenor");
    lbMenor->setStyleSheet("color: red");
    lbMaior = new QLabel("Igual a 1", gbDicotomica);
    lbMaior->setObjectName("lbMaior");
    lbMaior->setStyleSheet("color: blue");
    chkProjecaoDicotomicaMenor = new QCheckBox("Projetar", gbDicotomica);
    chkProjecaoDicotomicaMenor->setObjectName("chkProjecaoDicotomicaMenor");
    chkProjecaoDicotomicaMaior = new QCheckBox("Projetar", gbDicotomica);
    chkProjecaoDicotomicaMaior->setObjectName("chkProjecaoDicotomicaMaior");
    gd->addWidget(chkDicotomica, 0, 0, 1, 2);
    gd->addWidget(cbDicotomica, 0, 2, 1, 2);
    gd->addWidget(AmostraCor(gbDicotomica, Qt::red), 1, 0);
    gd->addWidget(lbMenor, 1, 1);
    gd->addWidget(chkProjecaoDicotomicaMenor, 1, 2);
    gd->addWidget(AmostraCor(gbDicotomica, Qt::blue), 2, 0);
    gd->addWidget(lbMaior, 2, 1);
    gd->addWidget(chkProjecaoDicotomicaMaior, 2, 2);
    h->addWidget(gbDicotomica);
    raiz->addWidget(gbOpcoes);

    divisor = new QSplitter(Qt::Vertical, this);
    divisor->setObjectName("Splitter1");
    raiz->addWidget(divisor, 1);
    gbDados = new QGroupBox(divisor);
    gbDados->setObjectName("gbDados");
    auto* vd = new QVBoxLayout(gbDados);
    auto* cabDados = new QHBoxLayout;
    chkDados = new QCheckBox("Dados", gbDados);
    chkDados->setObjectName("chkDados");
    chkDados->setChecked(true);
    chkOutrosValores = new QCheckBox("Todos Valores", gbDados);
    chkOutrosValores->setObjectName("chkOutrosValores");
    chkOutrosValores->setChecked(true);
    chkOutrosValores->setLayoutDirection(Qt::RightToLeft);
    cabDados->addWidget(chkDados);
    cabDados->addStretch(1);
    cabDados->addWidget(chkOutrosValores);
    vd->addLayout(cabDados);
    auto* hd = new QHBoxLayout;
    // Five columns: datum number, mark '*', X value, Y value and address.
    tabela = new ModeloGradeDados(5, this);
    // Sort key for each column. Column 0 is the datum number. Columns 2 and 3 are read back
    // through the axis variable's own conversion, and a text that cannot be converted sorts as NaN
    // instead of throwing out of the model. Every other column keys as 0.
    tabela->chave = [this](const QString& t, int c) -> double {
        if (c == 0) return t.toDouble();
        if (!modelo || (c != 2 && c != 3)) return 0.0;
        try {
            return modelo->ConverterValor(IndiceVariavel((c == 2 ? cbEixoX : cbEixoY)->currentIndex()), t.toStdString());
        } catch (...) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    };
    // The address starts at the left edge; numbers stay right-aligned.
    tabela->estilo = [](int, int c, EstiloCelulaGrade& e) { e.direita = c != 4; };
    sgDados = CriarGradeDados(tabela, gbDados);
    sgDados->setObjectName("sgDados");
    sgDados->setColumnWidth(0, 50);
    sgDados->setColumnWidth(1, 16);
    sgDados->setColumnWidth(2, 120);
    sgDados->setColumnWidth(3, 120);
    sgDados->horizontalHeader()->setStretchLastSection(true);
    sgDados->setContextMenuPolicy(Qt::CustomContextMenu);
    BotaoDireitoSoAbreMenu(sgDados);
    connect(sgDados, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu;
        menu.addAction("&Copiar...", [this] { Copiar1Click(); });
        menu.exec(sgDados->viewport()->mapToGlobal(p));
    });
    hd->addWidget(sgDados, 1);
    // Side panel that MostrarDado fills with each enabled variable's untransformed value for the
    // current datum.
    sgDado = new QTableWidget(0, 2, gbDados);
    sgDado->setObjectName("sgDado");
    sgDado->setHorizontalHeaderLabels({"Variável", "Valor"});
    sgDado->verticalHeader()->hide();
    sgDado->verticalHeader()->setDefaultSectionSize(18);
    sgDado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgDado->setFixedWidth(230);
    sgDado->setColumnWidth(0, 90);
    sgDado->horizontalHeader()->setStretchLastSection(true);
    hd->addWidget(sgDado);
    vd->addLayout(hd);

    auto* gbGrafico = new QGroupBox(divisor);
    gbGrafico->setObjectName("gbGrafico");
    auto* vg = new QVBoxLayout(gbGrafico);
    vg->setContentsMargins(2, 2, 2, 2);
    cGrafico = new KVGraficoView(gbGrafico);
    cGrafico->setObjectName("cGrafico");
    QChart* c = cGrafico->chart();
    PrepararGrafico(c, {.fundo = kFundo, .tituloX = "Eixo X", .tituloY = "Eixo Y"});
    EixosRedondos(c);
    sProjecao = NovaLinha(c, Qt::green, "sProjecao");
    sDados = new PontosNumerados(c, "sDados", 6);
    sProjecaoDicotomicaMenor = NovaLinha(c, Qt::red, "sProjecaoDicotomicaMenor");
    sProjecaoDicotomicaMaior = NovaLinha(c, Qt::blue, "sProjecaoDicotomicaMaior");
    // A click on a point passes its datum number, and sDadosClick turns it into a toggle of that
    // row's mark.
    sDados->aoClicar = [this](int n) { ExecutarProtegido([&] { sDadosClick(n); }); };
    sDados->LigarCliques(cGrafico);
    MenuCopiarGrafico(cGrafico);
    vg->addWidget(cGrafico);
    divisor->addWidget(gbDados);
    divisor->addWidget(gbGrafico);
    divisor->setSizes({190, 310});

    // BarraDado receives sbDado. MostrarDado writes the datum number, the address and the
    // observation into its first three entries.
    raiz->addWidget(BarraDado(this, sbDado));

    // Wiring: every handler runs protected, none while the lists are being filled.
    auto protegido = [this](auto f) {
        return [this, f] {
            if (!carregando_) ExecutarProtegido(f);
        };
    };
    connect(cbEixoX, &QComboBox::currentIndexChanged, this, protegido([this] { cbEixoXChange(cbEixoX); }));
    // The Y list reuses cbEixoXChange, and the combo that is passed tells it which axis to refill.
    connect(cbEixoY, &QComboBox::currentIndexChanged, this, protegido([this] { cbEixoXChange(cbEixoY); }));
    for (QComboBox* cb : {cbTransformacaoX, cbTransformacaoY, cbDicotomica})
        connect(cb, &QComboBox::currentIndexChanged, this, protegido([this] { AtualizarGrafico(); }));
    for (QRadioButton* rb : {rbFormaDireta, rbFormaModelo, rbFormaEscolhida})
        connect(rb, &QRadioButton::toggled, this, [this, rb, protegido](bool marcado) {
            if (marcado) protegido([this] { rbFormaModeloClick(); })();
        });
    connect(chkDicotomica, &QCheckBox::toggled, this, protegido([this] { chkDicotomicaClick(); }));
    // These handlers only show or hide the two side lines through chkProjecaoDicotomicaClick, with
    // no redraw.
    connect(chkProjecaoDicotomicaMenor, &QCheckBox::toggled, this, [this] { chkProjecaoDicotomicaClick(); });
    connect(chkProjecaoDicotomicaMaior, &QCheckBox::toggled, this, [this] { chkProjecaoDicotomicaClick(); });
    // Unticked, "Opções" leaves a 20-pixel strip with only its check box.
    connect(chkOpcoes, &QCheckBox::toggled, this, [this, gbOpcoes, vo, margens = vo->contentsMargins()](bool v) {
        pnOpcoes->setVisible(v);
        CaixaRecolhida(gbOpcoes, !v);
        vo->setContentsMargins(v ? margens : QMargins(margens.left(), 0, margens.right(), 0));
        if (v) {
            gbOpcoes->setMinimumHeight(0);
            gbOpcoes->setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            gbOpcoes->setFixedHeight(20);
        }
    });
    connect(chkDados, &QCheckBox::toggled, this, [this] { chkDadosClick(); });
    connect(chkOutrosValores, &QCheckBox::toggled, this, [this](bool v) { sgDado->setVisible(v && chkDados->isChecked()); });
    connect(sgDados->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int col) { ExecutarProtegido([&] { CliqueCabecalho(col); }); });
    connect(sgDados, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // A click in column 1 toggles that row's mark. Clicks in other columns only move the
        // current row.
        if (i.column() == 1) ExecutarProtegido([&] { AlternarMarca(i.row()); });
    });
    connect(sgDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) { ExecutarProtegido([&] { MostrarDado(atual.row()); }); });
    // The dichotomous controls stay disabled until PreencherDicotomicas finds a candidate. Both
    // projections start ticked, so the lines show as soon as separation is turned on.
    chkDicotomica->setEnabled(false);
    cbDicotomica->setEnabled(false);
    chkProjecaoDicotomicaMenor->setEnabled(false);
    chkProjecaoDicotomicaMaior->setEnabled(false);
    chkProjecaoDicotomicaMenor->setChecked(true);
    chkProjecaoDicotomicaMaior->setChecked(true);
}

// Maps a position in the axis lists, which count only enabled variables, to a model index. With no
// model, a negative position or a position past the enabled ones, it returns numVariaveis, which
// callers treat as "no variable". Example: with enabled flags [yes, no, yes], position 1 skips v=0
// (p becomes 1) and v=1 (disabled), then matches at v=2.
int TfmVariaveis::IndiceVariavel(int posicao) const {
    if (!modelo || posicao < 0) return numVariaveis;
    int p = 0;
    for (int v = 0; v < numVariaveis; ++v)
        if (modelo->variaveis[static_cast<size_t>(v)].habilitada && p++ == posicao) return v;
    return numVariaveis;
}

// Loads m into the window and, when mostrar is set, runs it modally and returns its result;
// otherwise it returns 0. A null m does nothing.
int TfmVariaveis::Exibir(TModelo* m, bool mostrar) {
    if (!m) return 0;
    DefinirFormatadoresAtuais(&m->formatadores);
    if (m != modeloMarcas_) {
        // Marks belong to the data of one model.
        tabela->DefinirLinhas({});
        tabela->DefinirCabecalho(1, QString());
        modeloMarcas_ = m;
    }
    modelo = m;
    numVariaveis = m->NumVariaveis();
    numVariaveisHabilitadas = m->NumVariaveisHabilitadas();
    numDados = m->NumDados();
    numDadosHabilitados = m->NumDadosHabilitados();
    // While carregando_ is set, the protected handlers wired in the constructor return at once, so
    // clearing and refilling the lists fires none of them.
    carregando_ = true;
    cbEixoX->clear();
    cbEixoY->clear();
    for (const Variavel& v : m->variaveis)
        if (v.habilitada) {
            cbEixoX->addItem(Q(v.nome));
            cbEixoY->addItem(Q(v.nome));
        }
    cbEixoX->setCurrentIndex(cbEixoX->count() ? 0 : -1);
    // Y defaults to the last enabled variable and X to the first, and both are -1 when no variable
    // is enabled.
    cbEixoY->setCurrentIndex(cbEixoY->count() - 1);
    PreencherEixo(cbEixoX->currentIndex(), cbTransformacaoX, lblMinimoX, lblMaximoX, lblMedioX);
    PreencherEixo(cbEixoY->currentIndex(), cbTransformacaoY, lblMinimoY, lblMaximoY, lblMedioY);
    PreencherDicotomicas();
    // The Modelo form is offered only for a calculated model with a current equation.
    rbFormaModelo->setEnabled(m->Calculado() && m->EquacaoCorrente());
    rbFormaDireta->setChecked(true);
    carregando_ = false;
    // The handler calls suppressed while filling are replaced by this one explicit AplicarForma
    // and AtualizarGrafico.
    AplicarForma();
    AtualizarGrafico();
    SelecionarLinha(0);
    cGrafico->DesfazerZoom();
    return mostrar ? ExecutarModal(*this) : 0;
}

// Refills one axis's transformation list and its minimum, maximum and mean for the variable at
// posicao. Signals on t are blocked so the refill itself triggers no redraw.
void TfmVariaveis::PreencherEixo(int posicao, QComboBox* t, QLabel* minimo, QLabel* maximo, QLabel* medio) {
    const QSignalBlocker b(t);
    t->clear();
    const int indice = IndiceVariavel(posicao);
    // If the axis has no variable, the list holds a single disabled "N/A" item and the figures
    // show zero.
    if (!modelo || indice >= numVariaveis) {
        t->addItem("N/A", 0);
        t->setCurrentIndex(0);
        t->setEnabled(false);
        for (QLabel* l : {minimo, maximo, medio}) l->setText(Q(FormatarGeral(0.0)));
        return;
    }
    // With no enabled data the figures are left blank rather than computed.
    if (numDadosHabilitados > 0) {
        minimo->setText(Q(FormatarGeral(modelo->MinimoVariavel(indice))));
        maximo->setText(Q(FormatarGeral(modelo->MaximoVariavel(indice))));
        medio->setText(Q(FormatarGeral(modelo->variaveis[static_cast<size_t>(indice)].media)));
        // Each figure as wide as its text: the panel widens rather than cut a leading digit.
        for (QLabel* l : {minimo, maximo, medio})
            l->setMinimumWidth(std::max(90, l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->margin() + 4));
    } else {
        for (QLabel* l : {minimo, maximo, medio}) l->clear();
    }
    // The last model variable counts as the dependent and gets the Y-style transformation names.
    const bool dependente = indice == numVariaveis - 1;
    const double parametro = CodigoEquacao(*modelo, posicao).second;
    // Each offered code is stored as the item's data, which CodigoEixo and AplicarForma read back.
    // A power transformation shows the equation's parameter in its label.
    for (CodigoTransformacao c : CodigosOferecidos(*modelo, indice)) {
        std::string nome;
        if (c == TransfPotencia)
            nome = dependente ? RotuloPotenciaY(FormatarGeral(parametro)) : RotuloPotenciaX(FormatarGeral(parametro));
        else
            nome = dependente ? NomeTransformacaoY(c) : NomeTransformacaoX(c);
        t->addItem(Q(nome), c);
    }
    // The first offered code is selected. AplicarForma may then replace it according to the chosen
    // form.
    t->setCurrentIndex(0);
}

// Lists the model's dichotomous variables, storing each one's index as item data. With none, a
// single "Nenhuma" item carries -1, so no code can take it for a variable.
void TfmVariaveis::PreencherDicotomicas() {
    const QSignalBlocker b(cbDicotomica);
    cbDicotomica->clear();
    for (int v : VariaveisDicotomicas(*modelo)) cbDicotomica->addItem(Q(modelo->variaveis[static_cast<size_t>(v)].nome), v);
    if (cbDicotomica->count() == 0) {
        cbDicotomica->addItem("Nenhuma", -1);
        cbDicotomica->setCurrentIndex(0);
        cbDicotomica->setEnabled(false);
        // Without the blocker, unticking would run chkDicotomicaClick and redraw halfway through
        // the load.
        const QSignalBlocker bc(chkDicotomica);
        chkDicotomica->setChecked(false);
        chkDicotomica->setEnabled(false);
        lbMenor->setText("Igual a 0");
        lbMaior->setText("Igual a 1");
    } else {
        cbDicotomica->setCurrentIndex(0);
        chkDicotomica->setEnabled(true);
    }
    const bool ligado = chkDicotomica->isChecked();
    // The list is usable only when separation is ticked and it holds a real variable (data >= 0).
    cbDicotomica->setEnabled(ligado && cbDicotomica->itemData(0).toInt() >= 0);
    chkProjecaoDicotomicaMenor->setEnabled(ligado);
    chkProjecaoDicotomicaMaior->setEnabled(ligado);
}

// Transformation code of axis 0 (X) or 1 (Y). In the Modelo form with a calculated model it comes
// from the equation. Otherwise it is the selected item's code, or TransfX when nothing is
// selected.
CodigoTransformacao TfmVariaveis::CodigoEixo(int eixo) const {
    QComboBox* cb = eixo == 0 ? cbEixoX : cbEixoY;
    QComboBox* t = eixo == 0 ? cbTransformacaoX : cbTransformacaoY;
    if (rbFormaModelo->isChecked() && modelo && modelo->Calculado()) return CodigoEquacao(*modelo, cb->currentIndex()).first;
    return t->currentIndex() >= 0 ? t->currentData().toInt() : TransfX;
}

// The equation's parameter for the axis's position, read whatever the form is. It expects modelo
// to be set, and AtualizarGrafico calls it only after checking.
double TfmVariaveis::ParametroEixo(int eixo) const {
    return CodigoEquacao(*modelo, (eixo == 0 ? cbEixoX : cbEixoY)->currentIndex()).second;
}

// Makes each axis's transformation list match the form. Modelo selects the equation's code if the
// list offers it. Direta selects TransfX. Escolhida keeps the user's choice and is the only form
// that leaves the list enabled.
void TfmVariaveis::AplicarForma() {
    for (int e = 0; e < 2; ++e) {
        QComboBox* t = e == 0 ? cbTransformacaoX : cbTransformacaoY;
        QComboBox* cb = e == 0 ? cbEixoX : cbEixoY;
        const QSignalBlocker b(t);
        if (cb->currentIndex() < 0) {
            t->setEnabled(false);
            continue;
        }
        if (rbFormaModelo->isChecked() && modelo->Calculado()) {
            const int i = t->findData(CodigoEquacao(*modelo, cb->currentIndex()).first);
            if (i >= 0) t->setCurrentIndex(i);
        } else if (rbFormaDireta->isChecked()) {
            // When TransfX is not offered, findData gives -1 and the list shows no selection,
            // which CodigoEixo reads as TransfX.
            t->setCurrentIndex(t->findData(TransfX));
        }
        t->setEnabled(rbFormaEscolhida->isChecked());
    }
}

void TfmVariaveis::rbFormaModeloClick() {
    AplicarForma();
    AtualizarGrafico();
}

// A new variable means new offered codes and figures, so that axis's list is refilled before the
// form is reapplied and the chart redrawn.
void TfmVariaveis::cbEixoXChange(QComboBox* eixo) {
    if (eixo == cbEixoX)
        PreencherEixo(cbEixoX->currentIndex(), cbTransformacaoX, lblMinimoX, lblMaximoX, lblMedioX);
    else
        PreencherEixo(cbEixoY->currentIndex(), cbTransformacaoY, lblMinimoY, lblMaximoY, lblMedioY);
    rbFormaModeloClick();
}

// Column and axis title for the variable at posicao under codigo. It is empty when the axis has no
// variable.
std::string TfmVariaveis::TituloColuna(int posicao, CodigoTransformacao codigo) const {
    const int indice = IndiceVariavel(posicao);
    if (!modelo || indice >= numVariaveis) return {};
    const std::string& nome = modelo->variaveis[static_cast<size_t>(indice)].nome;
    if (!modelo->Calculado()) {
        // Before a calculation there is no equation parameter, so the plain X label is used and
        // its first 'x' is replaced with the variable's name.
        std::string r = RotuloTransformacaoX(codigo, "");
        const size_t p = r.find('x');
        if (p != std::string::npos) r.replace(p, 1, nome);
        return r;
    }
    return RotuloComNome(codigo, CodigoEquacao(*modelo, posicao).second, nome);
}

// Datum number held in a grid row's column 0. It is 0 when the text is not a number, which every
// caller rejects because datum numbers start at 1.
int TfmVariaveis::NumeroDaLinha(int linha) const {
    bool ok = false;
    const int n = tabela->Texto(linha, 0).toInt(&ok);
    return ok ? n : 0;
}

// Writes the five column titles and header values. Column 1's title stays empty, while its header
// keeps "*" when every row was marked from the header, which is the state CliqueCabecalho reads.
// Empty titles are shown as a single space.
void TfmVariaveis::ColocarTitulos() {
    for (int c = 0; c < 5; ++c) {
        QString armazenado = c < static_cast<int>(titulos_.size()) ? Q(titulos_[static_cast<size_t>(c)]) : QString();
        if (c == 1) armazenado = tabela->Cabecalho(1) == "*" ? "*" : "";
        tabela->DefinirTitulo(c, c == 1 ? QString() : (armazenado.isEmpty() ? QString(" ") : armazenado));
        // The sorted column's header value gets a '+' or '-' suffix; for example, X sorted
        // descending gets its title plus '-'.
        if (c == colunaOrdenada) armazenado += ordemCrescente ? '+' : '-';
        tabela->DefinirCabecalho(c, armazenado);
    }
    AtualizarIndicadorOrdenacao(sgDados);
}

// Rebuilds the grid rows, the points, the trend lines, the axis titles and the ranges from the
// current axes, forms and dichotomous choice. With no model or no variable on either axis,
// everything is emptied.
void TfmVariaveis::AtualizarGrafico() {
    if (!modelo || cbEixoX->currentIndex() < 0 || cbEixoY->currentIndex() < 0) {
        tabela->DefinirLinhas({});
        sDados->Preencher({});
        for (QLineSeries* s : {sProjecao, sProjecaoDicotomicaMenor, sProjecaoDicotomicaMaior}) s->clear();
        return;
    }
    // Marks kept by datum number when the same rows come back.
    std::unordered_set<int> marcas;
    // Marks are carried over only when the grid holds as many rows as there are enabled data, that
    // is, when it was built over the same rows. They are keyed by datum number because the rows
    // may have been sorted.
    if (tabela->NumLinhas() == numDadosHabilitados)
        for (int r = 0; r < tabela->NumLinhas(); ++r)
            if (tabela->Texto(r, 1) == "*") {
                const int n = NumeroDaLinha(r);
                if (n >= 1 && n <= numDados) marcas.insert(n);
            }
    const int ix = IndiceVariavel(cbEixoX->currentIndex()), iy = IndiceVariavel(cbEixoY->currentIndex());
    const CodigoTransformacao cx = CodigoEixo(0), cy = CodigoEixo(1);
    const double px = ParametroEixo(0), py = ParametroEixo(1);
    titulos_ = {"", "", TituloColuna(cbEixoX->currentIndex(), cx), TituloColuna(cbEixoY->currentIndex(), cy), "Endereço"};
    // Rows are rebuilt in datum order, so the sort state is reset to column 0 ascending to match.
    colunaOrdenada = 0;
    ordemCrescente = true;
    QChart* g = cGrafico->chart();
    const auto eixos = g->axes();
    // The chart axes are told apart by alignment: the bottom axis is X and the left axis is Y.
    for (QAbstractAxis* e : eixos) {
        if (e->alignment() == Qt::AlignBottom) e->setTitleText(Q(titulos_[2]));
        if (e->alignment() == Qt::AlignLeft) e->setTitleText(Q(titulos_[3]));
    }

    // id is the dichotomous variable's index, or -1 when separation is off. That variable's mean
    // is the split point.
    const int id = chkDicotomica->isChecked() ? cbDicotomica->currentData().toInt() : -1;
    const double media = id >= 0 ? modelo->variaveis[static_cast<size_t>(id)].media : 0.0;
    bool haMenor = false, haMaior = false;
    double menor = 0.0, maior = 1.0;
    std::vector<QStringList> linhas;
    linhas.reserve(static_cast<size_t>(numDadosHabilitados));
    std::vector<PontoNumerado> pontos;
    pontos.reserve(static_cast<size_t>(numDadosHabilitados));
    std::vector<double> xs, ys, xMenor, yMenor, xMaior, yMaior;
    for (int i = 0; i < numDados; ++i) {
        const Dado& d = modelo->dados[static_cast<size_t>(i)];
        if (!d.considerado) continue;
        const double x = Transformar(cx, d.valores[static_cast<size_t>(ix)], px);
        const double y = Transformar(cy, d.valores[static_cast<size_t>(iy)], py);
        const int n = i + 1;
        linhas.push_back({QString::number(n), marcas.count(n) ? "*" : "", Q(modelo->FormatarValor(ix, x)),
                          Q(modelo->FormatarValor(iy, y)), Q(d.endereco)});
        bool vermelho = false;
        if (id >= 0) {
            const double w = d.valores[static_cast<size_t>(id)];
            // A value below the mean is red and any other value is blue. menor and maior keep the
            // last value seen on each side for the labels. Example: a 0/1 variable with mean 0.3
            // puts 0 on the red side and 1 on the blue side.
            vermelho = w < media;
            if (vermelho) {
                menor = w;
                haMenor = true;
            } else {
                maior = w;
                haMaior = true;
            }
            // A value exactly equal to the mean is coloured blue but feeds neither side's trend
            // line.
            if (w < media) {
                xMenor.push_back(x);
                yMenor.push_back(y);
            } else if (w > media) {
                xMaior.push_back(x);
                yMaior.push_back(y);
            }
        }
        xs.push_back(x);
        ys.push_back(y);
        // A non-finite coordinate still gets its grid row and stays in xs and ys, but no point is
        // plotted for it.
        if (std::isfinite(x) && std::isfinite(y)) pontos.push_back({x, y, n, vermelho});
    }
    tabela->DefinirLinhas(std::move(linhas));
    ColocarTitulos();
    sDados->Preencher(pontos);
    AtualizarRotulos();

    // Converts a line's pairs to points and replaces the series in one call.
    auto encher = [](QLineSeries* s, const PontosLinha& l) {
        QList<QPointF> p;
        p.reserve(static_cast<qsizetype>(l.size()));
        for (const auto& [a, b] : l) p.append({a, b});
        s->replace(p);
    };
    encher(sProjecao, LinhaTendencia(xs, ys));
    if (id >= 0) {
        // Only the values that occur are named.
        lbMenor->setText(haMenor ? Q("Igual a " + modelo->FormatarValor(id, menor)) : QString());
        lbMaior->setText(haMaior ? Q("Igual a " + modelo->FormatarValor(id, maior)) : QString());
        encher(sProjecaoDicotomicaMenor, LinhaTendencia(xMenor, yMenor, 3));
        encher(sProjecaoDicotomicaMaior, LinhaTendencia(xMaior, yMaior, 3));
    } else {
        sProjecaoDicotomicaMenor->clear();
        sProjecaoDicotomicaMaior->clear();
    }
    // Reapplies the side lines' visibility, since their contents were just replaced, then fits the
    // axes.
    chkProjecaoDicotomicaClick();
    EixosGrafico();
}

// Fits the axis ranges to the finite points of the red and blue points and of the overall trend
// line; the side lines are not counted. With no finite point the range stays 0 to 1.
void TfmVariaveis::EixosGrafico() {
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    bool primeiro = true;
    auto incluir = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        if (primeiro) {
            x0 = x1 = x;
            y0 = y1 = y;
            primeiro = false;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    };
    for (QXYSeries* s : {sDados->Azuis(), sDados->Vermelhos(), static_cast<QXYSeries*>(sProjecao)})
        for (const QPointF& p : s->points()) incluir(p.x(), p.y());
    // The margin is 5% of the span on each side, plus 1 when the span is zero. Example: X from 2
    // to 12 gives a margin of 0.5, so 1.5 to 12.5; every X at 3 gives a margin of 1, so 2 to 4.
    const double mx = (x1 - x0) * 0.05 + (x1 == x0 ? 1 : 0), my = (y1 - y0) * 0.05 + (y1 == y0 ? 1 : 0);
    DefinirFaixasEixos(cGrafico->chart(), x0 - mx, x1 + mx, y0 - my, y1 + my);
}

void TfmVariaveis::chkDicotomicaClick() {
    const bool ligado = chkDicotomica->isChecked();
    cbDicotomica->setEnabled(ligado);
    chkProjecaoDicotomicaMenor->setEnabled(ligado);
    chkProjecaoDicotomicaMaior->setEnabled(ligado);
    AtualizarGrafico();
}

// Each side line shows only while separation is ticked and its own Projetar box is ticked.
void TfmVariaveis::chkProjecaoDicotomicaClick() {
    const bool ligado = chkDicotomica->isChecked();
    sProjecaoDicotomicaMenor->setVisible(ligado && chkProjecaoDicotomicaMenor->isChecked());
    sProjecaoDicotomicaMaior->setVisible(ligado && chkProjecaoDicotomicaMaior->isChecked());
}

// Unticked, the data group shrinks to its check-box line and the chart takes the room;
// ticked again, the grid comes back at the split it had.
void TfmVariaveis::chkDadosClick() {
    if (!chkDados->isChecked()) {
        // The split sizes are saved before hiding, because collapsing changes them and ticking
        // again restores these.
        tamanhosDivisor_ = divisor->sizes();
        sgDados->hide();
        sgDado->hide();
        // A 20-pixel strip, as "Opções" leaves.
        margensDados_ = gbDados->layout()->contentsMargins();
        gbDados->layout()->setContentsMargins(margensDados_.left(), 0, margensDados_.right(), 0);
        CaixaRecolhida(gbDados, true);
        gbDados->setMaximumHeight(20);
    } else {
        CaixaRecolhida(gbDados, false);
        // Margins and sizes are restored only if a collapse saved them earlier; otherwise the
        // current ones stay.
        if (!margensDados_.isNull()) gbDados->layout()->setContentsMargins(margensDados_);
        gbDados->setMaximumHeight(QWIDGETSIZE_MAX);
        sgDados->show();
        sgDado->setVisible(chkOutrosValores->isChecked());
        if (!tamanhosDivisor_.isEmpty()) divisor->setSizes(tamanhosDivisor_);
    }
}

// Gathers the datum numbers of marked rows and has sDados label exactly those points. The set is
// copied into the predicate.
void TfmVariaveis::AtualizarRotulos() {
    std::unordered_set<int> marcas;
    for (int r = 0; r < tabela->NumLinhas(); ++r)
        if (tabela->Texto(r, 1) == "*") marcas.insert(NumeroDaLinha(r));
    sDados->AtualizarRotulos([marcas](int n) { return marcas.count(n) > 0; });
}

// Records the sort state and updates the header suffixes before sorting the rows.
void TfmVariaveis::Ordenar(int coluna, bool crescente) {
    colunaOrdenada = coluna;
    ordemCrescente = crescente;
    ColocarTitulos();
    tabela->Ordenar(coluna, crescente);
    // The selection stays on the same grid row, which after sorting may hold another datum, so the
    // side panel is refreshed.
    MostrarDado(sgDados->currentIndex().row());
}

// A click on column 1 marks every row, or clears every mark when the header already shows "*", and
// records that state in the header. Columns 0, 2 and 3 sort: the same column flips its order and a
// new column starts ascending. Column 4 is ignored.
void TfmVariaveis::CliqueCabecalho(int coluna) {
    if (coluna == 1) {
        const QString novo = tabela->Cabecalho(1) == "*" ? QString() : QString("*");
        tabela->DefinirColuna(1, std::vector<QString>(static_cast<size_t>(tabela->NumLinhas()), novo));
        tabela->DefinirCabecalho(1, novo);
        AtualizarRotulos();
        return;
    }
    if (coluna != 0 && coluna != 2 && coluna != 3) return;
    Ordenar(coluna, coluna == colunaOrdenada ? !ordemCrescente : true);
}

// Toggles one row's mark. The header's "*" is cleared because not every row is known to be marked
// any more, so the next header click marks all rows again.
void TfmVariaveis::AlternarMarca(int linha) {
    if (linha < 0 || linha >= tabela->NumLinhas()) return;
    tabela->DefinirTexto(linha, 1, tabela->Texto(linha, 1) == "*" ? QString() : QString("*"));
    tabela->DefinirCabecalho(1, QString());
    SelecionarLinha(linha);
    AtualizarRotulos();
}

// Turns a clicked point's datum number into its grid row. LinhaDoDado gives -1 when that datum has
// no row, and then nothing happens.
void TfmVariaveis::sDadosClick(int numero) {
    if (numero < 1 || numero > numDados) return;
    const int r = tabela->LinhaDoDado(numero);
    if (r < 0) return;
    AlternarMarca(r);
    sgDados->scrollTo(tabela->index(r, 0));
}

// setCurrentIndex signals a row change only when the row differs, so MostrarDado is also called
// directly to refresh the panel when the row was already current.
void TfmVariaveis::SelecionarLinha(int linha) {
    if (linha < 0 || linha >= tabela->NumLinhas()) return;
    sgDados->setCurrentIndex(tabela->index(linha, 0));
    MostrarDado(linha);
}

// Shows the datum held in grid row linha: its number, address and observation in the status bar,
// and in the side panel every enabled variable's stored value, formatted but not transformed.
void TfmVariaveis::MostrarDado(int linha) {
    const int n = NumeroDaLinha(linha);
    if (!modelo || n < 1 || n > numDados) return;
    const Dado& d = modelo->dados[static_cast<size_t>(n - 1)];
    sbDado[0]->setText("Dado: " + QString::number(n));
    sbDado[1]->setText(Q("Endereço: " + d.endereco));
    sbDado[2]->setText(Q("Observação: " + d.observacao));
    sgDado->setRowCount(0);
    for (int v = 0; v < numVariaveis; ++v) {
        if (!modelo->variaveis[static_cast<size_t>(v)].habilitada) continue;
        const int r = sgDado->rowCount();
        sgDado->insertRow(r);
        sgDado->setItem(r, 0, new QTableWidgetItem(Q(modelo->variaveis[static_cast<size_t>(v)].nome)));
        auto* valor = new QTableWidgetItem(Q(modelo->FormatarValor(v, d.valores[static_cast<size_t>(v)])));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sgDado->setItem(r, 1, valor);
    }
    AjustarColunasNumericas(sgDado);
    AjustarLarguraPainelDado(sgDado, 230, 90);
}

// Copies the grid's text, as the grid model gives it, to the clipboard.
void TfmVariaveis::Copiar1Click() { CopiarTextoAreaTransferencia(tabela->TextoCopia()); }
