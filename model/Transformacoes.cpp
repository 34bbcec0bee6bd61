/*
 * Applies and inverts the variable transformations chosen by code, and maps codes to display names
 * and labels and back. Transformar and Destransformar switch on the code. Codes 1 to 7 use fixed
 * formulas, and every other code, 0 and 9 included, falls to the power with p as exponent. The
 * helpers in the anonymous namespace return the IEEE result (±inf or NaN) and record the kind of
 * error through SinalizarErroMatematico. Name lookups fall back to code 0, "Auto".
 */
#include "model/Transformacoes.h"

#include <cmath>
#include <limits>

#include "platform/core/ErroMatematico.h"

const char* const NomesTransformacaoX[NumTransformacoes] = {"Auto", "x",  "1/x", "ln(x)",
                                                            "x²",   "x½", "1/x²", "1/x½"};
const char* const NomesTransformacaoY[NumTransformacoes] = {"Auto", "y",  "1/y", "ln(y)",
                                                            "y²",   "y½", "1/y²", "1/y½"};

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// a / b, recording a division by zero.
double Dividir(double a, double b) {
    if (b == 0.0) {
        SinalizarErroMatematico(TipoErroMatematico::Singularidade);
        // 0/0 and NaN/0 give NaN. Otherwise the result is infinity with the sign of a times the
        // sign of b, so copysign also honours -0.0: Dividir(1.0, -0.0) is -inf.
        return a == 0.0 || std::isnan(a) ? nan : std::copysign(inf, a) * std::copysign(1.0, b);
    }
    return a / b;
}

double Logaritmo(double x) {
    if (x == 0.0) {
        SinalizarErroMatematico(TipoErroMatematico::Singularidade);
        return -inf;
    }
    // NaN fails the test above and lands here, so it is recorded as a domain error, not a
    // singularity.
    if (x < 0.0 || std::isnan(x)) {
        SinalizarErroMatematico(TipoErroMatematico::Dominio);
        return nan;
    }
    return std::log(x);
}

double Exponencial(double y) {
    const double r = std::exp(y);
    // Only a finite y that overflows is recorded: exp(710) is, exp(+inf) is not.
    if (std::isinf(r) && std::isfinite(y)) SinalizarErroMatematico(TipoErroMatematico::Estouro);
    return r;
}

double Potencia(double base, double expoente) {
    // A negative base with a fractional exponent has no real result, for example (-8)^(1/3). That
    // is why Destransformar moves the sign out before calling this.
    if (base < 0.0 && std::isfinite(expoente) && std::trunc(expoente) != expoente) {
        SinalizarErroMatematico(TipoErroMatematico::Dominio);
        return nan;
    }
    if (base == 0.0 && expoente < 0.0) {
        SinalizarErroMatematico(TipoErroMatematico::Singularidade);
        return inf;
    }
    const double r = std::pow(base, expoente);
    if (std::isinf(r) && std::isfinite(base) && std::isfinite(expoente))
        SinalizarErroMatematico(TipoErroMatematico::Estouro);
    return r;
}

double Quadrado(double x) {
    const double r = x * x;
    if (std::isinf(r) && std::isfinite(x)) SinalizarErroMatematico(TipoErroMatematico::Estouro);
    return r;
}

}  // namespace

double Transformar(CodigoTransformacao codigo, double x, double p) {
    switch (codigo) {
    case TransfX: return x;
    case TransfInverso: return Dividir(1.0, x);
    case TransfLn: return Logaritmo(x);
    case TransfQuadrado: return Quadrado(x);
    // The root of the magnitude: -4 gives 2 with no error recorded, and Destransformar then gives
    // back 4, not -4.
    case TransfRaiz: return std::sqrt(std::fabs(x));
    // Quadrado(0) and squares that underflow to 0 (1e-200 squared) both reach Dividir as 0 and
    // give +inf with a singularity.
    case TransfInversoQuadrado: return Dividir(1.0, Quadrado(x));
    case TransfInversoRaiz: return Dividir(1.0, std::sqrt(std::fabs(x)));
    // Any other code, TransfAuto and TransfPotencia included, is x raised to p.
    default: return Potencia(x, p);
    }
}

double Destransformar(CodigoTransformacao codigo, double y, double p) {
    switch (codigo) {
    case TransfX: return y;
    case TransfInverso: return Dividir(1.0, y);
    case TransfLn: return Exponencial(y);
    case TransfQuadrado: return std::sqrt(std::fabs(y));
    case TransfRaiz: return Quadrado(y);
    // The inverse of 1/x² works on the magnitude of y: y = 0.25 gives sqrt(4) = 2.
    case TransfInversoQuadrado: return std::sqrt(Dividir(1.0, std::fabs(y)));
    case TransfInversoRaiz: {
        const double inv = Dividir(1.0, y);
        return Quadrado(inv);
    }
    default: {
        // The inverse power keeps the sign of a negative y (odd root of its magnitude).
        const double s = (y < 0.0 && p != 1.0) ? -1.0 : 1.0;
        // Trace: p = 3, y = -8 gives s = -1, Potencia(8, 1/3) = 2, result -2. When p is 0, Dividir
        // records a singularity and the exponent is infinite.
        return s * Potencia(s * y, Dividir(1.0, p));
    }
    }
}

CodigoTransformacao TipoTransformacaoX(const std::string& nome) {
    for (int i = 0; i < NumTransformacoes; ++i)
        if (nome == NomesTransformacaoX[i]) return i;
    return TransfAuto;
}

CodigoTransformacao TipoTransformacaoY(const std::string& nome) {
    for (int i = 0; i < NumTransformacoes; ++i)
        if (nome == NomesTransformacaoY[i]) return i;
    return TransfAuto;
}

std::string NomeTransformacaoX(CodigoTransformacao c) {
    // Codes outside 0..7, TransfPotencia among them, are named "Auto".
    return c >= 0 && c < NumTransformacoes ? NomesTransformacaoX[c] : NomesTransformacaoX[0];
}

std::string NomeTransformacaoY(CodigoTransformacao c) {
    return c >= 0 && c < NumTransformacoes ? NomesTransformacaoY[c] : NomesTransformacaoY[0];
}

std::string RotuloPotenciaX(const std::string& expoente) { return "x^" + expoente; }
std::string RotuloPotenciaY(const std::string& expoente) { return "y^" + expoente; }

std::string RotuloTransformacaoX(CodigoTransformacao c, const std::string& expoente) {
    // Codes outside 0..7 get the power label built from the given exponent text, for example
    // "x^0.5"; code 0 gets "Auto".
    return c >= 0 && c < NumTransformacoes ? NomesTransformacaoX[c] : RotuloPotenciaX(expoente);
}

std::string RotuloTransformacaoY(CodigoTransformacao c, const std::string& expoente) {
    return c >= 0 && c < NumTransformacoes ? NomesTransformacaoY[c] : RotuloPotenciaY(expoente);
}
