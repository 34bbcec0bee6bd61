#pragma once
// Texts the user gives, as far as messages and number reading need to bound them.
#include <cstddef>
#include <string>

// What a message quotes of a text the user gave: at most its first 60 bytes (never half a
// character), followed by "..." when there was more.
std::string TrechoTexto(const std::string& texto);

// No number is written with more characters than this: a longer text is a text at once,
// however long it would take to read it through.
constexpr std::size_t MaxCaracteresNumero = 400;
