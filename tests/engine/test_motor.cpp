// The engine frame: which models it refuses, the facts it keeps per variable, the rows and
// variables it takes, and the row order of the Durbin-Watson statistic.
#include <gtest/gtest.h>

#include <cfenv>

#include "Apoio.h"
#include "engine/GuardaErroMatematico.h"

using apoio::ModeloDeColunas;

namespace {

// Builds an engine on the model and returns the runtime_error text it throws, or an empty string
// when construction succeeds; other exception types pass through.
std::string ErroAoConstruir(TModelo& m) {
    try {
        TModuloCalculo motor(&m, false, false);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(MotorConstrucao, RecusaModelosQueNaoSePodeCalcular) {
    struct Caso {
        std::vector<std::vector<double>> colunas;
        std::string erro;
    };
    // Three columns over three rows are refused, while four rows pass. A dependent alone is
    // refused, and a constant second column is named in the message.
    const Caso casos[] = {
        {{{1, 2, 3}, {4, 6, 5}, {7, 9, 9}}, "Número de dados insuficiente"},  // k = n = 3
        {{{1, 2, 3, 4}, {4, 6, 5, 1}, {7, 9, 9, 2}}, ""},                     // 4 rows: accepted
        {{{1, 2, 3, 4}}, "Impossível calcular, o modelo precisa de ao menos uma variável independente além da dependente !"},
        {{{1, 2, 3, 4}, {5, 5, 5, 5}, {1, 3, 2, 4}}, "Impossível calcular, a variável \"V1\" é constante !"},
    };
    for (const Caso& c : casos) {
        auto m = ModeloDeColunas(c.colunas);
        EXPECT_EQ(ErroAoConstruir(*m), c.erro);
    }
}

TEST(MotorConstrucao, ConstanteSoNasLinhasConsideradas) {
    auto m = ModeloDeColunas({{1, 2, 3, 4, 9}, {5, 5, 5, 5, 7}, {1, 3, 2, 4, 8}}, {"A", "Const", "Y"});
    // Const is 5 in rows 0–3 and 7 only in row 4, so leaving row 4 out makes it constant.
    m->dados[4].considerado = false;
    EXPECT_EQ(ErroAoConstruir(*m), "Impossível calcular, a variável \"Const\" é constante !");
    m->dados[4].considerado = true;
    EXPECT_EQ(ErroAoConstruir(*m), "");
}

TEST(MotorConstrucao, SinaisDosDadosPorVariavel) {
    // {0, 1}: two-valued with a zero; {−1, 0, 2}: zero and negative, not two-valued;
    // {2, 2, 7}: two-valued.
    auto m = ModeloDeColunas({{0, 1, 0, 1, 0}, {-1, 0, 2, 2, 2}, {2, 2, 7, 7, 2}, {1, 2, 4, 3, 5}});
    TModuloCalculo motor(m.get(), false, false);
    EXPECT_EQ(motor.temZero, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(motor.temNegativo, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(motor.doisValores, (std::vector<bool>{true, false, true, false}));
}

TEST(MotorConstrucao, SoVariaveisHabilitadasEDadosConsiderados) {
    // The −5s lie only in the disabled column and the −7 only in the excluded row, so no value
    // that is taken is negative.
    auto m = ModeloDeColunas({{1, 2, 3, 4, 100}, {0, -5, 0, -5, 1}, {3, 1, 2, 5, -7}, {2, 4, 6, 9, 50}},
                             {"A", "Fora", "B", "Y"});
    m->variaveis[1].habilitada = false;
    m->variaveis[1].transformacao = 7;
    m->variaveis[2].transformacao = 3;
    m->variaveis[2].parametro = 0.25;
    m->dados[4].considerado = false;
    TModuloCalculo motor(m.get(), false, false);
    // Three enabled variables and four considered rows. Names, codes and parameters follow the
    // enabled variables in order, skipping Fora's code 7.
    EXPECT_EQ(motor.numVariaveis, 3);
    EXPECT_EQ(motor.numDados, 4);
    EXPECT_EQ(motor.nomes, (std::vector<std::string>{"A", "B", "Y"}));
    EXPECT_EQ(motor.codigosModelo, (std::vector<int>{0, 3, 0}));
    EXPECT_EQ(motor.parametros, (std::vector<double>{0, 0.25, 0}));
    EXPECT_EQ(motor.temNegativo, (std::vector<bool>{false, false, false}));
    // Means over rows 0–3 only: A is (1+2+3+4)/4, B is (3+1+2+5)/4 and Y is (2+4+6+9)/4.
    EXPECT_DOUBLE_EQ(m->variaveis[0].media, 2.5);
    EXPECT_DOUBLE_EQ(m->variaveis[2].media, 11.0 / 4);
    EXPECT_DOUBLE_EQ(m->variaveis[3].media, 21.0 / 4);
    // Row 3 holds only the enabled columns: A 4, B 5, Y 9.
    EXPECT_EQ(std::vector<double>(motor.linhasOriginais[3], motor.linhasOriginais[3] + 3), (std::vector<double>{4, 5, 9}));

    // With both switches every variable and every row take part.
    TModuloCalculo todos(m.get(), true, true);
    EXPECT_EQ(todos.numVariaveis, 4);
    EXPECT_EQ(todos.numDados, 5);
    // Now Fora's −5 and the −7 in row 4 both count.
    EXPECT_EQ(todos.temNegativo, (std::vector<bool>{false, true, true, false}));
}

TEST(MotorConstrucao, OrdemDasLinhasNoDurbinWatson) {
    // The value is in the first field and the placement in the third: a and b tie on 3.0, and c's
    // 1.0 sorts before both.
    LinhaCalculo a{{3.0}, 0, 0, 0}, b{{3.0}, 0, 1, 0}, c{{1.0}, 0, 2, 0};
    EXPECT_EQ(CompararValores(&a, &b), -1);  // equal values: original place decides
    EXPECT_EQ(CompararValores(&b, &a), 1);
    EXPECT_EQ(CompararValores(&a, &c), 1);
    EXPECT_EQ(CompararValores(&c, &a), -1);
}

// The guard judges only its own work: a flag raised before it (by window code) is neither
// recorded nor lost.
TEST(GuardaErroMatematico, FlagsAnterioresNaoSaoErrosDoTrabalho) {
    LimparErroMatematico();
    // Volatile keeps the division at run time, so it really raises FE_INVALID.
    volatile double zero = 0.0;
    volatile double r = zero / zero;
    (void)r;
    {
        GuardaErroMatematico guarda;
        // Inside the guard the earlier flag is already cleared.
        EXPECT_FALSE(std::fetestexcept(FE_INVALID));
    }
    EXPECT_FALSE(HouveErroMatematico());
    // On leaving, the earlier flag is back and nothing was recorded as the guard's error; the
    // final clear leaves later tests a clean state.
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));
    LimparErroMatematico();
}
