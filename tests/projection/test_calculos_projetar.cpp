// What the projection window computes without widgets: on the baltimore model, and on figures
// brought back from the transformed scale as the engine brings them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ApoioProjecao.h"
#include "engine/ProjecaoIntervalos.h"
#include "model/Formatadores.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "model/Transformacoes.h"
#include "platform/core/Separadores.h"
#include "projection/CalculosProjetar.h"
#include "projection/ProjetorLinhas.h"

TEST(CalculosProjetar, LimitesSoDasLinhasConsideradas) {
    auto m = apoio::ModeloBaltimoreLn();
    const int nroom = m->IndiceVariavelPorNome("NROOM");
    ASSERT_GE(nroom, 0);
    const LimitesAmostra antes = CalcularLimitesAmostra(*m);
    // A row left out of the sample moves no limit, whatever it holds.
    Dado& d = m->dados.front();
    d.valores[static_cast<size_t>(nroom)] = 1e6;
    d.considerado = false;
    const LimitesAmostra fora = CalcularLimitesAmostra(*m);
    EXPECT_EQ(fora.maximos[static_cast<size_t>(nroom)], antes.maximos[static_cast<size_t>(nroom)]);
    d.considerado = true;
    EXPECT_EQ(CalcularLimitesAmostra(*m).maximos[static_cast<size_t>(nroom)], 1e6);
    // With no row considered the limits stay empty: the largest double and its negative.
    for (Dado& linha : m->dados) linha.considerado = false;
    const LimitesAmostra vazia = CalcularLimitesAmostra(*m);
    EXPECT_EQ(vazia.minimos.at(0), std::numeric_limits<double>::max());
    EXPECT_EQ(vazia.maximos.at(0), -std::numeric_limits<double>::max());
}

TEST(CalculosProjetar, InterpolacoesDoCodigoAjustadoEDaDicotomica) {
    auto m = apoio::ModeloBaltimoreLn();
    const int nroom = m->IndiceVariavelPorNome("NROOM");
    const int patio = m->IndiceVariavelPorNome("PATIO");
    const LimitesAmostra l = CalcularLimitesAmostra(*m);
    const double minimo = l.minimos[static_cast<size_t>(nroom)], maximo = l.maximos[static_cast<size_t>(nroom)];
    m->variaveis[static_cast<size_t>(nroom)].tipo = 10;  // "Código Ajustado"
    const double tomado = m->dados.front().valores[static_cast<size_t>(nroom)];
    struct Caso {
        double valor;
        bool interpola;
    };
    const Caso casos[] = {{minimo, false}, {maximo, false}, {minimo - 1, false}, {tomado, false},
                          {(minimo + maximo) / 2 + 0.25, true}};
    for (const Caso& c : casos)
        EXPECT_EQ(InterpolaCodigoAjustado(*m, nroom, c.valor, minimo, maximo), c.interpola) << c.valor;
    // Another kind of variable never interpolates a code.
    EXPECT_FALSE(InterpolaCodigoAjustado(*m, patio, 0.5, 0, 1));
    m->variaveis[static_cast<size_t>(patio)].tipo = 6;  // "Dicotômica Isolada"
    EXPECT_TRUE(InterpolaDicotomica(*m, patio, 0.5, 0, 1));
    EXPECT_FALSE(InterpolaDicotomica(*m, patio, 1, 0, 1));
    EXPECT_FALSE(InterpolaDicotomica(*m, nroom, 0.5, 0, 1));
}

TEST(CalculosProjetar, TextoExatoLidoDeVoltaEValoresDaRede) {
    auto m = apoio::ModeloBaltimoreLn();
    for (const double v : {0.1, 1.0 / 3.0, 39.2856, -1234567.5, 0.0})
        EXPECT_EQ(LerNumeroCom(m->formatadores, TextoExato(*m, v)), v) << v;
    EXPECT_EQ(TextoExato(*m, 2.5), FormatarNumeroCom(m->formatadores, 2.5, 1));  // the fewest decimals
    // The network's row: the enabled variables take the projected values in order.
    m->variaveis[1].habilitada = false;
    const int n = m->NumVariaveis();
    std::vector<double> linha;
    for (int i = 0; i < n - 1; ++i) linha.push_back(i + 10);
    const std::vector<double> valores = ValoresRedeNeural(*m, linha);
    ASSERT_EQ(valores.size(), static_cast<size_t>(n));
    EXPECT_EQ(valores[0], 10);
    EXPECT_EQ(valores[1], 0);
    EXPECT_EQ(valores[2], 11);
}

namespace {

// A projection as the engine brings it back from the transformed scale: the transformed
// estimate y, the squared standard error s2 (the mode and the mean move by it under ln only)
// and the intervals' half-width h.
ResultadoProjecao Projecao(int codigo, double p, double y, double s2, double h) {
    ResultadoProjecao r{};
    r[ProjTransformada] = y;
    r[ProjTransformadaModa] = y - s2;
    r[ProjTransformadaMedia] = y + s2 / 2;
    const bool ln = codigo == TransfLn;
    const double centros[] = {ln ? y - s2 : y, y, ln ? y + s2 / 2 : y};
    for (size_t e = 0; e < 3; ++e) {
        const IntervaloEstimativa i = DestransformarIntervalo(codigo, p, centros[e], centros[e] - h, centros[e] + h);
        r[3 * e] = i.estimativa;
        r[3 * e + 1] = i.inferior;
        r[3 * e + 2] = i.superior;
    }
    return r;
}

}  // namespace

// Under every transformation of the dependent: a figure that is not finite, or one that
// underflowed (0 where its exact value is not, or below the least normal double), is beyond the
// computation; a 0 that a transformed 0 brings back, or a figure merely small, is not.
TEST(CalculosProjetar, ProjecaoForaDaFaixaSobCadaTransformacao) {
    struct Caso {
        const char* nome;
        int codigo;
        double p, y, h;
        bool fora;
    };
    const Caso casos[] = {
        {"x", TransfX, 1, 100, 10, false},
        {"x estimativa 0", TransfX, 1, 0, 10, false},
        {"x limite 0", TransfX, 1, 10, 10, false},
        {"x minúsculo", TransfX, 1, 1e-300, 1e-301, false},
        {"ln", TransfLn, 0, 4, 1, false},
        {"ln pequeno", TransfLn, 0, -700, 5, false},
        {"ln estimativa 0", TransfLn, 0, -800, 1, true},
        {"ln só o limite inferior 0", TransfLn, 0, -700, 100, true},
        {"ln limite inferior subnormal", TransfLn, 0, -700, 9, true},
        {"ln estouro", TransfLn, 0, 700, 20, true},
        {"1/y", TransfInverso, 0, 0.01, 0.001, false},
        {"1/y polo no intervalo", TransfInverso, 0, 0.01, 0.1, true},
        {"y²", TransfQuadrado, 0, 100, 10, false},
        {"y² intervalo com 0", TransfQuadrado, 0, 100, 200, false},
        {"y² minúsculo", TransfQuadrado, 0, 1e-320, 0, false},
        {"y½", TransfRaiz, 0, 10, 1, false},
        {"y½ intervalo com 0", TransfRaiz, 0, 10, 20, false},
        {"y½ estimativa 0", TransfRaiz, 0, 1e-170, 1e-171, true},
        {"y½ estimativa exata 0", TransfRaiz, 0, 0, 1, false},
        {"1/y²", TransfInversoQuadrado, 0, 1e-4, 1e-5, false},
        {"1/y² enorme", TransfInversoQuadrado, 0, 1e300, 1e299, false},
        {"1/y² polo no intervalo", TransfInversoQuadrado, 0, 0.5, 1, true},
        {"1/y½", TransfInversoRaiz, 0, 2, 1, false},
        {"1/y½ estimativa 0", TransfInversoRaiz, 0, 1e200, 1e199, true},
        {"y^0,5", TransfPotencia, 0.5, 3, 1, false},
        {"y^0,5 estimativa 0", TransfPotencia, 0.5, 1e-170, 1e-171, true},
        {"y^0,25 estimativa 0", TransfPotencia, 0.25, 1e-90, 1e-91, true},
        {"y^0,25 limite exato 0", TransfPotencia, 0.25, 1, 1, false},
        {"y^2 minúsculo", TransfPotencia, 2, 1e-300, 1e-301, false},
        {"y^-1", TransfPotencia, -1, 2, 1, false},
        {"y^-0,5 estimativa 0", TransfPotencia, -0.5, 1e170, 1e169, true},
    };
    for (const Caso& c : casos) {
        const ResultadoProjecao r = Projecao(c.codigo, c.p, c.y, c.codigo == TransfLn ? 0.04 : 0.0, c.h);
        EXPECT_EQ(ProjecaoForaDaFaixa(r, c.h, c.codigo, c.p), c.fora) << c.nome;
    }
    EXPECT_TRUE(ProjecaoForaDaFaixa(Projecao(TransfX, 1, 100, 0, 10), std::numeric_limits<double>::infinity(), TransfX, 1));
}

// The projector's half-width is the one the engine's bounds stand on, from the first row on.
TEST(CalculosProjetar, SemiAmplitudeDoProjetor) {
    apoio::ServicosProjecao servicos;
    auto m = apoio::ModeloBaltimoreLn();
    ProjetorLinhas projetor(m.get());
    Dado linha(m->NumVariaveisHabilitadas(), 0.0);
    const std::vector<double> referencia = apoio::LinhaReferencia();
    std::copy(referencia.begin(), referencia.end(), linha.valores.begin());
    for (const bool predicao : {false, true, false}) {
        const ResultadoProjecao r = projetor.Projetar(linha, predicao);
        const double h = projetor.SemiAmplitude();
        EXPECT_GT(h, 0) << predicao;
        EXPECT_EQ(r[ProjMedianaSuperior], Destransformar(TransfLn, r[ProjTransformada] + h, 0)) << predicao;
        EXPECT_EQ(r[ProjMedianaInferior], Destransformar(TransfLn, r[ProjTransformada] - h, 0)) << predicao;
    }
}

// A text too large for a double is told apart from one that is no number at all: read with the
// model's own separators, or the system's when the model keeps none.
TEST(CalculosProjetar, NumeroAlemDaFaixaComOsSeparadoresDoModelo) {
    KVFormatters proprios;
    proprios.SetSeparadoresPersonalizados(true);
    proprios.SetSeparadorDecimal(",");
    proprios.SetSeparadorMilhar(".");
    struct Caso {
        const char* texto;
        bool alem;
    } casos[] = {
        {"1e400", true},      {"-2,5e309", true}, {" +1.000,5e400 ", true}, {"1.000,5", false},
        {"1,7e308", false},   {"1e400x", false},  {"abc", false},           {"   ", false},
    };
    for (const Caso& c : casos) EXPECT_EQ(NumeroAlemDaFaixa(proprios, c.texto), c.alem) << c.texto;

    // The same text under the system's separators: its comma groups thousands, 15e308.
    KVFormatters doSistema;
    const SeparadoresNumericos antes = SeparadoresSistema();
    DefinirSeparadoresSistema({".", ","});
    EXPECT_FALSE(NumeroAlemDaFaixa(proprios, "1,5e308"));
    EXPECT_TRUE(NumeroAlemDaFaixa(doSistema, "1,5e308"));
    EXPECT_FALSE(NumeroAlemDaFaixa(doSistema, "1.5e308"));
    DefinirSeparadoresSistema(antes);
}
