#pragma once
// The windows of the other subsystems, as the main window and the document window reach
// them. Each window installs its entry here when it is built; a command whose entry is
// still empty tells the user plainly that it is not available yet.
#include <functional>
#include <string>

class QWidget;
class TModelo;

enum class TipoRelatorio { Completo, Avaliacao, Dados, DadosExcel, Sintetico, Projetar, Correlacoes, Aderencia };

struct ServicosVizinhos {
    // Calculation and equation windows.
    std::function<void(TModelo*)> calcular;                    // shows the calculation dialog on the model
    std::function<void()> oferecerEquacaoAnterior;             // the dialog offers the previous equation
    std::function<void(TModelo*)> selecionarEquacao;           // "Equações...": refit/choose and apply
    std::function<void(TModelo*)> testesHipoteses;
    // Data and variable editing and import.
    std::function<void(TModelo*)> editarDados;                 // sets the model's edited flag on changes
    std::function<bool(TModelo*)> excluirVariaveis;
    std::function<bool(TModelo*)> incluirVariaveis;            // also "&Escolher..." of the properties
    std::function<bool(TModelo*)> operarDados;
    std::function<bool(TModelo*)> operarVariaveis;
    std::function<void(TModelo*)> codigoParaDicotomica;
    std::function<void()> bancoVariaveis;
    std::function<void()> importarExcel;
    std::function<void()> limparAnaliseDados;
    std::function<void(TModelo*)> analisarDados;               // the consistency analysis, shown
    // The projection window's simulation dialogs: deleting the simulation at the index (or all
    // of them) and adding it to the sample; true when the model changed.
    std::function<bool(TModelo&, int)> excluirSimulacao;
    std::function<bool(TModelo&, int)> importarSimulacao;
    // Diagnostic windows.
    std::function<void(TModelo*)> residuos;
    std::function<void()> recalcularCookResiduos;
    std::function<void(TModelo*)> isolarVariavel;
    std::function<void(TModelo*)> outliers;
    std::function<void(TModelo*)> graficosVariaveis;
    std::function<void(TModelo*)> aderencia;
    std::function<void(TModelo*)> correlacoes;
    std::function<void(TModelo*)> mostrarDurbinWatson;         // the table of that model
    // Projection.
    std::function<void(TModelo*)> projetar;
    std::function<int()> estatisticaProjecao;                  // the statistic chosen there (0 "Moda", 1 "Mediana", 2 "Média")
    // Reports.
    std::function<void()> configurarRelatorios;
    std::function<void()> escolherRelatorio;
    std::function<void()> recarregarConfiguracaoRelatorio;
    std::function<void(TipoRelatorio)> gerarRelatorio;
    std::function<void()> limparPreRelatorio;
    std::function<void(TModelo*, int)> exportarProjecao;      // the saved simulations to a spreadsheet (model, statistic)
    // Spatial regression and homogenisation.
    std::function<void(TModelo*, bool)> regressaoEspacial;     // model, open on the model's tab
    std::function<void(TModelo*)> homogeneizar;
    std::function<double(TModelo*)> mediaHomogeneizacao;      // mean of the homogenised values
    std::function<bool(TModelo*)> importarListagem;            // fills the new model; false: discard it
};

ServicosVizinhos& Servicos();

// What the windows of the other subsystems need of the main window. The main window fills
// these when it is created; until then (and in tests) they work on their own: the bracket
// records this thread's math errors, the other entries do nothing.
struct ServicosJanelaPrincipal {
    std::function<QWidget*()> janela;                      // parent of the dialogs (may be null)
    std::function<void()> iniciarCalculo;                  // opens the calculation bracket
    std::function<bool()> houveErroNoCalculo;              // collects the math errors so far
    std::function<void()> terminarCalculo;                 // closes the bracket
    std::function<void()> habilitarAcoesModelo;
    std::function<void()> desabilitarAcoesModelo;
    std::function<void()> habilitarAcoesResultados;
    std::function<void()> desabilitarAcoesResultados;
    std::function<void(TModelo*)> atualizarSumario;        // refreshes the model's document window
    std::function<void()> resultadosDescartados;           // shows the discard, offers "Calcular" again
    // A model built by an import: its properties are shown; when the user confirms, it opens
    // in a document window (which takes it) and then in the data editor, and the answer is
    // true. Otherwise false: the caller still owns it and the previous models are current.
    std::function<bool(TModelo*)> abrirModeloImportado;
    // A model made by a window (the isolated variable's export) opens in a document window
    // of its own, which takes it, with its caption, and becomes the current model.
    std::function<void(TModelo*)> abrirModeloNovo;
    // The properties dialog on the model's "Definição de Variáveis" page at that variable.
    std::function<void(TModelo*, int)> mostrarPropriedadesVariavel;
    std::function<void()> salvarModelo;                    // "Salvar" of the active model
};

ServicosJanelaPrincipal& Principal();
// Back to the stand-ins (the main window calls it when it goes).
void RestaurarPrincipal();

// "<command>" ainda não está disponível nesta versão do KV-Norvex.
void AvisarIndisponivel(const std::string& comando);
