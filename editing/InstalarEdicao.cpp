/*
 * Fills the neighbour-service hooks with lambdas that open the editing windows, so other parts can
 * call them without knowing these types. Some hooks reuse one instance through `JanelaUnica`; the
 * operation dialogs are built on the stack, parented to the main window, on each call. The hooks
 * stay empty until this function runs.
 */
#include "editing/InstalarEdicao.h"

#include "editing/AnalisarDados.h"
#include "editing/BancoVariaveis.h"
#include "editing/DialogosSimulacao.h"
#include "editing/IncluirVariavel.h"
#include "editing/JanelaDados.h"
#include "editing/JanelasOperacoes.h"
#include "editing/import/ImportarExcel.h"
#include "services/JanelaUnica.h"
#include "services/ServicosVizinhos.h"

void InstalarJanelasEdicao() {
    ServicosVizinhos& s = Servicos();
    s.limparAnaliseDados = [] { JanelaAnalisarDados()->Limpar(); };
    s.analisarDados = [](TModelo* modelo) { JanelaAnalisarDados()->Analisar(modelo, true); };
    s.excluirSimulacao = [](TModelo& modelo, int indice) { return ExcluirSimulacaoPerguntando(modelo, indice); };
    s.importarSimulacao = [](TModelo& modelo, int indice) { return ImportarSimulacaoPerguntando(modelo, indice); };
    s.importarExcel = [] { JanelaUnica<TfmImportarExcel>()->Executar(); };
    // A null model yields false without opening the dialog.
    s.incluirVariaveis = [](TModelo* modelo) { return modelo && JanelaUnica<TfmIncluirVariavel>()->Executar(modelo); };
    s.bancoVariaveis = [] { JanelaUnica<TfmConfigurar>()->Executar(); };
    s.editarDados = [](TModelo* modelo) { EditarDados(modelo); };
    s.operarDados = [](TModelo* modelo) {
        TfmOperarDados dialogo(Principal().janela());
        return dialogo.Executar(modelo);
    };
    s.operarVariaveis = [](TModelo* modelo) {
        TfmOperarVariaveis dialogo(Principal().janela());
        return dialogo.Executar(modelo);
    };
    s.excluirVariaveis = [](TModelo* modelo) {
        TfmExcluirVariaveis dialogo(Principal().janela());
        return dialogo.Executar(modelo);
    };
    s.codigoParaDicotomica = [](TModelo* modelo) {
        TfmCodigoParaDicotomica dialogo(Principal().janela());
        dialogo.Executar(modelo);
    };
}
