// The RTF table builder.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "reports/engine/TabelaRtf.h"

namespace {

// Every row begins with this prefix: four single row borders 10 twips wide, height 293 and padding
// 70. Its first 25 characters are the row opener "\trowd\trgaph70\trleft-70", which is why later
// tests cut it with substr(25) to insert "\trqc" after it.
const std::string kLinha =
    "\\trowd\\trgaph70\\trleft-70\\trbrdrl\\brdrs\\brdrw10 \\trbrdrt\\brdrs\\brdrw10 \\trbrdrr\\brdrs\\brdrw10 "
    "\\trbrdrb\\brdrs\\brdrw10 \\trrh293\\trpaddl70\\trpaddr70\\trpaddfl3\\trpaddfr3";
const std::string kQuatroBordas =
    "\\clbrdrl\\brdrw10\\brdrs\\clbrdrt\\brdrw10\\brdrs\\clbrdrr\\brdrw10\\brdrs\\clbrdrb\\brdrw10\\brdrs";
const std::string kParagrafo = "\\pard\\intbl\\f1\\fs20\\sb40\\sa40\\sl276";

// The first index is the column and the second the row, so "Fonte" closes row 0. Two columns split
// 9600 twips into edges at 4800 and 9600; bold wraps the text in "\b ... \b0", and right alignment
// gives "\qr" where the others get "\ql".
TEST(KVTabelaRtf, ExemploResolvidoDe867Caracteres) {
    KVTabelaRtf t;
    ASSERT_TRUE(t.Redimensionar(2, 2));
    t.DefinirTexto(0, 0, "No");
    t.DefinirTexto(1, 0, "Fonte");
    t.DefinirTexto(0, 1, "1");
    t.DefinirTexto(1, 1, "-");
    t.DefinirNegrito(0, 0);
    t.DefinirAlinhamento(1, 1, KVTabelaRtf::alDireita);
    const std::string esperado =
        kLinha + kQuatroBordas + "\\cellx4800" + kQuatroBordas + "\\cellx9600" + kParagrafo +
        " \\ql \\b No \\b0 \\cell \\ql Fonte \\cell \\row" + kLinha + kQuatroBordas + "\\cellx4800" + kQuatroBordas +
        "\\cellx9600" + kParagrafo + " \\ql 1 \\cell \\qr - \\cell \\row\\pard";
    const std::string rtf = t.GerarRtf();
    EXPECT_EQ(rtf.size(), 867u);
    EXPECT_EQ(rtf, esperado);

    // A copy writes the same text and is independent.
    KVTabelaRtf copia = t;
    EXPECT_EQ(copia.GerarRtf(), rtf);
    copia.DefinirTexto(0, 0, "X");
    EXPECT_EQ(t.GerarRtf(), rtf);
}

// With no cells only the closing "\pard" is written, and zero columns still write a row with no
// cells. Seven columns give 9600 / 7 = 1371 by integer division, so the edges run 1371 × k and the
// last one is 9597 rather than 9600.
TEST(KVTabelaRtf, TabelasVaziasEColunasIguais) {
    KVTabelaRtf t;
    EXPECT_EQ(t.GerarRtf(), "\\pard");
    t.Redimensionar(0, 1);
    EXPECT_EQ(t.GerarRtf(), kLinha + " \\row\\pard");
    t.Redimensionar(7, 1);
    const std::string rtf = t.GerarRtf();
    for (const char* borda : {"\\cellx1371", "\\cellx2742", "\\cellx4113", "\\cellx5484", "\\cellx6855",
                              "\\cellx8226", "\\cellx9597"})
        EXPECT_NE(rtf.find(borda), std::string::npos) << borda;
}

TEST(KVTabelaRtf, ForaDaGradeENegativosNaoMudamNada) {
    KVTabelaRtf t;
    t.Redimensionar(2, 1);
    const std::string antes = t.GerarRtf();
    t.DefinirTexto(2, 0, "x");
    t.DefinirTexto(0, 1, "x");
    t.DefinirTexto(-1, 0, "x");
    t.DefinirNegrito(0, -1);
    t.DefinirCorFundo(5, 5, 1);
    t.DefinirPosicaoColuna(2, 100);
    t.DefinirPosicaoColuna(-1, 100);
    EXPECT_EQ(t.GerarRtf(), antes);

    // Negative sizes and sizes whose cell count is too large (70000 × 70000 is 4.9 billion) return
    // false and leave the table as it was.
    EXPECT_FALSE(t.Redimensionar(-1, 3));
    EXPECT_FALSE(t.Redimensionar(3, -1));
    EXPECT_FALSE(t.Redimensionar(INT_MAX, 2));
    EXPECT_FALSE(t.Redimensionar(70000, 70000));
    EXPECT_EQ(t.GerarRtf(), antes);

    // The test expects "\cellx9600" to remain after column 0 is set to 12000, while a negative
    // position is written as given.
    t.DefinirPosicaoColuna(0, 12000);
    t.DefinirPosicaoColuna(1, -5);
    const std::string rtf = t.GerarRtf();
    EXPECT_NE(rtf.find("\\cellx9600"), std::string::npos);
    EXPECT_NE(rtf.find("\\cellx-5"), std::string::npos);
}

// With SemBordas, each cell keeps only its vertical alignment, background and border colour words
// before "\cellx". An empty bold cell writes "\b  \b0".
TEST(KVTabelaRtf, EstilosCoresEAlinhamentos) {
    KVTabelaRtf t;
    t.Redimensionar(1, 1);
    t.SemBordas(true);
    t.DefinirCorBorda(0, 0, 3);
    t.DefinirCorFundo(0, 0, 0);
    t.DefinirAlinhamentoVertical(0, 0, KVTabelaRtf::alvCentro);
    t.DefinirNegrito(0, 0);
    t.Centralizar(true);
    EXPECT_EQ(t.GerarRtf(), "\\trowd\\trgaph70\\trleft-70\\trqc" + kLinha.substr(25) +
                                "\\clvertalc\\clcbpat0\\brdrcf3\\cellx9600" + kParagrafo + " \\ql \\b  \\b0 \\cell \\row\\pard");

    // BordaInferior adds only the bottom border and BordasHorizontais adds top and bottom. After
    // BordasHorizontais(false) all four cell borders are written again.
    t.BordaInferior(true);
    EXPECT_NE(t.GerarRtf().find("\\clcbpat0\\clbrdrb\\brdrw10\\brdrs\\brdrcf3"), std::string::npos);
    t.BordasHorizontais(true);
    EXPECT_NE(t.GerarRtf().find("\\clbrdrt\\brdrw10\\brdrs\\clbrdrb\\brdrw10\\brdrs\\brdrcf3"), std::string::npos);
    t.BordasHorizontais(false);
    EXPECT_NE(t.GerarRtf().find(kQuatroBordas), std::string::npos);

    // Out-of-range alignments write no word; resizing resets cells but keeps the styles.
    t.DefinirAlinhamento(0, 0, static_cast<KVTabelaRtf::alinhamentoCelula>(5));
    t.DefinirAlinhamentoVertical(0, 0, static_cast<KVTabelaRtf::alinhamentoVerticalCelula>(0));
    EXPECT_NE(t.GerarRtf().find(" \\b  \\b0 \\cell "), std::string::npos);
    EXPECT_EQ(t.GerarRtf().find("\\clvert"), std::string::npos);
    // Resizing clears the cell's text, bold and colours, but centring and SemBordas stay.
    t.SemBordas(true);
    t.Redimensionar(1, 1);
    EXPECT_EQ(t.GerarRtf(), "\\trowd\\trgaph70\\trleft-70\\trqc" + kLinha.substr(25) + "\\cellx9600" + kParagrafo +
                                " \\ql  \\cell \\row\\pard");
}

}  // namespace
