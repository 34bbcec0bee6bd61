/*
 * Finds a better power x^p for one variable of a stored equation and checks the scan settings
 * typed for it. ValidarAjuste reads both texts, then refuses non-positive values or a scan longer
 * than MaxTentativasAjuste, using TentativasAjuste for the count. AjustarTransformacao loads the
 * record's codes into the engine and changes only variable v to TransfPotencia. It fits each
 * exponent around a start value from ExpoenteInicial and keeps the best strictly greater
 * correlation. The record changes only after a refit of a copy that leaves no math error.
 */
#include "calculation/AjusteFinoEquacao.h"

#include <cmath>

#include "engine/GuardaErroMatematico.h"
#include "engine/ModeloCalculo.h"
#include "model/TextoNumeros.h"
#include "model/Transformacoes.h"

long TentativasAjuste(double intervalo, double passo) {
    // A NaN or non-positive interval or step gives no trials, since a negated comparison is also
    // true for NaN.
    if (!(intervalo > 0.0) || !(passo > 0.0)) return 0;
    // Trials cover 2·intervalo. For example, intervalo 1 and passo 0.25 give ceil(8) = 8
    // exponents: p0−1, p0−0.75, …, p0+0.75.
    const double n = std::ceil(2.0 * intervalo / passo);
    // An infinite or huge count returns one past the limit, so callers refuse it instead of
    // casting it to long.
    if (!std::isfinite(n) || n > 1e15) return MaxTentativasAjuste + 1;
    return static_cast<long>(n);
}

std::string ValidarAjuste(const std::string& textoIntervalo, const std::string& textoPasso, double& intervalo,
                          double& passo) {
    // Both texts are converted before either is tested, so a bad second text throws even when the
    // first is non-positive.
    intervalo = LerNumeroAtual(textoIntervalo);
    passo = LerNumeroAtual(textoPasso);
    if (intervalo <= 0.0) return "Informe um valor positivo maior que zero no campo Intervalo !";
    if (passo <= 0.0) return "Informe um valor positivo maior que zero no campo Precisão !";
    if (TentativasAjuste(intervalo, passo) > MaxTentativasAjuste)
        return "O ajuste testaria mais de " + std::to_string(MaxTentativasAjuste) +
               " expoentes. Aumente a Precisão ou diminua o Intervalo !";
    return "";
}

namespace {
// The exponent p for which x^p matches the record's present code, so the scan is centred on the
// equation as it stands.
double ExpoenteInicial(TModuloCalculo& motor, int codigo, double parametro, int v) {
    switch (codigo) {
    case TransfX: return 1.0;
    case TransfInverso: return -1.0;
    case TransfLn: return 0.0;
    case TransfQuadrado: return 2.0;
    case TransfRaiz: return 0.5;
    case TransfInversoQuadrado: return -2.0;
    case TransfInversoRaiz: return -0.5;
    case TransfPotencia: return parametro;
    default: {
        // The exponent that maps the first value as the code does; 1 where that has no value.
        const double x1 = motor.linhasOriginais[0][static_cast<size_t>(v)];
        GuardaErroMatematico guarda;
        const double t1 = Transformar(codigo, x1, parametro);
        // For example, x1 = 4 mapped to 8 gives ln 8 / ln 4 = 1.5. Values where a logarithm is
        // zero, undefined or infinite fall back to 1.
        if (x1 > 0.0 && x1 != 1.0 && t1 > 0.0 && std::isfinite(t1)) return std::log(t1) / std::log(x1);
        return 1.0;
    }
    }
}
}  // namespace

ResultadoAjuste AjustarTransformacao(TModuloCalculo& motor, ResultadoEquacao& registro, int v, double intervalo,
                                     double passo, int criterio) {
    const int k = motor.numVariaveis;
    // An index out of range, a record sized for another model, or a two-valued variable returns
    // before anything in the engine is touched.
    if (v < 0 || v >= k || registro.NumPosicoes() != k || motor.doisValores[static_cast<size_t>(v)])
        return ResultadoAjuste::Dicotomica;
    // Every other variable keeps the record's code and parameter, so each trial fits the same
    // equation except at v.
    for (int j = 0; j < k; ++j) {
        motor.codigos[static_cast<size_t>(j)] = registro.transformacoes[static_cast<size_t>(j)];
        motor.parametros[static_cast<size_t>(j)] = registro.parametros[static_cast<size_t>(j)];
    }
    const double p0 = ExpoenteInicial(motor, motor.codigos[static_cast<size_t>(v)],
                                      motor.parametros[static_cast<size_t>(v)], v);
    motor.codigos[static_cast<size_t>(v)] = TransfPotencia;
    // The baseline is the record's own correlation in the criterion's scale; ties do not count as
    // a gain.
    double melhor = criterio == 0 ? registro.r : registro.rOriginal;
    double melhorExpoente = p0;
    bool achou = false;

    const long tentativas = TentativasAjuste(intervalo, passo);
    motor.criterio = criterio;
    // The divisor returned here is handed back to RestaurarColuna after the scan, also when it is
    // cancelled.
    const double divisor = motor.NormalizarColuna(v);
    bool zero = false, negativo = false;
    for (int r = 0; r < motor.numDados; ++r) {
        const double x = motor.linhasOriginais[static_cast<size_t>(r)][static_cast<size_t>(v)];
        zero = zero || x == 0.0;
        negativo = negativo || x < 0.0;
    }
    std::unique_ptr<ProgressoCalculo> janela;
    // The window's range is the trial count, and it is opened only when a progress service is
    // installed and there is a trial to run.
    if (motor.servicos.criarProgresso && tentativas > 0)
        janela = motor.servicos.criarProgresso("Ajustando a transformação...", 0, static_cast<int>(tentativas), false);
    bool cancelado = false;
    {
        GuardaErroMatematico guarda;
        for (long i = 0; i < tentativas; ++i) {
            if (janela) {
                janela->Avancar(1);
                if (janela->Cancelado()) {
                    cancelado = true;
                    break;
                }
            }
            // Each exponent from the start of the interval, so that no error accumulates.
            const double p = p0 - intervalo + static_cast<double>(i) * passo;
            // Guards against rounding that would carry the last step to or past the interval's
            // end.
            if (!(p < p0 + intervalo)) break;
            // Exponents the data cannot take: negative ones over a zero, fractional ones over
            // a negative value.
            if ((zero && p < 0.0) || (negativo && p != std::trunc(p))) continue;
            motor.parametros[static_cast<size_t>(v)] = p;
            double valor = 0.0;
            const bool ajustou = motor.AjustarCombinacao(criterio, valor);
            // Cleared after each trial, so one exponent's math errors do not reach the next one or
            // the refit.
            LimparErroMatematico();
            if (ajustou && valor > melhor) {
                melhor = valor;
                melhorExpoente = p;
                achou = true;
            }
        }
    }
    motor.RestaurarColuna(v, divisor);
    // The window closes before any result is returned.
    janela.reset();
    if (cancelado) return ResultadoAjuste::Cancelado;
    if (!achou) return ResultadoAjuste::SemMelhora;

    // The record takes the new exponent only when its refit succeeds in full.
    ResultadoEquacao copia = registro;
    copia.transformacoes[static_cast<size_t>(v)] = TransfPotencia;
    copia.ajusteFino[static_cast<size_t>(v)] = 1;
    copia.parametros[static_cast<size_t>(v)] = melhorExpoente;
    bool sucesso;
    {
        GuardaErroMatematico guarda;
        motor.RecalcularEquacao(&copia, criterio, motor.modelo->durbinWatsonCalculado);
        ColherExcecoesPontoFlutuante();
        sucesso = !HouveErroMatematico();
        LimparErroMatematico();
    }
    if (!sucesso) return ResultadoAjuste::SemMelhora;
    registro = std::move(copia);
    motor.ajusteFinoFeito = true;
    return ResultadoAjuste::Melhorou;
}
