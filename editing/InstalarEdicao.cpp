#include "editing/InstalarEdicao.h"

#include <QPointer>

#include "editing/AnalisarDados.h"
#include "editing/BancoVariaveis.h"
#include "editing/IncluirVariavel.h"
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
}  // namespace

void InstalarJanelasEdicao() {
    ServicosVizinhos& s = Servicos();
    s.limparAnaliseDados = [] { JanelaAnalisarDados()->Limpar(); };
    s.importarExcel = [] { Unica<TfmImportarExcel>().Executar(); };
    s.incluirVariaveis = [](TModelo* modelo) { return modelo && Unica<TfmIncluirVariavel>().Executar(modelo); };
    s.bancoVariaveis = [] { Unica<TfmConfigurar>().Executar(); };
}
