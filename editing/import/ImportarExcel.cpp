/*
 * Shows a worksheet's used range in a grid, lets the user mark the names, the values, the
 * addresses and the remarks on it, and builds a new model from those markings. ModeloGradePlanilha
 * reads cells only as the view asks and shades the cells of the marked block that do not read as
 * numbers. TfmImportarExcel opens the workbook through LerArquivo, which keeps the dialog
 * responsive and stoppable. The Marcar buttons write the typed fields and the two status counts,
 * and Importar reads both back. The grid holds a raw pointer to `leitor`, so every place that
 * replaces or drops the reader first detaches the grid with Definir(nullptr, -1).
 */
#include "editing/import/ImportarExcel.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

#include "engine/ServicosCalculo.h"
#include "model/Modelo.h"
#include "model/TrechoTexto.h"
#include "platform/core/Separadores.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TeclasDialogos.h"
#include "services/ServicosVizinhos.h"

namespace {
// Blocks of at most this many cells (rows × variables) are prepared without a progress window:
// 1000 rows × 5 variables = 5000 stays silent, while 1001 rows open the window.
constexpr long long CelulasSemProgresso = 5000;
// The shade of a cell of the marked values that would be imported as 0.
const QColor CorCelulaZero(255, 214, 153);

// Pairs of a description and its patterns, separated by '|'.
const char* const FiltroPlanilhas =
    "Arquivos do Excel (*.xls,*.xlsx)|*.xls;*.xlsx|Planilhas OpenDocument (*.ods)|*.ods";

// The text is trimmed first; empty or non-integer text gives false and leaves `v` at 0, since
// QString::toInt returns 0 on failure.
bool Inteiro(const QLineEdit* e, int& v) {
    bool ok = false;
    v = e->text().trimmed().toInt(&ok);
    return ok;
}
}  // namespace

// --- grid ---------------------------------------------------------------------------------

void ModeloGradePlanilha::Definir(const LeitorPlanilha* l, int p) {
    // The reset makes the view drop every index it holds before the reader or the sheet changes. A
    // null reader or a negative sheet leaves an empty range, so the grid has 0 rows and 0 columns.
    beginResetModel();
    leitor = l;
    planilha = p;
    intervalo = l && p >= 0 ? l->Intervalo(p) : IntervaloPlanilha{};
    // Taken from the system on each Definir, the same source Importar uses, so the shading reads
    // numbers as the import does.
    const SeparadoresNumericos sep = SeparadoresSistema();
    decimal = sep.decimal;
    milhar = sep.milhar;
    endResetModel();
}

void ModeloGradePlanilha::MarcarBloco(const FaixaImportacao& dados, int numVariaveis) {
    bloco = dados;
    variaveisBloco = numVariaveis;
    // With an empty grid, index(rowCount() - 1, ...) would be invalid, so the emit is skipped.
    // Only the background role changes, because the shading is the only thing that depends on the
    // block.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

// Flat table: a valid parent has no children.
int ModeloGradePlanilha::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : intervalo.Linhas(); }
int ModeloGradePlanilha::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : intervalo.Colunas(); }

QVariant ModeloGradePlanilha::data(const QModelIndex& indice, int papel) const {
    // Only text and shading are served; every other role gets an empty QVariant.
    if (!leitor || !indice.isValid() || (papel != Qt::DisplayRole && papel != Qt::BackgroundRole)) return {};
    if (papel == Qt::BackgroundRole) {
        // Positions from 1 along the block's sample rows and across its variables.
        const int linha = indice.row() + 1, coluna = indice.column() + 1;
        // With "Colunas", each worksheet column is a sample row (ao) and the variables run down
        // from `complemento` (atraves); with "Linhas" the two are swapped. Example with colunas,
        // primeira 3, ultima 10, complemento 2 and 4 variables: the cell at row 5, column 4 gives
        // ao 4 and atraves 5, and 5 − 2 = 3 < 4, so it is inside the block. Row 6 gives 4, which
        // is outside.
        const int ao = bloco.colunas ? coluna : linha, atraves = bloco.colunas ? linha : coluna;
        if (variaveisBloco < 1 || ao < bloco.primeira || ao > bloco.ultima || atraves < bloco.complemento ||
            atraves - bloco.complemento >= variaveisBloco)
            return {};
    }
    // Grid positions are offsets into the used range, so the sheet address adds the range's first
    // row and column.
    const CelulaPlanilha c =
        leitor->Celula(planilha, intervalo.primeiraLinha + indice.row(), intervalo.primeiraColuna + indice.column());
    if (papel == Qt::DisplayRole) return QString::fromStdString(TextoCelula(c, decimal));
    double valor = 0;
    // Numbers stay unshaded; an empty cell, a text, an error value or a formula without its value
    // gets the shade, the same reading that decides which cells would become 0.
    if (LerValorCelula(c, decimal, milhar, valor) == LeituraValor::Numero) return {};
    return QBrush(CorCelulaZero);
}

QVariant ModeloGradePlanilha::headerData(int secao, Qt::Orientation, int papel) const {
    if (papel != Qt::DisplayRole) return {};
    // Both headers count from 1, the same positions the markings and the typed fields use.
    return secao + 1;
}

// --- dialog -------------------------------------------------------------------------------

TfmImportarExcel::TfmImportarExcel(QWidget* pai) : QDialog(pai) {
    setObjectName("fmImportarExcel");
    setWindowTitle("Importar do Excel...");
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* raiz = new QVBoxLayout(this);

    auto* grupoArquivo = new QGroupBox("Arquivo Excel", this);
    auto* la = new QHBoxLayout(grupoArquivo);
    la->addWidget(new QLabel("Nome: ", grupoArquivo));
    edArquivo = new QLineEdit(grupoArquivo);
    edArquivo->setObjectName("edArquivo");
    edArquivo->setReadOnly(true);
    la->addWidget(edArquivo, 1);
    btProcurar = new QPushButton("Abrir...", grupoArquivo);
    btProcurar->setObjectName("btProcurar");
    la->addWidget(btProcurar);
    la->addSpacing(12);
    la->addWidget(new QLabel("Planilhas:", grupoArquivo));
    cbPlanilhas = new QComboBox(grupoArquivo);
    cbPlanilhas->setObjectName("cbPlanilhas");
    cbPlanilhas->setMinimumWidth(160);
    la->addWidget(cbPlanilhas);
    raiz->addWidget(grupoArquivo);

    auto* grupoModelo = new QGroupBox("Modelo", this);
    auto* g = new QGridLayout(grupoModelo);
    // Builds one row of range controls at grid row `r`; object names come from the prefix, for
    // example "edVariaveis0", "edVariaveis1" and "cbVariaveis".
    auto linha = [&](int r, const char* titulo, const char* prefixo, const char* disposto) {
        LinhaFaixa l;
        const QString p = prefixo;
        g->addWidget(new QLabel(titulo, grupoModelo), r, 0);
        l.mostrar = new QPushButton("<", grupoModelo);
        l.mostrar->setObjectName("btMostrar" + p);
        l.mostrar->setFixedWidth(28);
        g->addWidget(l.mostrar, r, 1);
        l.primeira = new QLineEdit(grupoModelo);
        l.primeira->setObjectName("ed" + p + "0");
        l.ultima = new QLineEdit(grupoModelo);
        l.ultima->setObjectName("ed" + p + "1");
        for (QLineEdit* e : {l.primeira, l.ultima}) e->setMaximumWidth(70);
        g->addWidget(l.primeira, r, 2);
        g->addWidget(new QLabel("a", grupoModelo), r, 3);
        g->addWidget(l.ultima, r, 4);
        g->addWidget(new QLabel(disposto, grupoModelo), r, 5);
        l.disposicao = new QComboBox(grupoModelo);
        l.disposicao->setObjectName("cb" + p);
        // Item order matters: the rest of the code takes index 1 as "Colunas" and index 0 as
        // "Linhas".
        l.disposicao->addItems({"Linhas", "Colunas"});
        g->addWidget(l.disposicao, r, 6);
        // Starts as "Linha: " to match index 1, which FormShow selects.
        l.rotulo = new QLabel("Linha: ", grupoModelo);
        l.rotulo->setObjectName("lbLC" + p);
        l.rotulo->setMinimumWidth(50);
        g->addWidget(l.rotulo, r, 7);
        l.complemento = new QLineEdit(grupoModelo);
        l.complemento->setObjectName("edComplemento" + p);
        l.complemento->setMaximumWidth(70);
        g->addWidget(l.complemento, r, 8);
        l.marcar = new QPushButton("Marcar", grupoModelo);
        l.marcar->setObjectName("sbMarcar" + p);
        g->addWidget(l.marcar, r, 9);
        return l;
    };
    variaveis = linha(0, "Variáveis", "Variaveis", "Dispostas em:");
    dados = linha(1, "Dados", "Dados", "Dispostos em:");
    enderecos = linha(2, "Endereços", "Enderecos", "Dispostos em:");
    observacoes = linha(3, "Observações", "Observacoes", "Dispostas em:");
    // An empty stretching column after the controls keeps them packed to the left.
    g->setColumnStretch(10, 1);
    raiz->addWidget(grupoModelo);

    auto* grupoConteudo = new QGroupBox("Conteúdo", this);
    auto* lc = new QVBoxLayout(grupoConteudo);
    sgConteudo = new QTableView(grupoConteudo);
    sgConteudo->setObjectName("sgConteudo");
    grade = new ModeloGradePlanilha(this);
    sgConteudo->setModel(grade);
    sgConteudo->verticalHeader()->setDefaultSectionSize(20);
    sgConteudo->horizontalHeader()->setDefaultSectionSize(90);
    // Selecao reads only the first selection range, so a single contiguous block is allowed.
    sgConteudo->setSelectionMode(QAbstractItemView::ContiguousSelection);
    sgConteudo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lc->addWidget(sgConteudo);
    raiz->addWidget(grupoConteudo, 1);

    auto* baixo = new QHBoxLayout();
    auto* barra = new QStatusBar(this);
    barra->setObjectName("sbImportar");
    barra->setSizeGripEnabled(false);
    numVariaveis = new QLabel("0", barra);
    numDados = new QLabel("0", barra);
    for (QLabel* l : {numVariaveis, numDados}) {
        l->setFrameStyle(QFrame::Panel | QFrame::Raised);
        l->setMinimumWidth(50);
    }
    barra->addWidget(new QLabel("Variáveis:", barra));
    barra->addWidget(numVariaveis);
    barra->addWidget(new QLabel("Dados:", barra));
    barra->addWidget(numDados);
    lbLeitura = new QLabel(barra);
    lbLeitura->setObjectName("lbLeitura");
    barra->addWidget(lbLeitura, 1);
    baixo->addWidget(barra, 1);
    btImportar = new QPushButton("Importar...", this);
    btImportar->setObjectName("btImportar");
    btFechar = new QPushButton("Cancelar", this);
    MarcarBotaoCancelar(btFechar);
    btFechar->setObjectName("btFechar");
    baixo->addWidget(btImportar);
    baixo->addWidget(btFechar);
    raiz->addLayout(baixo);
    resize(900, 620);

    connect(btProcurar, &QPushButton::clicked, this, [this] { btProcurarClick(); });
    // `activated` fires only on the user's choice; ListarPlanilhas' own setCurrentIndex does not
    // trigger a second read.
    connect(cbPlanilhas, qOverload<int>(&QComboBox::activated), this, [this] { cbPlanilhasChange(); });
    connect(variaveis.marcar, &QPushButton::clicked, this, [this] { sbMarcarVariaveisClick(); });
    connect(dados.marcar, &QPushButton::clicked, this, [this] { sbMarcarDadosClick(); });
    connect(enderecos.marcar, &QPushButton::clicked, this, [this] { sbMarcarEnderecosClick(); });
    connect(observacoes.marcar, &QPushButton::clicked, this, [this] { sbMarcarObservacoesClick(); });
    connect(variaveis.mostrar, &QPushButton::clicked, this, [this] { btMostrarVariaveisClick(); });
    connect(dados.mostrar, &QPushButton::clicked, this, [this] { btMostrarDadosClick(); });
    connect(enderecos.mostrar, &QPushButton::clicked, this, [this] { btMostrarEnderecosClick(); });
    connect(observacoes.mostrar, &QPushButton::clicked, this, [this] { btMostrarObservacoesClick(); });
    // The captured pointers are members of the dialog, so they stay valid as long as the
    // connections do.
    for (LinhaFaixa* l : {&variaveis, &dados, &enderecos, &observacoes})
        connect(l->disposicao, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, l] { AtualizarRotulo(*l); });
    connect(btImportar, &QPushButton::clicked, this, [this] { btImportarClick(); });
    // Goes through reject() so that, during a reading, the button stops the reading instead of
    // closing the dialog.
    connect(btFechar, &QPushButton::clicked, this, [this] { reject(); });
}

TfmImportarExcel::~TfmImportarExcel() = default;

int TfmImportarExcel::Executar() {
    FormShow();
    const int r = ExecutarModal(*this);
    // The workbook is kept only while the dialog shows it.
    grade->Definir(nullptr, -1);
    leitor.reset();
    caminhoLido.clear();
    return r;
}

void TfmImportarExcel::FormShow() {
    edArquivo->clear();
    for (LinhaFaixa* l : {&variaveis, &dados, &enderecos, &observacoes}) {
        l->primeira->clear();
        l->ultima->clear();
        l->complemento->clear();
        // Every range starts as "Colunas".
        l->disposicao->setCurrentIndex(1);
        AtualizarRotulo(*l);
    }
    numVariaveis->setText("0");
    numDados->setText("0");
    cbPlanilhas->clear();
    grade->Definir(nullptr, -1);
    // An empty block with 0 variables clears any shading left from an earlier use.
    grade->MarcarBloco({}, 0);
    leitor.reset();
    caminhoLido.clear();
}

void TfmImportarExcel::AtualizarRotulo(LinhaFaixa& l) {
    l.rotulo->setText(l.disposicao->currentIndex() == 1 ? "Linha: " : "Coluna: ");
}

void TfmImportarExcel::btProcurarClick() {
    PedidoArquivo pedido;
    pedido.tipo = PedidoArquivo::Tipo::Abrir;
    pedido.titulo = "Abrir";
    pedido.filtro = FiltroPlanilhas;
    const std::optional<std::string> arquivo = EscolherArquivo(this, pedido);
    if (arquivo) AbrirArquivo(*arquivo);
}

// While the reader works, "Cancelar" (and Esc, and closing) stops the reading, not the dialog.
void TfmImportarExcel::reject() {
    // Only sets the flag; the reading callback in LerArquivo sees it and returns false.
    if (lendo) {
        cancelarLeitura = true;
        return;
    }
    QDialog::reject();
}

std::unique_ptr<LeitorPlanilha> TfmImportarExcel::LerArquivo(const std::string& caminho) {
    // The callback pumps events, so a nested click could reach here while reading; that call
    // returns null without a message.
    if (lendo) return nullptr;
    std::unique_ptr<LeitorPlanilha> novo;
    lendo = true;
    cancelarLeitura = false;
    lbLeitura->setText("Lendo a planilha... (Cancelar interrompe)");
    // These controls are disabled so that nested event processing cannot start another open, an
    // import or a sheet change; btFechar stays enabled so it can cancel.
    for (QWidget* w : std::initializer_list<QWidget*>{btProcurar, btImportar, cbPlanilhas}) w->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    std::string erro;
    bool cancelada = false;
    try {
        // Called by the reader as it works: it handles pending events for up to 30 ms and returns
        // false once the user has asked to cancel.
        novo = AbrirIsolado(caminho, limitesLeitura, [this] {
            QApplication::processEvents(QEventLoop::AllEvents, 30);
            return !cancelarLeitura;
        });
    } catch (const ErroPlanilha& e) {
        erro = e.what();
        // A cancelled reading is not reported to the user; any other ErroPlanilha is shown below
        // with its text.
        cancelada = e.motivo == ErroPlanilha::Motivo::Cancelada;
    } catch (const std::bad_alloc&) {
        erro = "Não há memória suficiente para ler a planilha.";
    }
    QApplication::restoreOverrideCursor();
    for (QWidget* w : std::initializer_list<QWidget*>{btProcurar, btImportar, cbPlanilhas}) w->setEnabled(true);
    lbLeitura->clear();
    lendo = false;
    // Controls, the cursor and the flag are restored before the message, so the dialog is usable
    // again when it appears.
    if (!novo && !cancelada) Avisar(erro, "KV-Norvex", TipoMensagem::Erro);
    return novo;
}

bool TfmImportarExcel::AbrirArquivo(const std::string& caminho) {
    if (lendo) return false;
    edArquivo->setText(QString::fromStdString(caminho));
    std::unique_ptr<LeitorPlanilha> novo = LerArquivo(caminho);
    if (!novo) return false;
    // The grid lets go of the old reader before the move assignment destroys it.
    grade->Definir(nullptr, -1);
    leitor = std::move(novo);
    caminhoLido = caminho;
    ListarPlanilhas();
    LerPlanilha();
    return true;
}

bool TfmImportarExcel::ReabrirArquivo() {
    if (!leitor) return false;
    // Saved before the reading, because ListarPlanilhas clears the combo.
    const QString planilha = cbPlanilhas->currentText();
    std::unique_ptr<LeitorPlanilha> novo = LerArquivo(caminhoLido);
    if (!novo) return false;
    // What the user was looking at: the selection, the current cell and the scrolled place.
    const SelecaoGrade selecao = Selecao();
    const QModelIndex atual = sgConteudo->currentIndex();
    const int linhaAtual = atual.row(), colunaAtual = atual.column();
    const int rolagemH = sgConteudo->horizontalScrollBar()->value(), rolagemV = sgConteudo->verticalScrollBar()->value();

    // The grid lets go of the old reader before the move assignment replaces it.
    grade->Definir(nullptr, -1);
    leitor = std::move(novo);
    ListarPlanilhas();
    // The sheet is found again only by its exact, case-sensitive name; a renamed sheet counts as
    // gone.
    const int indice = cbPlanilhas->findText(planilha, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (indice < 0) {
        // The first sheet is shown, and false tells Importar to stop so the user can check the
        // ranges.
        if (cbPlanilhas->count() > 0) LerPlanilha();
        Avisar("A planilha \"" + planilha.toStdString() +
               "\" não está mais no arquivo. Escolha a planilha e verifique os intervalos marcados.");
        return false;
    }
    cbPlanilhas->setCurrentIndex(indice);
    LerPlanilha();
    // The current cell and the selection come back only when their indices still fall inside the
    // new used range.
    if (auto* s = sgConteudo->selectionModel()) {
        const QModelIndex i = grade->index(linhaAtual, colunaAtual);
        if (i.isValid()) s->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
        const QModelIndex a = grade->index(selecao.topo - 1, selecao.esquerda - 1),
                          b = grade->index(selecao.base - 1, selecao.direita - 1);
        if (a.isValid() && b.isValid()) s->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
    }
    // The scroll position is restored last, after LerPlanilha's model reset has moved the view.
    sgConteudo->horizontalScrollBar()->setValue(rolagemH);
    sgConteudo->verticalScrollBar()->setValue(rolagemV);
    return true;
}

void TfmImportarExcel::ListarPlanilhas() {
    cbPlanilhas->clear();
    if (!leitor) return;
    for (const auto& nome : leitor->Planilhas()) cbPlanilhas->addItem(QString::fromStdString(nome));
    // This programmatic change does not emit `activated`, so callers call LerPlanilha themselves.
    if (cbPlanilhas->count() > 0) cbPlanilhas->setCurrentIndex(0);
}

void TfmImportarExcel::LerPlanilha() {
    if (!leitor || cbPlanilhas->currentIndex() < 0) {
        Avisar("Você deve selecionar uma planilha !");
        return;
    }
    // The sheet number is the combo position, that is, the order of leitor->Planilhas().
    grade->Definir(leitor.get(), cbPlanilhas->currentIndex());
}

void TfmImportarExcel::cbPlanilhasChange() { LerPlanilha(); }

// With nothing selected, the current cell counts as a 1×1 selection; with no current cell either,
// the result is all zeros.
SelecaoGrade TfmImportarExcel::Selecao() const {
    const QItemSelection s = sgConteudo->selectionModel() ? sgConteudo->selectionModel()->selection() : QItemSelection();
    if (s.isEmpty()) {
        const QModelIndex i = sgConteudo->currentIndex();
        if (!i.isValid()) return {};
        // Brace order is esquerda, topo, direita, base, from 1.
        return {i.column() + 1, i.row() + 1, i.column() + 1, i.row() + 1};
    }
    const QItemSelectionRange& r = s.first();
    return {r.left() + 1, r.top() + 1, r.right() + 1, r.bottom() + 1};
}

void TfmImportarExcel::Selecionar(const SelecaoGrade& s) {
    // A range that was never typed (zeros) or that lies outside the grid selects nothing.
    if (!sgConteudo->selectionModel() || s.esquerda < 1 || s.topo < 1) return;
    const QModelIndex a = grade->index(s.topo - 1, s.esquerda - 1), b = grade->index(s.base - 1, s.direita - 1);
    if (!a.isValid() || !b.isValid()) return;  // outside the grid: nothing to show
    sgConteudo->selectionModel()->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
    sgConteudo->scrollTo(a);
}

// Ignores whether the fields parse; fields that do not parse are left at 0.
FaixaImportacao TfmImportarExcel::Faixa(const LinhaFaixa& l) const {
    FaixaImportacao f;
    FaixaDigitada(l, f);
    return f;
}

// `colunas` is set even when parsing fails. The && stops at the first bad field, so a range counts
// only when all three fields hold integers.
bool TfmImportarExcel::FaixaDigitada(const LinhaFaixa& l, FaixaImportacao& f) const {
    f.colunas = l.disposicao->currentIndex() == 1;
    return Inteiro(l.primeira, f.primeira) && Inteiro(l.ultima, f.ultima) && Inteiro(l.complemento, f.complemento);
}

void TfmImportarExcel::MostrarFaixa(LinhaFaixa& l, const FaixaImportacao& f) {
    l.primeira->setText(QString::number(f.primeira));
    l.ultima->setText(QString::number(f.ultima));
    l.complemento->setText(QString::number(f.complemento));
    l.disposicao->setCurrentIndex(f.colunas ? 1 : 0);
    AtualizarRotulo(l);
}

// The count lives only in the status label; MarcarDados, the Mostrar buttons and Importar read it
// back with toInt.
void TfmImportarExcel::sbMarcarVariaveisClick() {
    FaixaImportacao f;
    int n = 0;
    const ResultadoMarcacao r = MarcarVariaveis(Selecao(), f, n);
    if (r != ResultadoMarcacao::Ok) return Avisar(MensagemMarcacao(r));
    MostrarFaixa(variaveis, f);
    numVariaveis->setText(QString::number(n));
}

void TfmImportarExcel::sbMarcarDadosClick() {
    FaixaImportacao f;
    int m = 0;
    // The variable range comes from the typed fields, so edits made after marking the names are
    // the ones checked.
    const ResultadoMarcacao r = MarcarDados(Selecao(), numVariaveis->text().toInt(), Faixa(variaveis), f, m);
    if (r != ResultadoMarcacao::Ok) return Avisar(MensagemMarcacao(r));
    MostrarFaixa(dados, f);
    numDados->setText(QString::number(m));
    // The shading follows the marked block; hand edits to the data fields are shaded only when
    // Importar marks the block again.
    grade->MarcarBloco(f, numVariaveis->text().toInt());
}

void TfmImportarExcel::sbMarcarEnderecosClick() {
    FaixaImportacao f;
    // One text per data row, checked against the count the data marking wrote.
    const ResultadoMarcacao r = MarcarTextos(Selecao(), numDados->text().toInt(), f);
    if (r != ResultadoMarcacao::Ok) return Avisar(MensagemMarcacao(r));
    MostrarFaixa(enderecos, f);
}

void TfmImportarExcel::sbMarcarObservacoesClick() {
    FaixaImportacao f;
    const ResultadoMarcacao r = MarcarTextos(Selecao(), numDados->text().toInt(), f);
    if (r != ResultadoMarcacao::Ok) return Avisar(MensagemMarcacao(r));
    MostrarFaixa(observacoes, f);
}

void TfmImportarExcel::btMostrarVariaveisClick() {
    FaixaImportacao f;
    // Names and text ranges are one line of cells, so no width across is needed.
    if (FaixaDigitada(variaveis, f)) Selecionar(SelecaoDaFaixa(f, false, 0));
}
void TfmImportarExcel::btMostrarDadosClick() {
    FaixaImportacao f;
    // The data block spans the number of variables across, taken from the status count.
    if (FaixaDigitada(dados, f)) Selecionar(SelecaoDaFaixa(f, true, numVariaveis->text().toInt()));
}
void TfmImportarExcel::btMostrarEnderecosClick() {
    FaixaImportacao f;
    if (FaixaDigitada(enderecos, f)) Selecionar(SelecaoDaFaixa(f, false, 0));
}
void TfmImportarExcel::btMostrarObservacoesClick() {
    FaixaImportacao f;
    if (FaixaDigitada(observacoes, f)) Selecionar(SelecaoDaFaixa(f, false, 0));
}

bool TfmImportarExcel::Importar(TModelo* modelo) {
    if (!leitor || cbPlanilhas->currentIndex() < 0) {
        Avisar("Você deve selecionar uma planilha !");
        return false;
    }
    // The file as it is on disk now: the user may have corrected it since it was opened.
    if (!ReabrirArquivo()) return false;
    PedidoImportacao p;
    p.planilha = cbPlanilhas->currentIndex();
    const SeparadoresNumericos sep = SeparadoresSistema();
    p.separadorDecimal = sep.decimal;
    p.separadorMilhar = sep.milhar;
    p.orcamentoBytes = orcamentoBytes;
    // Names and values are required; an addresses or remarks range is used only when all three of
    // its fields parse.
    bool ok = FaixaDigitada(variaveis, p.variaveis) && FaixaDigitada(dados, p.dados);
    // The counts are the ones the markings wrote, not recomputed from the typed fields.
    p.numVariaveis = numVariaveis->text().toInt();
    p.numDados = numDados->text().toInt();
    if (!ok) {
        Avisar("Seleção inválida ! Verifique os intervalos selecionados e tente novamente.");
        return false;
    }
    p.comEnderecos = FaixaDigitada(enderecos, p.enderecos);
    p.comObservacoes = FaixaDigitada(observacoes, p.observacoes);
    ImportacaoPlanilha importacao;
    // A block of more than a few thousand cells is read under the progress window, whose
    // "Cancelar" leaves the dialog as it was.
    std::unique_ptr<ProgressoCalculo> progresso;
    const auto criar = ServicosCalculoInstalados().criarProgresso;
    int mostrada = 0;
    // Small blocks, or no progress service, never open a window. The window is created on the
    // first call with `total` as its maximum and advances by the rows read since the last call:
    // calls at 3000 and then 6000 rows add 3000 each time.
    auto andamento = [&](int lidas, int total) {
        if (static_cast<long long>(total) * p.numVariaveis <= CelulasSemProgresso || !criar) return true;
        if (!progresso) progresso = criar("Preparando a importação...", 0, total, false);
        progresso->Avancar(lidas - mostrada);
        mostrada = lidas;
        return !progresso->Cancelado();
    };
    try {
        const bool preparada = importacao.Preparar(*leitor, p, andamento);
        // The window is closed before any message, so it does not stay over it.
        progresso.reset();
        // A cancel leaves Erro() empty, so nothing is shown and the dialog stays as it was.
        if (!preparada) {
            if (!importacao.Erro().empty()) Avisar(importacao.Erro());
            return false;
        }
    } catch (const std::bad_alloc&) {
        Avisar("Não há memória suficiente para importar os dados marcados.", "KV-Norvex", TipoMensagem::Erro);
        return false;
    }
    if (!importacao.Problemas().empty()) {
        // The block as imported (typed ranges included) is the one shaded while the user looks.
        grade->MarcarBloco(p.dados, p.numVariaveis);
        // Any answer other than Sim leaves the model unfilled.
        if (Perguntar(importacao.PerguntaProblemas(), BotoesMensagem::SimNao) != RespostaMensagem::Sim) {
            // Back to the sheet, on the first of those cells; the markings stay as they are.
            const ProblemaImportacao& primeiro = importacao.Problemas().front();
            // Problem positions count from 1 in the grid, so each is lowered by one for the index.
            const QModelIndex i = grade->index(primeiro.linha - 1, primeiro.coluna - 1);
            if (i.isValid() && sgConteudo->selectionModel()) {
                sgConteudo->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
                sgConteudo->scrollTo(i);
                sgConteudo->setFocus(Qt::OtherFocusReason);
            }
            return false;
        }
    }
    // Repeated names are only reported; the import goes on with them as they are.
    const auto repetidos = importacao.NomesRepetidos();
    if (!repetidos.empty()) {
        std::string lista;
        for (const auto& n : repetidos) lista += (lista.empty() ? "" : ", ") + TrechoTexto(n);
        Avisar("Há nomes de variáveis repetidos: " + lista + ".\nEles serão mantidos; renomeie-os nas propriedades do modelo.");
    }
    try {
        // Filling can run out of memory; the caller then deletes the partly filled model.
        importacao.Preencher(*modelo);
    } catch (const std::bad_alloc&) {
        Avisar("Não há memória suficiente para importar os dados marcados.", "KV-Norvex", TipoMensagem::Erro);
        return false;
    }
    return true;
}

void TfmImportarExcel::btImportarClick() {
    // Owned here until `abrir` accepts it: every path where the import fails, the shell is absent
    // or the shell refuses deletes the model.
    auto* novo = new TModelo();
    if (!Importar(novo)) {
        delete novo;
        return;
    }
    // The shell shows the properties of the new model and, when the user confirms, its
    // document window and the data editor; otherwise the new model is discarded.
    const auto& abrir = Principal().abrirModeloImportado;
    if (abrir && abrir(novo)) {
        accept();
        return;
    }
    delete novo;
}
