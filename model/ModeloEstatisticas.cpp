// The read-only questions asked of a calculated model: estimates, the equation solved for
// one variable, standard errors, statistics of the dependent, values through the current
// equation's transformations, value ranges, index maps and coordinate texts.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "model/TextoNumeros.h"
#include "model/Modelo.h"
#include "model/Transformacoes.h"

namespace {

const ResultadoEquacao& EquacaoOuErro(const TModelo& m) {
    const ResultadoEquacao* e = m.EquacaoCorrente();
    if (!e) throw std::runtime_error(MsgModeloNaoCalculado);
    return *e;
}

// Positions count enabled variables only, so the valid range is 0 to NumPosicoes() − 1; anything
// else throws out_of_range.
void VerificarPosicao(const ResultadoEquacao& e, int posicao) {
    if (posicao < 0 || posicao >= e.NumPosicoes()) throw std::out_of_range(MsgIndiceVariavelInvalido);
}

// The value of the enabled variable of index i at position j of a row: by position when the
// row holds one value per enabled variable (any length other than the number of variables).
double ValorDaLinha(const TModelo& m, const std::vector<double>& valores, int i, int j) {
    // A full row (exactly NumVariaveis() values) is read by variable index i, and a shorter or
    // longer row by position j. For example, with 5 variables of which 3 are enabled, a 3-value
    // row is read at j and a 5-value row at i. An index past the row's end throws.
    const size_t onde = static_cast<int>(valores.size()) != m.NumVariaveis() ? j : i;
    if (onde >= valores.size()) throw std::out_of_range(MsgIndiceVariavelInvalido);
    return valores[onde];
}

}  // namespace

// Only kinds 0 and 1 index modelosEspaciais. Kind 1 is the error block and 0 the lag block, as
// Estimativa dispatches them; any other kind reports not calculated.
bool TModelo::EspacialCalculado() const {
    if (!regressaoEspacialAtiva || tipoModeloEspacial < 0 || tipoModeloEspacial > 1) return false;
    return modelosEspaciais[tipoModeloEspacial].calculado;
}

// With spatial regression on, the classical flag is ignored and only the chosen block's flag
// counts.
bool TModelo::Calculado() const { return regressaoEspacialAtiva ? EspacialCalculado() : calculado; }

// Counts the considered rows up to and including indice and returns that count minus one. With
// flags F,T,F,T, index 3 gives 1, index 2 gives 0 (the ordinal of the considered row before it),
// and index 0 gives 0 because nothing precedes it.
int TModelo::PosicaoDado(int indice) const {
    VerificarIndiceDado(indice);
    int considerados = 0;
    for (int r = 0; r <= indice; ++r)
        if (dados[r].considerado) ++considerados;
    return considerados > 0 ? considerados - 1 : 0;
}

// This is the inverse of PosicaoDado for considered rows: the zero-based ordinal-th considered
// row. A negative ordinal or one past the count never matches, so it throws.
int TModelo::IndiceDado(int ordinal) const {
    int considerados = 0;
    for (int r = 0; r < NumDados(); ++r) {
        if (dados[r].considerado && ++considerados == ordinal + 1) return r;
    }
    throw std::out_of_range(MsgIndiceDadoInvalido);
}

// An out-of-range index maps silently to position 0 instead of throwing.
int TModelo::PosicaoVariavel(int indice) const {
    if (indice < 0 || indice >= NumVariaveis()) return 0;
    int habilitadas = 0;
    for (int i = 0; i < indice; ++i)
        if (variaveis[i].habilitada) ++habilitadas;
    return habilitadas;
}

int TModelo::IndiceVariavel(int ordinal) const {
    int habilitadas = 0;
    for (int i = 0; i < NumVariaveis(); ++i) {
        if (variaveis[i].habilitada && ++habilitadas == ordinal + 1) return i;
    }
    throw std::out_of_range(MsgIndiceVariavelInvalido);
}

// This needs the classical calculado flag rather than Calculado(). It takes the coefficients from
// variaveis. Each enabled variable before the last one adds coefficient × transformed value. When
// the last variable is reached and is enabled, its coefficient is added alone as the intercept. j
// ends at the dependent's position.
double TModelo::EstimativaValores(const std::vector<double>& valores, int tipoEstimativa) const {
    if (!calculado || !EquacaoCorrente()) throw std::runtime_error(MsgModeloNaoCalculado);
    const ResultadoEquacao& e = *EquacaoCorrente();
    double soma = 0.0;
    int j = 0;
    for (int i = 0; i < NumVariaveis(); ++i) {
        const Variavel& v = variaveis[i];
        if (!v.habilitada) continue;
        VerificarPosicao(e, j);
        if (i == NumVariaveis() - 1) {
            soma += v.coeficiente;
            break;
        }
        soma += v.coeficiente * Transformar(e.transformacoes[j], ValorDaLinha(*this, valores, i, j), e.parametros[j]);
        ++j;
    }
    // Kind 0 subtracts s², kind 1 leaves the sum as it is, and any other kind adds s²/2. This
    // happens before the dependent's transformation is undone. With s = 0.2, kind 0 subtracts 0.04
    // and kind 2 adds 0.02.
    const double s = ErroPadrao();
    if (tipoEstimativa == 0)
        soma -= s * s;
    else if (tipoEstimativa != 1)
        soma += s * s / 2.0;
    // This check is repeated because the loop verifies the dependent's position only when the last
    // variable is enabled.
    VerificarPosicao(e, j);
    return Destransformar(e.transformacoes[j], soma, e.parametros[j]);
}

double TModelo::EstimativaDado(int indice) const {
    if (regressaoEspacialAtiva) {
        if (!EspacialCalculado()) throw std::runtime_error(MsgModeloNaoCalculado);
        const auto& ajustados = modelosEspaciais[tipoModeloEspacial].valoresAjustados;
        const size_t q = PosicaoDado(indice);
        // The ordinal comes from PosicaoDado, so a row that is not considered reads the fitted
        // value of the considered row before it.
        if (q >= ajustados.size()) throw std::out_of_range(MsgIndiceDadoInvalido);
        // The block keeps its fitted values in the fit's (transformed) scale; every reader of
        // an estimate expects the dependent's own scale, as the classical equation gives it.
        return DestransformarValor(ajustados[q], NumVariaveis() - 1);
    }
    // The classical path passes only the enabled values, so ValorDaLinha reads them by position.
    // Kind 1 applies no s² adjustment.
    VerificarIndiceDado(indice);
    std::vector<double> valores;
    for (int i = 0; i < NumVariaveis(); ++i)
        if (variaveis[i].habilitada) valores.push_back(dados[indice].valores[i]);
    return EstimativaValores(valores, 1);
}

double TModelo::EstimativaDadoHabilitado(int ordinal) const { return EstimativaDado(IndiceDado(ordinal)); }

// When posicao is the dependent's (k − 1), the result is b0 + Σ cᵢ·T(xᵢ). Otherwise it solves for
// the target: T(xₚ) = (T(y) − b0 − Σ_{j≠p} cⱼ·T(xⱼ)) / cₚ. For k = 3 and posicao 0, t = [c0·T(x0),
// c1·T(x1), T(y)], giving (T(y) − b0 − t[1]) / c0. This path uses the equation's coefficients, not
// those in variaveis.
double TModelo::Estimativa(const Dado& dado, int posicao, bool escalaOriginal) const {
    if (regressaoEspacialAtiva && EspacialCalculado()) {
        return tipoModeloEspacial == 1 ? EstimativaErroEspacial(dado, posicao, escalaOriginal)
                                       : EstimativaDefasagemEspacial(dado, posicao, escalaOriginal);
    }
    const ResultadoEquacao& e = EquacaoOuErro(*this);
    const int k = NumVariaveisHabilitadas();
    if (k < 1 || e.NumPosicoes() < k) throw std::runtime_error(MsgModeloNaoCalculado);
    VerificarPosicao(e, posicao);
    std::vector<double> t(k, 0.0);
    int i = 0;
    for (int indice = 0; indice < NumVariaveis() && i < k; ++indice) {
        if (!variaveis[indice].habilitada) continue;
        const double valor = ValorDaLinha(*this, dado.valores, indice, i);
        // The last slot holds the transformed observed dependent, and it is filled only when an
        // independent is being solved for.
        if (i < k - 1)
            t[i] = e.coeficientes[i] * Transformar(e.transformacoes[i], valor, e.parametros[i]);
        else if (posicao != k - 1)
            t[i] = Transformar(e.transformacoes[i], valor, e.parametros[i]);
        ++i;
    }
    const double b0 = e.coeficientes[k - 1];
    double resultado;
    if (posicao == k - 1) {
        resultado = b0;
        for (int j = 0; j < k - 1; ++j) resultado += t[j];
    } else {
        double s = b0;
        for (int j = 0; j < k - 1; ++j)
            if (j != posicao) s += t[j];
        resultado = (t[k - 1] - s) / e.coeficientes[posicao];
    }
    // The original scale undoes the target position's own transformation, not the dependent's.
    if (escalaOriginal) resultado = Destransformar(e.transformacoes[posicao], resultado, e.parametros[posicao]);
    return resultado;
}

// Computes rho × Σ wₘ·ŷₘ. The weights come from PesosVizinhanca and are 0/1 neighbours divided by
// their count, over the considered rows in order. This matches the fitted values by ordinal, and
// the sum stops at the shorter of the two vectors. Only the lag block (0) is used.
double TModelo::TermoDefasagemEspacial(const Dado& dado) const {
    const TModeloEspacial& bloco = modelosEspaciais[0];
    const std::vector<double> w = PesosVizinhanca(dado.posicao);
    double soma = 0.0;
    for (size_t m = 0; m < w.size() && m < bloco.valoresAjustados.size(); ++m) soma += w[m] * bloco.valoresAjustados[m];
    return bloco.rho * soma;
}

namespace {

// A spatial block's estimate of a row (lag term included when given), or the value of the
// variable at `posicao` that makes the block reproduce the row's observed dependent.
double EstimativaBloco(const TModelo& m, const TModeloEspacial& bloco, double termoDefasagem, const Dado& dado,
                       int posicao, bool escalaOriginal) {
    // Takes the transformations from the current equation but the intercept and coefficients from
    // the block; a coefficient the block lacks counts as 0. The full row is read by variable
    // index, and the dependent is always the last variable, transformed with position k − 1.
    const ResultadoEquacao& e = EquacaoOuErro(m);
    const int k = m.NumVariaveisHabilitadas();
    VerificarPosicao(e, posicao);
    double soma = termoDefasagem + bloco.intercepto;
    double coefAlvo = 0.0;
    int j = 0;
    for (int i = 0; i < m.NumVariaveis() - 1 && j < k - 1; ++i) {
        if (!m.variaveis[i].habilitada) continue;
        if (i >= static_cast<int>(dado.valores.size())) throw std::out_of_range(MsgIndiceVariavelInvalido);
        const double c = j < static_cast<int>(bloco.coeficientes.size()) ? bloco.coeficientes[j] : 0.0;
        // The target's coefficient is set aside instead of being summed, so that soma holds every
        // other part of the prediction.
        if (j == posicao && posicao != k - 1)
            coefAlvo = c;
        else
            soma += c * Transformar(e.transformacoes[j], dado.valores[i], e.parametros[j]);
        ++j;
    }
    double resultado = soma;
    if (posicao != k - 1) {
        const int dep = m.NumVariaveis() - 1;
        if (dep >= static_cast<int>(dado.valores.size())) throw std::out_of_range(MsgIndiceVariavelInvalido);
        const double yObservado = Transformar(e.transformacoes[k - 1], dado.valores[dep], e.parametros[k - 1]);
        // Here soma already includes the lag term and the intercept, so the target is whatever
        // value closes the gap to the observed transformed dependent.
        resultado = (yObservado - soma) / coefAlvo;
    }
    if (escalaOriginal) resultado = Destransformar(e.transformacoes[posicao], resultado, e.parametros[posicao]);
    return resultado;
}

}  // namespace

double TModelo::EstimativaDefasagemEspacial(const Dado& dado, int posicao, bool escalaOriginal) const {
    return EstimativaBloco(*this, modelosEspaciais[0], TermoDefasagemEspacial(dado), dado, posicao, escalaOriginal);
}

double TModelo::EstimativaErroEspacial(const Dado& dado, int posicao, bool escalaOriginal) const {
    return EstimativaBloco(*this, modelosEspaciais[1], 0.0, dado, posicao, escalaOriginal);
}

// When escala is 0, the residual is taken in the fit's scale: the observed value is transformed
// and divided by ErroPadrao. Any other escala compares in the original scale with
// ErroPadraoOriginal. For example, observed 10, estimated 8 and s = 4 give 0.5.
double TModelo::ResiduoPadronizado(int indice, double escala) const {
    VerificarIndiceDado(indice);
    const double s = escala == 0 ? ErroPadrao() : ErroPadraoOriginal();
    const int ultima = NumVariaveis() - 1;
    double observado = dados[indice].valores[ultima];
    if (escala == 0) observado = TransformarValor(observado, ultima);
    const double estimado = Estimativa(dados[indice], PosicaoVariavel(ultima), escala != 0);
    // A perfect fit has every residual 0.
    if (s == 0.0) return 0.0;
    return (observado - estimado) / s;
}

double TModelo::ErroPadrao() const {
    // Returns 0 whenever the classical flag is unset, even when a spatial block is calculated.
    if (!calculado) return 0.0;
    if (regressaoEspacialAtiva && EspacialCalculado()) return modelosEspaciais[tipoModeloEspacial].s;
    const ResultadoEquacao* e = EquacaoCorrente();
    return e ? e->s : 0.0;
}

double TModelo::ErroPadraoOriginal() const {
    if (!calculado) return 0.0;
    if (regressaoEspacialAtiva && EspacialCalculado()) return modelosEspaciais[tipoModeloEspacial].sOriginal;
    const ResultadoEquacao* e = EquacaoCorrente();
    return e ? e->sOriginal : 0.0;
}

// The raw (untransformed) mean of the last variable over the considered rows; with no such rows it
// returns 0.
double TModelo::MediaDependente() const {
    if (variaveis.empty()) return 0.0;
    const int ultima = NumVariaveis() - 1;
    double soma = 0.0;
    int n = 0;
    for (const Dado& d : dados) {
        if (!d.considerado) continue;
        soma += d.valores[ultima];
        ++n;
    }
    return n < 1 ? soma : soma / n;
}

double TModelo::SomaQuadradosDependente() const {
    if (variaveis.empty()) return 0.0;
    const int ultima = NumVariaveis() - 1;
    const double media = MediaDependente();
    double soma = 0.0;
    for (const Dado& d : dados) {
        if (!d.considerado) continue;
        const double desvio = d.valores[ultima] - media;
        soma += desvio * desvio;
    }
    return soma;
}

// Divides by n, not n − 1, and uses 1 when n ≤ 1. For the values 2 and 4, the mean is 3, the sum
// of squares is 2 and the variance is 1.
double TModelo::VarianciaDependente() const {
    const int n = NumDadosHabilitados();
    return SomaQuadradosDependente() / (n > 1 ? n : 1);
}

double TModelo::DesvioPadraoDependente() const { return std::sqrt(VarianciaDependente()); }

double TModelo::TransformarValorPosicao(double valor, int posicao) const {
    const ResultadoEquacao& e = EquacaoOuErro(*this);
    VerificarPosicao(e, posicao);
    return Transformar(e.transformacoes[posicao], valor, e.parametros[posicao]);
}

// Converts through PosicaoVariavel, so an index out of range is treated as position 0 instead of
// raising an error.
double TModelo::TransformarValor(double valor, int indice) const {
    return TransformarValorPosicao(valor, PosicaoVariavel(indice));
}

double TModelo::DestransformarValor(double valor, int indice) const {
    const ResultadoEquacao& e = EquacaoOuErro(*this);
    const int p = PosicaoVariavel(indice);
    VerificarPosicao(e, p);
    return Destransformar(e.transformacoes[p], valor, e.parametros[p]);
}

double TModelo::MediaTransformada(int indice) const {
    // A negative index selects the last variable, that is, the dependent.
    if (indice < 0) indice = NumVariaveis() - 1;
    VerificarIndiceVariavel(indice);
    double soma = 0.0;
    int n = 0;
    for (const Dado& d : dados) {
        if (!d.considerado) continue;
        soma += TransformarValor(d.valores[indice], indice);
        ++n;
    }
    return n <= 0 ? soma : soma / n;
}

// The same deviation sum as SomaQuadradosDependente, but in the scale of the current equation's
// transformations.
double TModelo::SomaQuadradosTransformada() const {
    const int ultima = NumVariaveis() - 1;
    VerificarIndiceVariavel(ultima);
    const double media = MediaTransformada(-1);
    double soma = 0.0;
    for (const Dado& d : dados) {
        if (!d.considerado) continue;
        const double desvio = TransformarValor(d.valores[ultima], ultima) - media;
        soma += desvio * desvio;
    }
    return soma;
}

std::pair<double, double> TModelo::FaixaVariavel(int indice) const {
    return {MinimoVariavel(indice), MaximoVariavel(indice)};
}

// Only enabled variables are included, in position order, each as a (minimum, maximum) pair.
std::vector<std::pair<double, double>> TModelo::FaixasVariaveis() const {
    std::vector<std::pair<double, double>> faixas;
    for (int i = 0; i < NumVariaveis(); ++i)
        if (variaveis[i].habilitada) faixas.push_back(FaixaVariavel(i));
    return faixas;
}

std::string TModelo::FormatarCoordenada(int formato, double valor) const {
    // The two known formats differ only in the second argument (0 or 7); any other format yields
    // "N/A".
    if (formato == 0) return FormatarNumero(valor, 0, false, "", "");
    if (formato == 1) return FormatarNumero(valor, 7, false, "", "");
    return "N/A";
}
