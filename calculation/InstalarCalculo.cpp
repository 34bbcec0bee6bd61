#include "calculation/InstalarCalculo.h"

#include <exception>

#include "calculation/TestesHipoteses.h"
#include "platform/ui/Mensagens.h"
#include "shell/ServicosVizinhos.h"

void InstalarJanelasCalculo() {
    Servicos().testesHipoteses = [](TModelo* m) {
        try {
            fmEquacao()->Mostrar(m, true);
        } catch (const std::exception& e) {
            Avisar(e.what(), "KV-Norvex", TipoMensagem::Erro);
        }
    };
}
