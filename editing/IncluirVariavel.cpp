/*
 * Adds variables to a model through a dialog: the user either types a name or picks an entry from
 * a library of ready-made variables filtered by type, and each accepted pick joins a pending list.
 * The visible list `lbAdicionadas` and the vector `adicionadas` grow and shrink together, so row i
 * of one is element i of the other. `Executar` must run first: it sets `modelo` and loads the
 * library, and every handler that adds or confirms relies on both. On OK the user confirms,
 * `IncluirVariaveis` writes the pending entries into the model, and the dialog closes with the
 * result reported through `alterado`.
 */
#include "editing/IncluirVariavel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

#include "model/Modelo.h"
#include "model/Variavel.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TeclasDialogos.h"
#include "services/ServicosVizinhos.h"

namespace {
// Texts shown in the type combo; `TipoFiltro` passes the current one to `CodigoTipoVariavel`, so
// the filter code comes from this spelling, not from the item index.
const char* const TiposLista[] = {"Quantitativa", "Código Alocado", "Dicotômica Isolada", "Dicotômica Grupo", "Proxy", "Outra"};

// Folds case byte by byte; the cast to unsigned char keeps `std::tolower` defined for bytes above
// 127, such as those of UTF-8 accented letters, which are left unchanged in the default C locale.
std::string Minusculas(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Strips only spaces and tabs at both ends; an all-blank string gives "". Example: "  pib\t" has i
// = 2 and last = 4, so substr(2, 3) gives "pib".
std::string Aparado(const std::string& s) {
    const size_t i = s.find_first_not_of(" \t");
    if (i == std::string::npos) return {};
    return s.substr(i, s.find_last_not_of(" \t") - i + 1);
}
}  // namespace

// Each entry gets a fresh variable from the model. A library copy supplies name, type detail,
// growth, decimals, description and type id; a typed name gets only its name, with the other
// fields emptied or zeroed. Example: a model whose variables already count 3 gets 2 more,
// NumVariaveis becomes 5, and the return is 3.
int IncluirVariaveis(TModelo& modelo, const std::vector<VariavelAdicionada>& novas) {
    int ultima = -1;
    for (const auto& a : novas) {
        Variavel& v = modelo.IncluirVariavel();
        if (a.pronta) {
            v.nome = a.pronta->Nome;
            v.detalheTipo = a.pronta->Tipo;
            v.crescimento = a.pronta->Crescimento;
            v.decimaisProprios = a.pronta->PersonalizarAparencia;
            v.casasDecimais = a.pronta->CasasDecimais;
            v.descricao = a.pronta->Descricao;
            v.tipo = a.pronta->IdTipo;
        } else {
            v.nome = a.nome;
            v.detalheTipo.clear();
            v.crescimento.clear();
            v.descricao.clear();
            v.decimaisProprios = false;
            v.casasDecimais = 0;
            v.tipo = 9;
        }
        // Whatever the library entry says, an added variable is never the dependent and always
        // starts enabled.
        v.dependente = "N";
        v.habilitada = true;
        ultima = modelo.NumVariaveis() - 2;  // just before the dependent
    }
    // Results are discarded only when at least one variable went in, so an empty list leaves a
    // calculated model untouched.
    if (ultima >= 0) modelo.LimparResultados();
    return ultima;
}

// Names are compared trimmed and case-folded, first against the model and then against the pending
// list, and the first clash found decides the message. Example: "  Renda " against a model
// variable "renda" is refused, and the message quotes the model's spelling.
std::string RecusaNome(const TModelo& modelo, const std::vector<std::string>& adicionadas, const std::string& nome) {
    const std::string n = Minusculas(Aparado(nome));
    if (n.empty()) return "Você precisa especificar um nome para a variável !";
    for (const Variavel& v : modelo.variaveis)
        if (Minusculas(Aparado(v.nome)) == n) return "O modelo já tem uma variável chamada \"" + v.nome + "\" !";
    for (const auto& a : adicionadas)
        if (Minusculas(Aparado(a)) == n) return "A variável \"" + a + "\" já está entre as adicionadas !";
    return {};
}

// Three columns are laid out: the source group with its two modes, the Adicionar/Remover buttons,
// and the pending list with OK and Cancelar. The library defaults to a bare file name that
// `Executar` resolves.
TfmIncluirVariavel::TfmIncluirVariavel(QWidget* pai) : QDialog(pai), arquivoBiblioteca("Variaveis.kvv") {
    setObjectName("fmIncluirVariavel");
    setWindowTitle("Incluir Variável");
    auto* raiz = new QHBoxLayout(this);
    auto* grupo = new QGroupBox("Variáveis", this);
    auto* gv = new QVBoxLayout(grupo);

    rgCriar = new QRadioButton("Criar", grupo);
    rgCriar->setObjectName("rgCriar");
    rgCriar->setChecked(true);
    gv->addWidget(rgCriar);
    auto* criar = new QHBoxLayout();
    criar->addSpacing(20);
    criar->addWidget(new QLabel("Nome", grupo));
    edNome = new QLineEdit(grupo);
    edNome->setObjectName("edNome");
    criar->addWidget(edNome, 1);
    gv->addLayout(criar);

    rgEscolher = new QRadioButton("Escolher", grupo);
    rgEscolher->setObjectName("rgEscolher");
    gv->addWidget(rgEscolher);
    auto* escolher = new QGridLayout();
    escolher->setColumnMinimumWidth(0, 20);
    escolher->addWidget(new QLabel("Tipo", grupo), 0, 1);
    cbTipoLista = new QComboBox(grupo);
    cbTipoLista->setObjectName("cbTipoLista");
    for (const char* t : TiposLista) cbTipoLista->addItem(t);
    escolher->addWidget(cbTipoLista, 0, 2);
    escolher->addWidget(new QLabel("Variável", grupo), 1, 1, Qt::AlignTop);
    lbVariaveisLista = new QListWidget(grupo);
    lbVariaveisLista->setObjectName("lbVariaveisLista");
    escolher->addWidget(lbVariaveisLista, 1, 2);
    escolher->addWidget(new QLabel("Descrição", grupo), 2, 1, Qt::AlignTop);
    mmDescricao = new QPlainTextEdit(grupo);
    mmDescricao->setObjectName("mmDescricao");
    mmDescricao->setReadOnly(true);
    mmDescricao->setMaximumHeight(70);
    escolher->addWidget(mmDescricao, 2, 2);
    gv->addLayout(escolher);
    raiz->addWidget(grupo, 3);

    auto* meio = new QVBoxLayout();
    meio->addStretch();
    btAdicionar = new QPushButton("&Adicionar", this);
    btAdicionar->setObjectName("btAdicionar");
    btRemover = new QPushButton("&Remover", this);
    btRemover->setObjectName("btRemover");
    meio->addWidget(btAdicionar);
    meio->addWidget(btRemover);
    meio->addStretch();
    raiz->addLayout(meio);

    auto* direita = new QVBoxLayout();
    auto* grupoAdicionadas = new QGroupBox("Adicionadas", this);
    auto* ga = new QVBoxLayout(grupoAdicionadas);
    lbAdicionadas = new QListWidget(grupoAdicionadas);
    lbAdicionadas->setObjectName("lbAdicionadas");
    ga->addWidget(lbAdicionadas);
    direita->addWidget(grupoAdicionadas, 1);
    auto* botoes = new QHBoxLayout();
    btOK = new QPushButton("&OK", this);
    btOK->setObjectName("btOK");
    btCancelar = new QPushButton("&Cancelar", this);
    MarcarBotaoCancelar(btCancelar);
    btCancelar->setObjectName("btCancelar");
    botoes->addStretch();
    botoes->addWidget(btOK);
    botoes->addWidget(btCancelar);
    direita->addLayout(botoes);
    raiz->addLayout(direita, 2);
    resize(640, 340);

    connect(rgCriar, &QRadioButton::clicked, this, [this] { rgCriarClick(); });
    connect(rgEscolher, &QRadioButton::clicked, this, [this] { rgEscolherClick(); });
    // `activated` fires only on a user's choice, never on `setCurrentIndex`, so code that changes
    // the combo must refill the list itself, as `Executar` does.
    connect(cbTipoLista, qOverload<int>(&QComboBox::activated), this, [this] { cbTipoListaChange(); });
    connect(lbVariaveisLista, &QListWidget::currentRowChanged, this, [this] { lbVariaveisListaClick(); });
    // A double click on a library entry adds it exactly as the Adicionar button does, including
    // the name check.
    connect(lbVariaveisLista, &QListWidget::itemDoubleClicked, this, [this] { btAdicionarClick(); });
    connect(btAdicionar, &QPushButton::clicked, this, [this] { btAdicionarClick(); });
    connect(btRemover, &QPushButton::clicked, this, [this] { btRemoverClick(); });
    connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Starts in Criar mode with the library controls disabled.
    rgCriarClick();
}

TfmIncluirVariavel::~TfmIncluirVariavel() = default;

bool TfmIncluirVariavel::Executar(TModelo* m) {
    alterado = false;
    modelo = m;
    // A null model returns before any state is built, so the handlers never run without a model.
    if (!modelo) return false;
    // The only test is whether the name contains '/': without one it goes to the name constructor,
    // with one it is wrapped as a `Caminho`.
    if (arquivoBiblioteca.find('/') == std::string::npos)
        prontas = std::make_unique<TVariaveisProntas>(arquivoBiblioteca);
    else
        prontas = std::make_unique<TVariaveisProntas>(TVariaveisProntas::Caminho{arquivoBiblioteca});
    // Reset to the first type; since no signal fires here, the list is filled by hand on the next
    // line.
    cbTipoLista->setCurrentIndex(0);
    PreencherLista();
    lbAdicionadas->clear();
    adicionadas.clear();
    // OK stays disabled until something is added.
    btOK->setEnabled(false);
    // Blocks until the dialog closes. The clearing afterwards releases the library and the pending
    // copies, so the next run starts empty.
    ExecutarModal(*this);
    lbVariaveisLista->clear();
    lbAdicionadas->clear();
    adicionadas.clear();
    prontas.reset();
    // Only `btOKClick` sets this to true, and only after the model actually received variables.
    return alterado;
}

int TfmIncluirVariavel::TipoFiltro() const {
    return CodigoTipoVariavel(cbTipoLista->currentText().toStdString());
}

// The list row index equals the index within the type passed to `ItemDoTipo`; both the description
// view and Adicionar rely on that. When the filter yields no items, no row is current and the
// description stays empty.
void TfmIncluirVariavel::PreencherLista() {
    lbVariaveisLista->clear();
    mmDescricao->clear();
    if (!prontas) return;
    const int tipo = TipoFiltro();
    for (int i = 0; i < prontas->ContarDoTipo(tipo); ++i)
        lbVariaveisLista->addItem(QString::fromStdString(prontas->ItemDoTipo(tipo, i)->Nome));
    if (lbVariaveisLista->count() > 0) {
        lbVariaveisLista->setCurrentRow(0);
        lbVariaveisListaClick();
    }
}

void TfmIncluirVariavel::rgCriarClick() {
    rgCriar->setChecked(true);
    edNome->setEnabled(true);
    // Only one source's inputs are enabled at a time; `btAdicionarClick` reads `rgCriar` to know
    // which one to use.
    for (QWidget* w : std::initializer_list<QWidget*>{cbTipoLista, lbVariaveisLista, mmDescricao}) w->setEnabled(false);
}

void TfmIncluirVariavel::rgEscolherClick() {
    rgEscolher->setChecked(true);
    edNome->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{cbTipoLista, lbVariaveisLista, mmDescricao}) w->setEnabled(true);
}

void TfmIncluirVariavel::cbTipoListaChange() { PreencherLista(); }

void TfmIncluirVariavel::lbVariaveisListaClick() {
    const int r = lbVariaveisLista->currentRow();
    // Row -1, for example after the list is cleared, empties the description instead of indexing
    // the library.
    if (!prontas || r < 0) {
        mmDescricao->clear();
        return;
    }
    mmDescricao->setPlainText(QString::fromStdString(prontas->ItemDoTipo(TipoFiltro(), r)->Descricao));
}

std::vector<std::string> TfmIncluirVariavel::NomesAdicionados() const {
    std::vector<std::string> nomes;
    for (const auto& a : adicionadas) nomes.push_back(a.nome);
    return nomes;
}

// In Escolher mode the library entry is copied into the pending item, so it outlives
// `prontas.reset()` at the end of `Executar`. A typed name is kept as typed, untrimmed, but is
// checked trimmed.
void TfmIncluirVariavel::btAdicionarClick() {
    VariavelAdicionada a;
    if (rgCriar->isChecked()) {
        a.nome = edNome->text().toStdString();
    } else {
        const int r = lbVariaveisLista->currentRow();
        if (!prontas || r < 0) return;
        a.pronta = std::make_unique<TVariavelPronta>(*prontas->ItemDoTipo(TipoFiltro(), r));
        a.nome = a.pronta->Nome;
    }
    // A refused name shows a warning and adds nothing; it dereferences `modelo`, which only
    // `Executar` sets.
    const std::string recusa = RecusaNome(*modelo, NomesAdicionados(), a.nome);
    if (!recusa.empty()) return Avisar(recusa);
    lbAdicionadas->addItem(QString::fromStdString(a.nome));
    // Appended after the list item so both stay aligned row for row.
    adicionadas.push_back(std::move(a));
    btOK->setEnabled(true);
}

// Removes the same row from the list and the vector; OK goes back to disabled once the list is
// empty.
void TfmIncluirVariavel::btRemoverClick() {
    const int r = lbAdicionadas->currentRow();
    if (r < 0) return;
    delete lbAdicionadas->takeItem(r);
    adicionadas.erase(adicionadas.begin() + r);
    btOK->setEnabled(!adicionadas.empty());
}

void TfmIncluirVariavel::btOKClick() {
    alterado = false;
    // The warning about losing results is added only when the model has calculated results.
    const std::string pergunta = modelo->Calculado()
                                     ? "Se você modificar o modelo os resultados calculados serão perdidos\n"
                                       "Deseja incluir as variáveis selecionadas ?"
                                     : "Deseja incluir as variáveis selecionadas ?";
    const RespostaMensagem r = Perguntar(pergunta, BotoesMensagem::SimNaoCancelar);
    // Cancelar keeps the dialog open with the pending list intact; Não falls through and closes
    // without adding.
    if (r == RespostaMensagem::Cancelar) return;
    if (r == RespostaMensagem::Sim) {
        const int ultima = IncluirVariaveis(*modelo, adicionadas);
        alterado = ultima >= 0;
        // Opens the properties of the last variable added, at the index `IncluirVariaveis`
        // returned.
        if (alterado) Principal().mostrarPropriedadesVariavel(modelo, ultima);
    }
    if (alterado)
        accept();
    else
        reject();
}
