/*
 * Tests the conversions between UTF-8 and Windows-1252 and from wide strings to UTF-8. It also
 * checks UTF-8 validation and the fallback that reads text that is not valid UTF-8 as
 * Windows-1252.
 */
#include <gtest/gtest.h>

#include "platform/core/Codificacao.h"

TEST(Codificacao, TextosPortuguesesIdaEVolta) {
    struct Caso { const char* utf8; std::string cp1252; };
    const Caso casos[] = {
        {"x²", std::string("x\xB2")},
        {"x½", std::string("x\xBD")},
        {"ção", std::string("\xE7\xE3o")},
        {"Área Útil €", std::string("\xC1rea \xDAtil \x80")},
        {"", ""},
    };
    for (const auto& c : casos) {
        // Each pair must convert exactly in both directions.
        EXPECT_EQ(Utf8ParaWindows1252(c.utf8), c.cp1252) << c.utf8;
        EXPECT_EQ(Windows1252ParaUtf8(c.cp1252), c.utf8) << c.utf8;
    }
}

TEST(Codificacao, TodoByteVoltaIgual) {
    std::string todos;
    // Byte 0 is left out; every other byte must come back unchanged after a round trip through
    // UTF-8.
    for (int b = 1; b < 256; ++b) todos.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ParaWindows1252(Windows1252ParaUtf8(todos)), todos);
}

TEST(Codificacao, ForaDoAlcanceViraInterrogacao) {
    // A character that Windows-1252 cannot hold becomes one '?'.
    EXPECT_EQ(Utf8ParaWindows1252("a∞b"), "a?b");
    // Each byte that does not form valid UTF-8 becomes its own '?'.
    EXPECT_EQ(Utf8ParaWindows1252(std::string("a\xFF\xC3")), "a??");  // not UTF-8
    EXPECT_EQ(WideParaUtf8(L"ção"), "ção");
}

// Files that may be UTF-8 or Windows-1252: well-formed UTF-8 stays, anything else is read
// as Windows-1252.
TEST(Codificacao, Utf8OuWindows1252) {
    struct Caso {
        std::string bytes;
        bool valido;
        // Expected UTF-8 text after the fallback.
        const char* lido;
    };
    const Caso casos[] = {
        {"Área € 😀", true, "Área € 😀"},
        {std::string("\xC1rea"), false, "Área"},
        {std::string("\xC0\xAF"), false, "À¯"},              // overlong "/"
        {std::string("\xED\xA0\x80"), false, "í\xC2\xA0€"},  // a surrogate
        {std::string("ab\xC3"), false, "abÃ"},               // cut inside a letter
        {"", true, ""},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Utf8Valido(c.bytes), c.valido) << c.lido;
        // Valid input must come back unchanged; otherwise each byte is decoded as Windows-1252.
        EXPECT_EQ(Utf8OuWindows1252(c.bytes), c.lido);
    }
}
