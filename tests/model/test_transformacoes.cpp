/*
 * Checks the numeric transformations chosen by code: forward and inverse values on samples, round
 * trips on positive inputs, out-of-domain inputs, and the names and labels of each code. The math
 * error state is global. Each case clears it with LimparErroMatematico, makes one call, then reads
 * HouveErroMatematico and PrimeiroErroMatematico, so the clear must come before every call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/Transformacoes.h"
#include "platform/core/ErroMatematico.h"

TEST(Transformacoes, AplicarEInverter) {
    struct Caso { int codigo; double x, p, esperado; bool inversa; };
    // Worked rows: code 9 with p 3 maps 2 to 8 and inverts 8 back to 2, and -8 to -2, keeping the
    // sign; code 0 with p 2 maps 5 to 25.
    const Caso casos[] = {
        {5, -4, 7, 2, false},     {7, -4, 7, 0.5, false},   {4, -3, 0, 9, false},
        {4, 9, 0, 3, true},       {4, -9, 0, 3, true},      {9, 2, 3, 8, false},
        {9, 8, 3, 2, true},       {9, -8, 3, -2, true},     {9, -8, 1, -8, true},
        {0, 5, 2, 25, false},     {3, 0, 0, 1, true},       {7, 2, 0, 0.25, true},
        {1, -2.5, 0, -2.5, false}, {2, 4, 0, 0.25, false},  {3, std::exp(2.0), 0, 2, false},
        {6, 2, 0, 0.25, false},   {6, 0.25, 0, 2, true},    {6, -0.25, 0, 2, true},
        {2, 0.25, 0, 4, true},    {5, 3, 0, 9, true},       {-1, 2, 2, 4, false},
    };
    for (const auto& c : casos) {
        // Without clearing, an error left by an earlier case would fail this case's no-error
        // check.
        LimparErroMatematico();
        const double r = c.inversa ? Destransformar(c.codigo, c.x, c.p) : Transformar(c.codigo, c.x, c.p);
        EXPECT_NEAR(r, c.esperado, 1e-12) << "codigo " << c.codigo << " x " << c.x << " inversa " << c.inversa;
        EXPECT_FALSE(HouveErroMatematico()) << "codigo " << c.codigo;
    }
}

TEST(Transformacoes, IdaEVoltaNoDominio) {
    for (int codigo = 1; codigo <= 7; ++codigo)
        for (double x : {0.3, 1.0, 2.5, 170.0}) {
            const double ida = Transformar(codigo, x, 0);
            // Relative tolerance, so large values such as 170 still compare within 1e-9 of
            // themselves.
            EXPECT_NEAR(Destransformar(codigo, ida, 0), x, 1e-9 * x) << codigo << " " << x;
        }
    // The power code is inverted with the same p, including a negative one.
    for (double p : {0.5, -0.25, 3.0})
        EXPECT_NEAR(Destransformar(9, Transformar(9, 2.5, p), p), 2.5, 1e-12);
}

TEST(Transformacoes, ForaDoDominioRegistraErroSemArmadilha) {
    // nan tells whether the call must return NaN; only the two Dominio cases expect it.
    struct Caso { const char* nome; double (*f)(); TipoErroMatematico tipo; bool nan; };
    const Caso casos[] = {
        {"1/0", [] { return Transformar(2, 0.0, 0); }, TipoErroMatematico::Singularidade, false},
        {"1/0²", [] { return Transformar(6, 0.0, 0); }, TipoErroMatematico::Singularidade, false},
        {"1/√0", [] { return Transformar(7, 0.0, 0); }, TipoErroMatematico::Singularidade, false},
        {"ln 0", [] { return Transformar(3, 0.0, 0); }, TipoErroMatematico::Singularidade, false},
        {"ln -1", [] { return Transformar(3, -1.0, 0); }, TipoErroMatematico::Dominio, true},
        {"(-8)^0.5", [] { return Transformar(9, -8.0, 0.5); }, TipoErroMatematico::Dominio, true},
        {"0^-1", [] { return Transformar(9, 0.0, -1.0); }, TipoErroMatematico::Singularidade, false},
        {"exp 1000", [] { return Destransformar(3, 1000.0, 0); }, TipoErroMatematico::Estouro, false},
        {"inversa 1/0", [] { return Destransformar(2, 0.0, 0); }, TipoErroMatematico::Singularidade, false},
        {"inversa p=0", [] { return Destransformar(9, 4.0, 0.0); }, TipoErroMatematico::Singularidade, false},
        {"1e200²", [] { return Transformar(4, 1e200, 0); }, TipoErroMatematico::Estouro, false},
    };
    for (const auto& c : casos) {
        LimparErroMatematico();
        const double r = c.f();
        EXPECT_TRUE(HouveErroMatematico()) << c.nome;
        EXPECT_EQ(PrimeiroErroMatematico(), c.tipo) << c.nome;
        EXPECT_EQ(std::isnan(r), c.nan) << c.nome;
        // Singularities and overflows still return a number, infinite or finite, not NaN.
        if (!c.nan) {
            EXPECT_TRUE(std::isinf(r) || std::isfinite(r)) << c.nome;
        }
    }
    // Leaves the shared error state clear for whatever test runs next.
    LimparErroMatematico();
}

TEST(Transformacoes, NomesERotulos) {
    // Codes 9 and -3 name as "Auto", since a name has no parameter to show.
    EXPECT_EQ(NomeTransformacaoX(9), "Auto");
    EXPECT_EQ(NomeTransformacaoY(-3), "Auto");
    EXPECT_EQ(NomeTransformacaoX(4), "x²");
    EXPECT_EQ(NomeTransformacaoY(7), "1/y½");
    EXPECT_EQ(RotuloTransformacaoX(9, "0,33"), "x^0,33");
    EXPECT_EQ(RotuloTransformacaoY(9, "2"), "y^2");
    // For a code that is not a power, the parameter text is ignored.
    EXPECT_EQ(RotuloTransformacaoY(3, "qualquer"), "ln(y)");
    EXPECT_EQ(TipoTransformacaoX("x²"), 4);
    // A y label is not an x label; unknown text gives 0.
    EXPECT_EQ(TipoTransformacaoX("y²"), 0);
    EXPECT_EQ(TipoTransformacaoY("y²"), 4);
    EXPECT_EQ(TipoTransformacaoY("1/y½"), 7);
}
