#include "projection/InstalarProjecao.h"

#include <exception>

#include "model/Modelo.h"
#include "platform/ui/Mensagens.h"
#include "projection/Projetar.h"
#include "services/ServicosVizinhos.h"

void InstalarJanelasProjecao() {
    Servicos().projetar = [](TModelo* modelo) {
        if (!modelo) return;
        // One window for the whole run, created on first use under the main window.
        if (!fmProjetar) fmProjetar = new TfmProjetar(Principal().janela ? Principal().janela() : nullptr);
        try {
            fmProjetar->CarregarModelo(modelo, true);
        } catch (const std::exception& erro) {
            Avisar(erro.what());
        }
        if (Principal().atualizarSumario) Principal().atualizarSumario(modelo);
    };
    // The median until the window is opened.
    Servicos().estatisticaProjecao = [] { return fmProjetar ? fmProjetar->Estatistica() : 1; };
}
