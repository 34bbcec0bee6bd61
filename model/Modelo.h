#pragma once
// TModelo: one regression model — its texts and protection, its variables (the dependent
// always last), sample rows, saved simulations, fitted equations, number formats and
// spatial settings.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "neural/RedeNeural.h"
#include "model/MutexRede.h"
#include "model/DadosAvaliacao.h"
#include "model/ResultadoEquacao.h"
#include "model/Dado.h"
#include "model/Formatadores.h"
#include "model/Variavel.h"

// Texts of the errors raised for indices that name no variable or no row.
inline constexpr const char* MsgIndiceVariavelInvalido = "Índice de variável inválido";
inline constexpr const char* MsgIndiceDadoInvalido = "Índice de dado inválido";
inline constexpr const char* MsgModeloNaoCalculado = "Modelo não calculado";

// The values a saved simulation may hold: the model file drops, as damaged, a simulation
// with a value below the lower bound or above the upper one (infinities included).
inline constexpr double MinimoValorSimulacao = -1e13;
inline constexpr double MaximoValorSimulacao = 1e14;
inline bool ValorSimulacaoAceito(double valor) {
    return !(valor < MinimoValorSimulacao || valor > MaximoValorSimulacao);
}
// Shown, with the variable's name in quotes, when a simulation is refused for its value.
inline constexpr const char* MsgSimulacaoForaDaFaixa = "Simulação não gravada: o valor de ";
inline constexpr const char* MsgSimulacaoForaDaFaixaFim =
    " está fora da faixa aceita (de -10 trilhões a 100 trilhões) !";

class TModelo {
public:
    TModelo();
    // Working copy for refits: data, variables, formats, spatial settings and the fitted
    // equations, but no file name, no access, no network and no training.
    explicit TModelo(const TModelo* origem);
    // An empty working model for computations that build one of their own: the same as a
    // new model, but without the network-training thread.
    struct SemTreinamento {};
    explicit TModelo(SemTreinamento);
    ~TModelo();
    TModelo(const TModelo&) = delete;
    TModelo& operator=(const TModelo&) = delete;

    // --- counts and look-ups -------------------------------------------------------
    int NumVariaveis() const { return static_cast<int>(variaveis.size()); }
    int NumDados() const { return static_cast<int>(dados.size()); }
    int NumSimulacoes() const { return static_cast<int>(simulacoes.size()); }
    int NumEquacoes() const { return static_cast<int>(equacoes.size()); }
    int NumVariaveisHabilitadas() const;
    int NumDadosHabilitados() const;
    int GrausLiberdade() const { return NumDadosHabilitados() - NumVariaveisHabilitadas(); }
    // Over the considered rows; ±the largest double when no row is considered.
    double MinimoVariavel(int indice) const;
    double MaximoVariavel(int indice) const;
    int IndiceVariavelPorNome(const std::string& nome) const;
    int IndiceDependente() const;
    bool TemCodigoAlocado() const;
    std::string DescricaoTipoVariavel(int indice) const;
    std::string TituloJanela() const;

    // Throw std::out_of_range with the model's texts when the index names nothing.
    void VerificarIndiceVariavel(int indice) const;
    void VerificarIndiceDado(int indice) const;

    // --- variables -------------------------------------------------------------------
    // Inserts a default variable just before the dependent (first variable of an empty
    // model) and returns it for the caller to fill. Discards the results.
    Variavel& IncluirVariavel();
    // Deletes the variable and its values; when it was the dependent, the new last
    // variable becomes the dependent. Discards the results.
    void ExcluirVariavel(int indice);
    // Makes the variable the dependent (swapped to the last place); false when it already
    // is the last. Discards the results when it changes anything.
    bool DefinirDependente(int indice);
    // Takes a variable in or out of the calculations. Discards the results.
    void AlternarVariavel(int indice);

    // --- rows and simulations ------------------------------------------------------------
    // Appends a copy of the row, not considered.
    void IncluirDado(const Dado& dado);
    // Deletes the row when the index is valid; returns the row count before the call.
    int ExcluirDado(int indice);
    // Storing a simulation: a row holding a value the model file could not keep (see
    // ValorSimulacaoAceito) is refused with a notice and changes nothing; the result says
    // whether the row was stored.
    bool IncluirSimulacao(const Dado& dado, bool avancar);
    Dado Simulacao(int indice) const;
    bool AlterarSimulacao(int indice, const Dado& dado);
    void ExcluirSimulacao(int indice);
    void LimparSimulacoes();

    // --- results ---------------------------------------------------------------------
    void LimparResultados();
    void AplicarCoeficientesEquacao();
    void AplicarResultadosEquacao();
    void LimparModeloEspacial(int bloco);
    // The current record (current equation − 1); null when there is none.
    ResultadoEquacao* EquacaoCorrente() const;

    // --- statistics of the calculated model (ModeloEstatisticas.cpp) -------------------
    // Whether the model has results: the active spatial block's when spatial regression is
    // in use, else the calculated flag.
    bool Calculado() const;
    bool EspacialCalculado() const;
    // Row index ⇄ place among the considered rows; variable index ⇄ position among the
    // enabled variables. IndiceDado, IndiceVariavel and PosicaoDado throw std::out_of_range
    // with the model's texts for what does not exist; PosicaoVariavel gives 0 outside.
    int PosicaoDado(int indice) const;
    int IndiceDado(int ordinal) const;
    int PosicaoVariavel(int indice) const;
    int IndiceVariavel(int ordinal) const;
    // Original-scale estimate of the dependent from the variables' stored coefficients;
    // valores holds one value per variable, or (any other length) one per enabled variable.
    // tipoEstimativa: 0 "Moda" (y′ − s²), 1 "Mediana", other "Média" (y′ + s²/2).
    double EstimativaValores(const std::vector<double>& valores, int tipoEstimativa) const;
    // A row's fitted value in the dependent's own scale, without correction: the active
    // spatial block's while spatial regression is in use, else the current equation's.
    double EstimativaDado(int indice) const;
    double EstimativaDadoHabilitado(int ordinal) const;
    // The current equation solved for the variable at `posicao` from the row's other values.
    double Estimativa(const Dado& dado, int posicao, bool escalaOriginal) const;
    double TermoDefasagemEspacial(const Dado& dado) const;
    double EstimativaDefasagemEspacial(const Dado& dado, int posicao, bool escalaOriginal) const;
    double EstimativaErroEspacial(const Dado& dado, int posicao, bool escalaOriginal) const;
    // escala 0: transformed scale; any other value: original scale.
    double ResiduoPadronizado(int indice, double escala) const;
    double ErroPadrao() const;
    double ErroPadraoOriginal() const;
    // Of the last variable over the considered rows (population variance: divided by n).
    double MediaDependente() const;
    double SomaQuadradosDependente() const;
    double VarianciaDependente() const;
    double DesvioPadraoDependente() const;
    // Through the current equation's code and parameter of the variable.
    double TransformarValor(double valor, int indice) const;
    double TransformarValorPosicao(double valor, int posicao) const;
    double DestransformarValor(double valor, int indice) const;
    double MediaTransformada(int indice) const;  // negative: the dependent
    double SomaQuadradosTransformada() const;
    std::pair<double, double> FaixaVariavel(int indice) const;
    std::vector<std::pair<double, double>> FaixasVariaveis() const;
    // 0: no decimals; 1: seven decimals (system separators); other: "N/A".
    std::string FormatarCoordenada(int formato, double valor) const;

    // --- equation as text (ModeloTexto.cpp) ---------------------------------------------
    // Code and parameter of a position (0 … k−1) of the current equation; throw when the
    // model has no current equation or the position is not one of its positions.
    int TransformacaoVariavel(int posicao) const;
    int TransformacaoDependente() const;
    int TransformacaoPosicao(int posicao) const;
    double ParametroVariavel(int posicao) const;
    double ParametroDependente() const;
    bool DependenteLogaritmica() const;
    // Label of the position's transformation in x ("ln(x)", "x^0,50"…).
    std::string TextoTransformacao(int posicao) const;
    // The row's value of the variable through its transformation in the current equation.
    double ValorTransformado(int indiceVariavel, int indiceDado) const;
    // Stored coefficients of the enabled variables in model order, the intercept last.
    std::vector<double> CoeficientesEquacao() const;
    // Names of the enabled variables; empty when the model is not calculated.
    std::vector<std::string> NomesVariaveisEquacao() const;
    // The variable's transformation label, in y for the dependent; no name in it.
    std::string TextoTermo(int indiceVariavel) const;
    std::vector<std::string> TermosEquacao() const;
    // The position's label with the variable's name in place of x; "" past the last position.
    std::string TextoTermoEquacao(int posicao) const;
    // The equation for display, one term a line, numbers with 8 significant digits.
    std::string TextoEquacao() const;
    // Templates of the equation solved for the dependent, one per enabled variable, the
    // dependent's opening last: "c" marks a coefficient, "x" a variable's value. Empty when
    // the model is not calculated.
    std::vector<std::string> TextoEquacaoProjecao() const;


    // --- distances and neighbour weights (ModeloDistancias.cpp) ---------------------------
    // Distance between two positions by kind: 0 planar (degrees as plane coordinates),
    // 1 its inverse, 2 great-circle metres, 3 its inverse; inverses of 0 are 1; other kinds 0.
    static double Distancia(int tipo, const TPosicao& a, const TPosicao& b);
    bool DistanciaInversa() const;
    // Between two rows (indices into the sample) and between two considered rows (ordinals
    // among them), by the model's kind. Throw when a row does not exist.
    double DistanciaDados(int i, int j) const;
    double DistanciaDadosHabilitados(int a, int b) const;
    // The symmetric matrix of distances between the considered rows, zero diagonal.
    void MontarMatrizDistancias();
    // Weights of the considered rows as neighbours of p: equal weights summing to 1 for the
    // rows farther than 10⁻⁶ and at most the maximum distance away, zeros elsewhere. Under the
    // inverse kinds the plain distance is what is compared.
    std::vector<double> PesosVizinhanca(const TPosicao& p) const;


    // --- model file (ModeloArquivo.cpp) ---------------------------------------------------
    // Reads the model file into this model (see Carregar).
    bool Abrir(const std::string& nomeArquivo);
    // Reads the model file into this model, which then takes the file's name; asks for the
    // password of a protected model. False, with the model as it was, when the file cannot be
    // read, is not a sound model file (both with a notice whose last line says why, see
    // MotivoFalha) or the password was not given.
    bool Carregar(const std::string& nomeArquivo);
    // Saves with Gravar when the access is "completo" and then takes the file's name; a
    // failed or refused save changes nothing in the model.
    bool Salvar(const std::string& nomeArquivo);
    // Writes the model file without ever harming the file it replaces: a temporary file in
    // the same folder (unnamed until complete where the file system allows it), every write
    // checked, synced, then renamed over the target. A symbolic link is kept: the file it
    // leads to is replaced, or created when missing; a loop of links is refused. Removes the
    // temporary files that saves of the same file cut short left behind. Refits stale
    // equation statistics first (see ServicosArquivoModelo).
    bool Gravar(const std::string& nomeArquivo);
    // Whether `nomeArquivo` is the file this model last read or wrote and no longer holds
    // the bytes it read or wrote there: another program (another copy of this model among
    // them) has written it since. A file that is gone or cannot be read counts as unchanged,
    // and so does one written again with the same bytes: nothing of it would be lost.
    bool ArquivoAlteradoPorOutro(const std::string& nomeArquivo) const;
    // Replaces the equation list by `numEquacoes` zero-filled records of `posicoes` entries.
    // Throws std::runtime_error("Memória insuficiente") when they cannot be allocated.
    void AlocarResultados(int numEquacoes, int posicoes);
    // The appraisal data typed for this model's appraisal report; carried by its file.
    DadosAvaliacao dadosAvaliacao;

    // --- network training (ModeloTreinamento.cpp) -------------------------------------------
    // Each model (not a working copy) trains its network in a thread of its own while a
    // run has time left. The network, its training set, the run's remaining time, the
    // stop criteria, the dependent's range and the two flags below are shared with that
    // thread: read or change them only while holding mutexRede, which is re-entrant (and
    // fair to a window that waits for the training thread's pass to end). The
    // settings (neuroniosOcultos, taxaAprendizado, momento, razaoTempoTreino) and the
    // snapshots belong to the user-interface thread.

    // A stop criterion: its threshold, and whether it is in use.
    struct CriterioParada {
        double limite = 0.0;
        bool usar = false;
    };

    // What the training thread carries from one turn of its loop to the next.
    struct EstadoTreinamento {
        int passadasDesdeVerificacao = 0;
        std::chrono::nanoseconds fracaoNaoDescontada{0};  // under a millisecond, still to charge
    };

    // The thread procedure: trains while a run has time left, sleeps 500 ms when there is
    // nothing to train, and returns 0 once treinamentoAtivo is cleared.
    static int ThreadTreinamento(TModelo* modelo);
    // One turn of the thread's loop, under the mutex: every 100 passes the stop criteria,
    // then one pass over the training set when a run has time left and the set fits the
    // network. Returns whether a pass ran.
    bool CicloTreinamento(EstadoTreinamento& estado);
    // Whether the network meets every stop criterion in use over the training set (false
    // when none is in use or the set does not fit the network).
    bool CriteriosParadaAtendidos();
    // Compares the considered rows and the enabled variables with the snapshots; on a
    // change marks the network invalid, ends the run and takes new snapshots.
    void VerificarAlteracaoSelecao();

    // Milliseconds granted to a new run: the considered rows divided by the training-time
    // ratio, in seconds; 0 when the ratio is not a positive number.
    std::int64_t TempoTreinoNovaExecucao() const;
    // One row per enabled variable (model order, the dependent last), one column per
    // considered row (model order): independents scaled to [0, 1], the dependent to
    // [0.2, 0.8], each over the considered rows; a variable whose considered values are
    // all equal scales to 0.
    classMatrix MontarDadosTreinamento() const;
    // Starts a run: the selection check, the data shuffled with the network's generator,
    // a new network with random weights when the current one is invalid or does not have
    // the set shape, the learning rate and momentum, the time budget and the dependent's
    // range; the network it starts from is the run's first best. A run still going ends
    // first, on its best network. Throws classBackPropagation::InvalidNumberOfNeuronsException when there are
    // fewer than two enabled variables or fewer than one hidden neuron.
    void IniciarTreinamento();
    // Ends the run, on its best network (see melhorRede).
    void PararTreinamento();
    // Ends the run and makes the next one build a new network.
    void ReiniciarRede();
    // The network's estimate of the dependent for a row's values (model order), with each
    // independent scaled over the considered rows; 0 when the network is invalid or does
    // not fit the enabled variables. Checks the selection first.
    double EstimativaRedeNeural(const std::vector<double>& valores);
    // A network output in the dependent's units (call under the mutex).
    double DesescalarSaidaRede(double saida) const;
    // For the model file: the network's sizes and weights, input-to-hidden by hidden unit
    // and hidden-to-output by output, each unit's bias weight last; false (nothing copied)
    // when the network is invalid.
    bool CopiarPesosRede(int& entradas, int& ocultos, int& saidas, std::vector<double>& entradaOculta,
                         std::vector<double>& ocultaSaida) const;
    // Installs a network read from a model file: sizes and weights as above, snapshots of
    // the current selection, valid, the last variable's range over the considered rows as
    // the output range, no training set and no run. Throws
    // classBackPropagation::InvalidNumberOfNeuronsException for a size under 1 and
    // std::invalid_argument when the weights do not match the sizes (the network is then
    // left invalid).
    void InstalarPesosRede(int entradas, int ocultos, int saidas, const std::vector<double>& entradaOculta,
                           const std::vector<double>& ocultaSaida);

    bool redeInvalida = true;                   // must be rebuilt and retrained before use
    std::atomic<bool> treinamentoAtivo{true};   // the thread loops while set; only goes to false
    std::int64_t tempoRestanteTreino = 0;       // milliseconds left in the current run
    std::vector<bool> selecaoDados;             // considered flags when the network was validated
    std::vector<bool> selecaoVariaveis;         // enabled flags when the network was validated
    mutable MutexRede mutexRede;
    classMatrix conjuntoTreino;
    classBackPropagation rede;
    CriterioParada erroMedio;
    CriterioParada erroMaximo;
    CriterioParada erroMedioPercentual;
    CriterioParada erroMaximoPercentual;
    double maximoDependente = 0.0;
    double minimoDependente = 0.0;
    bool criteriosAtingidos = false;  // a check found every criterion in use met

    // The run's best network so far, by its mean error over the training set when the run
    // starts and at every check. Online training at a high rate can leave a good fit and
    // wander off: a check that finds the network worse than the best puts the best back
    // and halves the run's learning rate (taxaAprendizado stays as the user set it), and a
    // run never ends (time used up, stopped, started again) on a network worse than the
    // best it had. When the stop criteria end it, the best comes back only if it meets
    // them too. Under the mutex, like the network.
    classBackPropagation melhorRede;
    double erroMelhorRede = 0.0;
    bool temMelhorRede = false;  // a run is going and melhorRede is its best
    // Mean |output − target| over the training set, in the network's scale (0 when the set
    // does not fit the network).
    double ErroMedioTreino();
    bool ConjuntoCabeNaRede() const;
    // A check of the run, and the end of a run (above).
    void AcompanharExecucao();
    void EncerrarExecucao(bool criteriosAtendidos);
    void RestaurarMelhorRede(double taxa);


    // --- values by variable ------------------------------------------------------------
    // Written and read with the model's own formats, so that what it writes it reads back.
    std::string FormatarValorVariavel(const Variavel* variavel, double valor) const;
    std::string FormatarValor(int indice, double valor) const;
    std::string FormatarValorPorNome(const std::string& nome, double valor) const;
    double ConverterTexto(const Variavel* variavel, const std::string& texto) const;
    double ConverterValor(int indice, const std::string& texto) const;
    double ConverterValorPorNome(const std::string& nome, const std::string& texto) const;

    // --- fields ----------------------------------------------------------------------
    std::string acesso = "completo";  // "completo" or "leitura"
    bool modificado = false;          // unsaved changes
    bool editado = false;             // data or variables edited since the last calculation
    std::string nomeArquivo;
    // The file this model last read or wrote (Carregar, Gravar), as it was then: its size
    // and a hash of its bytes. Empty name: none.
    struct MarcaArquivo {
        std::string nome;
        uint64_t tamanho = 0;
        uint64_t hash = 0;
    } marcaArquivo;
    std::string nomeModelo;
    std::string autor;
    std::string dataCriacao;
    std::string reservado;
    std::string informacao;
    std::string senhaLeitura;   // stored forms of the passwords (Senha.h), never the typed text;
    std::string senhaCompleta;  // an empty full-access password means the model is not protected
    std::string protecao = "L";  // "P" protected by password, "L" otherwise

    std::vector<Variavel> variaveis;
    std::vector<Dado> dados;
    int proximaSimulacao = 1;
    std::vector<Dado> simulacoes;

    // The equations kept by the last search, best first.
    std::vector<std::unique_ptr<ResultadoEquacao>> equacoes;
    int estimativaProjecao = 0;  // 0 "Moda", 1 "Mediana", 2 "Média"
    bool calculado = false;
    bool durbinWatsonCalculado = false;
    // Copies of the current equation's statistics (AplicarResultadosEquacao).
    double f = 0.0;
    double nivelConfiancaF = 0.0;
    int numAcima2S = 0;
    int numAcima2SOriginal = 0;
    int metodo = 0;         // 1 "Geral", 2 "Dirigido", 3 "Simplificado"
    int equacaoAtual = 0;   // from 1
    int criterio = 0;       // 0 "Linear", other "Não Linear"
    int faixasResiduos[3] = {0, 0, 0};
    double r2 = 0.0;
    double r2Original = 0.0;
    double r2Ajustado = 0.0;
    double r = 0.0;
    double rOriginal = 0.0;

    // Spatial settings.
    int tipoDistancia = 0;  // 0 planar, 1 inverse planar, 2 great-circle metres, 3 inverse great-circle
    std::vector<std::vector<double>> matrizDistancias;
    std::vector<std::vector<double>> matrizPesos;
    double distanciaMaxima = 0.0;
    bool matrizDistanciasMontada = false;
    bool matrizPesosMontada = false;
    int tipoModeloEspacial = 0;  // 0 lag, 1 error
    bool regressaoEspacialAtiva = false;
    double iMoran = 0.0;
    double valoresEspaciais[2] = {0.0, 0.0};
    std::array<TModeloEspacial, 2> modelosEspaciais;  // lag block, error block

    KVFormatters formatadores;
    int formatoCoordenada = 1;
    bool modoProjecao = false;        // variables hold values typed for a projection
    bool estatisticasAtuais = false;  // equation statistics computed since created or loaded

    // Network settings. The network itself, its training set and the training thread
    // belong with the network code.
    int neuroniosOcultos = 30;
    double taxaAprendizado = 2.0;
    double momento = 0.05;
    double razaoTempoTreino = 3.0;

private:
    void DescartarResultadosExistentes();
    // Whether every value of the row may be stored in a simulation; tells the user when not.
    bool SimulacaoAceita(const Dado& dado) const;

    // The training thread (none in a working copy) and what wakes it from its idle sleep.
    void IniciarThreadTreinamento();
    void EncerrarThreadTreinamento();
    void AcordarThreadTreinamento();
    std::thread threadTreinamento_;
    std::mutex mutexEspera_;
    std::condition_variable esperaTreinamento_;
    bool despertar_ = false;
};
