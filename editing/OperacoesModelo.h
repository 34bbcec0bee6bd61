#pragma once
// What the data and variable dialogs do to a model, without any widget: rules over the
// rows ("Operar Dados"), a new variable computed from others ("Operar Variáveis"), deleting
// variables, a dummy group from a code variable and the simulations' deletion and import.
#include <string>
#include <vector>

#include "model/Dado.h"
#include "model/TextoNumeros.h"  // Aparar

class TModelo;

// --- "Operar Dados" ------------------------------------------------------------------------
// The tests in the dialog's order; tests above index 5 use C as well.
extern const char* const TestesOperarDados[18];
inline bool TesteUsaC(int teste) { return teste > 5; }
// Exact comparisons, no tolerance.
bool TestarOperarDados(int teste, double a, double b, double c);

enum AcaoOperarDados { AcaoExcluir = 0, AcaoDesconsiderar = 1, AcaoConverter = 2 };

struct RegraOperarDados {
    int teste = 0;
    int a = -1;                 // variable index
    int b = -1;                 // variable index, or -1 for the value
    double valorB = 0.0;
    int c = -1;
    double valorC = 0.0;
    bool agirVerdadeiro = true;
    int acaoVerdadeiro = AcaoDesconsiderar;
    double conversaoVerdadeiro = 0.0;
    bool agirFalso = false;
    int acaoFalso = AcaoDesconsiderar;
    double conversaoFalso = 0.0;
};

// Applies the rule to every row in one pass (excluded rows leave the sample together);
// true when some row was acted on.
bool AplicarOperarDados(TModelo& modelo, const RegraOperarDados& regra);

// --- "Operar Variáveis" -------------------------------------------------------------------
extern const char* const OperadoresVariaveis[7];
// The spatial lag W·A, offered after the seven while the model's weight matrix is built.
inline constexpr const char* OperadorDefasagem = "W *";
inline constexpr int IndiceDefasagem = 7;
inline bool OperadorUsaB(int operador) { return operador < 5; }
// The operator on a and b; false in `definido` for ÷ 0, Log of a value ≤ 0 and any result
// that is no finite number.
double CalcularOperacao(int operador, double a, double b, bool& definido);

struct ResultadoOperacao {
    std::vector<double> valores;   // one per row, 0 where undefined
    std::vector<int> indefinidos;  // numbers (1-based) of the rows where it is undefined
};
// b < 0: the value valorB for every row.
ResultadoOperacao CalcularNovaVariavel(const TModelo& modelo, int operador, int a, int b, double valorB);
// Inserts the new variable before the dependent with the values; discards the results.
void CriarVariavelCalculada(TModelo& modelo, const std::string& nome, const std::vector<double>& valores);
// "Data 3, 7 e 9" style list of numbers.
std::string ListaNumeros(const std::vector<int>& numeros);

// --- deleting variables -----------------------------------------------------------------------
// Empty when the marked variables may go; otherwise the reason. The dependent may only go
// together with every other variable.
std::string MotivoRecusaExclusao(const TModelo& modelo, const std::vector<bool>& marcadas);
// Deletes the marked variables (nothing when refused); true when some was deleted.
bool ExcluirVariaveisMarcadas(TModelo& modelo, const std::vector<bool>& marcadas);

// --- dummy group from a code variable ----------------------------------------------------------
// Distinct codes of the considered rows (values within 0.00001 are one code, the first seen
// kept), ascending.
std::vector<double> ColetarCodigos(const TModelo& modelo, int coluna);
// Shortest form up to 15 significant digits with the desktop's decimal separator.
std::string TextoCodigo(double codigo);
// Every name not blank, no two alike, none already a variable of the model.
bool NomesDicotomicasValidos(const TModelo& modelo, const std::vector<std::string>& nomes);
// One dummy (kind 7, group text `grupo`) per code but the lowest, before the dependent, in
// ascending code order, named by `nomes` (trimmed; one per code from the second); then the
// code variable, found by identity, is switched off. False, with nothing changed, when the
// names are not valid or do not match the codes.
bool CriarDicotomicas(TModelo& modelo, int coluna, const std::string& grupo, const std::vector<double>& codigos,
                      const std::vector<std::string>& nomes);

// --- simulations ---------------------------------------------------------------------------------
// After the deletion dialog was confirmed: all simulations, or the one at `indice`.
void ExcluirSimulacoes(TModelo& modelo, bool todas, int indice);
// After the import dialog was confirmed: the prepared row joins the sample, disregarded.
void ImportarSimulacao(TModelo& modelo, const Dado& dado);
