/*
 * Checks small model helpers: the great-circle distance between positions, appending a file
 * extension, the program's folder and the current date. Distance cases cover zero, symmetry, a
 * known city pair and the antipodal limit; the others check exact strings and the date's character
 * layout.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>

#include "model/DataAtual.h"
#include "model/PastaPrograma.h"
#include "model/DistanciaGeografica.h"
#include "model/NomeExecutavel.h"

TEST(Distancia, GrandeCirculo) {
    const TPosicao a(0, 0), b(0, 1), c(-23.55, -46.63), d(-22.91, -43.17);
    EXPECT_EQ(DistanciaEntreCoordenadas(a, a), 0.0);
    // One degree of longitude on the equator is 6371000 × π / 180 ≈ 111194.93 metres.
    EXPECT_NEAR(DistanciaEntreCoordenadas(a, b), 111194.93, 0.01);
    EXPECT_DOUBLE_EQ(DistanciaEntreCoordenadas(c, d), DistanciaEntreCoordenadas(d, c));
    // São Paulo to Rio de Janeiro, about 361 km.
    EXPECT_NEAR(DistanciaEntreCoordenadas(c, d), 361000, 2000);
    // Antipodal points: the haversine term is clamped, half the circumference comes out.
    const double meia = DistanciaEntreCoordenadas(TPosicao(0, 0), TPosicao(0, 180));
    EXPECT_NEAR(meia, 6371000 * 3.141592653589793, 1e-3);
    // These two points are exact antipodes, where rounding could push the haversine term past 1.
    EXPECT_FALSE(std::isnan(DistanciaEntreCoordenadas(TPosicao(45, 10), TPosicao(-45, -170))));
}

TEST(Utilitarios, TerminaCom) {
    EXPECT_EQ(TerminaCom("relatorio", ".rtf"), "relatorio.rtf");
    // The suffix is matched without regard to case, so an existing ".RTF" is kept and nothing is
    // appended.
    EXPECT_EQ(TerminaCom("Relatorio.RTF", ".rtf"), "Relatorio.RTF");
    EXPECT_EQ(TerminaCom("a", ".rtf"), "a.rtf");
    EXPECT_EQ(TerminaCom("", ".rtf"), ".rtf");
}

TEST(Utilitarios, PastaENomeDoPrograma) {
    // The folder must equal the executable path's parent exactly, as a string.
    EXPECT_EQ(std::filesystem::path(ObterNomeExecutavel()).parent_path().string(), DiretorioPrograma());
    const std::string data = DataAtual();  // dd/mm/aaaa
    ASSERT_EQ(data.size(), 10u);
    // The unsigned char cast keeps isdigit defined for bytes above 127.
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_TRUE(i == 2 || i == 5 ? data[i] == '/' : std::isdigit(static_cast<unsigned char>(data[i]))) << data;
}
