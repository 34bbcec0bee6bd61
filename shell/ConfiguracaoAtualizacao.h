#pragma once
// The settings of the update check, kept in the user's settings with the system's as the
// fallback. One object for the process, loaded once at start-up.
#include <string>

#include "platform/ui/Configuracoes.h"

struct KVConnectionData {
    std::string site;             // "Dravon website": host of the update server
    std::string arquivoUpdate;    // "Update file uri"
    std::string proxyEndereco;    // "Proxy server address"; empty: no proxy
    std::string proxyPorta;       // "Proxy server port"
    std::string arquivoVersao;    // "Version file uri"
    std::string siteEquacoes;     // "Equation registry website": host of the equation registry
};

// The servers are the installation's choice: with no host set (the default) the program
// asks nothing of the network. A host set in the system's settings serves every user who
// has not set one.
inline constexpr const char* SitePadrao = "";

class KVRegistry {
public:
    // The single object of the program, created empty on the first call.
    static KVRegistry* Instancia();

    KVRegistry() = default;

    // Reads the user's settings, falls back on the system's and writes the defaults of the
    // values still empty (user first, system when the user's cannot be written). False
    // only when the defaults could be written in neither place. The object keeps what was
    // read; defaults written take effect at the next start. When the user's file is not a
    // regular file (a pipe, a device, a folder, through a link or not) it is neither read
    // nor written, and this run goes on with the defaults in memory.
    bool Carregar();

    // The user's settings file that Carregar found unfit to keep the settings in; empty
    // when there was none.
    const std::string& ArquivoRecusado() const { return recusado_; }

    KVConnectionData DadosConexao() const { return conexao_; }
    const std::string& CaminhoExecutavel() const { return executavel_; }

    std::string LerCaminhoExecutavel(EscopoConfiguracao escopo) const;
    // Also stores that scope's executable path in the object.
    KVConnectionData LerConexao(EscopoConfiguracao escopo);
    // Writes the default of every value whose field is empty; throws std::runtime_error
    // when a write is refused.
    void GravarPadroes(EscopoConfiguracao escopo) const;

private:
    std::string executavel_;
    std::string recusado_;
    KVConnectionData conexao_;
};
