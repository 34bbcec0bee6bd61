/*
 * Holds the single report windows, each created on first use and tracked by a QPointer so that a
 * destroyed one is recreated, and fills the report entries of the neighbour services. The chooser
 * is built with callbacks for the current model, the settings dialog and the settings reload, so
 * it holds no direct link to the shell.
 */
#include "app/InstalarRelatorios.h"

#include <QPointer>

#include "platform/ui/ExecucaoModal.h"
#include "app/InstalarAvaliacao.h"
#include "reports/engine/ConfigurarRelatorio.h"
#include "reports/engine/EscolherRelatorio.h"
#include "reports/other/RelatorioAntigo.h"
#include "app/FontesJanelas.h"
#include "reports/other/RelatorioDados.h"
#include "services/ServicosVizinhos.h"

namespace {

// Empty until InstalarJanelasRelatorios runs; until then the chooser's model callback yields null.
std::function<TModelo*()>& ModeloAtual() {
    static std::function<TModelo*()> modelo;
    return modelo;
}

QWidget* JanelaPrincipal() { return Principal().janela ? Principal().janela() : nullptr; }

// Shows the settings dialog without a modal loop, as a child of the given window.
void MostrarConfiguracao(QWidget* pai) {
    TfmConfigurarRelatorio* dialogo = fmConfigurarRelatorio();
    // Reparents only when the parent differs. Passing the current window flags keeps the dialog a
    // separate window, since setParent with a widget alone would reset the flags and embed the
    // dialog in the parent.
    if (pai && dialogo->parentWidget() != pai) dialogo->setParent(pai, dialogo->windowFlags());
    dialogo->show();
    dialogo->raise();
    dialogo->activateWindow();
}

void GerarRelatorioDados(TfmEscolherRelatorio& escolha, TModelo* modelo) {
    KVRelatorioDados relatorio;
    // Settings are reloaded inside the callback, just before filling.
    escolha.GerarRelatorioRtf(relatorio, [&] {
        TfmConfigurarRelatorio* configuracao = fmConfigurarRelatorio();
        configuracao->CarregarConfiguracao();
        relatorio.Preencher(modelo, configuracao->Configuracao(), configuracao->ImagemCabecalhoRtf());
    });
}

}  // namespace

TfmConfigurarRelatorio* fmConfigurarRelatorio() {
    static QPointer<TfmConfigurarRelatorio> instancia;
    if (!instancia) instancia = new TfmConfigurarRelatorio(JanelaPrincipal());
    return instancia;
}

TfmEscolherRelatorio* fmEscolherRelatorio() {
    static QPointer<TfmEscolherRelatorio> instancia;
    if (!instancia)
        instancia = new TfmEscolherRelatorio([] { return ModeloAtual() ? ModeloAtual()() : nullptr; },
                                             MostrarConfiguracao,
                                             [] { fmConfigurarRelatorio()->CarregarConfiguracao(); },
                                             JanelaPrincipal());
    return instancia;
}

TfmOldReport* fmOldReport() {
    static QPointer<TfmOldReport> instancia;
    if (!instancia) instancia = new TfmOldReport(JanelaPrincipal());
    return instancia;
}

void InstalarJanelasRelatorios(std::function<TModelo*()> modeloAtual) {
    ModeloAtual() = std::move(modeloAtual);
    DefinirOperacaoRelatorio(TipoRelatorio::Dados, GerarRelatorioDados);
    // fmConfigurarRelatorio itself is handed over as the appraisal report's settings provider.
    InstalarRelatorioAvaliacao(fmConfigurarRelatorio);
    InstalarRelatoriosOutros();

    ServicosVizinhos& s = Servicos();
    s.configurarRelatorios = [] { MostrarConfiguracao(JanelaPrincipal()); };
    // The chooser runs in a modal loop, while the settings dialog stays modeless.
    s.escolherRelatorio = [] { ExecutarModal(*fmEscolherRelatorio()); };
    s.recarregarConfiguracaoRelatorio = [] { fmConfigurarRelatorio()->CarregarConfiguracao(); };
    s.gerarRelatorio = [](TipoRelatorio tipo) { fmEscolherRelatorio()->GerarRelatorio(tipo); };
}
