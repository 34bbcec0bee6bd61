#pragma once
// The spatial regression's computation, without windows: the weight matrix W from the
// distances, Moran's I of the dependent with its significance under randomisation, and the
// spatial lag and spatial error models fitted by maximum likelihood concentrated on their
// spatial parameter (a recursive grid search over the interval where I − ρW is regular).
//
// Matrices of the model are n rows of n doubles, row i belonging to the i-th considered
// row of the sample. The fits take W as a matrix, so any W (a published contiguity, say)
// can be fed to them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ServicosCalculo.h"

class TModelo;

using MatrizEspacial = std::vector<std::vector<double>>;

// The progress of one spatial computation: one window per phase, each opened by
// Configurar and closed by the next phase or when this object goes. The cancel request
// stays for the rest of the computation.
class ProgressoEspacial {
public:
    explicit ProgressoEspacial(CriarProgressoCalculo criar = {}) : criar_(std::move(criar)) {}
    void Configurar(const std::string& mensagem, int minimo, int maximo);
    void Avancar(int delta);
    bool Cancelado() const { return cancelado_; }
    void Fechar() { janela_.reset(); }

private:
    CriarProgressoCalculo criar_;
    std::unique_ptr<ProgressoCalculo> janela_;
    bool cancelado_ = false;
};

// --- weights -------------------------------------------------------------------------------

// The largest of the rows' nearest-neighbour distances (the diagonal left out); 0 with fewer
// than two rows. A radius must exceed it.
double DistanciaMinimaAdmissivel(const MatrizEspacial& distancias);

// W: 1 for every pair at most `raio` apart (the diagonal 0), each row then divided by its
// sum when `normalizar` (a row without neighbours stays 0). One advance per row and phase;
// false, with W incomplete, when the progress reports a cancel.
bool MontarMatrizPesos(const MatrizEspacial& distancias, double raio, bool normalizar, MatrizEspacial& pesos,
                       ProgressoEspacial& progresso);

// --- Moran's I -----------------------------------------------------------------------------

// Standard normal distribution function (Abramowitz and Stegun 7.1.26).
double ProbabilidadeNormal(double x);

struct IndicadoresMoran {
    double i = 0.0;
    double esperanca = 0.0;  // E(I) = −1 / (n − 1)
    double variancia = 0.0;  // under randomisation
    double z = 0.0;
    double p = 0.0;          // two-sided: 2·(1 − Φ(|Z|))
    int autocorrelacao = 0;  // sign(Z)·⌊(1 − p)·100 + 0.5⌋, in percent
    bool calculado = false;  // I exists (the values are not all equal)
    bool significancia = false;  // Z, p and the percentage exist (n ≥ 4 and Var(I) > 0)
};

// Moran's I of y under W (any W: I = (n / S0)·Σ wᵢⱼzᵢzⱼ / Σ zᵢ², with the general moments).
IndicadoresMoran CalcularMoran(const std::vector<double>& y, const MatrizEspacial& pesos);

// --- the fits ----------------------------------------------------------------------------

// ln|det(I − ρW)| for one W: W's eigenvalues computed once, by the symmetric solver when W is
// symmetric or a diagonal similarity of a symmetric matrix (a row-normalised symmetric
// contiguity), else by the general one (nearest neighbours: complex eigenvalues too), and
// then Σ ln|1 − ρλ| at each ρ; by LU at each ρ only when the general solver fails. Also
// gives the interval where I − ρW stays regular around 0.
class LogDeterminanteEspacial {
public:
    // w: n × n column-major.
    LogDeterminanteEspacial(const std::vector<double>& w, int n);
    double operator()(double rho) const;
    bool PorAutovalores() const { return porAutovalores_; }
    // (1/λmin, 1/λmax) from W's extreme real eigenvalues, both ends singular: below −1
    // when λmin > −1. A side without an eigenvalue (or W's eigenvalues unknown) is ±1.
    double Inferior() const { return inferior_; }
    double Superior() const { return superior_; }

private:
    std::vector<double> w_;
    int n_;
    std::vector<double> autovalores_;  // the real ones, ascending
    std::vector<std::pair<double, double>> pares_;  // one of each complex pair: (a, |b|)
    bool porAutovalores_ = false;
    double inferior_ = -1.0;
    double superior_ = 1.0;
};

// The recursive grid search: `pontos` points from a to b (both included), the first point
// with the largest value wins (a value that is not a number never does), and while depth
// remains the search goes on between the best point's neighbours. One advance per level,
// before it; nothing when the progress reports a cancel.
std::optional<double> BuscarGrade(double a, double b, unsigned pontos, int profundidade,
                                  const std::function<double(double)>& avaliar, ProgressoEspacial& progresso);

// The levels the search takes on [a, b] so that its last spacing is no wider than that of
// `profundidade` levels on [−1, 1].
int ProfundidadeBusca(double a, double b, int profundidade);

// What the fits need: X n × k column-major (the intercept column last), y, W n × n
// column-major.
struct DadosEspaciais {
    int n = 0;
    int k = 0;
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> w;
};

struct AjusteEspacial {
    std::vector<double> beta;  // k: the independents' coefficients, the intercept last
    double rho = 0.0;          // ρ (lag) or λ (error)
    double verossimilhanca = 0.0;  // ln|det(I − ρW)| − (n/2)·ln SSE at the chosen ρ
    std::vector<double> ajustados;  // fitted values, the scale of y
    std::vector<double> defasagem;  // W·y
};

// Lag model y = ρWy + Xβ + ε. Nothing when cancelled; "Impossível calcular" when a least-
// squares fit or the fitted values' system is singular.
std::optional<AjusteEspacial> AjustarDefasagem(const DadosEspaciais& dados, ProgressoEspacial& progresso);
// Error model y = Xβ + u, u = λWu + ε. Nothing when cancelled.
std::optional<AjusteEspacial> AjustarErro(const DadosEspaciais& dados, ProgressoEspacial& progresso);

// --- on a model --------------------------------------------------------------------------

// X from the enabled independent variables and y from the dependent, each through the
// current equation's transformation, over the considered rows; W from the model's weights.
DadosEspaciais DadosDoModelo(const TModelo& modelo);

// The dependent of the considered rows through the current equation's transformation.
std::vector<double> DependenteTransformado(const TModelo& modelo);

// The number of decimals the distances of the model's kind are shown with.
int DecimaisDistancia(const TModelo& modelo);

enum class ResultadoEspacial { Concluido, Recusado, Cancelado };

struct ResultadoCalculoEspacial {
    ResultadoEspacial resultado = ResultadoEspacial::Recusado;
    std::string mensagem;       // why it was refused
    IndicadoresMoran moran;     // when W was completed
    bool pesosProntos = false;  // W was completed
    bool ajustado = false;      // a block was fitted and written
};

// The whole computation on the model: checks the radius against the model's own distance
// matrix, builds W (normalised on request), computes Moran's I, and fits the model's kind
// of spatial model, writing W, the radius, Moran's I and the fitted block into the model.
// A block (with the rows' lag values) is written only when every step of its fit succeeded.
// Errors of the fit ("Impossível calcular", the engine's refusals) pass through; the model
// then keeps W and Moran's I and its previous block.
ResultadoCalculoEspacial CalcularRegressaoEspacial(TModelo& modelo, double distanciaMaxima, bool normalizar,
                                                  ProgressoEspacial& progresso);

// The fit of the model's kind on the model's W (0 lag, 1 error; any other fits nothing).
// True when a block was written; false when cancelled or the kind fits nothing.
bool AjustarModeloEspacial(TModelo& modelo, ProgressoEspacial& progresso);

// The model's W times v (one value per considered row).
std::vector<double> MultiplicarPesos(const TModelo& modelo, const std::vector<double>& v);
// W times a variable's stored values over the considered rows, one value per sample row
// (0 in the rows not considered): the data editor's "W *". Throws std::invalid_argument
// when W does not belong to the considered rows as they are now.
std::vector<double> DefasagemVariavel(const TModelo& modelo, int indiceVariavel);
