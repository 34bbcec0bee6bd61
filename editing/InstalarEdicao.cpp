#include "editing/InstalarEdicao.h"

#include "editing/JanelaDados.h"
#include "editing/JanelasOperacoes.h"
#include "shell/ServicosVizinhos.h"

namespace {
QWidget* Pai() { return Principal().janela ? Principal().janela() : nullptr; }
}  // namespace

void InstalarJanelasEdicao() {
    ServicosVizinhos& s = Servicos();
    s.editarDados = [](TModelo* modelo) { EditarDados(modelo); };
    s.operarDados = [](TModelo* modelo) {
        TfmOperarDados dialogo(Pai());
        return dialogo.Executar(modelo);
    };
    s.operarVariaveis = [](TModelo* modelo) {
        TfmOperarVariaveis dialogo(Pai());
        return dialogo.Executar(modelo);
    };
    s.excluirVariaveis = [](TModelo* modelo) {
        TfmExcluirVariaveis dialogo(Pai());
        return dialogo.Executar(modelo);
    };
    s.codigoParaDicotomica = [](TModelo* modelo) {
        TfmCodigoParaDicotomica dialogo(Pai());
        dialogo.Executar(modelo);
    };
}
