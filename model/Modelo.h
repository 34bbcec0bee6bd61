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

    // --- distances and neighbour weights (ModeloDistancias.cpp) ---------------------------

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
