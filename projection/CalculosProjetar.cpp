/*
 * Helpers for the projection window that need only the model: the sample's limits over considered
 * rows, checks of a typed value against the sample's ends and against the domain of its
 * transformation in an equation, the shortest text that reads back as the same double, the
 * network's input row, and the test of whether a projection's figures fit in a double. Each
 * function reads only the model and arguments it is given, and none keeps state.
 */
#include "projection/CalculosProjetar.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "model/Modelo.h"
#include "model/ResultadoEquacao.h"
#include "model/TextoNumeros.h"
#include "model/Transformacoes.h"
#include "projection/RegrasProjecao.h"

LimitesAmostra CalcularLimitesAmostra(const TModelo& modelo) {
    const size_t n = static_cast<size_t>(modelo.NumVariaveis());
    LimitesAmostra l;
    // Starting at plus and minus max lets the first considered value replace both ends; a row
    // shorter than the variable count updates only the columns it has.
    l.minimos.assign(n, std::numeric_limits<double>::max());
    l.maximos.assign(n, -std::numeric_limits<double>::max());
    for (const Dado& d : modelo.dados) {
        if (!d.considerado) continue;
        for (size_t j = 0; j < n && j < d.valores.size(); ++j) {
            l.minimos[j] = std::min(l.minimos[j], d.valores[j]);
            l.maximos[j] = std::max(l.maximos[j], d.valores[j]);
        }
    }
    return l;
}

bool ValorNoDominioEquacao(const TModelo& modelo, int i, int equacao, double valor) {
    if (i < 0 || i >= modelo.NumVariaveis() || !modelo.variaveis[static_cast<size_t>(i)].habilitada || equacao < 1 ||
        equacao > modelo.NumEquacoes())
        return false;
    const ResultadoEquacao& e = *modelo.equacoes[static_cast<size_t>(equacao - 1)];
    // The variable's index in the model becomes its position in the equation; a parameter the
    // equation lacks is taken as 0.
    const int posicao = modelo.PosicaoVariavel(i);
    if (posicao < 0 || posicao >= static_cast<int>(e.transformacoes.size())) return false;
    const double p = posicao < static_cast<int>(e.parametros.size()) ? e.parametros[static_cast<size_t>(posicao)] : 0.0;
    return ValorNoDominio(e.transformacoes[static_cast<size_t>(posicao)], p, valor);
}

bool InterpolaDicotomica(const TModelo& modelo, int i, double valor, double minimo, double maximo) {
    if (i < 0 || i >= modelo.NumVariaveis() || !TipoDicotomico(modelo.variaveis[static_cast<size_t>(i)].tipo)) return false;
    // With ends 0 and 1, the value 0.5 counts as interpolated and 0 does not; a value outside the
    // ends, such as 2, counts as well.
    return valor != minimo && valor != maximo;
}

bool InterpolaCodigoAjustado(const TModelo& modelo, int i, double valor, double minimo, double maximo) {
    if (i < 0 || i >= modelo.NumVariaveis() || modelo.variaveis[static_cast<size_t>(i)].tipo != 10) return false;
    if (!(valor > minimo && valor < maximo)) return false;
    for (const Dado& d : modelo.dados)
        if (d.considerado && d.valores[static_cast<size_t>(i)] == valor) return false;
    return true;
}

std::string TextoExato(const TModelo& modelo, double valor) {
    std::string t;
    // Tries 0 to 17 decimals and keeps the first text whose reading equals the value; a text that
    // fails to read is passed over, and with no match the 17-decimal text is returned.
    for (int casas = 0; casas <= 17; ++casas) {
        t = FormatarNumeroCom(modelo.formatadores, valor, casas);
        try {
            if (LerNumeroCom(modelo.formatadores, t) == valor) return t;
        } catch (const std::exception&) {
        }
    }
    return t;
}

std::vector<double> ValoresRedeNeural(const TModelo& modelo, const std::vector<double>& linha) {
    std::vector<double> valores(static_cast<size_t>(modelo.NumVariaveis()), 0.0);
    size_t q = 0;
    for (int i = 0; i < modelo.NumVariaveis(); ++i)
        if (modelo.variaveis[static_cast<size_t>(i)].habilitada && q < linha.size())
            valores[static_cast<size_t>(i)] = linha[q++];
    return valores;
}

bool ProjecaoForaDaFaixa(const ResultadoProjecao& r, double semiAmplitude, int codigo, double parametro) {
    for (const double figura : r)
        if (!std::isfinite(figura)) return true;
    if (!std::isfinite(semiAmplitude)) return true;
    bool zeroPossivel = false;
    switch (codigo) {
    case TransfX:
    case TransfQuadrado:
    case TransfRaiz: zeroPossivel = true; break;
    case TransfInverso:
    case TransfLn:
    case TransfInversoQuadrado:
    case TransfInversoRaiz: break;
    default: zeroPossivel = parametro > 0.0;  // a power
    }
    // Only a dependent in logarithms centres each statistic apart; otherwise all three stand
    // on the transformed estimate.
    const bool ln = codigo == TransfLn;
    const struct {
        int figura;
        int centro;
    } estatisticas[] = {{ProjModa, ln ? ProjTransformadaModa : ProjTransformada},
                        {ProjMediana, ProjTransformada},
                        {ProjMedia, ln ? ProjTransformadaMedia : ProjTransformada}};
    for (const auto& e : estatisticas) {
        const double c = r[static_cast<size_t>(e.centro)];
        const bool centroZero = zeroPossivel && c == 0.0;
        // For centre 0.1 and half-width 0.3 the interval runs from −0.2 to 0.4, so under a code
        // that can reach 0 a bound that comes out exactly 0 is accepted.
        const bool intervaloComZero = zeroPossivel && c - semiAmplitude <= 0.0 && 0.0 <= c + semiAmplitude;
        // Below the least normal double a figure has lost its digits, when it is not 0 outright.
        const auto subfluxo = [](double f, bool zeroExato) {
            // A subnormal figure always fails; an exact 0 fails too unless the transformation can
            // give 0 there, so under ln a bound of 0 is out of range.
            return std::fabs(f) < std::numeric_limits<double>::min() && !(f == 0.0 && zeroExato);
        };
        if (subfluxo(r[static_cast<size_t>(e.figura)], centroZero)) return true;
        for (const int limite : {e.figura + 1, e.figura + 2})
            if (subfluxo(r[static_cast<size_t>(limite)], intervaloComZero)) return true;
    }
    return false;
}
