/*
 * Builds and fills the "Aderência" dialog: a data grid, hidden at first, beside two stacked
 * charts, one of observed against calculated values with their regression line and one of the
 * standardised-residual histogram under the normal curve. Mostrar checks the model and then calls
 * PreencherTabela, CalcularRegressao, DesenharCurvaNormal and PreencherHistograma in that order.
 * PreencherTabela computes `valores`, which the other three read. Column 1 of the grid holds "*"
 * marks that choose which points show their datum number. Clicking a mark cell, a chart point or
 * that column's header toggles marks, and AtualizarRotulos carries them to the chart. Marks
 * survive a refill while the model stays the same, tracked by modeloMarcas_.
 */
#include "diagnostics/Aderencia.h"

#include <QAreaSeries>
#include <QChart>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <vector>

#include "diagnostics/AnaliseResiduos.h"
#include "diagnostics/ErrosJanela.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/Grades.h"
#include "platform/ui/Graficos.h"
#include "services/ServicosVizinhos.h"
#include "services/JanelaUnica.h"

namespace {
const QColor kFundoGrafico(232, 236, 253);  // 16641256
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Makes a chart view with the window's background and rounded axes; the caller adds series and
// axis titles.
KVGraficoView* NovoGrafico(QWidget* pai, const char* nome, const QString& titulo) {
    auto* v = new KVGraficoView(pai);
    v->setObjectName(nome);
    QChart* g = v->chart();
    PrepararGrafico(g, {.fundo = kFundoGrafico, .numerosLocais = true, .titulo = titulo});
    EixosRedondos(g);
    return v;
}

// The class labels of the histogram, each at its class's middle, none over another: classes
// of the same height (empty ones, side by side at 0) would lay their labels over each other,
// as a label is wider than a narrow class. From the left, a label that would cover one already
// laid goes up a line above it; one that no longer fits under the plot's top is left out.
class RotulosSemSobreposicao : public RotulosPontos {
public:
    using RotulosPontos::RotulosPontos;
    // A label is placed at its class's position, and its box is lifted while it overlaps any box
    // already laid. For example, two empty classes side by side at height 0: the second label's
    // box meets the first, so its bottom moves to one pixel above the first's top.
    void paint(QPainter* pintor, const QStyleOptionGraphicsItem*, QWidget*) override {
        QXYSeries* serie = Serie();
        QChart* grafico = serie->chart();
        if (!serie->isVisible() || !grafico) return;
        const QRectF area = grafico->plotArea();
        pintor->setPen(Qt::black);
        const QFontMetricsF medidas(pintor->font());
        // Labels are laid in index order, so earlier labels keep their place and later ones are
        // the ones that move.
        std::vector<int> indices(Rotulos().keyBegin(), Rotulos().keyEnd());
        std::sort(indices.begin(), indices.end());
        std::vector<QRectF> postos;
        for (int i : indices) {
            if (i < 0 || i >= serie->count()) continue;
            const QPointF p = grafico->mapToPosition(serie->at(i), serie);
            if (!area.contains(p)) continue;
            const QString& texto = Rotulos()[i];
            const qreal largura = medidas.boundingRect(texto).width();
            const QPointF base = PosicaoRotulo(p, largura, medidas, area);
            QRectF caixa(base.x(), base.y() - medidas.ascent(), largura, medidas.height());
            // The scan restarts after each move, because the lifted box may now meet a box that
            // was already checked. Each move only raises the box, so the loop ends.
            for (bool moveu = true; moveu;) {
                moveu = false;
                for (const QRectF& r : postos)
                    if (caixa.intersects(r)) {
                        caixa.moveBottom(r.top() - 1);
                        moveu = true;
                    }
            }
            // A box pushed above the plot is neither drawn nor kept, so it lifts no later label.
            if (caixa.top() < area.top()) continue;
            postos.push_back(caixa);
            pintor->drawText(QPointF(caixa.left(), caixa.top() + medidas.ascent()), texto);
        }
    }
};

// Sort key of a numeric cell. Text that does not read as a number gets the lowest double, so it
// sorts before every number in ascending order.
double ValorOuMenor(const QString& t, bool absoluto) {
    try {
        const double v = LerNumeroAtual(t.toStdString());
        return absoluto ? std::fabs(v) : v;
    } catch (...) {
        return std::numeric_limits<double>::lowest();
    }
}
}  // namespace

TfmAderencia* fmAderencia() {
    return JanelaUnica<TfmAderencia>();
}

TfmAderencia::TfmAderencia(QWidget* pai) : QDialog(pai) {
    setObjectName("fmAderencia");
    setWindowTitle("Aderência");
    resize(1000, 600);
    auto* raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* divisor = new QSplitter(Qt::Horizontal, this);
    divisor->setObjectName("spSplitGrafTab");
    raiz->addWidget(divisor);

    // Columns: datum number, mark, observed, calculated, residual, standardised residual.
    tabela = new ModeloGradeDados(6, this);
    const char* cabecalhos[6] = {"+", "", "Observado", "Calculado", "Resíduo", "Resíduo/DP"};
    for (int c = 0; c < 6; ++c) tabela->DefinirCabecalho(c, cabecalhos[c]);
    // Column 0 sorts as a plain number, and the blank placeholder row sorts lowest. Column 1 gives
    // a constant key, since a click on its header toggles marks instead of sorting. Residuals (4,
    // 5) sort by magnitude, so in descending order -2.5 comes before 1.8.
    tabela->chave = [](const QString& t, int c) {
        if (c == 0) {
            bool ok = false;
            const double v = t.toDouble(&ok);
            return ok ? v : std::numeric_limits<double>::lowest();
        }
        if (c == 1) return 0.0;
        return ValorOuMenor(t, c == 4 || c == 5);
    };
    tabela->estilo = [](int, int c, EstiloCelulaGrade& e) {
        e.direita = c != 0;
        if (c == 5) {
            e.texto = Qt::blue;
            e.negrito = true;
        }
    };
    sgDados = CriarGradeDados(tabela, divisor);
    sgDados->setObjectName("sgDados");
    const int larguras[6] = {40, 14, 80, 80, 80, 84};
    for (int c = 0; c < 6; ++c) sgDados->setColumnWidth(c, larguras[c]);
    sgDados->setMinimumWidth(420);
    // The grid starts hidden; btDadosClick shows and hides it and swaps the button's arrow.
    sgDados->hide();
    sgDados->setContextMenuPolicy(Qt::CustomContextMenu);
    BotaoDireitoSoAbreMenu(sgDados);
    connect(sgDados, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu;
        menu.addAction("&Copiar...", [this] { Copiar1Click(); });
        menu.exec(sgDados->viewport()->mapToGlobal(p));
    });
    connect(sgDados, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // Only a click in the mark column toggles a mark; other cells just select.
        if (i.column() == 1) ExecutarProtegido([&] { AlternarRotulo(i.row()); });
    });
    connect(sgDados->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ExecutarProtegido([&] { CliqueCabecalho(c); }); });
    divisor->addWidget(sgDados);

    auto* pnGraficos = new QSplitter(Qt::Vertical, divisor);
    pnGraficos->setObjectName("pnGraficos");
    // Its title ("Dados") is hidden: the axes say what the points are.
    cValores = NovoGrafico(pnGraficos, "cValores", QString());
    QChart* g = cValores->chart();
    g->axes(Qt::Horizontal).first()->setTitleText("Valores Observados");
    g->axes(Qt::Vertical).first()->setTitleText("Valores Calculados");
    // Each point carries its datum number, so a click can find its grid row through sValoresClick.
    sValores = new PontosNumerados(g, "Valores", 6);
    sValores->aoClicar = [this](int n) { ExecutarProtegido([&] { sValoresClick(n); }); };
    sValores->LigarCliques(cValores);
    sRegressao = new QLineSeries(g);
    QPen verde(Qt::darkGreen);
    verde.setWidth(2);
    sRegressao->setPen(verde);
    AnexarSerie(g, sRegressao);
    // The button reads ">" while the grid is hidden and "<" while it shows; btDadosClick decides
    // what to do from that text.
    btDados = new QPushButton(">", cValores);
    btDados->setObjectName("btDados");
    btDados->setFixedSize(22, 22);
    ManterSobreGrafico(btDados, cValores, Qt::AlignLeft | Qt::AlignTop);
    connect(btDados, &QPushButton::clicked, this, [this] { btDadosClick(); });
    MenuCopiarGrafico(cValores, "&Copiar Gráfico",
                      {{"Visualizar &Relatório...", [this] { ExecutarProtegido([&] { miRelatorioClick(); }); }}});

    cFrequencia = NovoGrafico(pnGraficos, "cFrequencia", "Distribuição de Freqüência");
    cFrequencia->setMinimumHeight(220);
    QChart* f = cFrequencia->chart();
    // The upper line is made without a parent and then given the area series as parent, so it
    // lives as long as the area series does.
    auto* alto = new QLineSeries;
    sFrequencia = new QAreaSeries(alto);
    alto->setParent(sFrequencia);
    sFrequencia->setColor(QColor(160, 160, 160));
    sFrequencia->setBorderColor(Qt::blue);
    AnexarSerie(f, sFrequencia);
    sNormal = new QLineSeries(f);
    sNormal->setPen(verde);
    AnexarSerie(f, sNormal);
    // An invisible scatter of class midpoints whose only job is to give rotulosClasses its anchor
    // positions.
    sMeiosClasses = new QScatterSeries(f);
    sMeiosClasses->setMarkerSize(1);
    sMeiosClasses->setColor(Qt::transparent);
    sMeiosClasses->setBorderColor(Qt::transparent);
    AnexarSerie(f, sMeiosClasses);
    rotulosClasses = new RotulosSemSobreposicao(f, sMeiosClasses);
    edIntervalos = new QSpinBox(cFrequencia);
    edIntervalos->setObjectName("edIntervalos");
    // Between 1 and 500 classes, 6 at first. Each change of the value rebuilds the histogram.
    edIntervalos->setRange(1, 500);
    edIntervalos->setValue(6);
    ManterSobreGrafico(edIntervalos, cFrequencia, Qt::AlignRight | Qt::AlignTop);
    chkMarcas = new QCheckBox("Intervalos de Classe", cFrequencia);
    chkMarcas->setObjectName("chkMarcas");
    ManterSobreGrafico(chkMarcas, cFrequencia, Qt::AlignLeft | Qt::AlignTop);
    connect(edIntervalos, &QSpinBox::valueChanged, this, [this] { ExecutarProtegido([&] { PreencherHistograma(); }); });
    connect(chkMarcas, &QCheckBox::clicked, this, [this] { chkMarcasClick(); });
    MenuCopiarGrafico(cFrequencia);
    pnGraficos->addWidget(cValores);
    pnGraficos->addWidget(cFrequencia);
    pnGraficos->setSizes({300, 300});
    divisor->addWidget(pnGraficos);
    divisor->setStretchFactor(1, 1);
}

void TfmAderencia::Mostrar(TModelo* m, bool mostrar) {
    // This throws before any state changes. The formatters are set before filling so that every
    // cell text uses this model's number format.
    if (!m || !m->Calculado() || !m->EquacaoCorrente()) throw std::runtime_error(MsgModeloNaoCalculado);
    DefinirFormatadoresAtuais(&m->formatadores);
    modelo = m;
    PreencherTabela();
    CalcularRegressao();
    DesenharCurvaNormal();
    PreencherHistograma();
    if (mostrar) ExecutarModal(*this);
}

void TfmAderencia::PreencherTabela() {
    // Label marks are kept by datum number for the same model; another model starts clear.
    std::unordered_set<int> marcas;
    // Marks are read from the grid before it is replaced. They are keyed by datum number, not by
    // row, because the old rows may be in another sort order.
    if (modelo == modeloMarcas_)
        for (int r = 0; r < tabela->NumLinhas(); ++r)
            if (tabela->Texto(r, 1) == "*") marcas.insert(tabela->Texto(r, 0).toInt());
    // A header "*" means "all marked". A new model starts with no marks, so the header is cleared
    // too.
    if (modelo != modeloMarcas_) tabela->DefinirCabecalho(1, QString());
    modeloMarcas_ = modelo;
    valores = CalcularValoresAderencia(*modelo);
    std::vector<QStringList> linhas;
    linhas.reserve(valores.numeros.size());
    std::vector<PontoNumerado> pontos;
    pontos.reserve(valores.numeros.size());
    for (int j = 0; j < valores.NumLinhas(); ++j) {
        const int n = valores.numeros[j];
        linhas.push_back({QString::number(n), marcas.count(n) ? "*" : "", Q(TextoNumeroDiagnostico(valores.observados[j])),
                          Q(TextoNumeroDiagnostico(valores.calculados[j])), Q(TextoNumeroDiagnostico(valores.residuos[j])),
                          Q(TextoNumeroDiagnostico(valores.residuosPadronizados[j]))});
        pontos.push_back({valores.observados[j], valores.calculados[j], n, false});
    }
    // A model without considered data shows one empty row.
    if (linhas.empty()) linhas.push_back(QStringList{"", "", "", "", "", ""});
    tabela->DefinirLinhas(std::move(linhas));
    tabela->ReaplicarOrdenacao();  // the marker keeps matching the rows
    sValores->Preencher(pontos);
    AtualizarRotulos();
    cValores->DesfazerZoom();
    cFrequencia->DesfazerZoom();
}

void TfmAderencia::CalcularRegressao() {
    QList<QPointF> pontos;
    for (const PontoGrafico& p : RetaRegressaoAderencia(valores)) pontos.append(QPointF(p.x, p.y));
    sRegressao->replace(pontos);
    // The axes span only the finite points, or 0..1 when there are none. A 5% margin is added on
    // each side; for example, observed values from 10 to 30 give dx = 1 and an axis from 9 to 31.
    // When all values are equal the margin is 0.
    double xa = 0, xb = 1, ya = 0, yb = 1;
    bool primeiro = true;
    for (int j = 0; j < valores.NumLinhas(); ++j) {
        const double x = valores.observados[j], y = valores.calculados[j];
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        if (primeiro) {
            xa = xb = x;
            ya = yb = y;
            primeiro = false;
        }
        xa = std::min(xa, x);
        xb = std::max(xb, x);
        ya = std::min(ya, y);
        yb = std::max(yb, y);
    }
    const double dx = (xb - xa) * 0.05, dy = (yb - ya) * 0.05;
    DefinirFaixasEixos(cValores->chart(), xa - dx, xb + dx, ya - dy, yb + dy);
}

void TfmAderencia::DesenharCurvaNormal() {
    QList<QPointF> pontos;
    for (const PontoGrafico& p : CurvaNormal()) pontos.append(QPointF(p.x, p.y));
    sNormal->replace(pontos);
}

void TfmAderencia::PreencherHistograma() {
    classes = Histograma(valores.residuosPadronizados, edIntervalos->value());
    // No stale histogram: without classes the series is emptied.
    QList<QPointF> escada, meios;
    // These starting limits keep the normal curve (about ±3, peak near 0.4) in view even for a
    // narrow histogram. The top grows to 1.1 times the tallest class, so a class of 0.6 sets it to
    // 0.66.
    double xa = -3, xb = 3, yb = 0.45;
    for (const ClasseHistograma& c : classes) {
        escada.append(QPointF(c.inicio, c.frequencia));
        escada.append(QPointF(c.fim, c.frequencia));
        meios.append(QPointF((c.inicio + c.fim) / 2, c.frequencia));
        xa = std::min(xa, c.inicio);
        xb = std::max(xb, c.fim);
        yb = std::max(yb, c.frequencia * 1.1);
    }
    // Each class adds its two top corners, and the extra first and last points close the outline
    // at the baseline. For example, [-1,0] at 0.3 and [0,1] at 0.5 give (-1,0) (-1,0.3) (0,0.3)
    // (0,0.5) (1,0.5) (1,0).
    if (!escada.isEmpty()) {
        escada.prepend(QPointF(escada.first().x(), 0.0));
        escada.append(QPointF(escada.last().x(), 0.0));
    }
    sFrequencia->upperSeries()->replace(escada);
    sMeiosClasses->replace(meios);
    // The labels are rebuilt because the number of classes may have changed.
    chkMarcasClick();
    DefinirFaixasEixos(cFrequencia->chart(), xa, xb, 0.0, yb);
}

void TfmAderencia::chkMarcasClick() {
    rotulosClasses->Limpar();
    if (!chkMarcas->isChecked()) return;
    // Label j anchors on midpoint j, because both come from `classes` in the same order.
    for (size_t j = 0; j < classes.size(); ++j) rotulosClasses->Definir(static_cast<int>(j), Q(classes[j].rotulo));
}

int TfmAderencia::LinhaDoDado(int numero) const { return tabela->LinhaDoDado(numero); }

void TfmAderencia::AtualizarRotulos() {
    std::unordered_set<int> marcas;
    // Marks are read back from the grid text, so the current sort order of the rows does not
    // matter.
    for (int r = 0; r < tabela->NumLinhas(); ++r)
        if (tabela->Texto(r, 1) == "*") marcas.insert(tabela->Texto(r, 0).toInt());
    sValores->AtualizarRotulos([marcas](int n) { return marcas.count(n) > 0; });
}

void TfmAderencia::btDadosClick() {
    if (btDados->text() == "<") {
        sgDados->hide();
        btDados->setText(">");
        cValores->setFocus();
    } else {
        sgDados->show();
        btDados->setText("<");
        sgDados->setFocus();
    }
}

void TfmAderencia::CliqueCabecalho(int coluna) {
    if (coluna == 1) {
        // When the header shows "*", every mark is cleared; otherwise every row is marked. The
        // header then shows the new state.
        const QString novo = tabela->Cabecalho(1) == "*" ? QString() : QString("*");
        tabela->DefinirColuna(1, std::vector<QString>(static_cast<size_t>(tabela->NumLinhas()), novo));
        tabela->DefinirCabecalho(1, novo);
        AtualizarRotulos();
        return;
    }
    // Any other column sorts the grid, and the header's sort indicator is then refreshed.
    tabela->CliqueCabecalho(coluna, true);
    AtualizarIndicadorOrdenacao(sgDados);
}

void TfmAderencia::AlternarRotulo(int linha) {
    // Out-of-range rows and the numberless placeholder row are ignored. A single toggle clears the
    // header, since the rows may no longer all be marked.
    if (linha < 0 || linha >= tabela->NumLinhas() || tabela->Texto(linha, 0).isEmpty()) return;
    tabela->DefinirTexto(linha, 1, tabela->Texto(linha, 1) == "*" ? QString() : QString("*"));
    tabela->DefinirCabecalho(1, QString());
    sgDados->setCurrentIndex(tabela->index(linha, 1));
    AtualizarRotulos();
}

void TfmAderencia::sValoresClick(int numero) {
    // LinhaDoDado gives -1 for a number that is not in the grid, and the click is then dropped.
    const int r = LinhaDoDado(numero);
    if (r >= 0) AlternarRotulo(r);
}

void TfmAderencia::miRelatorioClick() {
    // When no report service is registered, the user is warned instead.
    if (!Servicos().gerarRelatorio) return AvisarIndisponivel("Visualizar &Relatório...");
    Servicos().gerarRelatorio(TipoRelatorio::Aderencia);
}

void TfmAderencia::Copiar1Click() { CopiarTextoAreaTransferencia(tabela->TextoCopia()); }
