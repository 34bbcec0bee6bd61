/*
 * Hooks the spatial features into the neighbour services: the regression window, the
 * homogenisation of a model and the import of a listing, each stored in Servicos() by
 * InstalarJanelasEspaciais. The import and the homogenisation change the model under its mutexRede
 * lock and tell the user what went wrong with Avisar.
 */
#include "spatial/InstalarEspacial.h"


#include <exception>
#include <stdexcept>
#include <mutex>
#include <string>

#include "model/Modelo.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/Mensagens.h"
#include "services/JanelaUnica.h"
#include "services/ServicosVizinhos.h"
#include "spatial/Homogeneizacao.h"
#include "spatial/ImportacaoListagem.h"
#include "spatial/JanelaRegressaoEspacial.h"

// Also kept in fmRegressaoEspacial, so code reading that global sees the same window.
TfmRegressaoEspacial* JanelaRegressaoEspacial() {
    fmRegressaoEspacial = JanelaUnica<TfmRegressaoEspacial>();
    return fmRegressaoEspacial;
}

namespace {

void Homogeneizar(TModelo* modelo) {
    if (!modelo) return;
    try {
        // Variables are added under the training thread's lock: it reads the model's rows.
        std::lock_guard<MutexRede> trava(modelo->mutexRede);
        KVHomogeinizacao homogeneizacao(modelo);
        // Without the local mean the neighbour count is not added either, and the model keeps its
        // results and its modified flag.
        if (!homogeneizacao.AdicionarMediaLocal()) {
            Avisar(homogeneizacao.Erro());
            return;
        }
        homogeneizacao.AdicionarNumVizinhos();
    } catch (const std::exception& erro) {
        Avisar(erro.what());
        return;
    }
    // Runs after the lock is released, only when both variables were added; the old results are
    // cleared and their actions disabled.
    modelo->LimparResultados();
    modelo->modificado = true;
    Principal().atualizarSumario(modelo);
    Principal().desabilitarAcoesResultados();
}

bool ImportarListagem(TModelo* modelo) {
    PedidoArquivo pedido;
    pedido.tipo = PedidoArquivo::Tipo::Abrir;
    pedido.titulo = "Carregar Dados do Kelmar";
    pedido.filtro = "Kelmar (*.csv)|*.csv|Todos os Arquivos (*.*)|*.*";
    const std::optional<std::string> arquivo = EscolherArquivo(Principal().janela(), pedido);
    // A cancelled dialog returns false without any message.
    if (!arquivo) return false;
    KVRegEspImport importacao;
    bool importado;
    {
        std::lock_guard<MutexRede> trava(modelo->mutexRede);
        importado = importacao.Importar(*arquivo, modelo);
    }
    if (!importado) {
        switch (importacao.Abertura()) {
        // Aberto after a failure means the file opened but had no header line.
        case AberturaArquivo::Aberto:
            Avisar("O arquivo \"" + *arquivo + "\" está vazio.");
            break;
        case AberturaArquivo::NaoEArquivoComum:
            Avisar("O nome \"" + *arquivo + "\" não é de um arquivo comum (uma pasta, um pipe ou um dispositivo).");
            break;
        default:
            Avisar("Não foi possível abrir o arquivo \"" + *arquivo + "\".");
            break;
        }
        return false;
    }
    Avisar("Linhas importadas: " + std::to_string(importacao.LinhasImportadas()) +
           "\nLinhas ignoradas (fora do formato): " + std::to_string(importacao.LinhasIgnoradas()));
    return true;
}

}  // namespace

void InstalarJanelasEspaciais() {
    ServicosVizinhos& s = Servicos();
    s.regressaoEspacial = [](TModelo* modelo, bool abaDoModelo) {
        // A null model opens nothing.
        if (modelo) JanelaRegressaoEspacial()->Mostrar(modelo, abaDoModelo);
    };
    s.homogeneizar = Homogeneizar;
    s.importarListagem = ImportarListagem;
    // The mean the homogenising equation is uploaded with.
    s.mediaHomogeneizacao = [](TModelo* modelo) {
        KVHomogeinizacao homogeneizacao(modelo);
        homogeneizacao.CalcularValoresHomogeneizados();
        // With no considered rows there is nothing to average, and the exception stops the upload.
        if (homogeneizacao.valores.empty())
            throw std::runtime_error("Não há dados considerados no modelo: a equação homogeneizadora não pode ser enviada.");
        return homogeneizacao.GetMedia();
    };
}
