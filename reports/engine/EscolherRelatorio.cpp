/*
 * The "Gerar Relatório" chooser shows one radio button per report kind, a button that opens the
 * settings dialog and a button that generates the chosen report. Each kind is generated by an
 * OperacaoRelatorio kept in a registry indexed by TipoRelatorio and filled through
 * DefinirOperacaoRelatorio. A kind with no operation set only reports that it is unavailable. For
 * RTF reports, GerarRelatorioRtf asks for the file name first, then fills the report, writes it
 * and opens the written file.
 */
#include "reports/engine/EscolherRelatorio.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <exception>

#include "model/Modelo.h"
#include "platform/ui/AbrirExterno.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TeclasDialogos.h"
#include "reports/engine/ConfiguracaoRelatorio.h"
#include "reports/engine/RelatorioRtf.h"

namespace {

// Must equal the number of TipoRelatorio values, because the registry, the names and the radio
// buttons are all indexed 0 to 7 by casting the enum.
constexpr int kTipos = 8;

std::array<OperacaoRelatorio, kTipos>& Operacoes() {
    // A function-local static. Each entry is an empty function until it is registered, and
    // registering a kind again replaces its earlier operation.
    static std::array<OperacaoRelatorio, kTipos> operacoes;
    return operacoes;
}

// Dados, Dados Excel and Sintético can be made without a calculated equation; every kind listed
// here needs one.
bool ExigeEquacao(TipoRelatorio tipo) {
    switch (tipo) {
        case TipoRelatorio::Completo:
        case TipoRelatorio::Avaliacao:
        case TipoRelatorio::Projetar:
        case TipoRelatorio::Correlacoes:
        case TipoRelatorio::Aderencia: return true;
        default: return false;
    }
}

}  // namespace

void DefinirOperacaoRelatorio(TipoRelatorio tipo, OperacaoRelatorio operacao) {
    Operacoes()[static_cast<size_t>(tipo)] = std::move(operacao);
}

const OperacaoRelatorio& OperacaoDoRelatorio(TipoRelatorio tipo) { return Operacoes()[static_cast<size_t>(tipo)]; }

const char* NomeTipoRelatorio(TipoRelatorio tipo) {
    // The names follow the order of TipoRelatorio; the radio buttons take their captions and ids
    // from this order.
    static const char* const nomes[kTipos] = {"Completo", "Avaliação", "Dados", "Dados Excel",
                                              "Sintético", "Projetar", "Correlações", "Aderência"};
    return nomes[static_cast<size_t>(tipo)];
}

bool ExigirProjecao(const TModelo* modelo) {
    // Also gives false, with the same warning, when there is no model at all.
    if (modelo && modelo->modoProjecao) return true;
    Avisar("Você deve projetar um valor para fazer este tipo de relatório.");
    return false;
}

TfmEscolherRelatorio::TfmEscolherRelatorio(std::function<TModelo*()> modelo, std::function<void(QWidget*)> cfg,
                                           std::function<void()> recarga, QWidget* pai)
    : QDialog(pai), modeloAtual(std::move(modelo)), configurar(std::move(cfg)), recarregar(std::move(recarga)) {
    setObjectName("fmEscolherRelatorio");
    setWindowTitle(QString::fromUtf8("Gerar Relatório"));

    rgRTF = new QGroupBox(QString::fromUtf8("Modelo de Relatório"), this);
    rgRTF->setObjectName("rgRTF");
    itens = new QButtonGroup(this);
    auto* grade = new QGridLayout(rgRTF);
    for (int i = 0; i < kTipos; ++i) {
        auto* botao = new QRadioButton(QString::fromUtf8(NomeTipoRelatorio(static_cast<TipoRelatorio>(i))), rgRTF);
        botao->setObjectName(QString("rgRTF_%1").arg(i));
        itens->addButton(botao, i);
        // Four rows per column: kinds 0 to 3 fill the first column and kinds 4 to 7 the second.
        grade->addWidget(botao, i % 4, i / 4);
    }
    SelecionarItem(0);

    btConfigurar = new QPushButton("&Configurar...", this);
    btConfigurar->setObjectName("btConfigurar");
    btGerarRTF = new QPushButton("Ok", this);
    btGerarRTF->setObjectName("btGerarRTF");
    btFechar = new QPushButton("Cancelar", this);
    MarcarBotaoCancelar(btFechar);
    btFechar->setObjectName("btFechar");

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(rgRTF);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btConfigurar);
    botoes->addStretch();
    botoes->addWidget(btGerarRTF);
    botoes->addWidget(btFechar);
    principal->addLayout(botoes);

    connect(btConfigurar, &QPushButton::clicked, this, [this] { btConfigurarClick(); });
    connect(btGerarRTF, &QPushButton::clicked, this, [this] { btGerarRTFClick(); });
    connect(btFechar, &QPushButton::clicked, this, [this] { btFecharClick(); });
    principal->setSizeConstraint(QLayout::SetFixedSize);
}

int TfmEscolherRelatorio::ItemSelecionado() const { return itens->checkedId(); }

void TfmEscolherRelatorio::SelecionarItem(int indice) {
    if (auto* b = itens->button(indice)) b->setChecked(true);
}

bool TfmEscolherRelatorio::GerarRelatorio(TipoRelatorio tipo) {
    try {
        TModelo* modelo = Modelo();
        // Each warning returns true, so the chooser closes just as after a success; only an
        // exception returns false.
        if (ExigeEquacao(tipo) && !(modelo && modelo->calculado)) {
            Avisar("Você deve selecionar uma equação para fazer este tipo de relatório.");
            return true;
        }
        const OperacaoRelatorio& operacao = OperacaoDoRelatorio(tipo);
        if (!operacao) {
            AvisarIndisponivel(std::string("Relatório ") + NomeTipoRelatorio(tipo));
            return true;
        }
        operacao(*this, modelo);
        return true;
    } catch (const std::exception& erro) {
        Avisar(erro.what(), "KV-Norvex", TipoMensagem::Erro);
    } catch (...) {
        Avisar("Erro inesperado gerando o relatório.", "KV-Norvex", TipoMensagem::Erro);
    }
    return false;
}

bool TfmEscolherRelatorio::GerarRelatorioRtf(KVRelatorioRtf& relatorio, const std::function<void()>& preencher) {
    const TModelo* modelo = Modelo();
    PedidoArquivo pedido;
    pedido.tipo = PedidoArquivo::Tipo::Salvar;
    pedido.titulo = "Salvar relatório";
    pedido.filtro = "Rich Text Format (*.rtf)|*.rtf";
    // For example, the model "/m/Centro.kvr" and the report "Avaliação" propose "/m/Centro
    // (Avaliação).rtf"; a model with no file proposes "Avaliação.rtf".
    pedido.nomeInicial = NomeArquivoPadraoRelatorio(modelo ? modelo->nomeArquivo : std::string(), relatorio.Nome());
    pedido.extensaoPadrao = "rtf";
    pedido.confirmarSobrescrita = true;
    const auto nome = EscolherArquivo(this, pedido);
    if (!nome) return false;
    // The report is filled only after a name has been chosen, so cancelling the save dialog skips
    // the filling and leaves the report untouched.
    if (preencher) preencher();
    const std::string escrito = relatorio.Gerar(*nome);
    // Opens the path that Gerar returns, which is the file it wrote.
    AbrirComAplicativoPadrao(escrito);
    return true;
}

void TfmEscolherRelatorio::btGerarRTFClick() {
    // The reload hook, when one was given, runs before the selection is read and before any report
    // is generated.
    if (recarregar) recarregar();
    const int item = ItemSelecionado();
    // checkedId gives -1 when no button is checked; in that case nothing happens and the chooser
    // stays open.
    if (item < 0 || item >= kTipos) return;
    // An error keeps the chooser open; everything else closes it.
    if (GerarRelatorio(static_cast<TipoRelatorio>(item))) accept();
}

void TfmEscolherRelatorio::btConfigurarClick() {
    if (configurar) configurar(this);
    else AvisarIndisponivel("Configurar Relatórios...");
}
