#pragma once
// Which transformations a variable may take in the calculation dialog, and what the dialog
// does to a model when it loads it. No widgets here: the dialog and the tests call these.
#include <string>
#include <vector>

class TModelo;

// What the rules read of one variable over the considered rows.
struct FatosVariavel {
    bool zero = false;        // some considered row holds 0
    bool negativo = false;    // some considered row holds a value below 0
    bool doisValores = false;  // at most two distinct values
};

// Codes a variable's own list offers (and its cell accepts).
bool CodigoPermitido(int codigo, const FatosVariavel& fatos);
// Codes "Todas" gives a variable: wider than its own list (x½ and 1/x½ over negative values).
bool CodigoPermitidoTodas(int codigo, const FatosVariavel& fatos);
// Item of "Todas" (0 "x" … 6 "1/x½", 7 "Auto") to its code.
int CodigoItemTodas(int item);
extern const char* const ItensTodas[8];

// Names of the allowed codes in code order (y-names for the dependent).
std::vector<std::string> OpcoesTransformacao(const FatosVariavel& fatos, bool dependente);
// The text a value cell ends with after the user left it: "x"/"y" for a two-valued
// variable, "Auto" for a transformation the variable may not take, else the text as typed.
std::string ValidarTextoTransformacao(const std::string& texto, const FatosVariavel& fatos, bool dependente);
// The code a cell's text stands for (0 for a text that names nothing).
int CodigoTexto(const std::string& texto, bool dependente);
std::string NomeCodigo(int codigo, bool dependente);
// The explanation shown below the list for a variable; empty when nothing restricts it.
std::string DicaVariavel(const std::string& chave, const FatosVariavel& fatos);
// A variable name as a row key: every '=' becomes ':'.
std::string TrocarIgualPorDoisPontos(std::string texto);

inline constexpr const char* AvisoZeroNegativo =
    "O modelo tem variáveis com valor zero ou  negativo. Somente os métodos dirigido e simplificado estão "
    "disponíveis para cálculo";
inline constexpr const char* AvisoSelecioneMetodo = "Selecione o método de cálculo desejado";

// What loading a model into the dialog finds and leaves: every enabled variable's code
// reset ("Auto", or identity for a two-valued one), the codes and parameters as they stood
// before, and one row per enabled variable.
struct CargaCalculo {
    std::vector<FatosVariavel> fatos;          // per model variable
    std::vector<int> codigosAnteriores;        // per model variable
    std::vector<double> parametrosAnteriores;  // per model variable
    std::vector<int> linhas;                   // model index of each row's variable
    bool zeroOuNegativo = false;
};
CargaCalculo CarregarVariaveisCalculo(TModelo& modelo);

// Settings a network run needs; the message that refuses them, or empty when they serve.
std::string VerificarTreinamento(const TModelo& modelo);
