#pragma once
// The update check at start-up with its questions: a newer version on the server offers the
// updater; a verified installer package beside the executable offers to install itself.
#include <QObject>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "shell/Atualizacao.h"

class TVerificarAtualizacao : public QObject {
public:
    explicit TVerificarAtualizacao(QObject* pai = nullptr);
    // Abandons a request still under way and waits for its thread.
    ~TVerificarAtualizacao() override;

    // The whole check on this thread.
    void Verificar();
    // The request on a thread of its own, so the windows never wait for the network; the
    // answer is handled on this object's thread when it arrives, then aoTerminar runs.
    void IniciarVerificacao(std::function<void()> aoTerminar = {});
    bool EmAndamento() const { return andamento; }

    // What follows the answer: the updater question, then the installer step.
    void Decidir(bool novaVersao);
    void PerguntarAtualizacao();
    void VerificarPacote();
    bool DeveFechar() const { return deveFechar; }

    // Taken from the settings and the executable's folder when built; tests change them.
    KVConnectionData conexao;
    OpcoesHttp opcoes;
    std::string pasta;
    std::string pastaProcessos = "/proc";
    std::string enderecoSite;   // where a new installer is downloaded
    // Starts a program detached, with an argument list and a working folder; false when it
    // could not be started.
    std::function<bool(const std::string& programa, const std::vector<std::string>& argumentos,
                       const std::string& pastaTrabalho)>
        iniciarPrograma;

private:
    bool deveFechar = false;
    bool andamento = false;
    std::atomic<bool> abandonar{false};
    std::thread consulta;
};

// The package managers whose run keeps the installer package from being opened.
inline const std::vector<std::string> InstaladoresSistema = {"dpkg", "apt", "apt-get", "aptitude"};
