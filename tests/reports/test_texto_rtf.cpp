// Plain texts, numbers, equations and picture groups as RTF.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Separadores.h"
#include "reports/engine/TextoRtf.h"

namespace {

// One input text and the exact RTF expected for it; the equation test below reuses it as
// before-and-after pairs.
struct CasoEscape {
    const char* entrada;
    const char* esperado;
};

TEST(EscaparRtf, TornaCadaTextoLiteral) {
    const CasoEscape casos[] = {
        {"", ""},
        {"Casa 12", "Casa 12"},
        {"a\\b{c}d", "a\\\\b\\{c\\}d"},
        {"$$rs_nome_modelo", "\\'24\\'24rs_nome_modelo"},
        {"##rd_grupo_dados", "\\'23\\'23rd_grupo_dados"},
        {"Ação", "A\\'e7\\'e3o"},
        {"€ – “”", "\\'80 \\'96 \\'93\\'94"},
        {"α", "\\u945?"},
        {"😀", "\\u-10179?\\u-8704?"},  // U+1F600 as its two UTF-16 halves
        {"a\tb", "a\\tab b"},
        {"l1\r\nl2\nl3\rl4", "l1\\par l2\\par l3\\par l4"},
        {"x\x01y\x7f", "xy"},
        {"\xff\xfe", "\\u-3?\\u-3?"},  // bytes that are not UTF-8
    };
    for (const auto& c : casos) {
        const std::string saida = EscaparRtf(c.entrada);
        EXPECT_EQ(saida, c.esperado) << c.entrada;
        // Besides the exact match, every byte of each output must be ASCII, even for input bytes
        // that are not UTF-8.
        for (char ch : saida) EXPECT_LT(static_cast<unsigned char>(ch), 128u) << c.entrada;
    }
}

class NumerosRtf : public ::testing::Test {
protected:
    // Each case switches the system separators, so after every test they go back to a decimal
    // comma with dot grouping, whatever the test left.
    void TearDown() override { DefinirSeparadoresSistema({",", "."}); }
};

TEST_F(NumerosRtf, SeparadoresDoSistemaAgrupadosPorTres) {
    struct Caso {
        double valor;
        int largura, precisao;
        const char* ptBR;
        const char* enUS;
    };
    // Width pads on the left with spaces and never truncates: 1.5 in width 6 is "1,50" plus two
    // spaces, while 1234.5 in width 6 still gives all eight characters of "1.234,50".
    const Caso casos[] = {
        {1234.5, 6, 2, "1.234,50", "1,234.50"},
        {1.5, 6, 2, "  1,50", "  1.50"},
        {-0.5, 6, 2, " -0,50", " -0.50"},
        {0.123456, 6, 5, "0,12346", "0.12346"},
        {3.14159, 2, 2, "3,14", "3.14"},
        {-1234567.891, 0, 1, "-1.234.567,9", "-1,234,567.9"},
        {100000, 0, 0, "100.000", "100,000"},
    };
    for (const auto& c : casos) {
        DefinirSeparadoresSistema({",", "."});
        EXPECT_EQ(RealParaStdStringRtf(c.valor, c.largura, c.precisao), c.ptBR) << c.valor;
        DefinirSeparadoresSistema({".", ","});
        EXPECT_EQ(RealParaStdStringRtf(c.valor, c.largura, c.precisao), c.enUS) << c.valor;
    }
    // A separator outside ASCII (a narrow no-break space) is escaped, and counts as one
    // character of the width.
    DefinirSeparadoresSistema({",", "\u202f"});
    // Width 9: space, "1", the escaped separator and "234,50" make nine visible characters, so
    // there is one space of padding.
    EXPECT_EQ(RealParaStdStringRtf(1234.5, 9, 2), " 1\\u8239?234,50");
    // Whole numbers never grouped.
    EXPECT_EQ(InteiroParaStdStringRtf(12345), "12345");
    EXPECT_EQ(InteiroParaStdStringRtf(-12), "-12");
    EXPECT_EQ(SubscritoRtf(3), "\\sub 3 \\nosupersub");
}

TEST(TextoRtf, ParagrafosEGruposDeTexto) {
    EXPECT_EQ(TextoParaParagrafosRtf(""), "");
    // Only CR LF pairs become \par; in the next case the bare line feed is kept as it is.
    EXPECT_EQ(TextoParaParagrafosRtf("\r\n\r\n\r\n"), "\\par \\par \\par ");
    EXPECT_EQ(TextoParaParagrafosRtf("a\r\nb\nc"), "a\\par b\nc");
    EXPECT_EQ(TextoRtf(""), "{\\horzvert0\\rtlch \\ltrch\\loch }");
    EXPECT_EQ(QuebraPaginaRtf(true), "\\pagebb ");
    EXPECT_EQ(QuebraPaginaRtf(false), "\\page ");
    // ParaQuebrasCrLf leaves existing CR LF pairs alone and widens bare line feeds; ParaQuebrasLf
    // below narrows CR LF but keeps a lone carriage return.
    EXPECT_EQ(ParaQuebrasCrLf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(ParaQuebrasLf("a\r\nb\rc\n"), "a\nb\rc\n");
}

// Each " ^ " opens a \super run that \nosupersub closes. After "e ^" the whole parenthesised group
// is raised, and a \nosupersub left by a subscript inside it becomes \super so the exponent
// resumes. Runs of spaces shrink to one and a trailing caret is dropped. A text that ends inside
// an exponent still gets its closing \nosupersub.
TEST(EquacaoParaRtf, ExemplosResolvidos) {
    const CasoEscape casos[] = {
        {"Y = 54,598150 * X\\sub 1 \\nosupersub ^ 0,500000 * e ^ (-0,020000 * X\\sub 2 \\nosupersub ) ",
         "Y = 54,598150 * X\\sub 1\\super 0,500000 \\nosupersub * e\\super (-0,020000 * X\\sub 2\\super ) "
         "\\nosupersub "},
        {"Y = ( 1,000000 + 2,000000 * X\\sub 1 \\nosupersub ) ^ 0,5 ",
         "Y = ( 1,000000 + 2,000000 * X\\sub 1 \\nosupersub )\\super 0,5 \\nosupersub "},
        {"Y = X1 ^ 2 + 1 ", "Y = X1\\super 2 \\nosupersub + 1 "},
        {"Y = 2,1 * X1 ^ 2 * X2 ^ 0,5 + 1 ", "Y = 2,1 * X1\\super 2 \\nosupersub * X2\\super 0,5 \\nosupersub + 1 "},
        {"Y = ( 1 + X1 ) ^ 0,5 + 3", "Y = ( 1 + X1 )\\super 0,5 \\nosupersub + 3"},
        {"Y = 2,5 * e ^ (0,123 * X1 ) * 3", "Y = 2,5 * e\\super (0,123 * X1 ) \\nosupersub * 3"},
        {"e ^ (0,5 * X\\sub 1 \\nosupersub ) + 1", "e\\super (0,5 * X\\sub 1\\super ) \\nosupersub + 1"},
        {"e ^ (a ) ^ 2 + 1 ", "e\\super (a )\\super 2 \\nosupersub + 1 "},
        {"a  b   c", "a b c"},
        // Texts the program never writes still end, with every run closed.
        {"", ""},
        {"Y = X1 ^ 2", "Y = X1\\super 2 \\nosupersub "},
        {"e ^ (a )x", "e\\super (a )x \\nosupersub "},
        {"e ^ (a )", "e\\super (a ) \\nosupersub "},
        {"Y = X\\sub 1 \\nosupersub ^1,50 + 2 ", "Y = X\\sub 1\\super 1,50 \\nosupersub + 2 "},
        {"Y = X ^", "Y = X "},
        {"Preço ^ 2 ", "Preço\\super 2 \\nosupersub "},
    };
    for (const auto& c : casos) {
        std::string texto = c.entrada;
        // The text is rewritten in place and the same text is also returned; both are checked.
        const std::string copia = EquacaoParaRtf(texto);
        EXPECT_EQ(texto, c.esperado) << c.entrada;
        EXPECT_EQ(copia, texto);
    }
}

TEST(PictRtf, GrupoDeFiguraEBytes) {
    EXPECT_EQ(BytesParaHex(std::string("\x00\xab\xff", 3)), "00abff");
    EXPECT_EQ(BytesParaHex(""), "");
    // The two size arguments are halved for picwgoal and pichgoal: 5080 gives 2540 and 2540 gives
    // 1270, odd 5451 truncates to 2725, and 2 gives 1. Type 4 writes wmetafile8, types 1 and 3
    // write pngblip, and type 2 writes jpegblip.
    EXPECT_EQ(PictRtf("00ab", 5080, 2540, 4),
              "\n{\\pict\\wmetafile8\\picwgoal2540\\pichgoal1270\\picscalex100\\picscaley100 00ab}");
    EXPECT_EQ(PictRtf("00", 5451, 10, 1), "\n{\\pict\\pngblip\\picwgoal2725\\pichgoal5\\picscalex100\\picscaley100 00}");
    EXPECT_EQ(PictRtf("00", 2, 2, 2), "\n{\\pict\\jpegblip\\picwgoal1\\pichgoal1\\picscalex100\\picscaley100 00}");
    EXPECT_EQ(PictRtf("00", 2, 2, 3).substr(0, 15), "\n{\\pict\\pngblip");
    // Type 0, type 5 or empty hex data give no group at all.
    EXPECT_EQ(PictRtf("00", 2, 2, 0), "");
    EXPECT_EQ(PictRtf("00", 2, 2, 5), "");
    EXPECT_EQ(PictRtf("", 2, 2, 1), "");
}

}  // namespace
