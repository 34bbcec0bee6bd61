#pragma once
// The client side of the update check: the version file on the update server, the installer
// marker beside the executable and the running package managers. No windows here.
#include <atomic>
#include <string>
#include <vector>

#include "shell/ClienteHttp.h"
#include "shell/ConfiguracaoAtualizacao.h"

// The version file is a line of a few bytes: a longer reply is refused, and the check goes
// on as for a server that did not answer.
inline constexpr size_t TamanhoMaximoArquivoVersao = 64u << 10;

// The numbers of a dot-separated version text, empty pieces dropped; throws
// std::invalid_argument when a piece is not a whole number (an optional sign, digits only).
std::vector<int> NumerosVersao(const std::string& linha);
// The first line of a text whose lines end in LF or CR LF.
std::string PrimeiraLinha(const std::string& texto);
// Whether the version (missing numbers count as 0, the first three compared) is newer than
// the running program's.
bool VersaoMaisNova(const std::vector<int>& versao);

// What "instalador.txt" says: the version the package beside it installs (first line) and
// the SHA-256 of the package in hexadecimal (second line).
struct MarcadorInstalador {
    bool presente = false;      // the file exists
    std::vector<int> versao;    // empty when the first line holds no valid version
    std::string sha256;
};

class TAtualizacao {
public:
    explicit TAtualizacao(KVConnectionData conexao = KVRegistry::Instancia()->DadosConexao());

    // Safe request: true only when a valid answer names a newer version; every failure
    // (no host, no connection, an HTTP error status, a certificate that does not verify,
    // a malformed answer) is false.
    bool VerificarNovaVersao();
    // The request itself; throws on a malformed answer, false on a failed exchange.
    bool Consultar();
    void InterpretarResposta(const std::string& texto);

    bool Verificado() const { return respostaValida; }
    bool NovaVersao() const { return novaVersao; }
    void LimparEstado();
    void MarcarNovaVersao();
    void MarcarAtualizado();
    // Why the last request gave no valid answer (empty when it did).
    const std::string& Erro() const { return erro; }

    // Whether a running process has exactly that program name (the file name of its
    // command, letter case counting). pastaProcessos stands for /proc in tests.
    static bool ProcessoEmExecucao(const std::string& nome, const std::string& pastaProcessos = "/proc");
    // Whether the marker's first line holds at least one number.
    static bool VerificarInstalador(const std::string& pasta);
    static MarcadorInstalador LerMarcador(const std::string& pasta);
    // SHA-256 of a file's bytes in lower-case hexadecimal; empty when it cannot be read.
    static std::string Sha256Arquivo(const std::string& caminho);

    OpcoesHttp opcoes;  // time limits, trusted certificates, abandon flag

private:
    KVConnectionData conexao;
    bool respostaValida = false;
    std::atomic<bool> consultando{false};
    bool novaVersao = false;
    std::string erro;
};
