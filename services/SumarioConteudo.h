#pragma once
// What the document window shows of a model, computed without widgets: the variables
// grid, the side panels, the texts it copies and the network status line.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TModelo;

// One row of the variables grid (the title row apart).
struct LinhaVariavel {
    std::array<std::string, 6> celulas;  // mark, name, scale, observed t, significance, adjusted R²
    bool considerada = true;
    bool dependente = false;
    bool significanciaAlta = false;  // significance above 30 %: drawn in red
    bool ajustadoMaior = false;      // adjusted R² without it above the model's: drawn in red
};

struct LinhaDurbinWatson {
    std::string nome;
    std::string valor;
    std::string veredicto;
};

// Every text of the side panels. The results texts are meaningful only when calculado.
struct PaineisSumario {
    std::string variaveisTotal, variaveisConsideradas, dadosTotal, dadosConsiderados, grausLiberdade;
    bool calculado = false;
    std::string determinacaoLinear, determinacaoNaoLinear, determinacaoAjustada;
    std::string correlacaoLinear;
    std::string fCalculado, significanciaF;
    std::string desvioLinear, desvioNaoLinear;
    std::array<std::string, 3> normalidade;
    std::array<std::string, 3> faixasNormalidade;  // the bands' legends: "-1 a +1", "-1,64+1,64", "-1,96+1,96"
    std::string durbinValor, durbinVeredicto;
    std::string outliersLinear, outliersNaoLinear;
    std::string metodo;  // empty for an unknown method (the label keeps its text)
    std::string criterio, equacao;
};

// The grid's titles, column 0 first (it has none).
const std::array<std::string, 6>& TitulosGradeVariaveis();

// All numbers below are written with the model's formatters, which these functions make
// the current ones.
std::vector<LinhaVariavel> LinhasVariaveis(TModelo& modelo);
// Rows for the Durbin-Watson table: every considered variable of a calculated model
// whose Durbin-Watson values were computed.
std::vector<LinhaDurbinWatson> LinhasDurbinWatson(TModelo& modelo);
PaineisSumario Paineis(TModelo& modelo);
// The limits of the residuals' bands in standard deviations (1, 1,64 and 1,96), written with the
// current formatters' separators like the figures beside them.
std::array<std::string, 3> LimitesFaixasResiduos();
// The bands' legends of the panels: "-1 a +1", "-1,64+1,64", "-1,96+1,96".
std::array<std::string, 3> LegendasFaixasResiduos();

// "Copiar Resultados" as text.
std::string TextoResultados(TModelo& modelo);
// "Copiar Variáveis": the grid with its title row, cells joined by tabs, rows by line feeds.
std::string TextoVariaveis(TModelo& modelo);

// The training state of a model's network, as the status line needs it.
struct EstadoRede {
    bool invalida = true;
    double razaoTreino = 0.0;       // training-time ratio
    std::int64_t restanteMs = 0;    // training time left
    int dadosConsiderados = 0;
    bool criteriosSatisfeitos = false;
};
std::string TextoStatusRede(const EstadoRede& estado);

// The model's network state as the status line reads it (under the model's lock).
EstadoRede EstadoRedeModelo(TModelo& modelo);
