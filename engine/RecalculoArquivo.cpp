/*
 * Two loaders' services refit a model's stored equations. One refits copies and writes them back
 * only after all succeed; the other refits each equation in place, with a progress window when one
 * can be made. InstalarRecalculosArquivo registers both with the file services.
 */
#include "engine/RecalculoArquivo.h"

#include <new>
#include <stdexcept>

#include "engine/ModeloCalculo.h"
#include "model/ModeloArquivo.h"

void AtualizarEstatisticasEquacoes(TModelo& modelo) {
    TModuloCalculo motor(&modelo, false, false);
    // Refitted as copies and put back only when every one succeeded.
    ListaEquacoes copias;
    try {
        // Inside the try, so running out of memory while copying becomes the runtime_error with
        // MsgMemoriaInsuficiente.
        copias.reserve(modelo.equacoes.size());
        for (const auto& e : modelo.equacoes) copias.push_back(std::make_unique<ResultadoEquacao>(*e));
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(MsgMemoriaInsuficiente);
    }
    motor.RecalcularEquacoes(copias, modelo.criterio, true, false);
    // Move-assigns into the existing objects, so the model's pointers stay the same.
    for (size_t i = 0; i < copias.size(); ++i) *modelo.equacoes[i] = std::move(*copias[i]);
}

void RecalcularResultadosCarregados(TModelo& modelo) {
    TModuloCalculo motor(&modelo, false, false);
    std::unique_ptr<ProgressoCalculo> janela;
    if (motor.servicos.criarProgresso)
        janela = motor.servicos.criarProgresso("Recalculando resultados...", 0, modelo.NumEquacoes(), false);
    // A throw here leaves the earlier equations already refitted.
    for (auto& e : modelo.equacoes) {
        motor.RecalcularEquacao(e.get(), modelo.criterio, true);
        if (janela) janela->Avancar(1);
    }
    modelo.AplicarResultadosEquacao();
}

void InstalarRecalculosArquivo() {
    ServicosArquivoModelo& servicos = ServicosArquivo();
    servicos.atualizarEstatisticas = AtualizarEstatisticasEquacoes;
    servicos.recalcularResultados = RecalcularResultadosCarregados;
}
