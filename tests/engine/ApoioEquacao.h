#pragma once
// Gives a test model a current equation: the combination of codes fitted by the engine and
// made the model's only equation, as a calculation leaves it.
#include <memory>
#include <vector>

#include "engine/ModeloCalculo.h"

namespace apoio {

inline ResultadoEquacao* DefinirEquacao(TModelo& m, const std::vector<int>& codigos,
                                        const std::vector<double>& parametros = {}) {
    TModuloCalculo motor(&m, false, false);
    auto r = std::make_unique<ResultadoEquacao>(static_cast<int>(codigos.size()));
    r->transformacoes = codigos;
    if (!parametros.empty()) r->parametros = parametros;
    motor.RecalcularEquacao(r.get(), 0, false);
    r->numero = 1;
    m.equacoes.clear();
    m.equacoes.push_back(std::move(r));
    m.equacaoAtual = 1;
    m.calculado = true;
    m.AplicarResultadosEquacao();
    return m.equacoes[0].get();
}

}  // namespace apoio
