#pragma once
// Amounts of money in Brazilian Portuguese words, in reais and centavos (UTF-8 texts).
#include <string>

class KVNumeroPorExtenso {
public:
    // The amount rounded to whole cents, in words: "um real", "dois reais com um centavo",
    // "um milhão de reais". Empty for amounts that round below one centavo, that reach a
    // trillion reais, or that are not finite.
    std::string ValorPorExtenso(double valor) const;
    // One group of three digits with its scale word ("duzentos e dois mil"), followed by a
    // blank; empty for n <= 0.
    std::string GrupoPorExtenso(int n, const std::string& singular, const std::string& plural) const;
    // 0 to 999 in words; 0 gives the empty text.
    std::string CentenaPorExtenso(int n) const;
};
