#include <gtest/gtest.h>

#include <cfenv>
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

namespace {
// Raises the flag as arithmetic would, out of the optimiser's sight.
void LevantarInvalido() {
    volatile double zero = 0.0;
    volatile double r = zero / zero;
    (void)r;
}
}  // namespace

// Flags standing when the collection opens (window code, the toolkit) never reach the record
// and are put back; what the enclosed computation raises is recorded.
TEST(ErroMatematico, ColetaSoDoProprioCalculo) {
    LimparErroMatematico();
    LevantarInvalido();
    {
        ColetaPontoFlutuante coleta;
        EXPECT_FALSE(std::fetestexcept(FE_INVALID));
    }
    EXPECT_FALSE(HouveErroMatematico());
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));

    LimparErroMatematico();
    {
        ColetaPontoFlutuante coleta;
        volatile double zero = 0.0;
        volatile double r = 1.0 / zero;
        (void)r;
    }
    EXPECT_EQ(ContagemErrosMatematicos(), 1);
    EXPECT_EQ(PrimeiroErroMatematico(), TipoErroMatematico::Singularidade);
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO));
    LimparErroMatematico();
}
