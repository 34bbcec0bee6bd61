#pragma once
// The statistical tables delivered beside the executable and the tests that read them.
//
// Three files of little-endian doubles, no header, each double read at a computed
// position (counted in doubles from 0) on every call; nothing is cached:
//   "SNDC"  F critical values   95(R-1) + 5(G-1) + L   R = 1..34, G = 1..19, L = 1..5
//   "STDT"  Student t values    10W + 5                W = 1..34 (the 80 % column)
//   "DURB"  Durbin-Watson dL/dU 30Q + 6(J-1) + V + S   Q = 0..37, J = 1..5, V = 1..3, S = 0 | 3
// The engine's counts are k, the used variables with the dependent, and n, the used rows.
// Every function that reads a file throws std::runtime_error with the file's message
// ("ARQ. SNEDECOR NAO ABRE", "ARQ. STUDENT NAO LE", ...) when it cannot open it or a read
// does not give one whole, finite double. Counts the tables cannot hold (no degree of
// freedom, n <= k; for F and Durbin-Watson no regressor, k < 2) are a caller's mistake and
// throw std::invalid_argument.
#include <string>

struct ResultadoEquacao;

namespace TabelasEstatisticas {

// F-test confidence level stored in an equation record, by the number of levels reached
// (0..5): single-precision constants widened to double.
inline constexpr double kNiveisConfiancaF[6] = {
    0.0, static_cast<double>(0.8f), static_cast<double>(0.9f), static_cast<double>(0.95f),
    static_cast<double>(0.98f), static_cast<double>(0.99f)};

// Rows, columns and positions. A count between two tabled values takes the lower row or
// column in "SNDC" and the higher row in "STDT".
int LinhaSnedecor(int grausLiberdade);  // R from d = n - k (>= 1)
int ColunaSnedecor(int numerador);      // G from m = k - 1 (>= 1)
long PosicaoSnedecor(int linha, int coluna, int nivel);
int LinhaStudent(int grausLiberdade);  // W from d = n - k (>= 1)
long PosicaoStudent(int linha);
int LinhaDurbinWatson(int numDados);      // Q from n
int BlocoDurbinWatson(int numVariaveis);  // J = min(k - 1, 5), k >= 2
long PosicaoDurbinWatson(int linha, int bloco, int nivel, bool superior);

// How many of the five F levels (80, 90, 95, 98, 99 %) the statistic f reaches with n rows
// and k variables: an f equal to a critical value reaches it. A non-finite f reaches none.
int NiveisAlcancadosF(const std::string& pasta, double f, int n, int k);

// The verdict text of one Durbin-Watson value with n rows and k variables, e.g.
// "Não auto-regressão 95%". A non-finite value gets an empty text: it is not judged.
std::string VereditoDurbinWatson(const std::string& pasta, double d, int n, int k);

// Stores in the record the F-test confidence level (kNiveisConfiancaF) of its F
// statistic. Does nothing when the record's first transformation code is 0. When the
// table fails the record keeps its earlier level.
void TesteF(const std::string& pasta, ResultadoEquacao& registro, int n, int k);

// Rebuilds the record's verdict list: one text per variable 0 .. k-1 from its
// Durbin-Watson values. When the first transformation code is 0 the list is only
// emptied. When the table fails, the list holds the verdicts before the failing variable.
void DurbinWatson(const std::string& pasta, ResultadoEquacao& registro, int n, int k);

// The two-sided 80 % Student critical value for n - k degrees of freedom, the one the
// confidence and prediction intervals use.
double ValorStudent(const std::string& pasta, int n, int k);

}  // namespace TabelasEstatisticas

// The two-sided probability P(|T| <= |t|) of Student's t with the given degrees of
// freedom (n - k), in closed form, capped at 0.9999; degrees of freedom above 250 count
// as 250. A t or degrees of freedom that is not a finite number, or fewer than one
// degree of freedom, gives NaN: such a coefficient is never graded.
double ProbabilidadeStudent(double grausLiberdade, double t);
