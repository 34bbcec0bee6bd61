/*
 * Holds two process-wide service tables. Servicos() is filled by the other windows. Principal()
 * starts with defaults that work before the main window installs its own entries, and
 * RestaurarPrincipal puts those defaults back.
 */
#include "services/ServicosVizinhos.h"

#include "model/Modelo.h"
#include "platform/ui/Mensagens.h"
#include "services/EstadoCalculo.h"

ServicosVizinhos& Servicos() {
    static ServicosVizinhos servicos;
    return servicos;
}

namespace {
ServicosJanelaPrincipal PrincipalPadrao() {
    // A single static shared by every default table, so a bracket opened before RestaurarPrincipal
    // is still collected and closed by the restored entries.
    static EstadoCalculo estado;
    ServicosJanelaPrincipal p;
    p.janela = [] { return static_cast<QWidget*>(nullptr); };
    p.iniciarCalculo = [] { estado.Iniciar(); };
    p.houveErroNoCalculo = [] { return estado.Colher(); };
    p.terminarCalculo = [] { estado.Terminar(); };
    p.habilitarAcoesModelo = p.desabilitarAcoesModelo = [] {};
    p.habilitarAcoesResultados = p.desabilitarAcoesResultados = [] {};
    p.atualizarSumario = [](TModelo*) {};
    p.resultadosDescartados = [] {};
    p.abrirModeloImportado = [](TModelo*) { return false; };
    p.abrirModeloNovo = [](TModelo* m) { delete m; };
    p.mostrarPropriedadesVariavel = [](TModelo*, int) {};
    return p;
}
}  // namespace

ServicosJanelaPrincipal& Principal() {
    static ServicosJanelaPrincipal principal = PrincipalPadrao();
    return principal;
}

void RestaurarPrincipal() { Principal() = PrincipalPadrao(); }

void AvisarIndisponivel(const std::string& comando) {
    // Accelerator ampersands and trailing dots and blanks are dropped, so "&Importar..." is named
    // "Importar".
    std::string nome;
    for (char c : comando)
        if (c != '&') nome += c;
    while (!nome.empty() && (nome.back() == '.' || nome.back() == ' ')) nome.pop_back();
    Avisar("\"" + nome + "\" ainda não está disponível nesta versão do KV-Norvex.");
}
