#include <gtest/gtest.h>

#include <thread>

#include "platform/core/ErroMatematico.h"

TEST(ErroMatematico, RegistroPorThread) {
    LimparErroMatematico();
    SinalizarErroMatematico(TipoErroMatematico::Singularidade);
    SinalizarErroMatematico(TipoErroMatematico::Dominio);
    EXPECT_TRUE(HouveErroMatematico());
    EXPECT_EQ(ContagemErrosMatematicos(), 2);
    EXPECT_EQ(PrimeiroErroMatematico(), TipoErroMatematico::Singularidade);

    bool outraThreadViu = true;
    std::thread([&] { outraThreadViu = HouveErroMatematico(); }).join();
    EXPECT_FALSE(outraThreadViu);

    LimparErroMatematico();
    EXPECT_FALSE(HouveErroMatematico());
}

TEST(ErroMatematico, ColheFlagsDaAritmetica) {
    LimparErroMatematico();
    volatile double zero = 0.0;
    volatile double r = 1.0 / zero;
    (void)r;
    ColherExcecoesPontoFlutuante();
    EXPECT_TRUE(HouveErroMatematico());
    EXPECT_EQ(PrimeiroErroMatematico(), TipoErroMatematico::Singularidade);
    LimparErroMatematico();
}
