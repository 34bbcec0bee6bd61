#pragma once
// Writing and reading numbers with a model's separators, and small text conversions.
#include <stdexcept>
#include <string>

#include "model/Formatadores.h"

// A text that is not a number.
class ErroConversao : public std::invalid_argument {
public:
    explicit ErroConversao(const std::string& texto);
};

// Decimals are kept within this range whatever is asked.
constexpr int MaxCasasDecimais = 20;

// The current formatters: those of the active model, or the defaults when none is set.
// Never null.
KVFormatters* FormatadoresAtuais();
// Makes the given formatters current (null returns to the defaults).
void DefinirFormatadoresAtuais(KVFormatters* formatadores);
// Called when formatters go away: when they are the current ones, the defaults take over.
void EsquecerFormatadores(const KVFormatters* formatadores);

// Fixed notation with `decimais` places, the thousands separator between groups of three
// integer digits and the decimal separator before the fraction. Custom false uses the
// system's separators. NaN is written "NaN" and infinities "Inf" / "-Inf".
std::string FormatarNumero(double valor, int decimais, bool personalizado,
                           const std::string& separadorDecimal, const std::string& separadorMilhar);
// With the separators of the given formatters.
std::string FormatarNumeroCom(const KVFormatters& formatadores, double valor, int decimais);
// With the current formatters' separators.
std::string FormatarNumeroAtual(double valor, int decimais);

std::string FormatarGeral(double valor);
std::string FormatarCoeficiente(double valor);
std::string FormatarDesvio(double valor);
std::string FormatarF(double valor);
std::string FormatarT(double valor);
std::string FormatarDurbin(double valor);
std::string FormatarSignificancia(double valor);

// Reads a number: thousands separators are removed, the decimal separator is taken as
// the decimal point. Throws ErroConversao for empty or non-numeric text and for non-finite
// values. Custom false uses the system's separators.
double LerNumero(const std::string& texto, bool personalizado, const std::string& separadorDecimal,
                 const std::string& separadorMilhar);
// With the separators of the given formatters.
double LerNumeroCom(const KVFormatters& formatadores, const std::string& texto);
// With the current formatters' separators.
double LerNumeroAtual(const std::string& texto);
// The text, read as LerNumeroCom reads it, is a number whose magnitude no double holds (the
// reading then refuses it as it refuses a text that is no number).
bool NumeroAlemDaFaixa(const KVFormatters& formatadores, const std::string& texto);

std::string ParaStdString(const std::wstring& texto);
std::string InteiroParaStdString(int valor);
// At least six digits with leading zeros ("000042").
std::string RealParaStdString(unsigned int valor);
// The text without the blanks, tabs and line ends at either end.
std::string Aparar(const std::string& texto);
