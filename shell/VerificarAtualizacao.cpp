/*
 * Runs the start-up update check and the dialogs that follow it. TAtualizacao asks whether the
 * server has a newer version, either on the calling thread (Verificar) or on a worker thread whose
 * answer is posted back to this object's thread (IniciarVerificacao). Decidir then offers the
 * external updater. Unless the updater started, it looks in the program folder for an installer
 * package whose marker names a newer version and whose SHA-256 matches, and offers to open it with
 * the default application. deveFechar records that an updater or installer was launched, so the
 * caller can close the program.
 */
#include "shell/VerificarAtualizacao.h"

#include <QProcess>
#include <QStringList>

#include <filesystem>

#include "model/PastaPrograma.h"
#include "platform/ui/AbrirExterno.h"
#include "platform/ui/Mensagens.h"
#include "shell/Sobre.h"

namespace {
// File names looked up inside pasta: the updater executable and the installer package.
constexpr const char* Atualizador = "KV-Update";
constexpr const char* Pacote = "KV-Setup.deb";
}  // namespace

TVerificarAtualizacao::TVerificarAtualizacao(QObject* pai)
    : QObject(pai), conexao(KVRegistry::Instancia()->DadosConexao()), pasta(DiretorioPrograma()),
      enderecoSite(EnderecoSite) {
    // The default starter detaches the process through QProcess. A test can replace it to avoid
    // launching anything.
    iniciarPrograma = [](const std::string& programa, const std::vector<std::string>& argumentos,
                         const std::string& pastaTrabalho) {
        QStringList lista;
        for (const auto& a : argumentos) lista << QString::fromStdString(a);
        return QProcess::startDetached(QString::fromStdString(programa), lista, QString::fromStdString(pastaTrabalho));
    };
}

// abandonar is set before the join. The request sees it through the pointer in its options and can
// stop early, and the thread then returns without posting an answer to an object that is going
// away.
TVerificarAtualizacao::~TVerificarAtualizacao() {
    abandonar = true;
    if (consulta.joinable()) consulta.join();
}

// deveFechar is reset on every check, so an earlier launch does not carry over.
void TVerificarAtualizacao::Verificar() {
    deveFechar = false;
    TAtualizacao atualizacao(conexao);
    atualizacao.opcoes = opcoes;
    Decidir(atualizacao.VerificarNovaVersao());
}

void TVerificarAtualizacao::IniciarVerificacao(std::function<void()> aoTerminar) {
    if (andamento) return;
    // The previous thread may still be returning after it posted its answer. A joinable
    // std::thread must be joined before it is reassigned, because otherwise assignment calls
    // std::terminate.
    if (consulta.joinable()) consulta.join();
    andamento = true;
    deveFechar = false;
    abandonar = false;
    OpcoesHttp o = opcoes;
    // The worker gets its own copy of the options, with a pointer to this object's atomic flag so
    // the request can be abandoned from the destructor.
    o.abandonar = &abandonar;
    // conexao is captured by value, so the worker never reads members that this thread may change
    // meanwhile.
    consulta = std::thread([this, o, c = conexao, aoTerminar = std::move(aoTerminar)] {
        TAtualizacao atualizacao(c);
        atualizacao.opcoes = o;
        const bool nova = atualizacao.VerificarNovaVersao();
        // When abandoned, nothing is posted, so Decidir and aoTerminar never run.
        if (abandonar) return;
        // Dropped by Qt when this object is gone before the answer is handled.
        QMetaObject::invokeMethod(
            this,
            [this, nova, aoTerminar] {
                // andamento is cleared on the owner's thread before the dialogs, so aoTerminar or
                // a later call can start a new check.
                andamento = false;
                Decidir(nova);
                if (aoTerminar) aoTerminar();
            },
            Qt::QueuedConnection);
    });
}

// The package step runs both when there is no new version and when the user declines the updater.
// It is skipped only once the updater has started.
void TVerificarAtualizacao::Decidir(bool novaVersao) {
    if (novaVersao) PerguntarAtualizacao();
    if (!deveFechar) VerificarPacote();
}

void TVerificarAtualizacao::PerguntarAtualizacao() {
    if (Perguntar("Existe uma nova versão do KV-Norvex disponível na web !\n"
                  "Você deseja executar o programa de atualização agora ?",
                  BotoesMensagem::SimNao) != RespostaMensagem::Sim)
        return;
    // The updater starts with no arguments, in the program folder as its working directory.
    const std::string programa = pasta + "/" + Atualizador;
    // An empty iniciarPrograma counts as a failed start and produces the error message.
    if (iniciarPrograma && iniciarPrograma(programa, {}, pasta))
        deveFechar = true;
    else
        Avisar("Não foi possível executar o programa de atualização:\n" + programa, "KV-Norvex", TipoMensagem::Erro);
}

// The package beside the executable is offered once, for a version newer than the running
// one, and only when its bytes are the ones the marker names.
void TVerificarAtualizacao::VerificarPacote() {
    const MarcadorInstalador marcador = TAtualizacao::LerMarcador(pasta);
    if (marcador.versao.empty() || !VersaoMaisNova(marcador.versao)) return;

    const std::string pacote = pasta + "/" + Pacote;
    bool instaladorOcupado = false;
    // The || short-circuits, so once one package manager is found running, the remaining names are
    // not checked.
    for (const auto& nome : InstaladoresSistema)
        instaladorOcupado = instaladorOcupado || TAtualizacao::ProcessoEmExecucao(nome, pastaProcessos);
    std::error_code ec;
    // All three conditions must hold: the package is a regular file, the marker carries a hash,
    // and the file's hash equals it. An empty hash never matches.
    const bool confere = std::filesystem::is_regular_file(pacote, ec) && !marcador.sha256.empty() &&
                         TAtualizacao::Sha256Arquivo(pacote) == marcador.sha256;
    if (!confere || instaladorOcupado) {
        Avisar("Existe uma nova versão do KV-Norvex disponível na web !\n"
               "Baixe o novo instalador e instale a nova versão em:\n\n" +
               std::string(18, ' ') + "\t" + std::string(6, ' ') + enderecoSite);
        return;
    }
    if (Perguntar("Será feita uma chamada ao instalador do sistema para instalar as últimas atualizações!\n"
                  "Deseja instalar agora ?",
                  BotoesMensagem::SimNao) != RespostaMensagem::Sim)
        return;
    // A successful open sets deveFechar, so the caller can exit while the system installer runs.
    if (AbrirComAplicativoPadrao(pacote))
        deveFechar = true;
    else
        Avisar("Não foi possível abrir o instalador:\n" + pacote, "KV-Norvex", TipoMensagem::Erro);
}
