// The silent refit of a model's equation, for the analyses that refit it over and over.
#include <algorithm>
#include <stdexcept>

#include "engine/ModeloCalculo.h"

void TModuloCalculo::RecalcularMelhorEquacao() {
    modelo->LimparResultados();
    TestesTransformacao todos;
    todos.fill(true);
    CalcularEquacoes(1, 1, 0, false, modelo->equacoes, todos, false, false);
    if (modelo->equacoes.empty())
        throw std::runtime_error("Não foi possível ajustar a equação, verifique os dados amostrais");

    ResultadoEquacao* e = modelo->equacoes.front().get();
    TesteF(e);
    std::fill(e->durbinWatson.begin(), e->durbinWatson.end(), 0.0);
    e->veredictosDurbinWatson.assign(e->durbinWatson.size(), std::string());
    modelo->calculado = true;
    modelo->equacaoAtual = 1;
    modelo->AplicarResultadosEquacao();
}
