#pragma once
// Projects any number of rows of one model with one engine: the first row runs the engine's
// own Projetar, which forms and inverts the independent variables' centred cross products;
// every later row reuses that inverse, so a row costs the same whatever the sample size and
// gives exactly the bits the engine's Projetar gives for it.
#include <map>
#include <memory>

#include "engine/ModeloCalculo.h"

class ProjetorLinhas {
public:
    // An engine on the model's considered rows and enabled variables (its errors pass
    // through: "Número de dados insuficiente", a constant variable, "Memória insuficiente").
    explicit ProjetorLinhas(TModelo* modelo);
    ~ProjetorLinhas();
    ProjetorLinhas(const ProjetorLinhas&) = delete;
    ProjetorLinhas& operator=(const ProjetorLinhas&) = delete;

    // The three estimates with their bounds (ResultadoProjecao) for a row of one value per
    // enabled variable, in model order (the dependent's value is not read). Throws as the
    // engine's Projetar ("Erro invertendo matriz", the Student table's errors).
    ResultadoProjecao Projetar(const Dado& linha, bool predicao);
    // The half-width of the last projection's intervals in the dependent's transformed scale:
    // its bounds are the inverse transformation over [centre − h, centre + h].
    double SemiAmplitude() const { return semiAmplitude_; }

    TModuloCalculo& Motor() { return *motor_; }

private:
    TModelo* modelo_;
    std::unique_ptr<TModuloCalculo> motor_;
    bool preparado_ = false;
    double semiAmplitude_ = 0.0;
};
