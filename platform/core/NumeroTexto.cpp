/*
 * Writes and reads doubles with std::to_chars and std::from_chars, which ignore the C locale.
 * LocaleCNaThread switches the calling thread's C locale to "C" for its lifetime.
 */
#include "platform/core/NumeroTexto.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>

#include <locale.h>

namespace {
// Fits any double in fixed notation with up to 100 decimals.
constexpr std::size_t Tamanho = 512;

std::string Escrever(double valor, std::chars_format formato, int precisao) {
    char buffer[Tamanho];
    // Precision outside 0..100 is clamped so the output always fits the buffer; a to_chars failure
    // yields an empty result.
    precisao = std::clamp(precisao, 0, 100);
    const auto [fim, erro] = std::to_chars(buffer, buffer + Tamanho, valor, formato, precisao);
    if (erro != std::errc()) return std::string();
    return std::string(buffer, fim);
}
}  // namespace

std::string TextoFixo(double valor, int casas) { return Escrever(valor, std::chars_format::fixed, casas); }

std::string TextoGeral(double valor, int digitos) {
    // "%.0g" means one significant digit.
    return Escrever(valor, std::chars_format::general, std::max(digitos, 1));
}

std::string TextoCientifico(double valor, int casas, bool maiuscula) {
    std::string texto = Escrever(valor, std::chars_format::scientific, casas);
    if (maiuscula)
        std::transform(texto.begin(), texto.end(), texto.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return texto;
}

bool LerTextoC(std::string_view texto, double& valor) {
    const char* inicio = texto.data();
    const char* fim = texto.data() + texto.size();
    // from_chars takes no leading "+"; strtod does.
    if (inicio != fim && *inicio == '+' && fim - inicio > 1 && inicio[1] != '-') ++inicio;
    double lido = 0.0;
    const auto [parou, erro] = std::from_chars(inicio, fim, lido);
    // Leftover characters or an empty text fail; valor keeps its old value because lido is copied
    // only after every check passes.
    if (erro != std::errc() || parou != fim || inicio == fim) return false;
    valor = lido;
    return true;
}

LocaleCNaThread::LocaleCNaThread() {
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (c == static_cast<locale_t>(0)) return;  // "C" always exists; nothing to undo if not
    c_ = c;
    // uselocale returns the thread's previous locale, which the destructor restores before freeing
    // the "C" one.
    anterior_ = uselocale(c);
}

LocaleCNaThread::~LocaleCNaThread() {
    if (!c_) return;
    uselocale(static_cast<locale_t>(anterior_));
    freelocale(static_cast<locale_t>(c_));
}
