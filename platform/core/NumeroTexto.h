#pragma once
// Numbers to text and back with "." as the decimal point, whatever the C library's locale
// (the toolkit sets it from the desktop at start-up, and a comma locale would otherwise
// turn up in every printf-style conversion). What the user sees is built from these texts
// with the separators of the system or of the model.
#include <string>
#include <string_view>

// Fixed notation with `casas` decimals, as "%.*f" writes in the "C" locale.
std::string TextoFixo(double valor, int casas);
// General notation with `digitos` significant digits, as "%.*g" in the "C" locale.
std::string TextoGeral(double valor, int digitos);
// Scientific notation with `casas` decimals, as "%.*e" in the "C" locale ("%.*E" when
// `maiuscula`).
std::string TextoCientifico(double valor, int casas, bool maiuscula = false);

// Reads a whole text written with "." as the decimal point (an optional sign, digits,
// fraction, exponent; "inf" and "nan" as strtod takes them). False when anything is left
// over or nothing is a number; `valor` is then untouched.
bool LerTextoC(std::string_view texto, double& valor);

// For the lifetime of the object, the calling thread's C library locale is "C": for
// libraries that print numbers with printf and cannot be told otherwise. Other threads
// and the process-wide locale are not touched.
class LocaleCNaThread {
public:
    LocaleCNaThread();
    ~LocaleCNaThread();
    LocaleCNaThread(const LocaleCNaThread&) = delete;
    LocaleCNaThread& operator=(const LocaleCNaThread&) = delete;

private:
    void* anterior_ = nullptr;
    void* c_ = nullptr;
};
