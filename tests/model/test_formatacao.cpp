/*
 * Tests number formatting and parsing with Brazilian or custom separators, the current set of
 * formatters shared across the program, and small text conversions. FormatarNumero and LerNumero
 * take the digit count, a flag for custom separators and the decimal and thousands separators. The
 * KVFormatters tests change which formatters are current through DefinirFormatadoresAtuais and
 * then undo the change, because later tests read the same current set.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "model/TextoNumeros.h"
#include "model/Modelo.h"

namespace {
// Formats with custom separators: comma for decimals and point for thousands.
std::string Br(double v, int d) { return FormatarNumero(v, d, true, ",", "."); }
}  // namespace

TEST(FormatarNumero, SeparadoresBrasileiros) {
    struct Caso { double valor; int decimais; const char* esperado; };
    // The sign survives rounding to zero, as in -0.004 giving "-0,00". Rounding carries into a new
    // thousands group, as in 999.999 giving "1.000,00".
    const Caso casos[] = {
        {1234567.891, 2, "1.234.567,89"},
        {-123456, 0, "-123.456"},
        {-0.004, 2, "-0,00"},
        {999.999, 2, "1.000,00"},
        {123, 0, "123"},
        {-123, 2, "-123,00"},
        {0.5, 3, "0,500"},
        {1000, 0, "1.000"},
    };
    for (const auto& c : casos) EXPECT_EQ(Br(c.valor, c.decimais), c.esperado) << c.valor;
}

TEST(FormatarNumero, SeparadoresPersonalizadosEDoSistema) {
    // A thousands separator can be longer than one character, and an empty one leaves the digits
    // ungrouped.
    EXPECT_EQ(FormatarNumero(1234567.5, 1, true, ".", "<>"), "1<>234<>567.5");
    EXPECT_EQ(FormatarNumero(1234567.5, 1, true, ".", ""), "1234567.5");
    // Not custom: the system's separators (Brazilian until the program hands others in).
    EXPECT_EQ(FormatarNumero(1234.5, 1, false, "X", "Y"), "1.234,5");
}

// A window program runs with the user's C locale, whose decimal point may be a comma: the
// fraction is still printed, not cut after the separator ("5," for 5,7).
TEST(FormatarNumero, FracaoMantidaComLocaleDeVirgula) {
    // The name is copied into a std::string because the C library may overwrite the buffer that
    // setlocale returns on its next call.
    const std::string anterior = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") && !std::setlocale(LC_NUMERIC, "pt_BR.utf8"))
        GTEST_SKIP() << "locale pt_BR ausente";
    const std::string r1 = Br(5.7, 2), r2 = Br(1234.5, 1), r3 = Br(-0.125, 3), r4 = Br(11.25, 0);
    // The locale is restored before any check, so the tests that run after this one see the
    // original locale.
    std::setlocale(LC_NUMERIC, anterior.c_str());
    EXPECT_EQ(r1, "5,70");
    EXPECT_EQ(r2, "1.234,5");
    EXPECT_EQ(r3, "-0,125");
    EXPECT_EQ(r4, "11");
}

TEST(FormatarNumero, NaoFinitosECasasForaDoIntervalo) {
    EXPECT_EQ(Br(std::nan(""), 2), "NaN");
    EXPECT_EQ(Br(std::numeric_limits<double>::infinity(), 2), "Inf");
    EXPECT_EQ(Br(-std::numeric_limits<double>::infinity(), 2), "-Inf");
    // A negative digit count acts as zero, so 1.5 rounds to "2". Counts above MaxCasasDecimais are
    // capped, so 400 yields MaxCasasDecimais fraction digits.
    EXPECT_EQ(Br(1.5, -3), "2");
    EXPECT_EQ(Br(0.1, 400).size(), std::string("0,").size() + MaxCasasDecimais);
    // The largest double is written whole, without overflowing the buffer.
    EXPECT_EQ(Br(std::numeric_limits<double>::max(), 0).substr(0, 8), "179.769.");
}

TEST(LerNumero, SeparadoresEErros) {
    EXPECT_DOUBLE_EQ(LerNumero("1.234,56", true, ",", "."), 1234.56);
    // The thousands separator is dropped before parsing, so "1.5" reads as 15, not 1.5.
    EXPECT_DOUBLE_EQ(LerNumero("1.5", true, ",", "."), 15.0);  // the point groups thousands
    EXPECT_DOUBLE_EQ(LerNumero("-0,25", true, ",", "."), -0.25);
    EXPECT_DOUBLE_EQ(LerNumero(" 42 ", true, ",", "."), 42.0);
    EXPECT_DOUBLE_EQ(LerNumero("1<>234.5", true, ".", "<>"), 1234.5);
    EXPECT_DOUBLE_EQ(LerNumero("3;25", true, ";", ""), 3.25);
    // Surrounding spaces are trimmed, but empty or blank text, trailing letters, repeated decimal
    // separators and the words inf and nan all throw ErroConversao.
    for (const char* ruim : {"", "abc", "1,2,3", "inf", "nan", "12abc", "  "})
        EXPECT_THROW(LerNumero(ruim, true, ",", "."), ErroConversao) << ruim;
}

TEST(Formatadores, CategoriasUsamSuasCasas) {
    KVFormatters f;
    f.SetCasasDecimaisGeral(1);
    f.SetCasasDecimaisCoeficientes(4);
    f.SetCasasDecimaisDesvios(3);
    // F, T and Durbin-Watson share this one digit count, so all three print "2".
    f.SetCasasDecimaisFTDurbin(0);
    f.SetCasasDecimaisSignificancias(5);
    DefinirFormatadoresAtuais(&f);
    EXPECT_EQ(FormatarGeral(2.25), "2,2");
    EXPECT_EQ(FormatarCoeficiente(2.25), "2,2500");
    EXPECT_EQ(FormatarDesvio(2.25), "2,250");
    EXPECT_EQ(FormatarF(2.25), "2");
    EXPECT_EQ(FormatarT(2.25), FormatarF(2.25));
    EXPECT_EQ(FormatarDurbin(2.25), FormatarF(2.25));
    EXPECT_EQ(FormatarSignificancia(2.25), "2,25000");
    EXPECT_DOUBLE_EQ(LerNumeroAtual("1.000,5"), 1000.5);
    // Passing nullptr keeps `f`, a local, from staying current after the test returns.
    DefinirFormatadoresAtuais(nullptr);
}

TEST(Formatadores, AtualNuncaFicaPendurado) {
    const KVFormatters* padrao = FormatadoresAtuais();
    ASSERT_NE(padrao, nullptr);
    {
        // Destroying a model whose formatters are current must put the default set back, and the
        // default prints two decimals.
        auto modelo = std::make_unique<TModelo>();
        DefinirFormatadoresAtuais(&modelo->formatadores);
        EXPECT_EQ(FormatadoresAtuais(), &modelo->formatadores);
    }
    EXPECT_EQ(FormatadoresAtuais(), padrao);
    EXPECT_EQ(FormatarGeral(1.0), "1,00");
}

TEST(Formatadores, ModeloLeDeVoltaOQueEscreve) {
    TModelo m;
    m.formatadores.SetSeparadoresPersonalizados(true);
    m.formatadores.SetSeparadorDecimal(".");
    m.formatadores.SetSeparadorMilhar(" ");
    m.formatadores.SetCasasDecimaisGeral(3);
    // Another model's formats are current: this model still uses its own.
    TModelo outro;
    // FormatarValor and ConverterValor use the model's own formatters, not the current set. Each
    // value written with space grouping and a point decimal must read back to the same number.
    DefinirFormatadoresAtuais(&outro.formatadores);
    for (double v : {0.0, -1.5, 1234567.125, 0.001}) {
        const std::string texto = m.FormatarValor(-1, v);
        EXPECT_DOUBLE_EQ(m.ConverterValor(-1, texto), v) << texto;
    }
    EXPECT_EQ(m.FormatarValor(-1, 1234567.125), "1 234 567.125");
    DefinirFormatadoresAtuais(nullptr);
}

TEST(Conversoes, Textos) {
    // Whole values are zero-padded to six digits, and longer values are not cut.
    EXPECT_EQ(RealParaStdString(0), "000000");
    EXPECT_EQ(RealParaStdString(42), "000042");
    EXPECT_EQ(RealParaStdString(1234567), "1234567");
    EXPECT_EQ(InteiroParaStdString(-5), "-5");
    EXPECT_EQ(ParaStdString(L"Avaliação"), "Avaliação");
}
