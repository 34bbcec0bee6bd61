// What the projection window computes without widgets, on the baltimore model.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ApoioProjecao.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "projection/CalculosProjetar.h"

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
