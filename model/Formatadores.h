#pragma once
#include <string>

// How a model writes its numbers: decimals per category and the separators.
class KVFormatters {
public:
    // Defaults: general 2, coefficients 6, deviations 2, F/T/Durbin 2, significances 2,
    // the system's separators.
    KVFormatters();
    KVFormatters(const KVFormatters& outro);
    KVFormatters& operator=(const KVFormatters& outro);
    // A formatter that is the current one stops being current when it goes away.
    ~KVFormatters();

    int CasasDecimaisGeral() const { return geral_; }
    int CasasDecimaisCoeficientes() const { return coeficientes_; }
    int CasasDecimaisDesvios() const { return desvios_; }
    int CasasDecimaisFTDurbin() const { return ftDurbin_; }
    int CasasDecimaisSignificancias() const { return significancias_; }
    bool SeparadoresPersonalizados() const { return personalizados_; }
    const std::string& SeparadorDecimal() const { return decimal_; }
    const std::string& SeparadorMilhar() const { return milhar_; }

    void SetCasasDecimaisGeral(int v) { geral_ = v; }
    void SetCasasDecimaisCoeficientes(int v) { coeficientes_ = v; }
    void SetCasasDecimaisDesvios(int v) { desvios_ = v; }
    void SetCasasDecimaisFTDurbin(int v) { ftDurbin_ = v; }
    void SetCasasDecimaisSignificancias(int v) { significancias_ = v; }
    void SetSeparadoresPersonalizados(bool v) { personalizados_ = v; }
    void SetSeparadorDecimal(const std::string& v) { decimal_ = v; }
    void SetSeparadorMilhar(const std::string& v) { milhar_ = v; }

    // The separators these formatters write with: the custom ones when the flag is set,
    // the system's otherwise.
    std::string DecimalEfetivo() const;
    std::string MilharEfetivo() const;

    bool operator==(const KVFormatters&) const = default;

private:
    int geral_ = 2;
    int coeficientes_ = 6;
    int desvios_ = 2;
    int ftDurbin_ = 2;
    int significancias_ = 2;
    bool personalizados_ = false;
    std::string decimal_;
    std::string milhar_;
};
