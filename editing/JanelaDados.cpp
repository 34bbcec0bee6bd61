/*
 * Edits a model's data rows in a grid made of two table views over one Qt model, which reads a
 * working copy held in `tabela`. `sgFixas` shows the mark and number columns and `sgDados` the
 * rest; the two share a selection model and their scroll bars follow each other, so they behave as
 * one grid. Cells are typed into a line edit laid over the current cell, and the event filter
 * routes keys and mouse presses to it. `tabela` keeps undo/redo and sort state, and the model
 * receives the rows only through `Aplicar`, either in Salvar or by the closing rules in
 * `FormCloseQuery`.
 */
#include "editing/JanelaDados.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <memory>

#include "engine/ServicosCalculo.h"
#include "model/Modelo.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/Grades.h"
#include "platform/ui/Mensagens.h"
#include "services/ServicosVizinhos.h"

namespace {
QString Q(const std::string& t) { return QString::fromStdString(t); }

QIcon Icone(const char* nome) { return QIcon(QString(":/edicao/%1.xpm").arg(nome)); }

// Both views use this fixed row height, so their rows line up.
constexpr int AlturaLinha = 20;
constexpr int LarguraNumero = 52;  // "Dado" and its sort indicator
constexpr int AlturaBotaoLarguras = 14;  // the column-width button, in the top-left cell

// A paste of more cells than this is read under the progress window.
constexpr long long CelulasColagemSemProgresso = 5000;
// No cell shows more characters than this: a text of megabytes is cut here before the view
// measures it for eliding; its tip keeps somewhat more.
constexpr int MaxCaracteresDesenhados = 500;
constexpr int MaxCaracteresDica = 4000;
// A value column grows to its widest value up to this, then elides like any other.
constexpr int LarguraMaximaValor = 600;

// At most `maximo` characters of the text, with "…" when there was more.
QString TextoDesenhado(const std::string& texto, int maximo) {
    // A UTF-8 character takes at most 4 bytes, so a text no longer than 4 × `maximo` bytes is
    // converted whole. Example: with 500, texts up to 2000 bytes are converted, and one of 600
    // ASCII characters becomes its first 500 plus "…".
    const std::size_t bytes = static_cast<std::size_t>(maximo) * 4;  // room for `maximo` characters
    if (texto.size() <= bytes) {
        const QString t = Q(texto);
        return t.size() > maximo ? t.left(maximo) + QChar(0x2026) : t;
    }
    std::size_t n = bytes;
    while (n > 0 && (static_cast<unsigned char>(texto[n]) & 0xC0) == 0x80) --n;  // not inside a character
    return Q(texto.substr(0, n)).left(maximo) + QChar(0x2026);
}

// The same rows, field for field, in the same order.
bool MesmasLinhas(const std::vector<Dado>& a, const std::vector<Dado>& b) {
    // The four-iterator `std::equal` returns false when the lengths differ. Closing uses this to
    // see that nothing changed since Salvar.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Dado& x, const Dado& y) {
        return x.endereco == y.endereco && x.observacao == y.observacao && x.posicao == y.posicao &&
               x.valores == y.valores && x.dependenteDefasado == y.dependenteDefasado &&
               x.considerado == y.considerado && x.identificador == y.identificador;
    });
}
}  // namespace

// --- the grid's Qt model ---------------------------------------------------------------------

int ModeloGradeEditor::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : tabela_.NumLinhas(); }

int ModeloGradeEditor::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : tabela_.NumColunas(); }

QVariant ModeloGradeEditor::data(const QModelIndex& indice, int papel) const {
    // Rows past the table return nothing, in case a view asks during a reset.
    if (!indice.isValid() || indice.row() >= tabela_.NumLinhas()) return {};
    const int c = indice.column();
    const Dado& d = tabela_.DadoDaLinha(indice.row());
    // Only the address and remark columns are cut and get a tip; every other column shows
    // `tabela_.Texto` as it is.
    const std::string* texto = c == 2 ? &d.endereco : c == 3 ? &d.observacao : nullptr;
    switch (papel) {
        case Qt::DisplayRole:
            if (texto) return TextoDesenhado(*texto, MaxCaracteresDesenhados);
            return Q(tabela_.Texto(indice.row(), c));
        case Qt::ToolTipRole:
            // An address or a remark wider than its column is drawn elided: the tip shows it whole.
            if (texto && !texto->empty()) return TextoDesenhado(*texto, MaxCaracteresDica);
            return {};
        case Qt::TextAlignmentRole:
            // The fixed columns and the address and remark columns align left; value columns align
            // right.
            if (c <= 1) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
            return QVariant::fromValue((c <= 3 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            // Greys data cells of rows not considered and of disabled variables; the fixed columns
            // keep their colour.
            if (c >= 2 && (tabela_.Desconsiderado(indice.row()) || !tabela_.VariavelHabilitada(c))) return QColor(Qt::darkGray);
            return {};
        case Qt::BackgroundRole:
            if (c <= 1) return QApplication::palette().color(QPalette::Button);
            return {};
        default: return {};
    }
}

QVariant ModeloGradeEditor::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole) return Q(tabela_.Titulo(secao));
    return {};
}

// For changes in the number of rows or columns: the views query everything again.
void ModeloGradeEditor::Recarregar() {
    beginResetModel();
    endResetModel();
}

void ModeloGradeEditor::Mudou() {
    // For changed values with the same shape; an empty table is skipped because `index(-1, …)`
    // would be invalid.
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// --- the window --------------------------------------------------------------------------------

TfmDados::TfmDados(QWidget* owner) : QDialog(owner) {
    setObjectName("fmDados");
    setWindowTitle("Editar Dados");
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // `EditarDados` owns the dialog on the stack, so closing must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1000, 600);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setIconSize(QSize(16, 16));
    auto botao = [this](const char* nome, const char* icone, const char* dica, void (TfmDados::*acao)()) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(nome);
        b->setIcon(Icone(icone));
        b->setToolTip(QString::fromUtf8(dica));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, acao);
        ToolBar1->addWidget(b);
        return b;
    };
    tbEnter = botao("tbEnter", "enter_direita", "Enter move para a direita", &TfmDados::tbEnterClick);
    ToolBar1->addSeparator();
    tbAdicionarLinha = botao("tbAdicionarLinha", "adicionar_linha", "Adicionar dado", &TfmDados::tbAdicionarLinhaClick);
    tbRemoverLinha = botao("tbRemoverLinha", "remover_linha", "Remover dado", &TfmDados::tbRemoverLinhaClick);
    ToolBar1->addSeparator();
    tbCopiar = botao("tbCopiar", "copiar", "Copiar", &TfmDados::tbCopiarClick);
    tbColar = botao("tbColar", "colar", "Colar", &TfmDados::tbColarClick);
    ToolBar1->addSeparator();
    tbDesfazer = botao("tbDesfazer", "desfazer", "Desfazer", &TfmDados::tbDesfazerClick);
    tbRefazer = botao("tbRefazer", "refazer", "Refazer", &TfmDados::tbRefazerClick);
    ToolBar1->addSeparator();
    auto botaoTexto = [this](const char* nome, const char* texto, const char* dica, void (TfmDados::*acao)()) {
        auto* b = new QPushButton(QString::fromUtf8(texto), ToolBar1);
        b->setObjectName(nome);
        b->setFlat(true);
        b->setAutoDefault(false);
        b->setToolTip(QString::fromUtf8(dica));
        connect(b, &QPushButton::clicked, this, acao);
        ToolBar1->addWidget(b);
        return b;
    };
    sbSalvar = botaoTexto("sbSalvar", "Salvar", "Aplica as mudanças e salva o modelo em arquivo", &TfmDados::sbSalvarClick);
    sbFechar = botaoTexto("sbFechar", "Fechar", "Fecha a tela de digitação de dados e aplica as mudanças ao modelo",
                          &TfmDados::sbFecharClick);
    sbCancelar = botaoTexto("sbCancelar", "Cancelar", "Cancela todas as modificações feitas nesta tela", &TfmDados::sbCancelarClick);
    layout->addWidget(ToolBar1);

    grade = new ModeloGradeEditor(tabela, this);
    auto* linhaGrades = new QHBoxLayout;
    linhaGrades->setSpacing(0);
    sgFixas = new QTableView(this);
    sgFixas->setObjectName("sgFixas");
    sgDados = new QTableView(this);
    sgDados->setObjectName("sgDados");
    for (QTableView* v : {sgFixas, sgDados}) {
        v->setHorizontalHeader(new CabecalhoOrdenacao(v));
        v->setModel(grade);
        v->verticalHeader()->hide();
        v->verticalHeader()->setDefaultSectionSize(AlturaLinha);
        v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Nothing is edited through Qt's delegates; typing goes through `edDado` via the event
        // filter.
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        BotaoDireitoSoAbreMenu(v);
        v->horizontalHeader()->setSectionsClickable(true);
        v->horizontalHeader()->setHighlightSections(false);
        v->setWordWrap(false);
        v->horizontalHeader()->setDefaultSectionSize(60);
        v->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // One shared selection model makes the current cell and selection the same in both views;
    // `sgFixas` neither selects nor takes focus, so keys always reach `sgDados`.
    sgFixas->setSelectionModel(sgDados->selectionModel());
    sgDados->setSelectionMode(QAbstractItemView::ExtendedSelection);
    sgFixas->setSelectionMode(QAbstractItemView::NoSelection);
    sgFixas->setFocusPolicy(Qt::NoFocus);
    // Both views keep a horizontal bar, so that their rows stay level to the bottom.
    sgFixas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sgDados->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sgFixas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgFixas->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The mark column is narrower than the style's least section.
    sgFixas->horizontalHeader()->setMinimumSectionSize(16);
    // The fixed titles only sort: a press or a drag on them selects nothing and makes no fixed
    // cell current, which would scroll the two columns sideways inside their narrow view.
    QObject::disconnect(sgFixas->horizontalHeader(), &QHeaderView::sectionPressed, sgFixas, nullptr);
    QObject::disconnect(sgFixas->horizontalHeader(), &QHeaderView::sectionEntered, sgFixas, nullptr);
    // The number view's viewport is filtered for mouse work on marks and rows; the data view is
    // filtered for keys.
    sgFixas->viewport()->installEventFilter(this);
    sgDados->installEventFilter(this);
    // `setValue` with the value already set emits nothing, so the two connections do not loop.
    connect(sgDados->verticalScrollBar(), &QScrollBar::valueChanged, sgFixas->verticalScrollBar(), &QScrollBar::setValue);
    connect(sgFixas->verticalScrollBar(), &QScrollBar::valueChanged, sgDados->verticalScrollBar(), &QScrollBar::setValue);
    // The numbers may lay out new rows after the data scrolled to them (a row added at the
    // bottom): once their range has grown they take the data's place again.
    connect(sgFixas->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { sgFixas->verticalScrollBar()->setValue(sgDados->verticalScrollBar()->value()); });
    // A click on a header sorts by it; dragging across value headers selects those columns.
    connect(sgDados->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfmDados::ClicarCabecalho);
    connect(sgFixas->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        if (secao == 0) {
            // The top-left cell: every data cell.
            SelecionarLinhas(0, tabela.NumLinhas() - 1);
        } else {
            ClicarCabecalho(secao);
        }
    });
    linhaGrades->addWidget(sgFixas);
    linhaGrades->addWidget(sgDados, 1);
    layout->addLayout(linhaGrades, 1);

    // Parented to the number view's header so it sits in the top-left cell; its geometry is set in
    // `LarguraColunas`.
    btOtimizarLarguras = new QPushButton("<", sgFixas->horizontalHeader());
    btOtimizarLarguras->setObjectName("btOtimizarLarguras");
    btOtimizarLarguras->setToolTip("Otimizar largura das colunas");
    btOtimizarLarguras->setAutoDefault(false);
    btOtimizarLarguras->setFocusPolicy(Qt::NoFocus);
    btOtimizarLarguras->setStyleSheet("QPushButton { padding: 0px; }");
    connect(btOtimizarLarguras, &QPushButton::clicked, this, &TfmDados::btOtimizarLargurasClick);

    // A child of the data viewport, so `visualRect` gives its place directly.
    edDado = new QLineEdit(sgDados->viewport());
    edDado->setObjectName("edDado");
    edDado->setFrame(false);
    edDado->hide();
    edDado->installEventFilter(this);
    // `editingFinished` also fires when focus leaves the editor; Enter and Tab are consumed by the
    // event filter before this, so this only handles real focus loss.
    connect(edDado, &QLineEdit::editingFinished, this, [this] {
        // Leaving the editor drops what was typed.
        if (linhaEditor_ >= 0 && !edDado->hasFocus()) CancelarEdicao();
    });

    pmDados = new QMenu(this);
    pmDados->setObjectName("pmDados");
    pmDados->addAction("&Considerar todos os dados", this, &TfmDados::Considerartodososdados1Click);
    pmDados->addAction("&Desconsiderar todos os dados", this, &TfmDados::Desconsiderartodososdados1Click);
    pmDados->addAction("&Inverter dados considerados", this, &TfmDados::Inverterdadosconsiderados1Click);
    pmDados->addSeparator();
    pmDados->addAction("&Excluir dados desconsiderados", this, &TfmDados::Excluirdadosdesconsiderados1Click);
    for (QTableView* v : {sgFixas, sgDados})
        connect(v, &QWidget::customContextMenuRequested, this, [this, v](const QPoint& p) { pmDados->popup(v->viewport()->mapToGlobal(p)); });
}

void TfmDados::Executar(TModelo* modelo) {
    modelo_ = modelo;
    // A null model is stored and nothing opens; `EditarDados` already returns earlier in that
    // case.
    if (!modelo) return;
    // Takes a working copy; every flag and the saved widths are reset, so a reused window starts
    // clean.
    tabela.Carregar(*modelo);
    cancelado_ = false;
    fechando_ = false;
    salvou_ = false;
    largurasSalvas_.clear();
    btOtimizarLarguras->setText("<");
    grade->Recarregar();
    LarguraColunas();
    AtualizarIndicadorOrdem();
    AtualizarBotoes();
    DefinirCelulaAtual(0, 2);
    sgDados->setFocus();
    ExecutarModal(*this);
    edDado->hide();
}

void TfmDados::LarguraColunas() {
    for (int c = 0; c < tabela.NumColunas(); ++c) {
        // Each column appears in exactly one view: columns 0–1 in `sgFixas`, the rest in
        // `sgDados`.
        sgDados->setColumnHidden(c, c < 2);
        sgFixas->setColumnHidden(c, c >= 2);
    }
    sgFixas->setColumnWidth(0, 16);
    sgFixas->setColumnWidth(1, LarguraNumero);
    // Exactly as wide as its two columns: nothing to scroll sideways.
    sgFixas->setFixedWidth(sgFixas->columnWidth(0) + sgFixas->columnWidth(1) + 2 * sgFixas->frameWidth());
    sgDados->setColumnWidth(2, 192);
    sgDados->setColumnWidth(3, 142);
    // Columns from 4 up to `PrimeiraColunaValor()` - 1 start at 95 and value columns at 60, before
    // the widening below.
    for (int c = 4; c < tabela.NumColunas(); ++c) sgDados->setColumnWidth(c, c < tabela.PrimeiraColunaValor() ? 95 : 60);
    AlargarColunasValores();
    // A small button in the top of the top-left cell: the rest of the cell stays free for
    // the press that selects every data cell.
    const int altura = sgFixas->horizontalHeader()->sizeHint().height();
    // Example: a header 25 high gives min(14, 18) = 14.
    btOtimizarLarguras->setGeometry(0, 0, 16, std::min(AlturaBotaoLarguras, altura - 7));
}

// --- state of the controls ------------------------------------------------------------------

void TfmDados::AtualizarBotoes() {
    tbDesfazer->setEnabled(tabela.PodeDesfazer());
    tbRefazer->setEnabled(tabela.PodeRefazer());
}

void TfmDados::AtualizarIndicadorOrdem() {
    // The sort state is its own: the header shows it as the sort indicator, never in the name.
    const int coluna = tabela.ColunaOrdenada();
    for (QTableView* v : {sgFixas, sgDados}) {
        // Columns 0–1 show the indicator in `sgFixas`, the others in `sgDados`; the other view
        // gets -1, so it shows none.
        const bool aqui = (v == sgFixas) == (coluna < 2);
        static_cast<CabecalhoOrdenacao*>(v->horizontalHeader())->DefinirOrdenacao(aqui ? coluna : -1, tabela.OrdemAscendente());
    }
}

// A value column is at least as wide as its widest value and its title, so that no number
// and no name is cut.
void TfmDados::AlargarColunasValores() {
    const QFontMetrics metrica = sgDados->fontMetrics();
    // A margin of twice (the focus-frame margin + 1), plus 4 pixels.
    const int margem = 2 * (sgDados->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, sgDados) + 1) + 4;
    for (int c = 4; c < tabela.NumColunas(); ++c) {
        // Only the texts `TextosExtremos` returns are measured, not every row.
        const auto [menor, maior] = tabela.TextosExtremos(c);
        int largura = std::max(metrica.horizontalAdvance(Q(menor)), metrica.horizontalAdvance(Q(maior))) + margem;
        largura = std::max(largura, sgDados->horizontalHeader()->sectionSizeHint(c));
        largura = std::min(largura, LarguraMaximaValor);
        // Only widens, never narrows. Example: texts 45 wide plus a margin of 12 give 57, the
        // title hint of 70 wins, and the cap is 600, so a column at 60 becomes 70.
        if (largura > sgDados->columnWidth(c)) sgDados->setColumnWidth(c, largura);
    }
}

// For changes of values or marks with the same rows.
void TfmDados::Atualizar() {
    AlargarColunasValores();
    grade->Mudou();
    AtualizarBotoes();
}

// For a changed row count; the row is clamped to the new last one, and with no rows left the
// result is -1, so no cell becomes current.
void TfmDados::Reestruturar() {
    const int linha = LinhaAtual(), coluna = ColunaAtual();
    grade->Recarregar();
    LarguraColunas();
    AtualizarBotoes();
    DefinirCelulaAtual(std::min(linha, tabela.NumLinhas() - 1), coluna);
}

int TfmDados::LinhaAtual() const {
    const QModelIndex i = sgDados->currentIndex();
    // With no current cell, row 0 and column 2 are assumed, and a fixed column also counts as 2.
    return i.isValid() ? i.row() : 0;
}

int TfmDados::ColunaAtual() const {
    const QModelIndex i = sgDados->currentIndex();
    return i.isValid() && i.column() >= 2 ? i.column() : 2;
}

void TfmDados::DefinirCelulaAtual(int linha, int coluna) {
    if (linha < 0 || tabela.NumLinhas() == 0) return;
    // Keeps the current cell out of the fixed columns: column 1 becomes 2.
    coluna = std::clamp(coluna, 2, tabela.NumColunas() - 1);
    const QModelIndex i = grade->index(linha, coluna);
    // `ClearAndSelect` collapses any selection to this one cell.
    sgDados->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    sgDados->scrollTo(i);
}

// --- the cell editor --------------------------------------------------------------------------

void TfmDados::AbrirEditor(const QString& caractere) {
    // With no row left (the last one removed) there is no cell to edit.
    if (LinhaAtual() >= tabela.NumLinhas()) {
        linhaEditor_ = colunaEditor_ = -1;
        return;
    }
    // The cell is remembered, so confirming writes to it even if the current index moves
    // meanwhile.
    linhaEditor_ = LinhaAtual();
    colunaEditor_ = ColunaAtual();
    const QModelIndex i = grade->index(linhaEditor_, colunaEditor_);
    sgDados->scrollTo(i);
    edDado->setGeometry(sgDados->visualRect(i));
    edDado->setAlignment(colunaEditor_ <= 3 ? Qt::AlignLeft : Qt::AlignRight);
    // With no character, as for F2 or Enter, the editor opens with the cell's text selected; a
    // typed character replaces the text, with the cursor after it.
    if (caractere.isEmpty()) {
        edDado->setText(Q(tabela.Texto(linhaEditor_, colunaEditor_)));
        edDado->selectAll();
    } else {
        edDado->setText(caractere);
        edDado->setCursorPosition(static_cast<int>(caractere.size()));
    }
    edDado->show();
    edDado->setFocus();
}

bool TfmDados::ConfirmarEdicao(bool enter) {
    if (linhaEditor_ < 0) return false;
    // A number that cannot be read keeps the editor open on it.
    if (!tabela.EditarCelula(linhaEditor_, colunaEditor_, edDado->text().toStdString())) {
        edDado->setFocus();
        return false;
    }
    Atualizar();
    const int ultimaLinha = tabela.NumLinhas() - 1, ultimaColuna = tabela.NumColunas() - 1;
    // Enter in downward mode moves one row down and reopens the editor, except on the last row,
    // where the editor just closes. Tab, or Enter in rightward mode, moves one column right; at
    // the last column it goes to column 2 of the next row with the editor closed. Example: with
    // columns 0–5, Tab on row 2, column 5 lands on row 3, column 2.
    if (enter && enterParaBaixo_) {
        if (linhaEditor_ < ultimaLinha) {
            DefinirCelulaAtual(linhaEditor_ + 1, colunaEditor_);
            AbrirEditor();
            return true;
        }
    } else if (colunaEditor_ < ultimaColuna) {
        DefinirCelulaAtual(linhaEditor_, colunaEditor_ + 1);
        AbrirEditor();
        return true;
    } else if (linhaEditor_ < ultimaLinha) {
        DefinirCelulaAtual(linhaEditor_ + 1, 2);
    }
    // The value is already in `tabela`; this only hides the editor.
    CancelarEdicao();
    return true;
}

void TfmDados::CancelarEdicao() {
    linhaEditor_ = colunaEditor_ = -1;
    FecharEditorSobreGrade(edDado, sgDados);
}

void TfmDados::TeclaGrade(int tecla) {
    if (tecla == Qt::Key_F2) return AbrirEditor();
    // Enter or Tab on the grid opens the editor, except on the last row when moving down or when
    // already in the last column; then a row is added and its editor opened.
    const bool ultimaLinha = LinhaAtual() >= tabela.NumLinhas() - 1;
    const bool ultimaColuna = ColunaAtual() >= tabela.NumColunas() - 1;
    const bool paraDireita = tecla == Qt::Key_Tab || !enterParaBaixo_;
    if (!ultimaLinha || (paraDireita && !ultimaColuna))
        AbrirEditor();
    else
        tbAdicionarLinhaClick();
}

bool TfmDados::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == edDado && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        switch (tecla->key()) {
            // Consumed here so the key never reaches the line edit or the dialog's own handling.
            case Qt::Key_Return:
            case Qt::Key_Enter: ConfirmarEdicao(true); return true;
            case Qt::Key_Tab: ConfirmarEdicao(false); return true;
            case Qt::Key_Escape:
                // The typed text is dropped, and Escape closes the window as it does anywhere
                // in it, by the closing rules: their questions keep what was written, and
                // their "Cancelar" leaves the window open with the grid focused.
                CancelarEdicao();
                reject();
                return true;
            // Reopens on the current cell with its stored text, dropping what was typed.
            case Qt::Key_F2: AbrirEditor(); return true;
            default: return false;
        }
    }
    if (objeto == sgDados && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const int k = tecla->key();
        if (tecla->modifiers() & Qt::ControlModifier) {
            // The comma operator runs the command, then returns true to consume the key.
            if (k == Qt::Key_C) return tbCopiarClick(), true;
            if (k == Qt::Key_V) return tbColarClick(), true;
            // The keys of the undo and redo buttons, only when the button may act.
            if (k == Qt::Key_Z) return tbDesfazer->isEnabled() ? tbDesfazerClick() : void(), true;
            if (k == Qt::Key_Y) return tbRefazer->isEnabled() ? tbRefazerClick() : void(), true;
            return false;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab || k == Qt::Key_F2) return TeclaGrade(k), true;
        const QString texto = tecla->text();
        // Any printable key starts editing with that character.
        if (!texto.isEmpty() && texto.at(0).isPrint()) return AbrirEditor(texto), true;
        return false;
    }
    const bool mouse = evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseMove ||
                       evento->type() == QEvent::MouseButtonRelease;
    if (objeto == sgFixas->viewport() && mouse) {
        auto* mouse = static_cast<QMouseEvent*>(evento);
        // A press on a cell is consumed, so the fixed view never selects or moves the current cell
        // itself. A press on the number column starts a row drag; a press outside any cell passes
        // on.
        if (evento->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            const QModelIndex i = sgFixas->indexAt(mouse->position().toPoint());
            arrastou_ = false;
            linhaArrasto_ = i.isValid() && i.column() == 1 ? i.row() : -1;
            return i.isValid();
        }
        // Dragging over numbers selects whole rows from the starting row to the row under the
        // pointer.
        if (evento->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton) && linhaArrasto_ >= 0) {
            const QModelIndex i = sgFixas->indexAt(mouse->position().toPoint());
            if (i.isValid()) {
                arrastou_ = true;
                SelecionarLinhas(linhaArrasto_, i.row());
            }
            return true;
        }
        if (evento->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            const QModelIndex i = sgFixas->indexAt(mouse->position().toPoint());
            // A release without a drag, on the mark column, toggles that row's mark.
            if (!arrastou_ && i.isValid() && i.column() == 0) ClicarMarca(i.row());
            linhaArrasto_ = -1;
            arrastou_ = false;
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// --- commands ----------------------------------------------------------------------------------

void TfmDados::tbEnterClick() {
    // `ConfirmarEdicao` and `TeclaGrade` both read this direction.
    enterParaBaixo_ = !enterParaBaixo_;
    tbEnter->setIcon(Icone(enterParaBaixo_ ? "enter_abaixo" : "enter_direita"));
    tbEnter->setToolTip(enterParaBaixo_ ? "Enter move para baixo" : "Enter move para a direita");
}

void TfmDados::SelecionarLinhas(int de, int ate) {
    if (tabela.NumLinhas() == 0) return;
    if (de > ate) std::swap(de, ate);
    // Whole rows from column 2 to the last column; the ends may come in either order.
    const QItemSelection s(grade->index(de, 2), grade->index(ate, tabela.NumColunas() - 1));
    sgDados->selectionModel()->select(s, QItemSelectionModel::ClearAndSelect);
}

void TfmDados::tbCopiarClick() {
    // Copies the bounding rectangle of the selected data cells, or the current cell when nothing
    // is selected. Unselected cells inside the rectangle are copied too. Example: (1,2) and (3,5)
    // give rows 1–3, columns 2–5.
    int l0 = LinhaAtual(), l1 = l0, c0 = ColunaAtual(), c1 = c0;
    const QModelIndexList sel = sgDados->selectionModel()->selectedIndexes();
    if (!sel.isEmpty()) {
        l0 = c0 = INT_MAX;
        l1 = c1 = -1;
        for (const QModelIndex& i : sel) {
            if (i.column() < 2) continue;
            l0 = std::min(l0, i.row());
            l1 = std::max(l1, i.row());
            c0 = std::min(c0, i.column());
            c1 = std::max(c1, i.column());
        }
        // Only fixed-column cells were selected, so nothing is copied.
        if (l1 < 0) return;
    }
    CopiarTextoAreaTransferencia(tabela.Copiar(l0, c0, l1, c1));
}

void TfmDados::tbColarClick() {
    std::string erro;
    const int linhasAntes = tabela.NumLinhas();
    // A block of more than a few thousand cells is read under the progress window, whose
    // "Cancelar" leaves the grid as it was.
    std::unique_ptr<ProgressoCalculo> progresso;
    const auto criar = ServicosCalculoInstalados().criarProgresso;
    int mostrada = 0;
    auto andamento = [&](long long lidas, long long total) {
        // The progress window is created lazily, only for more than 5000 cells and only if a
        // creator is installed. Its 0–1000 scale advances by the difference since the last step.
        // Example: 5000 of 20000 cells read gives 250, so it advances by 250 from 0.
        if (total <= CelulasColagemSemProgresso || !criar) return true;
        if (!progresso) progresso = criar("Colando os dados...", 0, 1000, false);
        const int posicao = static_cast<int>(lidas * 1000 / total);
        progresso->Avancar(posicao - mostrada);
        mostrada = posicao;
        return !progresso->Cancelado();
    };
    const bool colado = tabela.Colar(LinhaAtual(), ColunaAtual(), TextoAreaTransferencia(), erro, andamento);
    // Closed before any warning is shown.
    progresso.reset();
    if (!colado) {
        // A failed paste with an empty message, such as a cancelled one, stays silent.
        if (!erro.empty()) Avisar(erro, "KV-Norvex", TipoMensagem::Aviso);
        return;
    }
    if (tabela.NumLinhas() != linhasAntes)
        Reestruturar();
    else
        Atualizar();
}

void TfmDados::tbAdicionarLinhaClick() {
    // A new row changes the shape, so everything is reloaded; its editor opens at column 2.
    const int linha = tabela.AdicionarLinha();
    grade->Recarregar();
    LarguraColunas();
    AtualizarBotoes();
    DefinirCelulaAtual(linha, 2);
    AbrirEditor();
}

void TfmDados::tbRemoverLinhaClick() {
    const int linha = LinhaAtual();
    // Guards against an empty table; the question names the row's `Numero`, not its grid index.
    if (linha < 0 || linha >= tabela.NumLinhas()) return;
    if (Perguntar("Deseja remover o dado " + std::to_string(tabela.Numero(linha)) + " ?", BotoesMensagem::SimNao) !=
        RespostaMensagem::Sim)
        return;
    tabela.RemoverLinha(linha);
    Reestruturar();
}

void TfmDados::tbDesfazerClick() {
    const int linhas = tabela.NumLinhas();
    // The cell returned is the one to show again; a negative row means none.
    const auto [l, c] = tabela.Desfazer();
    if (tabela.NumLinhas() != linhas) Reestruturar(); else Atualizar();
    if (l >= 0) DefinirCelulaAtual(l, c);
}

void TfmDados::tbRefazerClick() {
    const int linhas = tabela.NumLinhas();
    const auto [l, c] = tabela.Refazer();
    if (tabela.NumLinhas() != linhas) Reestruturar(); else Atualizar();
    if (l >= 0) DefinirCelulaAtual(l, c);
}

void TfmDados::Considerartodososdados1Click() {
    tabela.ConsiderarTodos();
    Atualizar();
}

void TfmDados::Desconsiderartodososdados1Click() {
    tabela.DesconsiderarTodos();
    Atualizar();
}

void TfmDados::Inverterdadosconsiderados1Click() {
    tabela.InverterMarcas();
    Atualizar();
}

void TfmDados::Excluirdadosdesconsiderados1Click() {
    // Reloads only when some rows were really removed.
    if (tabela.RemoverDesconsiderados() > 0) Reestruturar();
}

void TfmDados::ClicarMarca(int linha) {
    if (linha < 0 || linha >= tabela.NumLinhas()) return;
    tabela.AlternarMarca(linha);
    // Moves to that row, keeping the current column.
    DefinirCelulaAtual(linha, ColunaAtual());
    Atualizar();
}

void TfmDados::ClicarCabecalho(int coluna) {
    // Column 0 does not sort; in the number view it selects everything.
    if (coluna < 1) return;
    // An open edit is dropped first, because sorting moves its remembered row.
    if (linhaEditor_ >= 0) CancelarEdicao();
    tabela.OrdenarPorCabecalho(coluna);
    // `layoutChanged` tells both views that rows moved; the selection is cleared and the cursor
    // goes to row 0, on the sorted column when it is a data column.
    emit grade->layoutChanged();
    grade->Mudou();
    AtualizarIndicadorOrdem();
    sgDados->selectionModel()->clearSelection();
    DefinirCelulaAtual(0, coluna >= 2 ? coluna : ColunaAtual());
}

void TfmDados::btOtimizarLargurasClick() {
    // A toggle. The first press saves every width and fits columns from 3 on to their content: at
    // least 27, plus 4. For example, 20 gives 31. The second press restores columns from 2 on.
    if (largurasSalvas_.empty()) {
        for (int c = 0; c < tabela.NumColunas(); ++c) largurasSalvas_.push_back(sgDados->columnWidth(c));
        // The widest text of the rows in view (and the title), at least 27, plus 4.
        for (int c = 3; c < tabela.NumColunas(); ++c) {
            sgDados->resizeColumnToContents(c);
            sgDados->setColumnWidth(c, std::max(27, sgDados->columnWidth(c)) + 4);
        }
        btOtimizarLarguras->setText(">");
    } else {
        for (int c = 2; c < static_cast<int>(largurasSalvas_.size()) && c < tabela.NumColunas(); ++c)
            sgDados->setColumnWidth(c, largurasSalvas_[static_cast<size_t>(c)]);
        largurasSalvas_.clear();
        btOtimizarLarguras->setText("<");
    }
}

// --- closing -----------------------------------------------------------------------------------

bool TfmDados::FormCloseQuery() {
    // Returns whether the window may close. The checks go in order: Cancelar applies nothing; rows
    // unchanged since Salvar need nothing; text-only changes are applied and keep the results;
    // with results present the user is asked; otherwise the rows are applied silently.
    if (!modelo_) return true;
    if (linhaEditor_ >= 0) CancelarEdicao();
    if (cancelado_) {
        modelo_->editado = false;
        return true;
    }
    // Nothing changed since "Salvar" wrote the rows: the model is as saved, nothing to apply.
    if (salvou_ && MesmasLinhas(tabela.Dados(), modelo_->dados)) {
        modelo_->editado = false;
        return true;
    }
    if (tabela.SoTextoAlterado()) {
        tabela.Aplicar(*modelo_);
        modelo_->editado = false;  // the results stay valid
        return true;
    }
    if (modelo_->Calculado()) {
        const RespostaMensagem r = Perguntar(
            "Você modificou alguns dados, os resultados calculados serão descartados\nDeseja aplicar essas mudanças ?",
            BotoesMensagem::SimNaoCancelar);
        // Cancelar keeps the window open; Não closes without applying.
        if (r == RespostaMensagem::Cancelar) return false;
        if (r == RespostaMensagem::Sim) tabela.Aplicar(*modelo_);
        return true;
    }
    tabela.Aplicar(*modelo_);
    return true;
}

void TfmDados::sbFecharClick() {
    // Once closing has begun, later close paths pass without asking again.
    if (fechando_) return;
    if (FormCloseQuery()) {
        fechando_ = true;
        done(QDialog::Accepted);
    }
}

void TfmDados::sbCancelarClick() {
    if (Perguntar("Deseja realmente cancelar as mudanças efetuadas nessa tela ?", BotoesMensagem::SimNao) !=
        RespostaMensagem::Sim)
        return;
    // Makes `FormCloseQuery` discard the working copy instead of applying it.
    cancelado_ = true;
    FormCloseQuery();
    fechando_ = true;
    done(QDialog::Rejected);
}

void TfmDados::sbSalvarClick() {
    if (!modelo_) return;
    if (linhaEditor_ >= 0) CancelarEdicao();
    if (modelo_->Calculado() &&
        Perguntar("Para salvar o arquivo com os dados modificados, os resultados calculados\n serão descartados. Deseja salvar "
                  "mesmo assim ?",
                  BotoesMensagem::SimNao) != RespostaMensagem::Sim)
        return;
    // Applies and clears results even when the model had none; the window stays open.
    tabela.Aplicar(*modelo_);
    modelo_->LimparResultados();
    salvou_ = true;
    if (Principal().salvarModelo) Principal().salvarModelo();
    if (Principal().atualizarSumario) Principal().atualizarSumario(modelo_);
    // Each main-window hook is called only when it is installed.
    if (Principal().desabilitarAcoesResultados) Principal().desabilitarAcoesResultados();
}

void TfmDados::reject() {
    // Escape outside the cell editor, and the close box: closing by the closing rules.
    if (fechando_) return QDialog::reject();
    // If the closing rules refuse, the window stays open.
    if (FormCloseQuery()) {
        fechando_ = true;
        QDialog::reject();
    }
}

void TfmDados::closeEvent(QCloseEvent* evento) {
    if (fechando_ || FormCloseQuery()) {
        fechando_ = true;
        evento->accept();
    } else {
        evento->ignore();
    }
}

void EditarDados(TModelo* modelo) {
    if (!modelo) return;
    // The dialog lives on this stack frame and returns only after its modal run ends.
    QWidget* pai = Principal().janela ? Principal().janela() : nullptr;
    TfmDados editor(pai);
    editor.Executar(modelo);
}
