/*
 * Writes the current equation as text, solved for the dependent. The model's coefficients,
 * per-term templates and names are gathered into an EntradaEquacaoProjetada. A builder then fills
 * each template, where 'c' stands for the number and 'x' for the variable's name, with the
 * constant's line first and one line per term after it. Numbers are given the system's separators
 * after formatting. The entry can come from the model or be passed in directly, and the builders
 * take it as it is.
 */
#include "projection/EquacaoProjetada.h"

#include <cfloat>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "model/Modelo.h"
#include "model/Transformacoes.h"
#include "platform/core/NumeroTexto.h"
#include "platform/core/Separadores.h"
#include "projection/RegrasProjecao.h"

namespace {

// A number printed in the C locale rewritten with the system's separators: the decimal
// point replaced, the integer digits of the mantissa grouped by thousands.
std::string ComSeparadores(const std::string& c) {
    const SeparadoresNumericos sep = SeparadoresSistema();
    // Only the run of digits after an optional sign is grouped: "-1234567.5e+03" becomes
    // "-1.234.567,5e+03" with '.' for thousands and ',' for the decimal; the exponent's digits are
    // left alone.
    size_t inicio = (!c.empty() && (c[0] == '-' || c[0] == '+')) ? 1 : 0;
    size_t fim = inicio;
    while (fim < c.size() && c[fim] >= '0' && c[fim] <= '9') ++fim;
    std::string r = c.substr(0, inicio);
    const std::string inteiros = c.substr(inicio, fim - inicio);
    for (size_t i = 0; i < inteiros.size(); ++i) {
        if (i > 0 && (inteiros.size() - i) % 3 == 0) r += sep.milhar;
        r += inteiros[i];
    }
    for (size_t i = fim; i < c.size(); ++i) {
        if (c[i] == '.') r += sep.decimal;
        else r += c[i];
    }
    return r;
}

double ConstanteProjetada(const EntradaEquacaoProjetada& e, size_t n) {
    double v = e.coeficientes.at(n);
    // The correction goes in before any back-transformation; one no larger than DBL_EPSILON in
    // magnitude leaves the coefficient as it is.
    if (std::fabs(e.correcao) > DBL_EPSILON) v = e.correcao + v;
    // Codes whose template writes the inversion keep the transformed scale; 0 is the identity.
    const int t = e.codigoDependente;
    if (t == TransfX || t == TransfLn) v = Destransformar(t, v, std::trunc(e.parametroDependente));
    return v;
}

// Positions of the first c and first x; an absent letter lies after every position.
void Marcadores(const std::string& t, size_t& kc, size_t& kx) {
    kc = t.find('c');
    kx = t.find('x');
}

std::string Trecho(const std::string& t, size_t de, size_t ate) {
    if (de >= t.size()) return {};
    return t.substr(de, ate == std::string::npos ? std::string::npos : ate - de);
}

// The letter that comes first in the template is filled first: "c*x" with 1.5 and Area gives
// "1.5*Area", and "ln(x)*c" gives "ln(Area)*1.5"; each term ends its line with "\n\t".
void Termo(std::string& saida, const std::string& t, const std::string& numero, const std::string& nome) {
    size_t kc, kx;
    Marcadores(t, kc, kx);
    if (kc < kx) {
        saida += t.substr(0, kc) + numero + Trecho(t, kc + 1, kx) + nome;
        if (kx != std::string::npos) saida += t.substr(kx + 1);
    } else {
        saida += t.substr(0, kx) + nome + Trecho(t, kx + 1, kc) + numero;
        if (kc != std::string::npos) saida += t.substr(kc + 1);
    }
    saida += "\n\t";
}

bool EntradaDoModelo(const TModelo* modelo, int estatistica, EntradaEquacaoProjetada& e) {
    if (!modelo || !modelo->calculado || !modelo->EquacaoCorrente()) return false;
    // The model's lists are read under a try, so one that cannot be read yields false instead of
    // throwing; the correction is taken afterwards.
    try {
        e.codigoDependente = modelo->TransformacaoDependente();
        e.parametroDependente = modelo->ParametroDependente();
        e.coeficientes = modelo->CoeficientesEquacao();
        e.modelos = modelo->TextoEquacaoProjecao();
        e.nomes = modelo->NomesVariaveisEquacao();
    } catch (const std::exception&) {
        return false;
    }
    e.correcao = CorrecaoResultado(modelo, estatistica);
    const size_t n = e.coeficientes.size();
    return e.modelos.size() >= n && e.nomes.size() >= n;
}

}  // namespace

std::string NumeroGeralSistema(double valor, int digitos) {
    return ComSeparadores(TextoGeral(valor, digitos));
}

std::string NumeroFixoSistema(double valor, int casas) {
    return ComSeparadores(TextoFixo(valor, casas));
}

std::string MontarEquacaoProjetada(const EntradaEquacaoProjetada& e) {
    // With fewer than two coefficients there is no independent term, and the text is empty.
    if (e.coeficientes.size() < 2) return {};
    const size_t n = e.coeficientes.size() - 1;
    const double v = ConstanteProjetada(e, n);
    const std::string& t = e.modelos.at(n);
    // The constant line is the constant's template up to its first 'c', then the number, then the
    // rest; a template without 'c' gets the number appended.
    const size_t k = t.find('c');
    std::string s = e.nomes.at(n) + " =\n\t";
    s += (k == std::string::npos ? t : t.substr(0, k)) + NumeroGeralSistema(v, 8);
    if (k != std::string::npos) s += t.substr(k + 1);
    s += "\n\t";
    for (size_t i = 0; i < n; ++i) Termo(s, e.modelos.at(i), NumeroGeralSistema(e.coeficientes[i], 8), e.nomes.at(i));
    return s;
}

std::string MontarEquacaoProjetadaRelatorio(const EntradaEquacaoProjetada& e, bool rtf) {
    if (e.coeficientes.size() < 2) return {};
    const size_t n = e.coeficientes.size() - 1;
    const double v = ConstanteProjetada(e, n);
    const std::string& t = e.modelos.at(n);
    const size_t k = t.find('c');
    std::string s = "Y =\n\t";
    s += (k == std::string::npos ? t : t.substr(0, k)) + NumeroFixoSistema(v, 6);
    if (k != std::string::npos && t.size() >= 2) s += t.substr(k + 1, t.size() - 2);
    s += "\n\t";
    for (size_t i = 0; i < n; ++i) {
        const std::string numero = std::to_string(i + 1);
        // Names are numbered from 1 in the equation's order, so in RTF the second independent is
        // written "X\sub 2 \nosupersub".
        const std::string nome = "X" + (rtf ? "\\sub " + numero + " \\nosupersub" : numero);
        Termo(s, e.modelos.at(i), NumeroFixoSistema(e.coeficientes[i], 6), nome);
    }
    return s;
}

std::string TextoEquacaoProjetada(const TModelo* modelo, int estatistica) {
    EntradaEquacaoProjetada e;
    if (!EntradaDoModelo(modelo, estatistica, e)) return {};
    return MontarEquacaoProjetada(e);
}

std::string TextoEquacaoProjetadaRelatorio(const TModelo* modelo, int estatistica, bool rtf) {
    EntradaEquacaoProjetada e;
    if (!EntradaDoModelo(modelo, estatistica, e)) return {};
    return MontarEquacaoProjetadaRelatorio(e, rtf);
}
