/*
 * Builds and drives the dialog that edits the library of ready-made variables held in a
 * TVariaveisProntas. The bank is created fresh from arquivoBiblioteca on each showing and dropped
 * when the dialog closes. The right-hand list shows the entries of the kind picked in cbTipoLista,
 * mapped to kind codes through TiposBanco. The left-hand form edits one entry, new or selected,
 * and HabilitarEdicao keeps the two sides from being usable at once. Recording an entry changes
 * only the bank in memory; only btSalvarClick writes it to the file, and closing without saving
 * discards every change.
 */
#include "editing/BancoVariaveis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TeclasDialogos.h"

namespace {
// Item i of both kind combos shows the kind code TiposBanco[i], so this order and that table must
// change together; for example item 3, "Dicotômica Grupo", is kind 7.
const char* const NomesTipos[7] = {"Quantitativa", "Código Alocado",        "Dicotômica Isolada", "Dicotômica Grupo",
                                   "Proxy",        "Outra",                 "Alocado por Dicotomia"};
// The "Aplicado a" choices; an entry stores the chosen text itself, and btEditarClick finds it
// again by that text.
const char* const Aplicacoes[] = {"Apartamentos", "Casas", "Lojas", "Escritórios / Andar Corrido",
                                  "Lotes",        "Glebas", "Outras tipologias"};
}  // namespace

// Inverse of TiposBanco except for the shared "Outra" item: kinds 1, 2, 4 and 9 all give item 5,
// but LerTipoVariavel reads item 5 back as TiposBanco[5], which is 9, so an edited entry of kind
// 1, 2 or 4 is recorded as kind 9. Kind 0 and any other code give -1, which leaves the combo with
// no selection.
int ItemDoTipoBanco(int idTipo) {
    switch (idTipo) {
    case 3: return 0;
    case 5: return 1;
    case 6: return 2;
    case 7: return 3;
    case 8: return 4;
    case 1: case 2: case 4: case 9: return 5;
    case 10: return 6;
    default: return -1;
    }
}

// The default library name has no '/', so FormShow hands it over as a file name rather than as a
// path.
TfmConfigurar::TfmConfigurar(QWidget* pai) : QDialog(pai), arquivoBiblioteca("Variaveis.kvv") {
    setObjectName("fmConfigurar");
    setWindowTitle("Banco de Variáveis");
    auto* raiz = new QVBoxLayout(this);
    auto* lados = new QHBoxLayout();

    gbVariavel = new QGroupBox("Variável", this);
    gbVariavel->setObjectName("gbVariavel");
    auto* fe = new QFormLayout(gbVariavel);
    edNome = new QLineEdit(gbVariavel);
    edNome->setObjectName("edNome");
    fe->addRow("Nome", edNome);
    cbAplicado = new QComboBox(gbVariavel);
    cbAplicado->setObjectName("cbAplicado");
    for (const char* a : Aplicacoes) cbAplicado->addItem(a);
    fe->addRow("Aplicado a", cbAplicado);
    mmDescricao = new QPlainTextEdit(gbVariavel);
    mmDescricao->setObjectName("mmDescricao");
    mmDescricao->setMaximumHeight(70);
    fe->addRow("Descrição", mmDescricao);
    auto* gTipo = new QGroupBox("Tipo de Variável", gbVariavel);
    auto* ft = new QFormLayout(gTipo);
    cbTipoVariavel = new QComboBox(gTipo);
    cbTipoVariavel->setObjectName("cbTipoVariavel");
    for (const char* t : NomesTipos) cbTipoVariavel->addItem(t);
    // The editor's kind is never picked by hand: HabilitarEdicao leaves this combo out, and it is
    // set from the list filter for a new entry or from the entry's own kind when editing.
    cbTipoVariavel->setEnabled(false);
    ft->addRow(cbTipoVariavel);
    edTipoVariavelDescricao = new QLineEdit(gTipo);
    edTipoVariavelDescricao->setObjectName("edTipoVariavelDescricao");
    ft->addRow("Descrição:", edTipoVariavelDescricao);
    fe->addRow(gTipo);
    auto* gCrescimento = new QGroupBox("Crescimento", gbVariavel);
    auto* lc = new QHBoxLayout(gCrescimento);
    rbPositivo = new QRadioButton("Positivo", gCrescimento);
    rbPositivo->setObjectName("rbPositivo");
    rbNegativo = new QRadioButton("Negativo", gCrescimento);
    rbNegativo->setObjectName("rbNegativo");
    lc->addWidget(rbPositivo);
    lc->addWidget(rbNegativo);
    fe->addRow(gCrescimento);
    auto* gAparencia = new QGroupBox("Aparência", gbVariavel);
    auto* lap = new QHBoxLayout(gAparencia);
    chkPersonalizarAparencia = new QCheckBox("Personalizar Aparência", gAparencia);
    chkPersonalizarAparencia->setObjectName("chkPersonalizarAparencia");
    lap->addWidget(chkPersonalizarAparencia);
    lap->addWidget(new QLabel("Casas decimais:", gAparencia));
    edCasas = new QSpinBox(gAparencia);
    edCasas->setObjectName("edCasas");
    // The same 0 to 15 range that btEditarClick clamps stored decimals to.
    edCasas->setRange(0, 15);
    lap->addWidget(edCasas);
    fe->addRow(gAparencia);
    auto* be = new QHBoxLayout();
    btGravarEdicao = new QPushButton("&Gravar", gbVariavel);
    btGravarEdicao->setObjectName("btGravarEdicao");
    btCancelarEdicao = new QPushButton("Cancelar", gbVariavel);
    btCancelarEdicao->setObjectName("btCancelarEdicao");
    be->addStretch();
    be->addWidget(btGravarEdicao);
    be->addWidget(btCancelarEdicao);
    fe->addRow(be);
    lados->addWidget(gbVariavel, 3);

    gbVariaveis = new QGroupBox("Variáveis", this);
    gbVariaveis->setObjectName("gbVariaveis");
    auto* fl = new QFormLayout(gbVariaveis);
    cbTipoLista = new QComboBox(gbVariaveis);
    cbTipoLista->setObjectName("cbTipoLista");
    for (const char* t : NomesTipos) cbTipoLista->addItem(t);
    fl->addRow("Tipo", cbTipoLista);
    lbVariaveisLista = new QListWidget(gbVariaveis);
    lbVariaveisLista->setObjectName("lbVariaveisLista");
    fl->addRow("Nome", lbVariaveisLista);
    mmDescricaoLista = new QPlainTextEdit(gbVariaveis);
    mmDescricaoLista->setObjectName("mmDescricaoLista");
    mmDescricaoLista->setReadOnly(true);
    mmDescricaoLista->setMaximumHeight(70);
    fl->addRow("Descrição", mmDescricaoLista);
    auto* bl = new QHBoxLayout();
    btNova = new QPushButton("&Nova", gbVariaveis);
    btNova->setObjectName("btNova");
    btEditar = new QPushButton("&Editar", gbVariaveis);
    btEditar->setObjectName("btEditar");
    btExcluir = new QPushButton("E&xcluir", gbVariaveis);
    btExcluir->setObjectName("btExcluir");
    bl->addWidget(btNova);
    bl->addWidget(btEditar);
    bl->addWidget(btExcluir);
    fl->addRow(bl);
    lados->addWidget(gbVariaveis, 2);
    raiz->addLayout(lados);

    auto* baixo = new QHBoxLayout();
    btSalvar = new QPushButton("&Salvar", this);
    btSalvar->setObjectName("btSalvar");
    tbFechar = new QPushButton("&Cancelar", this);
    MarcarBotaoCancelar(tbFechar);
    tbFechar->setObjectName("tbFechar");
    baixo->addStretch();
    baixo->addWidget(btSalvar);
    baixo->addWidget(tbFechar);
    raiz->addLayout(baixo);
    resize(760, 470);

    // activated fires only on a user choice, so the setCurrentIndex in FormShow does not refill
    // the list through this path; FormShow calls PreencherLista itself.
    connect(cbTipoLista, qOverload<int>(&QComboBox::activated), this, [this] { cbTipoListaChange(); });
    connect(lbVariaveisLista, &QListWidget::currentRowChanged, this, [this] { lbVariaveisListaClick(); });
    connect(btNova, &QPushButton::clicked, this, [this] { btNovaClick(); });
    connect(btEditar, &QPushButton::clicked, this, [this] { btEditarClick(); });
    connect(btExcluir, &QPushButton::clicked, this, [this] { btExcluirClick(); });
    connect(btGravarEdicao, &QPushButton::clicked, this, [this] { btGravarEdicaoClick(); });
    connect(btCancelarEdicao, &QPushButton::clicked, this, [this] { btCancelarEdicaoClick(); });
    connect(btSalvar, &QPushButton::clicked, this, [this] { btSalvarClick(); });
    connect(tbFechar, &QPushButton::clicked, this, &QDialog::reject);
    // Typing decimals means the entry has its own.
    connect(edCasas, qOverload<int>(&QSpinBox::valueChanged), this, [this] { chkPersonalizarAparencia->setChecked(true); });
    // The dialog starts in list mode, with the whole form disabled.
    HabilitarEdicao(false);
}

TfmConfigurar::~TfmConfigurar() = default;

int TfmConfigurar::Executar() {
    FormShow();
    const int r = ExecutarModal(*this);
    prontas.reset();  // unsaved changes are dropped
    lbVariaveisLista->clear();
    return r;
}

void TfmConfigurar::FormShow() {
    // A value without '/' is handed over as a file name, any other as a full path through
    // TVariaveisProntas::Caminho.
    if (arquivoBiblioteca.find('/') == std::string::npos)
        prontas = std::make_unique<TVariaveisProntas>(arquivoBiblioteca);
    else
        prontas = std::make_unique<TVariaveisProntas>(TVariaveisProntas::Caminho{arquivoBiblioteca});
    // Each showing starts in list mode with an empty form and the first kind as filter, whatever
    // the previous showing left.
    HabilitarEdicao(false);
    LimparEdicao();
    cbTipoLista->setCurrentIndex(0);
    PreencherLista();
    // Only one warning is shown; a bank that is not a regular file is reported before one that
    // could not be read.
    if (prontas->NaoEArquivoComum())
        Avisar("O nome do arquivo do banco de variáveis não é de um arquivo comum (uma pasta, um pipe ou um "
               "dispositivo); o banco foi aberto vazio e não poderá ser salvo:\n" + prontas->CaminhoArquivo(),
               "KV-Norvex", TipoMensagem::Aviso);
    else if (prontas->ArquivoIlegivel())
        Avisar("O arquivo do banco de variáveis não pôde ser lido e foi aberto vazio:\n" + prontas->CaminhoArquivo() +
                   "\nAo salvar, o arquivo atual será guardado como " + prontas->CaminhoArquivo() + ".bak.",
               "KV-Norvex", TipoMensagem::Aviso);
}

int TfmConfigurar::TipoFiltro() const {
    const int i = cbTipoLista->currentIndex();
    // An empty combo has index -1, which yields kind 0.
    return i >= 0 && i < 7 ? TiposBanco[i] : 0;
}

void TfmConfigurar::PreencherLista() {
    lbVariaveisLista->clear();
    mmDescricaoLista->clear();
    if (!prontas) return;
    const int tipo = TipoFiltro();
    for (int i = 0; i < prontas->ContarDoTipo(tipo); ++i)
        lbVariaveisLista->addItem(QString::fromStdString(prontas->ItemDoTipo(tipo, i)->Nome));
    if (lbVariaveisLista->count() > 0) lbVariaveisLista->setCurrentRow(0);
    // Selecting row 0 already updates the description through currentRowChanged; this explicit
    // call also covers an empty list, where no row gets selected.
    lbVariaveisListaClick();
}

void TfmConfigurar::cbTipoListaChange() { PreencherLista(); }

void TfmConfigurar::lbVariaveisListaClick() {
    const int r = lbVariaveisLista->currentRow();
    // A row of -1 (no selection) or one past the bank's entries of the current kind just clears
    // the description.
    if (!prontas || r < 0 || r >= prontas->ContarDoTipo(TipoFiltro())) {
        mmDescricaoLista->clear();
        return;
    }
    mmDescricaoLista->setPlainText(QString::fromStdString(prontas->ItemDoTipo(TipoFiltro(), r)->Descricao));
}

void TfmConfigurar::btNovaClick() {
    // A new entry takes the kind shown in the list filter, so it appears in the current list once
    // recorded.
    cbTipoVariavel->setCurrentIndex(cbTipoLista->currentIndex());
    novo = true;
    LimparEdicao();
    HabilitarEdicao(true);
    edNome->setFocus();
}

void TfmConfigurar::btEditarClick() {
    const int r = lbVariaveisLista->currentRow();
    if (!prontas || r < 0) return;
    // The list rows follow the bank's order for the current kind, as PreencherLista built them, so
    // row r is entry r of TipoFiltro().
    const TVariavelPronta& v = *prontas->ItemDoTipo(TipoFiltro(), r);
    novo = false;
    edNome->setText(QString::fromStdString(v.Nome));
    // findText gives -1 when the stored text is not one of the choices, leaving no selection, and
    // btGravarEdicaoClick then records an empty Aplicado.
    cbAplicado->setCurrentIndex(cbAplicado->findText(QString::fromStdString(v.Aplicado)));
    mmDescricao->setPlainText(QString::fromStdString(v.Descricao));
    MostrarVariavel(v);
    // Auto-exclusive radio buttons cannot both be unchecked, so exclusivity is lifted while they
    // are set; a Crescimento other than "Positivo" or "Negativo" leaves both unchecked.
    rbPositivo->setAutoExclusive(false);
    rbNegativo->setAutoExclusive(false);
    rbPositivo->setChecked(v.Crescimento == "Positivo");
    rbNegativo->setChecked(v.Crescimento == "Negativo");
    rbPositivo->setAutoExclusive(true);
    rbNegativo->setAutoExclusive(true);
    // Setting the decimals fires the valueChanged connection that checks Personalizar Aparência,
    // so the entry's own flag must be set after it to prevail.
    edCasas->setValue(std::clamp(v.CasasDecimais, 0, 15));
    chkPersonalizarAparencia->setChecked(v.PersonalizarAparencia);
    HabilitarEdicao(true);
    edNome->setFocus();
}

void TfmConfigurar::MostrarVariavel(const TVariavelPronta& v) {
    // A code outside 0 to 10 leaves the kind combo and its description as they were.
    if (v.IdTipo < 0 || v.IdTipo > 10) return;
    const int item = ItemDoTipoBanco(v.IdTipo);
    cbTipoVariavel->setCurrentIndex(item);
    // Only "Dicotômica Grupo" (item 3) and "Outra" (item 5) carry a free-text kind description.
    const bool comTexto = item == 3 || item == 5;
    edTipoVariavelDescricao->setText(comTexto ? QString::fromStdString(v.Tipo) : QString());
    // Called from btEditarClick before HabilitarEdicao(true), the group box is still disabled, so
    // the field stays disabled until HabilitarEdicao enables it.
    edTipoVariavelDescricao->setEnabled(comTexto && gbVariavel->isEnabled());
}

void TfmConfigurar::LerTipoVariavel(TVariavelPronta& v) {
    const int item = cbTipoVariavel->currentIndex();
    // An out-of-range item (-1 when nothing is selected) is stored as kind 0.
    v.IdTipo = item >= 0 && item < 7 ? TiposBanco[item] : 0;
    if (item == 3 || item == 5) {
        v.Tipo = edTipoVariavelDescricao->text().toStdString();
    } else {
        // For the other kinds the new entry's Tipo keeps its default, and the description field is
        // emptied.
        edTipoVariavelDescricao->clear();
        edTipoVariavelDescricao->setEnabled(false);
    }
}

void TfmConfigurar::btGravarEdicaoClick() {
    // A fresh entry is built from the form in both modes; an edit replaces the selected entry
    // instead of changing it in place.
    auto* v = new TVariavelPronta();
    v->Nome = edNome->text().toStdString();
    v->Aplicado = cbAplicado->currentIndex() >= 0 ? cbAplicado->currentText().toStdString() : std::string();
    v->Descricao = mmDescricao->toPlainText().toStdString();
    LerTipoVariavel(*v);
    // With neither radio button checked, which only an edited entry can leave, Crescimento is
    // recorded empty.
    v->Crescimento = rbPositivo->isChecked() ? "Positivo" : rbNegativo->isChecked() ? "Negativo" : "";
    v->PersonalizarAparencia = chkPersonalizarAparencia->isChecked();
    v->CasasDecimais = edCasas->value();
    if (novo) {
        prontas->Adicionar(v);
        // The entry goes into the bank whatever its kind, but into the visible list only when that
        // kind is the current filter, and it then becomes the selected row.
        if (v->IdTipo == TipoFiltro()) {
            lbVariaveisLista->addItem(QString::fromStdString(v->Nome));
            lbVariaveisLista->setCurrentRow(lbVariaveisLista->count() - 1);
        }
    } else {
        // The list is disabled while editing, so the selected row is still the one btEditarClick
        // loaded.
        const int r = lbVariaveisLista->currentRow();
        prontas->SubstituirDoTipo(TipoFiltro(), r, v);
        lbVariaveisLista->item(r)->setText(QString::fromStdString(v->Nome));
        // Unlike the add branch, the built entry is deleted once SubstituirDoTipo has returned.
        delete v;
    }
    lbVariaveisListaClick();
    HabilitarEdicao(false);
    LimparEdicao();
}

void TfmConfigurar::btCancelarEdicaoClick() {
    HabilitarEdicao(false);
    LimparEdicao();
}

void TfmConfigurar::btExcluirClick() {
    const int r = lbVariaveisLista->currentRow();
    if (!prontas || r < 0) return;
    prontas->ExcluirDoTipo(TipoFiltro(), r);
    // takeItem removes the row without deleting it, so the item is deleted here.
    delete lbVariaveisLista->takeItem(r);
    lbVariaveisListaClick();
}

void TfmConfigurar::HabilitarEdicao(bool editando) {
    for (QWidget* w : std::initializer_list<QWidget*>{gbVariavel, edNome, mmDescricao, cbAplicado, rbPositivo, rbNegativo,
                                                      chkPersonalizarAparencia, edCasas, btGravarEdicao, btCancelarEdicao})
        w->setEnabled(editando);
    // The kind description is enabled only in edit mode and only for items 3 and 5, matching
    // MostrarVariavel.
    const int item = cbTipoVariavel->currentIndex();
    edTipoVariavelDescricao->setEnabled(editando && (item == 3 || item == 5));
    // The list side, Salvar and Cancelar included, is disabled while editing, so the dialog's
    // buttons cannot save or close in the middle of an edit.
    for (QWidget* w : std::initializer_list<QWidget*>{gbVariaveis, cbTipoLista, lbVariaveisLista, mmDescricaoLista, btNova,
                                                      btEditar, btExcluir, btSalvar, tbFechar})
        w->setEnabled(!editando);
}

void TfmConfigurar::LimparEdicao() {
    edNome->clear();
    mmDescricao->clear();
    edTipoVariavelDescricao->clear();
    cbAplicado->setCurrentIndex(0);
    // Each cleared form defaults Crescimento to Positivo.
    rbPositivo->setChecked(true);
    {
        // The blocker keeps the reset to 0 from firing the valueChanged connection, which would
        // otherwise check Personalizar Aparência on every clear.
        const QSignalBlocker bloqueio(edCasas);
        edCasas->setValue(0);
    }
    chkPersonalizarAparencia->setChecked(false);
}

void TfmConfigurar::btSalvarClick() {
    if (!prontas) return;
    if (!prontas->Salvar()) {
        Avisar(prontas->Erro(), "KV-Norvex", TipoMensagem::Erro);  // the bank stays open with its changes
        return;
    }
    // On success the dialog closes accepted; Executar still drops the bank, which now matches the
    // file.
    accept();
}
