#include "editing/InstalarEdicao.h"

#include <QPointer>

#include "editing/AnalisarDados.h"
#include "editing/BancoVariaveis.h"
#include "editing/IncluirVariavel.h"
#include "editing/JanelaDados.h"
#include "editing/JanelasOperacoes.h"
#include "editing/import/ImportarExcel.h"
#include "shell/ServicosVizinhos.h"

namespace {
// One window of each kind, made on first use as a child of the main window (and made again
// should that window have gone).
template <typename Janela>
Janela& Unica() {
    static QPointer<Janela> janela;
    if (!janela) janela = new Janela(Principal().janela());
    return *janela;
}
QWidget* Pai() { return Principal().janela ? Principal().janela() : nullptr; }
}  // namespace

void InstalarJanelasEdicao() {
    ServicosVizinhos& s = Servicos();
    s.limparAnaliseDados = [] { JanelaAnalisarDados()->Limpar(); };
    s.importarExcel = [] { Unica<TfmImportarExcel>().Executar(); };
    s.incluirVariaveis = [](TModelo* modelo) { return modelo && Unica<TfmIncluirVariavel>().Executar(modelo); };
    s.bancoVariaveis = [] { Unica<TfmConfigurar>().Executar(); };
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
