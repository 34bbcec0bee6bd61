#pragma once
// The statistical tables delivered beside the executable, and Student's probability.
//
// Three files of little-endian doubles, no header, each double read at a computed
// position (counted in doubles from 0) on every call; nothing is cached:
//   "SNDC"  F critical values   95(R-1) + 5(G-1) + L   R = 1..34, G = 1..19, L = 1..5
//   "STDT"  Student t values    10W + 5                W = 1..34 (the 80 % column)
//   "DURB"  Durbin-Watson dL/dU 30Q + 6(J-1) + V + S   Q = 0..37, J = 1..5, V = 1..3, S = 0 | 3
// TabelasArquivos is the engine's source of these values (FonteTabelas): every read opens
// its file and throws std::runtime_error with the file's message ("ARQ. SNEDECOR NAO
// ABRE", "ARQ. DURBIN-WATSON NAO LE", ...) when it cannot open it or a read does not give
// one whole, finite double. Where the tables fall short it computes instead: Student's 80 %
// value is the exact quantile for the model's degrees of freedom (the "STDT" file is left
// to the windows that show the table), and the Durbin-Watson bounds of fewer than 15 or
// more than 100 observations or of more than five regressors are the exact ones, worked
// out once per (n, k') in the process. Counts the tables cannot hold (no degree of freedom, no
// regressor) are a caller's mistake and throw std::invalid_argument.
#include <string>

#include "engine/ServicosCalculo.h"

namespace TabelasEstatisticas {

// Rows, columns and positions. A count between two tabled values takes the lower row or
// column in "SNDC" and the higher row in "STDT".
int LinhaSnedecor(int grausLiberdade);  // R from d = n - k (>= 1)
int ColunaSnedecor(int numerador);      // G from m = k - 1 (>= 1)
long PosicaoSnedecor(int linha, int coluna, int nivel);
int LinhaStudent(int grausLiberdade);  // W from d = n - k (>= 1)
long PosicaoStudent(int linha);
int LinhaDurbinWatson(int numDados);     // Q from n
int BlocoDurbinWatson(int regressores);  // J = min(k - 1, 5) from k - 1 (>= 1)
long PosicaoDurbinWatson(int linha, int bloco, int nivel, bool superior);

}  // namespace TabelasEstatisticas

// The three files in one folder, by the degrees of freedom and counts the engine gives
// (each mapped to its row, column or block here, and only here).
class TabelasArquivos : public FonteTabelas {
public:
    // The folder without a trailing separator; empty (no folder known): every read fails
    // as unopened.
    explicit TabelasArquivos(std::string pasta);
    double ValorCriticoF(int m, int d, int nivel) override;
    void LimitesDurbinWatson(int n, int regressores, int nivel, double& dL, double& dU) override;
    void AnteciparDurbinWatson(int n, int regressores) override;
    double ValorCriticoStudent(int d) override;

private:
    std::string pasta_;
};

// The two-sided probability P(|T| <= |t|) of Student's t with the given degrees of
// freedom (n - k), in closed form, capped at 0.9999; degrees of freedom above 250 count
// as 250. A t or degrees of freedom that is not a finite number, or fewer than one
// degree of freedom, gives NaN: such a coefficient is never graded.
double ProbabilidadeStudent(double grausLiberdade, double t);
// The cap of ProbabilidadeStudent: a coefficient there is at least that significant, and its
// significance is printed as a bound ("< 0,01" in percent), not as a value.
inline constexpr double kTetoProbabilidadeStudent = 0.9999;
