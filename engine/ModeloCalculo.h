#pragma once
// TModuloCalculo: the regression engine. One engine is built on one model for one
// computation and deleted right after it. It copies the model's used rows, keeps the facts
// that decide which transformations each variable allows, fits least squares on transformed
// variables, searches the combinations of transformations, evaluates equations and writes
// the chosen one back into the model.
//
// Counts: k used variables (the dependent last), n used rows; every per-variable array has
// k entries in used-variable order, every per-row array n entries in used-row order.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/ServicosCalculo.h"
#include "model/Modelo.h"
#include "model/ResultadoEquacao.h"

class TabelaAjusteRapido;

// The engine's copy of its used rows: n rows of k values in one block, row after row (row r
// is k values from operator[](r)). The rows stay in their own order: the Durbin-Watson
// statistic orders places, not rows (the last order is in residuosOrdenados).
class BlocoLinhas {
public:
    // n rows of k zeros; std::bad_alloc when there is no room.
    void Alocar(int n, int k);
    void Liberar();
    double* operator[](size_t r) { return valores_.data() + r * k_; }
    const double* operator[](size_t r) const { return valores_.data() + r * k_; }
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }

private:
    std::vector<double> valores_;
    size_t n_ = 0, k_ = 0;
};

// A row with the variable that orders it, as CompararValores compares rows for one
// Durbin-Watson statistic.
struct LinhaCalculo {
    std::vector<double> valores;  // k values, one per used variable
    int variavelOrdem = 0;        // variable by which CompararValores orders the row
    int indice = 0;               // the row's place among the used rows
    double residuo = 0.0;         // the row's residual (the ordering moves places, not rows)
};

// Order of the rows for one Durbin-Watson statistic: ascending value of the ordering
// variable, equal (or incomparable) values in ascending original place. Never 0.
int CompararValores(const LinhaCalculo* a, const LinhaCalculo* b);

using MatrizCalculo = std::vector<std::vector<double>>;

// Which transformations the search may choose, indexed by code − 1: "x", "1/x", "ln(x)",
// "x²", "x½", "1/x²", "1/x½".
using TestesTransformacao = std::array<bool, 7>;

// Gauss-Jordan inversion with full pivoting, in place. False when an exact zero pivot is
// met; the matrix is then partly reduced and must not be used.
bool InverterMatriz(double** a, int n);

// Half-width of an interval from the inverse of the m independent variables' centred cross
// products: s·t·√(x′A⁻¹x + 1/n (+ 1 for prediction)), x the row's transformed values less
// the means; 0 when rounding makes the form negative. TModuloCalculo::SemiAmplitudeIntervalo
// and the projection's equation search share it.
double SemiAmplitudeDaInversa(const MatrizCalculo& inversa, const double* medias, const double* valores, int m, int n,
                              bool predicao, double s, double t);

// The equations one search of its own found (the isolated-variable analysis keeps one list
// per isolated variable), best first; the list owns its records.
struct STRUCT_MELHORES_EQUACOES {
    ListaEquacoes equacoes;
    int NumEquacoes() const { return static_cast<int>(equacoes.size()); }
};

// Per isolated variable, per considered row in data order: the variable's typed value and
// the adjusted dependent (transformed scale).
using PontosIsolados = std::vector<std::vector<std::array<double, 2>>>;

// What a projection gives, by position: mode, median and mean, each followed by its lower
// and upper bound, in the dependent's own scale; then ŷ, ŷ − s² and ŷ + s²/2 in the
// transformed scale.
using ResultadoProjecao = std::array<double, 12>;
enum PosicaoProjecao : int {
    ProjModa = 0,
    ProjModaInferior,
    ProjModaSuperior,
    ProjMediana,
    ProjMedianaInferior,
    ProjMedianaSuperior,
    ProjMedia,
    ProjMediaInferior,
    ProjMediaSuperior,
    ProjTransformada,
    ProjTransformadaModa,
    ProjTransformadaMedia,
};

// Dense kernels of the spatial fits (RegressaoEspacialBLAS.cpp), on column-major matrices.
// ln|det A| of an n × n matrix given as row pointers, by LU; minus infinity when singular.
double LogDeterminanteLU(double** a, int n);
// Eigenvalues of the symmetric n × n matrix a (LAPACK dsyevd), ascending; false on failure.
bool AutovaloresSimetrica(std::vector<double> a, int n, std::vector<double>& autovalores);
// Every eigenvalue of the general n × n matrix a (LAPACK dgeev): the real ones ascending, and
// of each pair of complex conjugates one, as (real part, |imaginary part|); false on failure.
bool AutovaloresGerais(std::vector<double> a, int n, std::vector<double>& reais,
                       std::vector<std::pair<double, double>>& pares);
// ln|det(I − ρ·W)| from W's eigenvalues; minus infinity when I − ρ·W is singular.
double LogDeterminanteAutovalores(const std::vector<double>& autovalores, double rho);
// The same with W's complex eigenvalues too, as AutovaloresGerais gives them.
double LogDeterminanteAutovalores(const std::vector<double>& reais, const std::vector<std::pair<double, double>>& pares,
                                  double rho);
// Solves A·x = b in place of b (LAPACK dgesv); false when A is singular.
bool ResolverSistemaDenso(std::vector<double> a, int n, std::vector<double>& b);
// r = alfa·op(A)·B + beta·r, A m × kk (or kk × m transposed), B kk × nn (cblas_dgemm).
void ProdutoMatrizes(bool transpor, int m, int nn, int kk, double alfa, const double* a, int lda, const double* b,
                     int ldb, double beta, double* r, int ldr);
// r = alfa·op(A)·x + beta·r, A m × nn as stored (cblas_dgemv).
void ProdutoMatrizVetor(bool transpor, int m, int nn, double alfa, const double* a, int lda, const double* x,
                        double beta, double* r);

class TModuloCalculo {
public:
    // Uses every variable (todasVariaveis) or the enabled ones, every row (todosDados) or
    // the considered ones. Throws std::runtime_error: "Número de dados insuficiente",
    // "Impossível calcular, a variável "NOME" é constante !", the refusal of a model without
    // an independent variable, "Memória insuficiente". Writes each used variable's mean
    // over the used rows into the model.
    TModuloCalculo(TModelo* modelo, bool todasVariaveis, bool todosDados);
    ~TModuloCalculo();
    TModuloCalculo(const TModuloCalculo&) = delete;
    TModuloCalculo& operator=(const TModuloCalculo&) = delete;

    // --- working storage --------------------------------------------------------------
    void AlocarLinhas(BlocoLinhas& destino);
    void LiberarLinhas(BlocoLinhas& linhas);
    void AlocarMatriz(MatrizCalculo& destino);
    void LiberarMatriz(MatrizCalculo& matriz);

    // --- least-squares kernel -----------------------------------------------------------
    // Transforms every row with the codes and solves the normal equations for the k − 1
    // slopes. False (with a singularity recorded in the thread's math-error record and the
    // slopes left as NaN) when the elimination meets a zero pivot.
    bool MinimosQuadrados(int n, int k, std::span<const int> codigos, std::span<double> coeficientes);
    // The centred cross products Σ (x − x̄)(y − ȳ) of the transformed columns, in two passes
    // (the totals into somasColunas and the means first, then the sums), and from them the
    // raw ones.
    void ProdutosCruzados(MatrizCalculo& centrada, MatrizCalculo& produtos, int k, int n);
    void SomarColunas(std::span<double> somas, int k, int n);
    // R² in the scale (0 transformed, 1 original); writes the intercept into
    // coeficientes[k − 1], the residuals, and, in scale 0 only, F.
    double CoeficienteDeterminacao(std::span<const double> somas, std::span<double> coeficientes,
                                   std::span<double> residuos, int dependente, int escala, double* f,
                                   int n, int k);
    // The residuals and their sum of squares, the estimates formed around the means of the
    // column totals in `somas` (SomarColunas).
    double CalcularResiduos(std::span<double> residuos, std::span<const double> coeficientes,
                            int dependente, int n, int k, int escala);
    void FaixasResiduos(std::span<const double> residuos, double s, int faixas[3], int* acima2, int n);
    // The t value of each slope, from the cross products of the last fit (PrepararAjuste).
    void CalcularValoresT(std::span<double> t, std::span<const double> coeficientes, double s, int k, int n);
    // The statistic of the residuals ordered by variable `variavelOrdem`, whose values
    // (transformed with the codes) come from the original rows; the ordered residuals are
    // left in residuosOrdenados.
    double EstatisticaDurbinWatson(int k, int n, std::span<const int> codigos, std::span<const double> residuos);

    // One fit of the combination in `codigos` as the search ranks it: least squares, column
    // totals into `somas` and R² in the scale of the criterion. Gives the ranking value (√R²,
    // or −√|R²| when R² < 0) and true, or false when the fit is degenerate (a zero pivot,
    // SST or SSE zero, a value that is not finite, a math error recorded during the fit).
    bool AjustarCombinacao(int escala, double& valor);

    // --- equation search --------------------------------------------------------------
    // Fits the combinations of the free variables' allowed codes (method 3: the simplified
    // sequence; any other: every combination), keeps the best `maximo` in `lista` sorted by
    // descending ranking value (ties in the order found), evaluates each kept record and,
    // when asked, offers the choice. Combinations whose fit is degenerate are skipped; when
    // none could be fitted the list stays empty and a math error is recorded on the calling
    // thread. Errors of the evaluation propagate and leave the list empty.
    void CalcularEquacoes(int metodo, int maximo, int criterio, bool durbinWatson, ListaEquacoes& lista,
                          const TestesTransformacao& testes, bool mostrarEscolha, bool mostrarProgresso);
    bool ProximaCombinacao(std::vector<int>& codigos, const std::vector<bool>& fixasV, int k,
                           const TestesTransformacao& testes);
    bool ProximaSimplificada(std::vector<int>& codigos, std::vector<bool>& fixasV, int k,
                             const std::vector<int>& melhores, const TestesTransformacao& testes);
    bool ProximaTransformacao(int* codigo, int v, const TestesTransformacao& testes);
    void InserirSimulacao(const std::vector<int>& codigosV, int maximo, double valor, ListaEquacoes& lista);
    void IncluirSimulacao(const std::vector<int>& codigosV, int maximo, double valor, ListaEquacoes& lista);

    // --- statistical tables -------------------------------------------------------------
    void TesteF(ResultadoEquacao* registro);
    void DurbinWatson(ResultadoEquacao* registro);
    double ValorStudent();

    // --- evaluation and fine adjustment -------------------------------------------------
    void RecalcularEquacao(ResultadoEquacao* registro, int criterioV, bool durbinWatson);
    // RecalcularEquacao on every record, on tarefasBusca threads, with the same records,
    // errors and engine state as one after another on this thread: an error of record i
    // reaches the caller with the records before it evaluated and the others as they were.
    void RecalcularEquacoes(ListaEquacoes& lista, int criterioV, bool durbinWatson, bool oferecerEscolha);
    void RecalcularEquacoesEscolher(ListaEquacoes& lista, int criterioV, bool durbinWatson);
    void SelecionarEquacao(ListaEquacoes& lista, bool durbinWatson);
    bool AjusteFino(ResultadoEquacao* registro, int variavel, double intervalo, double passo, int criterioV);
    double NormalizarColuna(int variavel);
    void RestaurarColuna(int variavel, double divisor);
    bool GravarResultados(TModelo* destino);

    // --- adjusted R² without each variable and information criteria ---------------------
    void R2AjustadoSemVariaveis(ResultadoEquacao* registro);
    double R2AjustadoModelo();
    void CriteriosInformacao(ResultadoEquacao* registro);

    // --- matrix inversion -------------------------------------------------------------
    // The same inversion for a matrix held as row vectors; uses none of the engine's state.
    static bool InverterMatriz(MatrizCalculo& a, int n);

    // --- projection of a row, isolated variables, silent refit -------------------------
    // The row to project holds one value per used variable, in used order (the dependent's
    // last); the engine is built on the model's used variables and rows, and the model's
    // current equation is the one evaluated.
    //
    // The current equation's estimate of the dependent for the row, in the transformed
    // scale. Transforms the row's independent values in place.
    double EstimativaTransformada(Dado* linha);
    // Half-width, in the transformed scale, of the 80 % confidence interval of the mean
    // response at a row whose independent values are transformed already, or with predicao
    // of the prediction interval of one new observation, from the inverse cross products
    // and means the last Projetar of this engine built (so any number of rows can follow
    // one Projetar). Throws std::runtime_error "Erro invertendo matriz" when that inversion
    // failed; the errors of the Student table pass through.
    double SemiAmplitudeIntervalo(Dado* linha, bool predicao);
    // The three estimates with their intervals (ResultadoProjecao). Bounds are the whole
    // transformed interval brought back: an inverse that turns inside it gives the edge of
    // its range, a pole inside it an infinite bound, and lower ≤ estimate ≤ upper always.
    // On success the row holds its transformed independent values; on an error (as
    // SemiAmplitudeIntervalo) neither the row nor the result is changed.
    void Projetar(Dado* linha, ResultadoProjecao& resultado, bool predicao);

    // Fits the engine's data with the transformations stored in the model's used variables
    // and appends, per used row in order, the dependent's transformed mean plus the row's
    // residual.
    void DependenteAjustado(std::vector<double>& valores);
    // For each used independent variable, in model order: the model without it under the
    // current equation's transformations gives the adjusted dependent, and a search over
    // every transformation of the variable against it fills one list of equations and one
    // list of points. Appends nothing with fewer than two independent variables. Works on
    // copies: the model, its equations and this engine are left as they were. Errors of
    // the engines built on the copies and of the searches pass through, with the elements
    // already appended left in place.
    void IsolarVariavel(std::vector<STRUCT_MELHORES_EQUACOES>& equacoes, PontosIsolados& pontos);
    // Refits the model from scratch with the transformations its variables carry (those on
    // "Auto" searched by the linear criterion) and makes the fit the model's only and
    // current equation, with no Durbin-Watson values. Throws std::runtime_error when no
    // combination could be fitted; the model is then left without results.
    void RecalcularMelhorEquacao();

    // --- spatial fits (RegressaoEspacialBLAS.cpp) ----------------------------------------
    // Least squares of y (n values) on X (n × k, column-major, the intercept column last)
    // through BLAS. False, β untouched, when the sizes do not match; throws
    // std::runtime_error "Impossível calcular" when XᵀX is singular (collinear columns).
    static bool MinimosQuadradosBLAS(const std::vector<double>& x, std::vector<double>& beta,
                                     const std::vector<double>& y, int k, int n);
    // ln|det A| of the numDados × numDados matrix given as row pointers, by LU
    // factorisation; minus infinity when A is singular.
    double LogDeterminante(double** a) const;

    // --- fields -----------------------------------------------------------------------
    std::vector<bool> temZero;
    std::vector<bool> temNegativo;
    std::vector<bool> doisValores;
    int criterio = 0;
    bool calcularDurbinWatson = false;
    int metodo = 1;
    std::vector<int> melhoresCodigos;
    std::vector<double> coeficientes;
    std::vector<double> somas;
    std::vector<double> residuos;
    std::vector<int> codigos;
    std::vector<bool> fixas;
    std::vector<double> valoresT;
    std::vector<double> parametros;
    MatrizCalculo matrizTrabalho;
    MatrizCalculo matrizCentrada;
    MatrizCalculo matrizProdutos;
    MatrizCalculo matrizAuxiliar;
    MatrizCalculo matrizInversa;
    std::vector<double> somasColunas;
    std::vector<double> residuosOrdenados;
    std::vector<int> codigosModelo;
    int numVariaveis = 0;
    int numDados = 0;
    BlocoLinhas linhasOriginais;
    BlocoLinhas linhasTransformadas;
    int variavelOrdem = 0;
    std::vector<std::string> nomes;
    TModelo* modelo = nullptr;
    double somaQuadradosResiduos = 0.0;
    bool ajusteFinoFeito = false;
    ResultadoEquacao* equacaoEscolhida = nullptr;

    // The model's variable index of each used position, and its row index of each used row.
    std::vector<int> indicesVariaveis;
    std::vector<int> indicesDados;

    // Progress window, equation chooser and tables of this engine (the installed ones).
    ServicosCalculo servicos;
    // Threads of the general search and of the evaluation of its kept equations: 0 uses
    // every core.
    int tarefasBusca = 0;
    // How many threads that is (at least one).
    unsigned NucleosBusca() const;
    // Whether the general search screens its combinations (TriagemBusca.h under the linear
    // criterion, TriagemOriginal.h under the original scale's) and fits only those that
    // could enter the list; the kept list is the same either way. The counts of the last
    // search: combinations passed over by the screen, and fitted.
    bool triagemBusca = true;
    long long combinacoesPassadas = 0;
    long long combinacoesAjustadas = 0;

private:
    // An engine of k variables and n rows with nothing in them, for the fits without one
    // variable and the evaluation's workers. Without `linhas` it has no rows of its own
    // (the fits without one variable read the full fit's); with an `origem` it has no
    // original rows and reads that engine's, which must outlive it and stay as they are.
    TModuloCalculo(int k, int n, bool linhas = true, const TModuloCalculo* origem = nullptr);
    // The working rows (original ones without an origin), matrices and per-variable arrays
    // for numVariaveis × numDados.
    void AlocarAreasTrabalho(bool linhas = true);
    // The original rows the kernel reads: this engine's, or its origin's (shared, read only).
    const BlocoLinhas& Originais() const { return origem_ ? origem_->Originais() : linhasOriginais; }
    const TModuloCalculo* origem_ = nullptr;
    // Adjusted R² (transformed scale) of the fit with the codes and parameters in `codigos`
    // and `parametros`.
    double R2AjustadoCodigos();
    // The first steps of a fit: every row transformed with the codes, then the cross
    // products.
    void PrepararAjuste(int n, int k, std::span<const int> cod);
    // The search's table, during AvaliarLista of the equations it kept: it holds the centred
    // cross products and the totals of their columns, summed as ProdutosCruzados sums them.
    const TabelaAjusteRapido* tabelaProdutos_ = nullptr;
    std::vector<int> colunasTabela_;
    // ProdutosCruzados's results read from tabelaProdutos_, when it has every column of the
    // codes and every one of those sums is finite (then the sums raised no floating-point
    // flag either); false, and nothing changed, otherwise.
    bool ProdutosDaTabela(int k, int n, std::span<const int> cod);
    // The last step: the centred cross products copied and solved for the slopes.
    bool ResolverSistema(int k, std::span<double> coef);

    // The Durbin-Watson statistic of the rows ordered by variable v, whose value in row r
    // (transformed) is coluna[r].
    double DurbinWatsonOrdenado(int k, int n, int v, const double* coluna, std::span<const double> res);
    // The same for variable v of the fit just made (its transformed rows); an independent
    // variable's order comes from ordens_ when a run of evaluations shares one.
    double DurbinWatsonVariavel(int k, int n, int v, std::span<const double> res);
    // Σ (e[i] − e[i − 1])² / Σ e² over residuosOrdenados.
    double SomaDurbinWatson(int n) const;
    // The adjusted R² without each variable from the fit whose transformed rows and cross
    // products `fonte` holds (this engine, right after a fit, or the twin).
    void R2AjustadoSemDe(TModuloCalculo& fonte, ResultadoEquacao* registro);
    // R² in the transformed scale of each fit without one independent variable a (from
    // a = 0), from this engine's transformed rows and column totals and the fits' slopes,
    // inclinacoes[a·(k − 2) + j] for the variables each keeps in their order: what
    // CoeficienteDeterminacao gives over rows holding those columns, in one pass.
    void CoeficientesDeterminacaoSem(const double* inclinacoes, double* r2);
    std::vector<double> inclinacoesSem_, somasSem_;  // the fits' slopes and sums of squares
    std::vector<double> coeficientesSem_;  // CoeficientesDeterminacaoSem's slopes, four fits side by side

    std::vector<double> colunas_;               // one transformed column (Durbin-Watson)
    std::vector<double> medias_;                // the transformed columns' means
    std::vector<double> centrados_;             // one row less the means
    // The places 0 .. n − 1 in the Durbin-Watson order of the values: ascending, values that
    // are not numbers last, equal values (−0 and +0 among them) by place.
    void OrdemDosValores(const double* valores, int n, std::vector<int>& ordem);
    std::vector<uint64_t> chavesOrdem_, chavesAuxiliares_;  // OrdemDosValores' work
    std::vector<int> lugares_, lugaresAuxiliares_;           // the last order; OrdemDosValores' work
    std::vector<double> estimativas_;                        // the dependent's estimates, Y − e
    std::unique_ptr<TModuloCalculo> gemeo_;     // k variables: the full fit of a record
    std::unique_ptr<TModuloCalculo> subMotor_;  // k − 1 variables: the fits without one
    std::unique_ptr<ResultadoEquacao> NovoRegistro(const std::vector<int>& codigosV, double valor) const;
    // The full evaluation of a record: AvaliarNumeros, the fit's figures, then
    // AvaliarTabelas, the verdicts read from the statistical tables (which need nothing of
    // this engine's working state).
    void AvaliarRegistro(ResultadoEquacao& registro, int criterioV, bool durbinWatson);
    void AvaliarNumeros(ResultadoEquacao& registro, int criterioV, bool durbinWatson);
    void AvaliarTabelas(ResultadoEquacao& registro, bool durbinWatson);
    // RecalcularEquacao on every record of the list in order (RecalcularEquacoes).
    // With the search's table, the records' cross products are read from it (ProdutosDaTabela).
    void AvaliarLista(ListaEquacoes& lista, int criterioV, bool durbinWatson,
                      const TabelaAjusteRapido* tabela = nullptr);

    class OrdensColunas;
    static std::shared_ptr<OrdensColunas> NovasOrdens();
    std::shared_ptr<OrdensColunas> ordens_;  // the orders of the run of evaluations under way
    // The table values a run of evaluations has read: its records share their degrees of
    // freedom, so each value is read from its file the first time a record needs it.
    struct ValoresTabelas {
        std::array<double, 6> criticoF{};
        std::array<bool, 6> temCriticoF{};
        std::array<double, 4> dL{}, dU{};
        std::array<bool, 4> temLimites{};
    };
    std::unique_ptr<ValoresTabelas> valoresTabelas_;  // during a run of evaluations
    bool OferecerEscolha(ListaEquacoes& lista, bool preselecionarAtual);

    std::vector<double> colunaNormalizada_;  // a column as it was before NormalizarColuna
    long errosResiduos_ = 0;                 // math errors the last CalcularResiduos recorded
};
