#pragma once
// TModelo: one regression model — its texts and protection, its variables (the dependent
// always last), sample rows, saved simulations, fitted equations, number formats and
// spatial settings.
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/ResultadoEquacao.h"
#include "model/Udata.h"
#include "model/Uformatters.h"
#include "model/Uvariable.h"

// Texts of the errors raised for indices that name no variable or no row.
inline constexpr const char* MsgIndiceVariavelInvalido = "Índice de variável inválido";
inline constexpr const char* MsgIndiceDadoInvalido = "Índice de dado inválido";
inline constexpr const char* MsgModeloNaoCalculado = "Modelo não calculado";

class TModelo {
public:
    TModelo();
    // Working copy for refits: data, variables, formats, spatial settings and the fitted
    // equations, but no file name, no access, no network and no training.
    explicit TModelo(const TModelo* origem);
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
    void IncluirSimulacao(const Dado& dado, bool avancar);
    Dado Simulacao(int indice) const;
    void AlterarSimulacao(int indice, const Dado& dado);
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

    // --- network training (ModeloTreinamento.cpp) -------------------------------------------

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
    std::string nomeModelo;
    std::string autor;
    std::string dataCriacao;
    std::string reservado;
    std::string informacao;
    std::string senhaLeitura;
    std::string senhaCompleta;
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
};
