/*
 * Formats doubles as text and reads text back as doubles, with either the system's decimal and
 * thousands separators or custom ones. A process-wide pointer selects the current KVFormatters,
 * and a lazily created default stands in when it is null. The Formatar helpers take their
 * decimal-place counts from the current formatters and all end in FormatarNumero, which prints
 * with a point and then regroups the integer part. Parsing turns the text into a point-decimal
 * form with TextoComPonto and reads it with std::from_chars, rejecting partial reads and
 * non-finite values.
 */
#include "model/TextoNumeros.h"
#include "model/TrechoTexto.h"

#include <charconv>
#include <cmath>

#include "platform/core/Codificacao.h"
#include "platform/core/NumeroTexto.h"
#include "platform/core/Separadores.h"

ErroConversao::ErroConversao(const std::string& texto)
    : std::invalid_argument("'" + texto + "' não é um valor numérico válido") {}

namespace {
// Non-owning; null selects the default from Padrao.
KVFormatters* atuais = nullptr;

KVFormatters& Padrao() {
    static KVFormatters* padrao = new KVFormatters();  // never destroyed: outlives every user
    return *padrao;
}

// The search resumes at the erase position, so text already kept is never rescanned; an empty alvo
// would match forever without erasing anything, hence the guard.
void RemoverTodas(std::string& texto, const std::string& alvo) {
    if (alvo.empty()) return;
    for (auto pos = texto.find(alvo); pos != std::string::npos; pos = texto.find(alvo, pos))
        texto.erase(pos, alvo.size());
}
}  // namespace

KVFormatters* FormatadoresAtuais() { return atuais ? atuais : &Padrao(); }

void DefinirFormatadoresAtuais(KVFormatters* formatadores) { atuais = formatadores; }

// Must be called before a formatter that was made current is destroyed, so FormatadoresAtuais
// never hands out a dangling pointer.
void EsquecerFormatadores(const KVFormatters* formatadores) {
    if (atuais == formatadores) atuais = nullptr;
}

std::string FormatarNumero(double valor, int decimais, bool personalizado,
                           const std::string& separadorDecimal, const std::string& separadorMilhar) {
    // NaN and infinities skip the separators and come out as fixed words.
    if (std::isnan(valor)) return "NaN";
    if (std::isinf(valor)) return valor > 0 ? "Inf" : "-Inf";
    // The decimal count is clamped to the range 0 to MaxCasasDecimais.
    if (decimais < 0) decimais = 0;
    if (decimais > MaxCasasDecimais) decimais = MaxCasasDecimais;

    std::string dec, mil;
    if (personalizado) {
        dec = separadorDecimal;
        mil = separadorMilhar;
    } else {
        const SeparadoresNumericos s = SeparadoresSistema();
        dec = s.decimal;
        mil = s.milhar;
    }

    // "." as the decimal point whatever the C library's locale says.
    const std::string impresso = TextoFixo(valor, decimais);

    // Integer part, from the last character to the first, grouping digits by three.
    std::string inteiro;
    if (impresso.empty()) {
        inteiro = "0";
    } else {
        bool fracao = decimais != 0;
        int contador = 0;
        // Walks the printed text backwards: while fracao holds, it skips the fraction digits and
        // the point, then prepends each remaining character, putting mil before every third digit.
        // With mil "." and no decimals, "-123456" gives "-123.456": the '-' arrives at count 6 but
        // is not a digit, so no separator goes before it.
        for (auto it = impresso.rbegin(); it != impresso.rend(); ++it) {
            const char c = *it;
            const bool digito = c >= '0' && c <= '9';
            if (fracao) {
                if (!digito) fracao = false;  // the decimal point itself is dropped
                continue;
            }
            if (contador > 0 && contador % 3 == 0 && digito) inteiro.insert(0, mil);
            inteiro.insert(inteiro.begin(), c);
            ++contador;
        }
    }
    // The fraction digits are copied as printed, after the chosen separator: 1234.5 with 2
    // decimals, dec "," and mil "." gives "1.234,50".
    if (decimais > 0) {
        inteiro += dec;
        const auto ponto = impresso.find('.');
        if (ponto != std::string::npos) inteiro += impresso.substr(ponto + 1);
    }
    return inteiro;
}

std::string FormatarNumeroCom(const KVFormatters& f, double valor, int decimais) {
    return FormatarNumero(valor, decimais, f.SeparadoresPersonalizados(), f.SeparadorDecimal(),
                          f.SeparadorMilhar());
}

std::string FormatarNumeroAtual(double valor, int decimais) {
    return FormatarNumeroCom(*FormatadoresAtuais(), valor, decimais);
}

std::string FormatarGeral(double v) { return FormatarNumeroAtual(v, FormatadoresAtuais()->CasasDecimaisGeral()); }
std::string FormatarCoeficiente(double v) {
    return FormatarNumeroAtual(v, FormatadoresAtuais()->CasasDecimaisCoeficientes());
}
std::string FormatarDesvio(double v) { return FormatarNumeroAtual(v, FormatadoresAtuais()->CasasDecimaisDesvios()); }
std::string FormatarF(double v) { return FormatarNumeroAtual(v, FormatadoresAtuais()->CasasDecimaisFTDurbin()); }
// t values and Durbin-Watson statistics share the F decimal count.
std::string FormatarT(double v) { return FormatarF(v); }
std::string FormatarDurbin(double v) { return FormatarF(v); }
std::string FormatarSignificancia(double v) {
    return FormatarNumeroAtual(v, FormatadoresAtuais()->CasasDecimaisSignificancias());
}

namespace {

// The text with the thousands separators removed, the decimal separator made a point and the
// surrounding blanks (tolerated, as in a typed cell) and a leading '+' left out; "" when blank.
std::string TextoComPonto(const std::string& texto, bool personalizado, const std::string& separadorDecimal,
                          const std::string& separadorMilhar) {
    std::string dec, mil;
    if (personalizado) {
        dec = separadorDecimal;
        mil = separadorMilhar;
    } else {
        const SeparadoresNumericos s = SeparadoresSistema();
        dec = s.decimal;
        mil = s.milhar;
    }
    std::string t = texto;
    RemoverTodas(t, mil);
    // Only the first decimal separator becomes a point, so with dec "," the text "1,2,3" becomes
    // "1.2,3" and later fails the full-read check.
    if (!dec.empty() && dec != ".") {
        const auto pos = t.find(dec);
        if (pos != std::string::npos) t.replace(pos, dec.size(), ".");
    }
    t = Aparar(t);
    // One leading '+' is dropped because from_chars does not accept it; "++1" still fails.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    return t;
}

}  // namespace

double LerNumero(const std::string& texto, bool personalizado, const std::string& separadorDecimal,
                 const std::string& separadorMilhar) {
    const std::string t = TextoComPonto(texto, personalizado, separadorDecimal, separadorMilhar);
    if (t.empty()) throw ErroConversao(texto);
    double valor = 0.0;
    // from_chars ignores the C locale, so the point form parses anywhere; "12abc" stops early and
    // throws, and "inf" or "nan" parse but fail the finiteness test.
    const auto [fimLido, erro] = std::from_chars(t.data(), t.data() + t.size(), valor);
    if (erro != std::errc() || fimLido != t.data() + t.size() || !std::isfinite(valor))
        throw ErroConversao(texto);
    return valor;
}

// True only for a complete, well-formed number that from_chars reports as out of double range,
// such as "1e999"; empty or malformed text gives false.
bool NumeroAlemDaFaixa(const KVFormatters& f, const std::string& texto) {
    const std::string t =
        TextoComPonto(texto, f.SeparadoresPersonalizados(), f.SeparadorDecimal(), f.SeparadorMilhar());
    double valor = 0.0;
    const auto [fimLido, erro] = std::from_chars(t.data(), t.data() + t.size(), valor);
    return !t.empty() && erro == std::errc::result_out_of_range && fimLido == t.data() + t.size();
}

double LerNumeroCom(const KVFormatters& f, const std::string& texto) {
    return LerNumero(texto, f.SeparadoresPersonalizados(), f.SeparadorDecimal(), f.SeparadorMilhar());
}

double LerNumeroAtual(const std::string& texto) { return LerNumeroCom(*FormatadoresAtuais(), texto); }

std::string ParaStdString(const std::wstring& texto) { return WideParaUtf8(texto); }

std::string InteiroParaStdString(int valor) { return std::to_string(valor); }

// Left-pads with zeros to six digits: 42 becomes "000042", and longer values are left as they are.
std::string RealParaStdString(unsigned int valor) {
    std::string texto = std::to_string(valor);
    if (texto.size() < 6) texto.insert(0, 6 - texto.size(), '0');
    return texto;
}

std::string Aparar(const std::string& texto) {
    // Only spaces, tabs, CR and LF count as blanks; other whitespace is kept.
    const auto ini = texto.find_first_not_of(" \t\r\n");
    if (ini == std::string::npos) return std::string();
    const auto fim = texto.find_last_not_of(" \t\r\n");
    return texto.substr(ini, fim - ini + 1);
}

std::string TrechoTexto(const std::string& texto) {
    if (texto.size() <= 60) return texto;
    size_t n = 60;
    while (n > 0 && (static_cast<unsigned char>(texto[n]) & 0xC0) == 0x80) --n;  // not inside a character
    return texto.substr(0, n) + "...";
}
