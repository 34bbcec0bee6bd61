#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <locale.h>

#include "platform/core/NumeroTexto.h"

namespace {
// A comma locale for the calling thread while the object lives; null when none is installed.
class LocaleVirgula {
public:
    LocaleVirgula() {
        for (const char* nome : {"pt_BR.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
            local_ = newlocale(LC_ALL_MASK, nome, static_cast<locale_t>(0));
            if (local_) break;
        }
        if (local_) anterior_ = uselocale(local_);
    }
    ~LocaleVirgula() {
        if (!local_) return;
        uselocale(anterior_);
        freelocale(local_);
    }
    bool Instalado() const { return local_ != static_cast<locale_t>(0); }

private:
    locale_t local_ = static_cast<locale_t>(0);
    locale_t anterior_ = static_cast<locale_t>(0);
};

// The C library's own conversion, which follows the locale: the probe that shows which locale
// is in force, against which the locale-free conversions are compared.
std::string Printf(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}
}  // namespace

TEST(NumeroTexto, EscreveComPontoEmQualquerLocale) {
    struct Caso {
        std::string obtido, esperado;
    };
    auto casos = [] {
        return std::vector<Caso>{
            {TextoFixo(1234.5678, 2), "1234.57"},
            {TextoFixo(-0.004, 2), "-0.00"},
            {TextoFixo(2.5, 0), "2"},  // halfway: to even, as printf
            {TextoFixo(0.1, 20), "0.10000000000000000555"},
            {TextoGeral(0.000123456789, 4), "0.0001235"},
            {TextoGeral(1234567.0, 3), "1.23e+06"},
            {TextoGeral(100.0, 15), "100"},
            {TextoGeral(7.0, 0), "7"},
            {TextoCientifico(12345.678, 7), "1.2345678e+04"},
            {TextoCientifico(-0.00123, 2, true), "-1.23E-03"},
        };
    };
    for (const Caso& c : casos()) EXPECT_EQ(c.obtido, c.esperado);
    EXPECT_EQ(TextoFixo(std::numeric_limits<double>::max(), 2).size(), 309u + 3u);

    LocaleVirgula virgula;
    if (!virgula.Instalado()) GTEST_SKIP() << "no comma locale installed";
    ASSERT_EQ(Printf(0.5), "0,50");  // the locale is in force: printf writes the comma
    for (const Caso& c : casos()) EXPECT_EQ(c.obtido, c.esperado);
}

TEST(NumeroTexto, LeTextoComPonto) {
    double v = -1;
    struct Caso {
        const char* texto;
        double valor;
    };
    for (const Caso& c : {Caso{"1.5", 1.5}, Caso{"-2.25e3", -2250}, Caso{"+7", 7}, Caso{"0", 0}}) {
        ASSERT_TRUE(LerTextoC(c.texto, v)) << c.texto;
        EXPECT_DOUBLE_EQ(v, c.valor);
    }
    v = 3;
    for (const char* ruim : {"", "+", "1,5", "1.5 ", " 1.5", "abc", "+-1", "1e999"}) {
        EXPECT_FALSE(LerTextoC(ruim, v)) << ruim;
        EXPECT_EQ(v, 3) << ruim;  // untouched
    }
    LocaleVirgula virgula;
    if (!virgula.Instalado()) GTEST_SKIP() << "no comma locale installed";
    ASSERT_TRUE(LerTextoC("1.5", v));
    EXPECT_EQ(v, 1.5);
    EXPECT_FALSE(LerTextoC("1,5", v));
}

TEST(NumeroTexto, LocaleCSoNaThreadEnquantoDura) {
    LocaleVirgula virgula;
    if (!virgula.Instalado()) GTEST_SKIP() << "no comma locale installed";
    ASSERT_EQ(Printf(1.25), "1,25");
    {
        LocaleCNaThread c;
        EXPECT_EQ(Printf(1.25), "1.25");
    }
    EXPECT_EQ(Printf(1.25), "1,25");  // the thread's locale is back
}

TEST(NumeroTexto, LocaleDoAmbienteEmVigor) {
    // The suite runs under the locale its environment names (make test: pt_BR.UTF-8). A locale
    // that is named but not installed would leave every test in "C" and prove nothing.
    const char* nome = std::getenv("LC_ALL");
    if (!nome || !*nome) nome = std::getenv("LANG");
    if (!nome || std::string(nome).rfind("pt_BR", 0) != 0) GTEST_SKIP() << "not a Brazilian environment";
    EXPECT_STREQ(std::localeconv()->decimal_point, ",")
        << nome << " is not installed: run tools/deps.sh";
}
