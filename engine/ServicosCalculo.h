#pragma once
// What the engine asks of the rest of the program while it computes: a progress window
// that can be cancelled, the equation chooser, and the statistical tables. The engine knows
// them only through these interfaces; the program installs the real ones at start-up
// (InstalarServicosCalculo; the tables default to the files beside the executable), and
// every engine takes a copy of what is installed when it is built, which a caller may
// replace for that engine alone.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/ResultadoEquacao.h"

class TModelo;
class TModuloCalculo;

// The progress window of one long computation, as the computation drives it. The window is
// created with its message and its range [minimo, maximo] and deleted when the computation
// ends, stopped or not, also when it ends by an error.
class ProgressoCalculo {
public:
    virtual ~ProgressoCalculo() = default;
    // Moves the bar forward by delta steps (a position beyond the maximum shows as the
    // maximum). A visible window lets the program process pending events here.
    virtual void Avancar(int delta) = 0;
    // The user asked the computation to stop; read after each advance.
    virtual bool Cancelado() const = 0;
};

using CriarProgressoCalculo = std::function<std::unique_ptr<ProgressoCalculo>(
    const std::string& mensagem, int minimo, int maximo, bool oculto)>;

using ListaEquacoes = std::vector<std::unique_ptr<ResultadoEquacao>>;

// The equation chooser, as the engine uses it: one is created for each choice offered and
// deleted afterwards.
class SeletorEquacao {
public:
    virtual ~SeletorEquacao() = default;
    // Shows the list (never empty) and lets the user pick one record; true when the user
    // confirmed the choice. preselecionarAtual: start on the model's current equation when
    // its number lies within the list, else on the first record. While it is open the user
    // may fine-adjust a record through the engine (TModuloCalculo::AjusteFino).
    virtual bool Executar(TModelo* modelo, ListaEquacoes& lista, int k, int n,
                          const std::vector<std::string>& nomes, bool durbinWatsonCalculado,
                          bool preselecionarAtual, TModuloCalculo* motor) = 0;
    // The record selected when the chooser closed; a record of the model's equation list.
    virtual ResultadoEquacao* EquacaoSelecionada() const = 0;
};

using CriarSeletorEquacao = std::function<std::unique_ptr<SeletorEquacao>()>;

// The statistical tables delivered beside the executable, as the engine reads them. A call
// that reads a file may throw std::runtime_error with the table's own error text ("ARQ.
// SNEDECOR NAO ABRE", "ARQ. SNEDECOR NAO LE", "ARQ. DURBIN-WATSON NAO ABRE", "ARQ.
// DURBIN-WATSON NAO LE").
class FonteTabelas {
public:
    virtual ~FonteTabelas() = default;
    // Critical value of F for m numerator and d denominator degrees of freedom at level
    // 1..5 (80, 90, 95, 98 and 99 %), from the row of d and the column of m of the "SNDC"
    // table (between two tabulated degrees of freedom, the lower one).
    virtual double ValorCriticoF(int m, int d, int nivel) = 0;
    // Durbin-Watson bounds dL and dU for n observations and m regressors at level 1..3
    // (labelled "90%", "95%" and "98%"). From 15 to 100 observations and up to five
    // regressors, from the "DURB" table (n from 41 to 44 reads the row of 40, n above 40 the
    // row of the multiple of 5 below it); outside it, the exact bounds.
    virtual void LimitesDurbinWatson(int n, int regressores, int nivel, double& dL, double& dU) = 0;
    // Told ahead of the first LimitesDurbinWatson of (n, regressores), so that bounds that take
    // a while can be worked out in the background meanwhile. Returns at once; errors are left
    // to LimitesDurbinWatson.
    virtual void AnteciparDurbinWatson(int /*n*/, int /*regressores*/) {}
    // Two-sided 80 % critical value of Student's t for d degrees of freedom: the exact
    // quantile, read from no file.
    virtual double ValorCriticoStudent(int d) = 0;
};

// The tables beside the running executable (engine/TabelasEstatisticas.h): the source
// every engine reads unless it is given another.
std::shared_ptr<FonteTabelas> TabelasDoExecutavel();

struct ServicosCalculo {
    CriarProgressoCalculo criarProgresso;  // none: the computation runs without a window
    CriarSeletorEquacao criarSeletor;      // none: no choice is offered
    // none: the table operations fail as unopened
    std::shared_ptr<FonteTabelas> tabelas = TabelasDoExecutavel();
};

// Installs the services for the engines built from now on.
void InstalarServicosCalculo(ServicosCalculo servicos);
ServicosCalculo ServicosCalculoInstalados();
