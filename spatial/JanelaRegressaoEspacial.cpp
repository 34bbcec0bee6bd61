/*
 * Shows a model's spatial regression in a modal dialog of four tabs: distances, the weight matrix
 * W with Moran's indicators, and the lag and error models with fitted values and coefficients.
 * Mostrar sets the model and opens the dialog. CalcularDistancias and CalcularRegressaoEspacial
 * compute through the model and the free calculation function, then refill the grids. Each grid is
 * a QTableView over a ModeloGrade whose cells come from a function, swapped in by Colocar; what
 * that function reads is held in shared pointers so it outlives the call that built it.
 */
#include "spatial/JanelaRegressaoEspacial.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <memory>

#include "engine/ServicosCalculo.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Grades.h"
#include "platform/ui/Mensagens.h"

// Set by JanelaRegressaoEspacial(); null until the window is first asked for.
TfmRegressaoEspacial* fmRegressaoEspacial = nullptr;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A read-only grid whose cells are made when they are painted: a title per column and a
// function that writes cell (row, column). Matrices of thousands of rows stay cheap.
class ModeloGrade : public QAbstractTableModel {
public:
    ModeloGrade(QObject* pai, QStringList titulos, int linhas, std::function<QString(int, int)> celula)
        : QAbstractTableModel(pai), titulos_(std::move(titulos)), linhas_(linhas), celula_(std::move(celula)) {}
    // A flat table: only the root has rows and columns, so no item has children.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : linhas_; }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : titulos_.size(); }
    QVariant data(const QModelIndex& i, int papel) const override {
        if (!i.isValid()) return {};
        // Cells are written by celula_ each time they are painted, all right-aligned.
        if (papel == Qt::DisplayRole) return celula_(i.row(), i.column());
        if (papel == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int s, Qt::Orientation o, int papel) const override {
        // Vertical headers and other roles are left to the base class.
        if (papel == Qt::DisplayRole && o == Qt::Horizontal && s >= 0 && s < titulos_.size()) return titulos_[s];
        return QAbstractTableModel::headerData(s, o, papel);
    }

private:
    QStringList titulos_;
    int linhas_;
    std::function<QString(int, int)> celula_;
};

// The values grids: the variables and the lag column (columns 1 to k) on light blue.
class DelegadoValores : public QStyledItemDelegate {
public:
    DelegadoValores(QObject* pai, int k) : QStyledItemDelegate(pai), k_(k) {}
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(opcao, i);
        // In MostrarModelo the columns 1 to k hold the k - 1 independent variables and the lag
        // column W * (dependent); selected text there is drawn black.
        if (i.column() >= 1 && i.column() <= k_) {
            opcao->backgroundBrush = QColor(226, 232, 252);
            if (opcao->state & QStyle::State_Selected) opcao->palette.setColor(QPalette::HighlightedText, Qt::black);
        }
    }

private:
    int k_;
};

// Read-only, no row header, rows 20 and columns 60 pixels; contiguous selection keeps a selection
// one rectangle, exactly what TextoSelecao copies.
QTableView* NovaGrade(QWidget* pai, const char* nome) {
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setDefaultSectionSize(60);
    g->setSelectionMode(QAbstractItemView::ContiguousSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setWordWrap(false);
    return g;
}

// The old model is deleted only when this grid is its parent, as for every ModeloGrade made here;
// deleteLater defers the deletion to the event loop.
void Colocar(QTableView* grade, ModeloGrade* modelo) {
    QAbstractItemModel* antigo = grade->model();
    grade->setModel(modelo);
    if (antigo && antigo->parent() == grade) antigo->deleteLater();
}

// The numbers of the considered rows, from 1.
std::vector<int> NumerosDados(const TModelo& m) {
    // IndiceDado maps the i-th considered row to its index in dados: with rows 0 and 2 considered
    // this gives 1 and 3.
    std::vector<int> numeros(m.NumDadosHabilitados());
    for (size_t i = 0; i < numeros.size(); ++i) numeros[i] = m.IndiceDado(static_cast<int>(i)) + 1;
    return numeros;
}

// A square matrix of the model in a grid: the "Dado" column, then one column per row.
void MostrarMatriz(QTableView* grade, const MatrizEspacial& matriz, const std::vector<int>& numeros,
                   std::function<QString(double)> formatar) {
    // Copied into shared pointers owned by the cell function, which runs at every paint after this
    // call returns.
    auto dados = std::make_shared<const MatrizEspacial>(matriz);
    auto nums = std::make_shared<const std::vector<int>>(numeros);
    QStringList titulos{"Dado"};
    for (int n : numeros) titulos << QString::number(n);
    // Rows past the shorter of matrix and numbers are not shown; a cell past the end of its row is
    // blank.
    const int linhas = static_cast<int>(std::min(matriz.size(), numeros.size()));
    Colocar(grade, new ModeloGrade(grade, titulos, linhas, [dados, nums, formatar](int r, int c) -> QString {
                if (c == 0) return QString::number((*nums)[r]);
                const auto& linha = (*dados)[r];
                return static_cast<size_t>(c - 1) < linha.size() ? formatar(linha[c - 1]) : QString();
            }));
    grade->setColumnWidth(0, 40);
    grade->setVisible(true);
}

}  // namespace

TfmRegressaoEspacial::TfmRegressaoEspacial(QWidget* owner) : QDialog(owner) {
    setObjectName("fmRegressaoEspacial");
    setWindowTitle("Regressão Espacial");
    resize(854, 444);
    auto* raiz = new QVBoxLayout(this);
    gbDistancias = new QGroupBox("Matrizes", this);
    gbDistancias->setObjectName("gbDistancias");
    raiz->addWidget(gbDistancias);
    auto* dentro = new QVBoxLayout(gbDistancias);
    pcMatrizes = new QTabWidget(gbDistancias);
    pcMatrizes->setObjectName("pcMatrizes");
    dentro->addWidget(pcMatrizes);

    pmTabela = new QMenu(this);
    pmTabela->setObjectName("pmTabela");
    QAction* copiar = pmTabela->addAction("&Copiar");
    copiar->setObjectName("Copiar1");
    // Copiar1Click copies from the grid whose menu was opened last, recorded in gradeMenu_ below.
    connect(copiar, &QAction::triggered, this, [this] { Copiar1Click(); });
    auto comMenu = [this](QTableView* g) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        BotaoDireitoSoAbreMenu(g);
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) {
            gradeMenu_ = g;
            pmTabela->popup(g->viewport()->mapToGlobal(p));
        });
    };

    tsDistancias = new QWidget;
    tsDistancias->setObjectName("tsDistancias");
    auto* l1 = new QVBoxLayout(tsDistancias);
    sgDistancias = NovaGrade(tsDistancias, "sgDistancias");
    l1->addWidget(sgDistancias);
    sgDistancias->setVisible(false);
    pcMatrizes->addTab(tsDistancias, "Distâncias");

    tsPesos = new QWidget;
    tsPesos->setObjectName("tsPesos");
    auto* l2 = new QVBoxLayout(tsPesos);
    gbIndicadores = new QGroupBox("Indicadores", tsPesos);
    gbIndicadores->setObjectName("gbIndicadores");
    auto* grade = new QGridLayout(gbIndicadores);
    // A caption and a right-aligned value label in columns coluna and coluna + 1; the value label
    // is returned for MostrarIndicadores to fill.
    auto rotulo = [&](const char* texto, const char* nome, const char* inicial, int linha, int coluna) {
        grade->addWidget(new QLabel(texto, gbIndicadores), linha, coluna);
        auto* l = new QLabel(inicial, gbIndicadores);
        l->setObjectName(nome);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(90);
        grade->addWidget(l, linha, coluna + 1);
        return l;
    };
    lbIndiceMoranI = rotulo("Índice de Moran I: ", "lbIndiceMoranI", "0,00", 0, 0);
    lbZI = rotulo("Z(I):", "lbZI", "0,00", 1, 0);
    lbPValue = rotulo("p-valor:", "lbPValue", "0,00", 0, 2);
    lbAutocorrelation = rotulo("Autocorrelação: ", "lbAutocorrelation", "0 %", 1, 2);
    grade->setColumnMinimumWidth(2, 110);
    auto* painel = new QHBoxLayout;
    painel->addWidget(gbIndicadores);
    painel->addStretch();
    l2->addLayout(painel);
    sgPesos = NovaGrade(tsPesos, "sgPesos");
    comMenu(sgPesos);
    l2->addWidget(sgPesos, 1);
    // Hidden until a weight matrix is shown.
    sgPesos->setVisible(false);
    pcMatrizes->addTab(tsPesos, "Pesos (matriz W)");

    // Tabs come in order Distâncias, Pesos, Modelo da Defasagem, Modelo do Erro; the grid members
    // are filled through the reference parameters.
    tsModeloDefasagem = MontarAbaModelo("tsModeloDefasagem", "Modelo da Defasagem", sgModeloDefasagem,
                                        sgCoeficientesDefasagem, "sgModeloDefasagem", "sgCoeficientesDefasagem");
    tsModeloErro = MontarAbaModelo("tsModeloErro", "Modelo do Erro", sgModeloErro, sgCoeficientesErro,
                                   "sgModeloErro", "sgCoeficientesErro");
    comMenu(sgCoeficientesDefasagem);
    comMenu(sgCoeficientesErro);
}

QWidget* TfmRegressaoEspacial::MontarAbaModelo(const char* nomeAba, const char* titulo, QTableView*& valores,
                                               QTableView*& coeficientes, const char* nomeValores,
                                               const char* nomeCoeficientes) {
    auto* aba = new QWidget;
    aba->setObjectName(nomeAba);
    auto* l = new QVBoxLayout(aba);
    auto* divisor = new QSplitter(Qt::Horizontal, aba);
    valores = NovaGrade(divisor, nomeValores);
    coeficientes = NovaGrade(divisor, nomeCoeficientes);
    coeficientes->horizontalHeader()->setDefaultSectionSize(80);
    // Starts with three titles and no rows until MostrarModelo puts the real columns in.
    Colocar(valores, new ModeloGrade(valores, {"Dado", "Coordenada X", "Coordenada Y"}, 0,
                                     [](int, int) { return QString(); }));
    valores->setColumnWidth(0, 40);
    valores->setColumnWidth(1, 75);
    valores->setColumnWidth(2, 75);
    divisor->addWidget(valores);
    divisor->addWidget(coeficientes);
    // A change in width goes four parts to the values and one to the coefficients; the start sizes
    // sum to the dialog's 854 pixels.
    divisor->setStretchFactor(0, 4);
    divisor->setStretchFactor(1, 1);
    divisor->setSizes({669, 185});
    l->addWidget(divisor);
    pcMatrizes->addTab(aba, titulo);
    return aba;
}

// 0 when no model is set; setting the type without a model does nothing.
int TfmRegressaoEspacial::GetTipoModelo() const { return modelo ? modelo->tipoModeloEspacial : 0; }

void TfmRegressaoEspacial::SetTipoModelo(const int& tipo) {
    if (modelo) modelo->tipoModeloEspacial = tipo;
}

int TfmRegressaoEspacial::Mostrar(TModelo* m, bool abaDoModelo) {
    modelo = m;
    // Only the distances grid is refreshed here; the weights, indicators and model tabs keep what
    // the last calculation put in them.
    if (modelo && modelo->matrizDistanciasMontada)
        MostrarMatrizDistancias(sgDistancias);
    else
        sgDistancias->setVisible(false);
    pcMatrizes->setCurrentWidget(tsDistancias);
    // Type 0 opens the lag model tab and type 1 the error model tab; any other type stays on
    // distances.
    if (abaDoModelo && modelo) {
        if (modelo->tipoModeloEspacial == 0) pcMatrizes->setCurrentWidget(tsModeloDefasagem);
        if (modelo->tipoModeloEspacial == 1) pcMatrizes->setCurrentWidget(tsModeloErro);
    }
    return ExecutarModal(*this);
}

void TfmRegressaoEspacial::CalcularDistancias() {
    if (!modelo) return;
    modelo->MontarMatrizDistancias();
    MostrarMatrizDistancias(sgDistancias);
}

void TfmRegressaoEspacial::MostrarMatrizDistancias(QTableView* grade) {
    // Cleared first, so it stays 0 when there is no model or grid.
    distanciaMinima = 0.0;
    if (!modelo || !grade) return;
    const int decimais = DecimaisDistancia(*modelo);
    MostrarMatriz(grade, modelo->matrizDistancias, NumerosDados(*modelo),
                  [decimais](double v) { return Q(FormatarNumeroAtual(v, decimais)); });
    distanciaMinima = DistanciaMinimaAdmissivel(modelo->matrizDistancias);
}

// Dereferences modelo; the callers here have already checked it.
void TfmRegressaoEspacial::MostrarPesos() {
    MostrarMatriz(sgPesos, modelo->matrizPesos, NumerosDados(*modelo), [](double v) { return Q(FormatarGeral(v)); });
}

void TfmRegressaoEspacial::MostrarIndicadores(const IndicadoresMoran& m) {
    // A dash marks a value not computed: the index needs calculado, and Z, p and the
    // autocorrelation need significancia.
    lbIndiceMoranI->setText(m.calculado ? Q(FormatarCoeficiente(m.i)) : "-");
    lbZI->setText(m.significancia ? Q(FormatarCoeficiente(m.z)) : "-");
    lbPValue->setText(m.significancia ? Q(FormatarCoeficiente(m.p)) : "-");
    lbAutocorrelation->setText(m.significancia ? QString::number(m.autocorrelacao) + " %" : "-");
}

void TfmRegressaoEspacial::MostrarModelo(int tipo) {
    TModelo& m = *modelo;
    const TModeloEspacial& bloco = m.modelosEspaciais[tipo];
    const int n = m.NumDadosHabilitados();
    const int k = m.NumVariaveisHabilitadas();
    // The last enabled variable is the dependent; the k - 1 before it are the independents, in
    // order.
    const int dependente = m.IndiceVariavel(k - 1);
    const std::string rotuloDefasagem = "W * (" + m.variaveis[dependente].nome + ")";

    QStringList titulos{"Dado"};
    std::vector<int> independentes;
    for (int c = 0; c + 1 < k; ++c) {
        independentes.push_back(m.IndiceVariavel(c));
        titulos << Q(m.variaveis[independentes.back()].nome);
    }
    titulos << Q(rotuloDefasagem) << "Observado" << "Clássico" << "Espacial";

    // The classical column is the equation's own estimate: the spatial switch off meanwhile.
    auto celulas = std::make_shared<std::vector<QStringList>>(n);
    const bool espacial = m.regressaoEspacialAtiva;
    m.regressaoEspacialAtiva = false;
    for (int i = 0; i < n; ++i) {
        const int linha = m.IndiceDado(i);
        const Dado& d = m.dados[linha];
        QStringList& l = (*celulas)[i];
        l << QString::number(linha + 1);
        for (int v : independentes) l << Q(m.FormatarValor(v, d.valores[v]));
        l << Q(m.FormatarValor(dependente, d.dependenteDefasado));
        l << Q(m.FormatarValor(dependente, d.valores[dependente]));
        QString classico;
        try {
            // A failed estimate shows a dash instead of ending the table.
            classico = Q(m.FormatarValor(dependente, m.EstimativaDado(linha)));
        } catch (const std::exception&) {
            classico = "-";
        }
        l << classico;
        // Row i of the fitted block matches the i-th considered row; a missing value is taken as
        // 0, and the value is brought back to the dependent's own scale before formatting.
        const double ajustado = static_cast<size_t>(i) < bloco.valoresAjustados.size() ? bloco.valoresAjustados[i] : 0.0;
        l << Q(m.FormatarValor(dependente, m.DestransformarValor(ajustado, dependente)));
    }
    m.regressaoEspacialAtiva = espacial;

    QTableView* valores = tipo == 0 ? sgModeloDefasagem : sgModeloErro;
    QTableView* coeficientes = tipo == 0 ? sgCoeficientesDefasagem : sgCoeficientesErro;
    // QStringList::value gives an empty string for a column past a row's end.
    Colocar(valores, new ModeloGrade(valores, titulos, n, [celulas](int r, int c) { return (*celulas)[r].value(c); }));
    valores->setItemDelegate(new DelegadoValores(valores, k));
    valores->setColumnWidth(0, 40);
    valores->resizeColumnsToContents();

    auto linhas = std::make_shared<std::vector<QStringList>>();
    // One row per independent with its coefficient, 0 when the block has fewer, then the constant
    // and rho, named after the lag column for the lag model and lambda for the error model: with k
    // = 3, four rows.
    for (int c = 0; c + 1 < k; ++c)
        linhas->push_back({titulos[c + 1], Q(FormatarCoeficiente(c < static_cast<int>(bloco.coeficientes.size())
                                                                      ? bloco.coeficientes[c]
                                                                      : 0.0))});
    linhas->push_back({"constante", Q(FormatarCoeficiente(bloco.intercepto))});
    linhas->push_back({tipo == 0 ? Q(rotuloDefasagem) : QString("lambda"), Q(FormatarCoeficiente(bloco.rho))});
    Colocar(coeficientes, new ModeloGrade(coeficientes, {"Variável", "Coeficiente"}, static_cast<int>(linhas->size()),
                                          [linhas](int r, int c) { return (*linhas)[r].value(c); }));
    coeficientes->resizeColumnsToContents();
}

bool TfmRegressaoEspacial::CalcularRegressaoEspacial(double distanciaMaxima, bool normalizar) {
    if (!modelo) return false;
    ProgressoEspacial progresso(ServicosCalculoInstalados().criarProgresso);
    ResultadoCalculoEspacial r;
    try {
        // The leading :: calls the free calculation function, not this member of the same name.
        r = ::CalcularRegressaoEspacial(*modelo, distanciaMaxima, normalizar, progresso);
    } catch (const std::exception& erro) {
        // W and Moran's I may be new; the fitted block is the previous one.
        if (modelo->matrizPesosMontada) {
            MostrarPesos();
            try {
                MostrarIndicadores(CalcularMoran(DependenteTransformado(*modelo), modelo->matrizPesos));
            } catch (const std::exception&) {
                MostrarIndicadores(IndicadoresMoran{});
            }
        }
        Avisar(erro.what());
        return false;
    }
    // A refusal shows its message and redraws nothing.
    if (r.resultado == ResultadoEspacial::Recusado) {
        Avisar(r.mensagem);
        return false;
    }
    if (r.pesosProntos) {
        MostrarPesos();
        MostrarIndicadores(r.moran);
    } else {
        sgPesos->setVisible(false);
    }
    if (r.ajustado) MostrarModelo(modelo->tipoModeloEspacial);
    // Results other than Concluido and Recusado still show what is ready but return false.
    return r.resultado == ResultadoEspacial::Concluido;
}

std::string TfmRegressaoEspacial::TextoSelecao(QTableView* grade) const {
    if (!grade || !grade->model() || !grade->selectionModel()) return {};
    const QModelIndexList selecao = grade->selectionModel()->selectedIndexes();
    if (selecao.isEmpty()) return {};
    // The selection's bounding rectangle is copied, rows joined by line feeds and cells by tabs:
    // rows 2 to 3 and columns 1 to 2 give two lines of two values.
    int r0 = selecao[0].row(), r1 = r0, c0 = selecao[0].column(), c1 = c0;
    for (const QModelIndex& i : selecao) {
        r0 = std::min(r0, i.row()), r1 = std::max(r1, i.row());
        c0 = std::min(c0, i.column()), c1 = std::max(c1, i.column());
    }
    QString texto;
    for (int r = r0; r <= r1; ++r) {
        if (r > r0) texto += '\n';
        for (int c = c0; c <= c1; ++c) {
            if (c > c0) texto += '\t';
            texto += grade->model()->index(r, c).data().toString();
        }
    }
    return texto.toStdString();
}

void TfmRegressaoEspacial::Copiar1Click() {
    // Before any menu has been opened gradeMenu_ is null, and the weights grid is copied.
    QTableView* grade = gradeMenu_ ? gradeMenu_ : sgPesos;
    CopiarTextoAreaTransferencia(TextoSelecao(grade));
}
