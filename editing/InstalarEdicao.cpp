#include "editing/InstalarEdicao.h"

#include "editing/AnalisarDados.h"
#include "shell/ServicosVizinhos.h"

void InstalarJanelasEdicao() {
    Servicos().limparAnaliseDados = [] { JanelaAnalisarDados()->Limpar(); };
}
