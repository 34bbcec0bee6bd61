// The current equation as text: transformation labels, terms, the equation for display and
// the templates of the equation solved for the dependent.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "model/TextoNumeros.h"
#include "model/Modelo.h"
#include "model/Transformacoes.h"

namespace {

// Number of enabled variables before the variable at that index.
int PosicaoHabilitada(const std::vector<Variavel>& variaveis, int indice) {
    // Unlike PosicaoVariavel, this does no range check, so callers validate the index first.
    int p = 0;
    for (int i = 0; i < indice; ++i)
        if (variaveis[i].habilitada) ++p;
    return p;
}

// The enabled variable at that position, or null.
const Variavel* VariavelNaPosicao(const std::vector<Variavel>& variaveis, int posicao) {
    // Walks the enabled variables only. A negative position or one past their count returns null.
    if (posicao < 0) return nullptr;
    int p = 0;
    for (const Variavel& v : variaveis) {
        if (!v.habilitada) continue;
        if (p == posicao) return &v;
        ++p;
    }
    return nullptr;
}

// Only the first 'x' is replaced, and a label without one comes back unchanged; for example,
// "ln(x)" with "y" becomes "ln(y)".
std::string TrocarPrimeiroX(std::string rotulo, const std::string& por) {
    const auto pos = rotulo.find('x');
    if (pos != std::string::npos) rotulo.replace(pos, 1, por);
    return rotulo;
}

// Puts the separator before each group of three digits counted from the right. For "1234567", n =
// 7: at i = 1 and i = 4, n − i is a multiple of 3, giving "1.234.567" with ".".
std::string AgruparMilhares(const std::string& digitos, const std::string& milhar) {
    std::string r;
    const size_t n = digitos.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) r += milhar;
        r += digitos[i];
    }
    return r;
}

// General notation with the given significant digits (trailing zeros dropped, exponent form
// only for very large or very small magnitudes), written with the formatters' separators.
std::string FormatarSignificativos(const KVFormatters& f, double valor, int digitos) {
    if (std::isnan(valor)) return "NaN";
    if (std::isinf(valor)) return valor > 0 ? "Inf" : "-Inf";
    char buffer[64];
    const auto [fim, erro] = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::general, digitos);
    // If to_chars fails, the end becomes the buffer start and the text is empty.
    std::string texto(buffer, erro == std::errc() ? fim : buffer);
    const auto e = texto.find_first_of("eE");
    const std::string expoente = e == std::string::npos ? std::string() : texto.substr(e);
    std::string mantissa = texto.substr(0, e);
    std::string sinal;
    if (!mantissa.empty() && mantissa[0] == '-') {
        sinal = "-";
        mantissa.erase(0, 1);
    }
    const auto ponto = mantissa.find('.');
    // The sign is removed before grouping, so no separator can land next to it; the exponent part
    // is appended unchanged.
    std::string r = sinal + AgruparMilhares(mantissa.substr(0, ponto), f.MilharEfetivo());
    if (ponto != std::string::npos) r += f.DecimalEfetivo() + mantissa.substr(ponto + 1);
    return r + expoente;
}

// An exponent in fixed notation: at least the general decimals, and as many more as it takes
// to keep 8 significant digits, so that 1/3 does not come out as 0,33.
std::string TextoExpoente(const KVFormatters& f, double valor) {
    // Uses 8 significant digits from scientific form: the fraction digits left after trailing
    // zeros are dropped, minus the exponent. For 1/3, "3.3333333e-01" gives 7 − (−1) = 8 decimals.
    // For 1500, "1.5000000e+03" gives 1 − 3 = −2, so the general decimals win. The count is then
    // clamped to 0…MaxCasasDecimais.
    int decimais = f.CasasDecimaisGeral();
    if (std::isfinite(valor) && valor != 0.0) {
        char buffer[64];
        const auto [fim, erro] = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::scientific, 7);
        const std::string texto(buffer, erro == std::errc() ? fim : buffer);
        const auto ponto = texto.find('.');
        const auto e = texto.find('e');
        if (ponto != std::string::npos && e != std::string::npos) {
            std::string fracao = texto.substr(ponto + 1, e - ponto - 1);
            while (!fracao.empty() && fracao.back() == '0') fracao.pop_back();
            const int necessarias = static_cast<int>(fracao.size()) - std::atoi(texto.c_str() + e + 1);
            decimais = std::max(decimais, necessarias);
        }
    }
    return FormatarNumeroCom(f, valor, std::clamp(decimais, 0, MaxCasasDecimais));
}

}  // namespace

// A missing equation raises logic_error here rather than runtime_error. The position must fit both
// NumPosicoes and the size of the vector.
int TModelo::TransformacaoVariavel(int posicao) const {
    const ResultadoEquacao* e = EquacaoCorrente();
    if (!e) throw std::logic_error(MsgModeloNaoCalculado);
    if (posicao < 0 || posicao >= e->NumPosicoes() || posicao >= static_cast<int>(e->transformacoes.size()))
        throw std::out_of_range(MsgIndiceVariavelInvalido);
    return e->transformacoes[posicao];
}

// The dependent is the last enabled position; with none enabled, −1 throws out_of_range.
int TModelo::TransformacaoDependente() const { return TransformacaoVariavel(NumVariaveisHabilitadas() - 1); }

int TModelo::TransformacaoPosicao(int posicao) const { return TransformacaoVariavel(posicao); }

double TModelo::ParametroVariavel(int posicao) const {
    const ResultadoEquacao* e = EquacaoCorrente();
    if (!e) throw std::logic_error(MsgModeloNaoCalculado);
    if (posicao < 0 || posicao >= e->NumPosicoes() || posicao >= static_cast<int>(e->parametros.size()))
        throw std::out_of_range(MsgIndiceVariavelInvalido);
    return e->parametros[posicao];
}

double TModelo::ParametroDependente() const { return ParametroVariavel(NumVariaveisHabilitadas() - 1); }

bool TModelo::DependenteLogaritmica() const { return TransformacaoDependente() == TransfLn; }

std::string TModelo::TextoTransformacao(int posicao) const {
    return RotuloTransformacaoX(TransformacaoPosicao(posicao), TextoExpoente(formatadores, ParametroVariavel(posicao)));
}

double TModelo::ValorTransformado(int indiceVariavel, int indiceDado) const {
    VerificarIndiceVariavel(indiceVariavel);
    VerificarIndiceDado(indiceDado);
    const int p = PosicaoHabilitada(variaveis, indiceVariavel);
    const std::vector<double>& valores = dados[indiceDado].valores;
    if (indiceVariavel >= static_cast<int>(valores.size())) throw std::out_of_range(MsgIndiceVariavelInvalido);
    return Transformar(TransformacaoVariavel(p), valores[indiceVariavel], ParametroVariavel(p));
}

// Taken from variaveis in enabled order; the last element is read as the intercept by TextoEquacao
// and EstimativaValores.
std::vector<double> TModelo::CoeficientesEquacao() const {
    std::vector<double> c;
    for (const Variavel& v : variaveis)
        if (v.habilitada) c.push_back(v.coeficiente);
    return c;
}

std::vector<std::string> TModelo::NomesVariaveisEquacao() const {
    std::vector<std::string> nomes;
    if (!calculado) return nomes;
    for (const Variavel& v : variaveis)
        if (v.habilitada) nomes.push_back(v.nome);
    return nomes;
}

// The dependent's term carries "y"; every other term keeps the "x" placeholder.
std::string TModelo::TextoTermo(int indiceVariavel) const {
    VerificarIndiceVariavel(indiceVariavel);
    const int p = PosicaoHabilitada(variaveis, indiceVariavel);
    const std::string rotulo = TextoTransformacao(p);
    return p == NumVariaveisHabilitadas() - 1 ? TrocarPrimeiroX(rotulo, "y") : rotulo;
}

std::vector<std::string> TModelo::TermosEquacao() const {
    std::vector<std::string> termos;
    for (int i = 0; i < NumVariaveis(); ++i)
        if (variaveis[i].habilitada) termos.push_back(TextoTermo(i));
    return termos;
}

// The variable's name stands in for "x"; an invalid position gives empty text.
std::string TModelo::TextoTermoEquacao(int posicao) const {
    const Variavel* v = VariavelNaPosicao(variaveis, posicao);
    if (!v) return {};
    return TrocarPrimeiroX(TextoTransformacao(posicao), v->nome);
}

// Puts the dependent's term first, then the intercept c[m − 1], then each term on its own
// tab-indented line, joined by "  +". For coefficients 2, 3 and intercept 5 (m = 3), the lines are
// "<y term> = ", "5 + ", "2 * <term 0>  +" and "3 * <term 1>". With m = 1, only the first two
// lines appear.
std::string TModelo::TextoEquacao() const {
    const std::vector<double> c = CoeficientesEquacao();
    const int m = static_cast<int>(c.size());
    if (m == 0) return {};
    auto numero = [this](double v) { return FormatarSignificativos(formatadores, v, 8); };
    std::string t = TextoTermoEquacao(m - 1) + " = \n";
    t += "\t" + numero(c[m - 1]) + " + \n\t";
    for (int j = 0; j <= m - 2; ++j) {
        t += numero(c[j]) + " * " + TextoTermoEquacao(j);
        if (j < m - 2) t += "  +";
        t += "\n\t";
    }
    return t;
}

// Builds template lines with "c" standing for each coefficient, wrapped in the inverse of the
// dependent's transformation. The independent terms come first; the closing is appended to the
// last of them, and the opening is pushed as the final line. For k = 3 with TransfRaiz, the lines
// are "c * <t0> +", "c * <t1> ) ^ 2" and "( c + ". With k = 1 there is only the opening.
std::vector<std::string> TModelo::TextoEquacaoProjecao() const {
    std::vector<std::string> linhas;
    if (!calculado || !EquacaoCorrente()) return linhas;
    const int k = NumVariaveisHabilitadas();
    const int a = TransformacaoDependente();
    const double p = ParametroDependente();
    const std::string dec = formatadores.DecimalEfetivo();

    std::string abertura, fechamento;
    switch (a) {
    case TransfInverso: abertura = "1 / ( c + "; fechamento = " )"; break;
    case TransfLn: abertura = "c * "; break;
    // The decimal separator is placed between "0" and "5", so the exponent reads 0,5 or 0.5
    // according to the formatters.
    case TransfQuadrado: abertura = "( c + "; fechamento = " ) ^ 0" + dec + "5"; break;
    case TransfRaiz: abertura = "( c + "; fechamento = " ) ^ 2"; break;
    case TransfInversoQuadrado: abertura = "1 / ( c + "; fechamento = " ) ^ 0" + dec + "5"; break;
    case TransfInversoRaiz: abertura = "1 / ( c + "; fechamento = " ) ^ 2"; break;
    default:
        // Power codes beyond TransfInversoRaiz are undone by the reciprocal exponent: a parameter
        // of 3 gives " ) ^ 1/3" in fixed notation. Codes below that range have no closing.
        if (a > TransfInversoRaiz) {
            abertura = "( c + ";
            const double inverso = p != 0.0 ? 1.0 / p : std::numeric_limits<double>::infinity();
            fechamento = " ) ^ " + TextoExpoente(formatadores, inverso);
        } else {
            abertura = "c + ";
        }
    }
    const std::string separador = a == TransfLn ? " *" : " +";

    for (int j = 0; j < k; ++j) {
        if (j == k - 1) {
            linhas.push_back(abertura);
            break;
        }
        const int codigo = TransformacaoPosicao(j);
        std::string termo;
        // When the dependent is logarithmic, the terms are multiplied: an ln independent becomes
        // "x ^ c", and any other becomes e raised to c times its label.
        if (a == TransfLn)
            termo = codigo == TransfLn ? "x ^ c" : "e ^ (c * " + TextoTransformacao(j) + " )";
        else
            termo = "c * " + TextoTransformacao(j);
        termo += j == k - 2 ? fechamento : separador;
        linhas.push_back(termo);
    }
    return linhas;
}
