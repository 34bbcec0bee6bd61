// The equation solved for the dependent, as the hypothesis-tests window and the reports
// print it, with the system's decimal comma.
#include <gtest/gtest.h>

#include <cmath>

#include "ApoioProjecao.h"
#include "platform/core/Separadores.h"
#include "projection/EquacaoProjetada.h"
#include "projection/RegrasProjecao.h"

namespace {

struct SeparadoresBrasileiros : ::testing::Test {
    void SetUp() override { DefinirSeparadoresSistema({",", "."}); }
    void TearDown() override { DefinirSeparadoresSistema({",", "."}); }
};

// Area ln, Idade linear, Valor ln: 0.8, −0.012, intercept 5.5, s = 0.2.
EntradaEquacaoProjetada ExemploLn(double correcao) {
    // Each template's c takes the coefficient and its x the name; the last entry holds the
    // intercept and the dependent, and the last field is the correction added to the intercept.
    return {{0.8, -0.012, 5.5}, {"x ^ c *", "e ^ (c * x )", "c * "}, {"Area", "Idade", "Valor"}, 3, 0.0, correcao};
}

}  // namespace

using EquacaoProjetada = SeparadoresBrasileiros;

TEST_F(EquacaoProjetada, ConstanteDaEstatisticaComDependenteLn) {
    const double s2 = 0.2 * 0.2;
    // Under ln the constant is e^(intercept + correction): e^5.5 = 244.69193, e^(5.5 − 0.04) =
    // 235.09742, e^(5.5 + 0.02) = 249.63504.
    EXPECT_EQ(MontarEquacaoProjetada(ExemploLn(-s2)), "Valor =\n\t235,09742 * \n\tArea ^ 0,8 *\n\te ^ (-0,012 * Idade )\n\t");
    EXPECT_EQ(MontarEquacaoProjetada(ExemploLn(0)), "Valor =\n\t244,69193 * \n\tArea ^ 0,8 *\n\te ^ (-0,012 * Idade )\n\t");
    // The prefix of 20 characters covers only the constant's line.
    EXPECT_EQ(MontarEquacaoProjetada(ExemploLn(s2 / 2)).substr(0, 20), "Valor =\n\t249,63504 *");
}

TEST_F(EquacaoProjetada, DependenteInversoENaoTransformado) {
    // Under code 2 the coefficients are printed as they are, with no exponential taken of the
    // intercept.
    EXPECT_EQ(MontarEquacaoProjetada({{0.0004, -0.0003, 0.0025}, {"c * x +", "c * ln(x) )", "1 / ( c + "},
                                      {"Area", "Idade", "Valor"}, 2, 0.0, 0.0}),
              "Valor =\n\t1 / ( 0,0025 + \n\t0,0004 * Area +\n\t-0,0003 * ln(Idade) )\n\t");
    // Numbers keep eight significant digits, so −85.333333333 prints as -85,333333.
    EXPECT_EQ(MontarEquacaoProjetada({{1.25, -85.333333333, 150.25}, {"c * x +", "c * ln(x)", "c + "},
                                      {"Area", "Idade", "Valor"}, 1, 0.0, 0.0}),
              "Valor =\n\t150,25 + \n\t1,25 * Area +\n\t-85,333333 * ln(Idade)\n\t");
    // Code 0 is the identity; names holding c or x are copied as they are.
    EXPECT_EQ(MontarEquacaoProjetada({{0.5, 123456789.0}, {"c * x", "c + "}, {"xc", "Valor"}, 0, 0.0, 0.0}),
              "Valor =\n\t1,2345679e+08 + \n\t0,5 * xc\n\t");
}

TEST_F(EquacaoProjetada, NumerosGeraisEFixos) {
    // The general form rounds to the digits asked for, drops trailing zeros and groups thousands
    // with the system's separator.
    EXPECT_EQ(NumeroGeralSistema(0.1234567891, 8), "0,12345679");
    EXPECT_EQ(NumeroGeralSistema(0.5, 8), "0,5");
    EXPECT_EQ(NumeroGeralSistema(-1234567.5, 8), "-1.234.567,5");
    EXPECT_EQ(NumeroFixoSistema(12345.5, 6), "12.345,500000");
    // With an empty thousands separator the digits are not grouped.
    DefinirSeparadoresSistema({".", ""});
    EXPECT_EQ(NumeroFixoSistema(-12345.5, 2), "-12345.50");
}

TEST_F(EquacaoProjetada, TextoDosRelatorios) {
    // A ln x, B x, dependent ln y: 0.5, −0.02, intercept 4.0, s = 0.1.
    EntradaEquacaoProjetada e{{0.5, -0.02, 4.0}, {"x ^ c *", "e ^ (c * x )", "c * "}, {"A", "B", "Y"}, 3, 0.0, 0.0};
    // Reports write X1, X2 for the names and six fixed decimals; the flag true wraps the index in
    // subscript codes.
    EXPECT_EQ(MontarEquacaoProjetadaRelatorio(e, false), "Y =\n\t54,598150 *\n\tX1 ^ 0,500000 *\n\te ^ (-0,020000 * X2 )\n\t");
    EXPECT_EQ(MontarEquacaoProjetadaRelatorio(e, true),
              "Y =\n\t54,598150 *\n\tX\\sub 1 \\nosupersub ^ 0,500000 *\n\te ^ (-0,020000 * X\\sub 2 \\nosupersub )\n\t");
    // e^4 = 54.598150; the correction moves it to e^3.99 = 54.054889 and e^4.005 = 54.871824.
    e.correcao = -0.01;
    EXPECT_EQ(MontarEquacaoProjetadaRelatorio(e, false).substr(0, 16), "Y =\n\t54,054889 *");
    e.correcao = 0.005;
    EXPECT_EQ(MontarEquacaoProjetadaRelatorio(e, false).substr(0, 16), "Y =\n\t54,871824 *");

    EXPECT_EQ(MontarEquacaoProjetadaRelatorio({{0.0001, -0.0005, 0.004}, {"c * x +", "c * ln(x) )", "1 / ( c + "},
                                               {"A", "B", "Y"}, 2, 0.0, 0.0},
                                              false),
              "Y =\n\t1 / ( 0,004000 + \n\t0,000100 * X1 +\n\t-0,000500 * ln(X2) )\n\t");
    EXPECT_EQ(MontarEquacaoProjetadaRelatorio({{1.0, 12.0}, {"c * x ) ^ 0,5", "( c + "}, {"A", "Y"}, 4, 0.0, 0.0}, false),
              "Y =\n\t( 12,000000 + \n\t1,000000 * X1 ) ^ 0,5\n\t");
    // A single entry, with no independent variable, gives an empty text.
    EXPECT_EQ(MontarEquacaoProjetadaRelatorio({{1.0}, {"c + "}, {"Y"}, 1, 0.0, 0.0}, false), "");
}

TEST_F(EquacaoProjetada, ModeloSemEquacaoDaTextoVazio) {
    // A null model, or one not yet calculated, gives an empty equation in both forms.
    EXPECT_EQ(TextoEquacaoProjetada(nullptr, 0), "");
    auto m = apoio::ModeloBaltimore(apoio::VariaveisBaltimore());
    EXPECT_FALSE(m->calculado);
    EXPECT_EQ(TextoEquacaoProjetada(m.get(), 0), "");
    EXPECT_EQ(TextoEquacaoProjetadaRelatorio(m.get(), 2, true), "");
}
