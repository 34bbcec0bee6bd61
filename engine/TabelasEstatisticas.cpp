#include "engine/TabelasEstatisticas.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include <boost/math/distributions/students_t.hpp>

#include "engine/DistribuicaoDurbinWatson.h"
#include "platform/core/Pastas.h"

namespace {
constexpr double kPi = 3.141592653589793238462643383279502884;
// The observations of the "DURB" file's first and last rows and the regressors of its last
// block.
constexpr int kPrimeiraLinhaDurbinWatson = 15;
constexpr int kUltimaLinhaDurbinWatson = 100;
constexpr int kUltimoBlocoDurbinWatson = 5;

// Outside the table's rows (n = 15 .. 100) or blocks (one to five regressors) its values
// belong to another model: the bounds of this one are worked out exactly instead.
bool ForaDaTabelaDurbinWatson(int n, int regressores) {
    return n < kPrimeiraLinhaDurbinWatson || n > kUltimaLinhaDurbinWatson || regressores > kUltimoBlocoDurbinWatson;
}
}  // namespace

namespace TabelasEstatisticas {

namespace {

// One table file, open for the reads of one call.
class ArquivoTabela {
public:
    ArquivoTabela(const std::string& pasta, const char* nome, const char* erroAbre,
                  const char* erroLe)
        : erroLe_(erroLe) {
        if (!pasta.empty()) arquivo_.reset(std::fopen((pasta + "/" + nome).c_str(), "rb"));
        if (!arquivo_) throw std::runtime_error(erroAbre);
    }

    // The double at a position counted in doubles from the start of the file. A read past
    // the end, or a value that is not a finite number, is a damaged table.
    double Ler(long posicao) const {
        unsigned char b[8];
        if (posicao < 0 || std::fseek(arquivo_.get(), 8 * posicao, SEEK_SET) != 0 ||
            std::fread(b, 1, sizeof b, arquivo_.get()) != sizeof b)
            throw std::runtime_error(erroLe_);
        std::uint64_t u = 0;
        for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
        double v;
        static_assert(sizeof v == sizeof u);
        std::memcpy(&v, &u, sizeof v);
        if (!std::isfinite(v)) throw std::runtime_error(erroLe_);
        return v;
    }

private:
    struct Fechar {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Fechar> arquivo_;
    const char* erroLe_;
};

ArquivoTabela AbrirSnedecor(const std::string& pasta) {
    return ArquivoTabela(pasta, "SNDC", "ARQ. SNEDECOR NAO ABRE", "ARQ. SNEDECOR NAO LE");
}
ArquivoTabela AbrirDurbinWatson(const std::string& pasta) {
    return ArquivoTabela(pasta, "DURB", "ARQ. DURBIN-WATSON NAO ABRE",
                         "ARQ. DURBIN-WATSON NAO LE");
}

void ExigirPositivo(int valor, const char* oque) {
    if (valor < 1) throw std::invalid_argument(std::string(oque) + " must be at least 1");
}

}  // namespace

int LinhaSnedecor(int d) {
    ExigirPositivo(d, "degrees of freedom");
    if (d <= 29) return d;
    if (d <= 39) return 30;
    if (d <= 59) return 31;
    if (d <= 119) return 32;
    if (d == 120) return 33;
    return 34;
}

int ColunaSnedecor(int m) {
    ExigirPositivo(m, "numerator degrees of freedom");
    if (m <= 10) return m;
    if (m == 11) return 10;
    if (m <= 14) return 11;
    if (m <= 19) return 12;
    if (m <= 23) return 13;
    if (m <= 29) return 14;
    if (m <= 39) return 15;
    if (m <= 59) return 16;
    if (m <= 119) return 17;
    if (m == 120) return 18;
    return 19;
}

long PosicaoSnedecor(int linha, int coluna, int nivel) {
    return 95L * (linha - 1) + 5L * (coluna - 1) + nivel;
}

int LinhaStudent(int d) {
    ExigirPositivo(d, "degrees of freedom");
    if (d <= 30) return d;
    if (d <= 40) return 31;
    if (d <= 60) return 32;
    if (d <= 120) return 33;
    return 34;
}

long PosicaoStudent(int linha) { return 10L * linha + 5; }

int LinhaDurbinWatson(int n) {
    if (n < 15) return 0;
    if (n <= 40) return n - 15;
    return n / 5 + 17 < 37 ? n / 5 + 17 : 37;
}

int BlocoDurbinWatson(int regressores) {
    ExigirPositivo(regressores, "number of regressors");
    return regressores < 5 ? regressores : 5;
}

long PosicaoDurbinWatson(int linha, int bloco, int nivel, bool superior) {
    return 30L * linha + 6L * (bloco - 1) + nivel + (superior ? 3 : 0);
}

}  // namespace TabelasEstatisticas

using namespace TabelasEstatisticas;

TabelasArquivos::TabelasArquivos(std::string pasta) : pasta_(std::move(pasta)) {}

double TabelasArquivos::ValorCriticoF(int m, int d, int nivel) {
    const ArquivoTabela tabela = AbrirSnedecor(pasta_);
    return tabela.Ler(PosicaoSnedecor(LinhaSnedecor(d), ColunaSnedecor(m), nivel));
}

void TabelasArquivos::AnteciparDurbinWatson(int n, int regressores) {
    if (regressores > 0 && ForaDaTabelaDurbinWatson(n, regressores)) DistribuicaoDurbinWatson::Antecipar(n, regressores);
}

void TabelasArquivos::LimitesDurbinWatson(int n, int regressores, int nivel, double& dL, double& dU) {
    ExigirPositivo(regressores, "number of regressors");
    if (nivel < 1 || nivel > 3) throw std::invalid_argument("Durbin-Watson level must be 1, 2 or 3");
    if (ForaDaTabelaDurbinWatson(n, regressores)) {
        DistribuicaoDurbinWatson::Limites limites;
        try {
            limites = DistribuicaoDurbinWatson::LimitesExatos(n, regressores);
        } catch (const std::runtime_error&) {
            throw std::runtime_error("Não foi possível calcular os limites de Durbin-Watson");
        }
        dL = limites.dL[static_cast<size_t>(nivel - 1)];
        dU = limites.dU[static_cast<size_t>(nivel - 1)];
        return;
    }
    const ArquivoTabela tabela = AbrirDurbinWatson(pasta_);
    const int linha = LinhaDurbinWatson(n);
    const int bloco = BlocoDurbinWatson(regressores);
    dL = tabela.Ler(PosicaoDurbinWatson(linha, bloco, nivel, false));
    dU = tabela.Ler(PosicaoDurbinWatson(linha, bloco, nivel, true));
}

double TabelasArquivos::ValorCriticoStudent(int d) {
    // The quantile itself, for the model's own degrees of freedom: the table's rows stand
    // for a few of them only, and a row above gives a value too small, an interval too
    // narrow.
    ExigirPositivo(d, "degrees of freedom");
    return boost::math::quantile(boost::math::students_t(static_cast<double>(d)), 0.90);
}

std::shared_ptr<FonteTabelas> TabelasDoExecutavel() {
    static const std::shared_ptr<FonteTabelas> tabelas = std::make_shared<TabelasArquivos>(PastaExecutavel());
    return tabelas;
}

namespace {

// Gamma at the whole and half-whole arguments the Student density needs, exactly as the
// products they are.
double GamaInteiroOuMeio(double m) {
    constexpr double kRaizPi = 1.772453850905516027298167483341145183;
    if (m == 0.5) return kRaizPi;
    if (m == std::floor(m)) {  // (m-1)(m-2)...2
        double g = 1.0;
        for (double f = m - 1; f >= 2; f -= 1) g *= f;
        return g;
    }
    const int j = static_cast<int>(m - 0.5);  // 1.3.5...(2j-1) sqrt(pi) / 2^j
    double g = 1.0;
    for (int f = 1; f <= 2 * j - 1; f += 2) g *= f;
    return g * kRaizPi / std::ldexp(1.0, j);
}

}  // namespace

double ProbabilidadeStudent(double grausLiberdade, double t) {
    constexpr double kTeto = kTetoProbabilidadeStudent;
    if (!std::isfinite(grausLiberdade) || !std::isfinite(t) || grausLiberdade < 1)
        return std::numeric_limits<double>::quiet_NaN();
    // Whole degrees of freedom, at most 250.
    const double nu = std::floor(grausLiberdade < 250 ? grausLiberdade : 250);
    const double x = std::fabs(t);
    // Beyond this the probability exceeds the cap for every nu >= 1 (the heaviest tail,
    // nu = 1, gives 1 - 2/(pi x)); stopping here keeps the powers below finite.
    if (x > 1e6) return kTeto;

    // Density constant K = Gamma(h) nu^h / (sqrt(nu pi) Gamma(nu/2)), h = (nu + 1)/2.
    const double h = (nu + 1) / 2;
    double K = std::pow(nu, h) / std::sqrt(nu * kPi);
    K /= GamaInteiroOuMeio(nu / 2);
    K *= GamaInteiroOuMeio(h);

    // I = integral of (nu + u^2)^(-h) over [0, x] by the reduction
    //   I(e+1) = (2e-1)/(2 nu e) I(e) + x / (2 nu e (nu + x^2)^e),
    // from I(1) = atan(x/sqrt nu)/sqrt nu (odd nu) or I(1/2) taken as 0 (even nu, whose
    // first step multiplies it by 0). The last term is divided in two steps: for nu near
    // 250 and |t| near 6 the product 2 nu e (nu + x^2)^e exceeds the largest double.
    const bool impar = std::fmod(nu, 2.0) == 1.0;
    double I = impar ? std::atan(x / std::sqrt(nu)) / std::sqrt(nu) : 0.0;
    for (double e = impar ? 1.0 : 0.5; e <= h - 1; e += 1.0)
        I = (2 * e - 1) / (2 * nu * e) * I + x / (2 * nu * e) / std::pow(nu + x * x, e);

    const double P = 2 * K * I;
    return P > kTeto ? kTeto : P;
}
