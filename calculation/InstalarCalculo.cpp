/*
 * Installs the calculation windows' callbacks into the shared neighbour services and replaces the
 * engine's equation selector with one backed by a window. The engine services are read, changed
 * and reinstalled as a whole, so criarSeletor is the only member that changes.
 */
#include "calculation/InstalarCalculo.h"

#include <exception>
#include <memory>

#include "calculation/Calculo.h"
#include "calculation/SelecionarEquacao.h"
#include "calculation/TestesHipoteses.h"
#include "engine/ServicosCalculo.h"
#include "platform/ui/Mensagens.h"
#include "services/ServicosVizinhos.h"

void InstalarJanelasCalculo() {
    ServicosVizinhos& s = Servicos();
    // A window that is already visible is reloaded in place with the new model; otherwise it is
    // shown with it.
    s.calcular = [](TModelo* modelo) {
        TfmCalc* janela = JanelaCalculo();
        if (janela->isVisible()) {
            janela->modelo = modelo;
            janela->CarregarModelo();
        } else {
            janela->Mostrar(modelo);
        }
    };
    s.oferecerEquacaoAnterior = [] { JanelaCalculo()->equacaoAnteriorDisponivel = true; };
    s.selecionarEquacao = [](TModelo* modelo) { RevisarEquacoes(modelo); };
    ServicosCalculo calculo = ServicosCalculoInstalados();
    calculo.criarSeletor = []() -> std::unique_ptr<SeletorEquacao> { return std::make_unique<SeletorJanela>(); };
    InstalarServicosCalculo(std::move(calculo));
    // Any std::exception raised while opening the window becomes an error message box instead of
    // propagating out of the callback.
    s.testesHipoteses = [](TModelo* m) {
        try {
            fmEquacao()->Mostrar(m, true);
        } catch (const std::exception& e) {
            Avisar(e.what(), "KV-Norvex", TipoMensagem::Erro);
        }
    };
}
