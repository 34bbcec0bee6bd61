/*
 * Reads the update settings from the user's configuration, falls back on the system's and writes
 * defaults for the values still missing. Carregar drives the whole process: it reads the
 * executable path and, through LerConexao, the connection values of each scope, then fills in the
 * two hosts from the system. When any fallback was needed it calls GravarPadroes. The single list
 * of defaults in ParaCadaPadrao serves for writing and, when the user's file was refused, for
 * filling the values in memory.
 */
#include "shell/ConfiguracaoAtualizacao.h"

#include <stdexcept>

#include "model/NomeExecutavel.h"

namespace {
constexpr const char* ChaveExecutavel = "KV-Norvex.exe";
constexpr const char* ChaveSite = "Dravon website";
constexpr const char* ChaveUpdate = "Update file uri";
constexpr const char* ChaveProxy = "Proxy server address";
constexpr const char* ChavePorta = "Proxy server port";
constexpr const char* ChaveVersao = "Version file uri";
constexpr const char* ChaveSiteEquacoes = "Equation registry website";

// Each value that has a default (its field, its key, the default), in the order they are
// written.
template <typename Texto, typename Conexao, typename F>
void ParaCadaPadrao(Texto& executavel, Conexao& conexao, F&& f) {
    // Templated on the field types so that one list serves both GravarPadroes, which sees const
    // fields, and Carregar, which assigns to them.
    f(conexao.arquivoUpdate, ChaveUpdate, "/ambiente/arquivos/update/KV-Norvex.upd");
    f(conexao.proxyEndereco, ChaveProxy, "");
    f(conexao.proxyPorta, ChavePorta, "0");
    f(executavel, ChaveExecutavel, ObterNomeExecutavel());
    f(conexao.arquivoVersao, ChaveVersao, "/ambiente/arquivos/update/version.txt");
}
}  // namespace

KVRegistry* KVRegistry::Instancia() {
    // A function-local static is built once, on the first call, with thread-safe initialisation.
    static KVRegistry instancia;
    return &instancia;
}

std::string KVRegistry::LerCaminhoExecutavel(EscopoConfiguracao escopo) const {
    return LerConfiguracao(escopo, ChaveExecutavel);
}

KVConnectionData KVRegistry::LerConexao(EscopoConfiguracao escopo) {
    executavel_ = LerConfiguracao(escopo, ChaveExecutavel);
    KVConnectionData d;
    d.site = LerConfiguracao(escopo, ChaveSite);
    d.arquivoUpdate = LerConfiguracao(escopo, ChaveUpdate);
    d.proxyEndereco = LerConfiguracao(escopo, ChaveProxy);
    d.proxyPorta = LerConfiguracao(escopo, ChavePorta);
    d.arquivoVersao = LerConfiguracao(escopo, ChaveVersao);
    d.siteEquacoes = LerConfiguracao(escopo, ChaveSiteEquacoes);
    return d;
}

void KVRegistry::GravarPadroes(EscopoConfiguracao escopo) const {
    ParaCadaPadrao(executavel_, conexao_, [escopo](const std::string& campo, const char* chave, const std::string& padrao) {
        // A field that was already read keeps its stored value; only empty fields get their
        // default written.
        if (!campo.empty()) return;
        if (!GravarConfiguracao(escopo, chave, padrao))
            throw std::runtime_error(std::string("Não foi possível gravar ") + chave);
    });
}

bool KVRegistry::Carregar() {
    recusado_.clear();
    if (!ConfiguracaoGuardavel(EscopoConfiguracao::Usuario))
        recusado_ = ArquivoConfiguracao(EscopoConfiguracao::Usuario);
    bool padroes = false;
    executavel_ = LerCaminhoExecutavel(EscopoConfiguracao::Usuario);
    // An executable path missing from the user's settings falls back on the system's and marks the
    // defaults for writing.
    if (executavel_.empty()) {
        executavel_ = LerCaminhoExecutavel(EscopoConfiguracao::Sistema);
        padroes = true;
    }
    conexao_ = LerConexao(EscopoConfiguracao::Usuario);
    // When either file path is missing in the user's scope, the whole connection switches to the
    // system's values.
    if (conexao_.arquivoUpdate.empty() || conexao_.arquivoVersao.empty()) {
        conexao_ = LerConexao(EscopoConfiguracao::Sistema);
        padroes = true;
    }
    // Hosts have no default: the user's, else the system's.
    if (conexao_.site.empty()) conexao_.site = LerConfiguracao(EscopoConfiguracao::Sistema, ChaveSite);
    if (conexao_.siteEquacoes.empty())
        conexao_.siteEquacoes = LerConfiguracao(EscopoConfiguracao::Sistema, ChaveSiteEquacoes);
    // When the user's settings held the executable and both file paths, nothing is written.
    if (!padroes) return true;
    bool gravados = true;
    try {
        GravarPadroes(EscopoConfiguracao::Usuario);
    } catch (const std::runtime_error&) {
        // A write refused in the user's scope is retried in the system's. Only when both fail does
        // Carregar return false.
        try {
            GravarPadroes(EscopoConfiguracao::Sistema);
        } catch (const std::runtime_error&) {
            gravados = false;
        }
    }
    // No later start will read the user's settings from that name: the defaults serve now.
    if (!recusado_.empty())
        ParaCadaPadrao(executavel_, conexao_, [](std::string& campo, const char*, const std::string& padrao) {
            if (campo.empty()) campo = padrao;
        });
    return gravados;
}
