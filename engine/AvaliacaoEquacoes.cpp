// The engine's side of fitted equations once they exist: the full evaluation of a record,
// the table tests, the chooser, the fine adjustment of one exponent, and writing the chosen
// equation into the model.
#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <thread>

#include "engine/GuardaErroMatematico.h"
#include "engine/ModeloCalculo.h"
#include "engine/NucleoAjuste.h"
#include "model/ModeloArquivo.h"
#include "model/Transformacoes.h"
#include "platform/core/Trabalhadores.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double RaizSinalizando(double x) {
    if (x < 0.0 || std::isnan(x)) {
        SinalizarErroMatematico(TipoErroMatematico::Dominio);
        return NaN;
    }
    return std::sqrt(x);
}

FonteTabelas& Tabelas(const ServicosCalculo& s, const char* msgNaoAbre) {
    if (!s.tabelas) throw std::runtime_error(msgNaoAbre);
    return *s.tabelas;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Statistical tables

void TModuloCalculo::TesteF(ResultadoEquacao* registro) {
    if (registro->transformacoes.empty() || registro->transformacoes[0] == 0) return;
    // Levels reached → the stored level (single-precision constants, widened).
    static const double niveis[6] = {0.0,
                                     static_cast<double>(0.8f),
                                     static_cast<double>(0.9f),
                                     static_cast<double>(0.95f),
                                     static_cast<double>(0.98f),
                                     static_cast<double>(0.99f)};
    FonteTabelas& tabelas = Tabelas(servicos, "ARQ. SNEDECOR NAO ABRE");
    const double f = registro->f;
    int alcancados = 0;
    // An F that is not a number (or infinite) reaches no level.
    if (std::isfinite(f)) {
        alcancados = 5;
        for (int nivel = 1; nivel <= 5; ++nivel) {
            double critico;
            if (valoresTabelas_ && valoresTabelas_->temCriticoF[nivel]) {
                critico = valoresTabelas_->criticoF[nivel];
            } else {
                critico = tabelas.ValorCriticoF(numVariaveis - 1, numDados - numVariaveis, nivel);
                if (valoresTabelas_) {
                    valoresTabelas_->criticoF[nivel] = critico;
                    valoresTabelas_->temCriticoF[nivel] = true;
                }
            }
            if (f <= critico) {
                alcancados = f < critico ? nivel - 1 : nivel;
                break;
            }
        }
    }
    registro->nivelConfiancaF = niveis[alcancados];
}

void TModuloCalculo::DurbinWatson(ResultadoEquacao* registro) {
    registro->veredictosDurbinWatson.clear();
    if (registro->transformacoes.empty() || registro->transformacoes[0] == 0) return;
    static const char* const niveis[3] = {"90%", "95%", "98%"};
    const int regressores = numVariaveis - 1;
    for (int i = 0; i < numVariaveis; ++i) {
        FonteTabelas& tabelas = Tabelas(servicos, "ARQ. DURBIN-WATSON NAO ABRE");
        const double d = i < static_cast<int>(registro->durbinWatson.size()) ? registro->durbinWatson[i] : NaN;
        // A statistic that is not a number gets no verdict.
        if (!std::isfinite(d)) {
            registro->veredictosDurbinWatson.emplace_back();
            continue;
        }
        int r = 0, nivel = 3;
        for (int v = 1; v <= 3; ++v) {
            double dL = 0.0, dU = 0.0;
            if (valoresTabelas_ && valoresTabelas_->temLimites[v]) {
                dL = valoresTabelas_->dL[v];
                dU = valoresTabelas_->dU[v];
            } else {
                tabelas.LimitesDurbinWatson(numDados, regressores, v, dL, dU);
                if (valoresTabelas_) {
                    valoresTabelas_->dL[v] = dL;
                    valoresTabelas_->dU[v] = dU;
                    valoresTabelas_->temLimites[v] = true;
                }
            }
            r = (d > dL) + (d > dU) + (d > 4 - dU) + (d > 4 - dL);
            if (r == 2) {
                nivel = v;
                break;
            }
        }
        const char* veredicto = r == 0   ? "Auto-regressão positiva "
                                : r == 2 ? "Não auto-regressão "
                                : r == 4 ? "Auto-regressão negativa "
                                         : "Região não conclusiva ";
        registro->veredictosDurbinWatson.push_back(std::string(veredicto) + niveis[nivel - 1]);
    }
}

double TModuloCalculo::ValorStudent() {
    return Tabelas(servicos, "ARQ. STUDENT NAO ABRE").ValorCriticoStudent(numDados - numVariaveis);
}

// ---------------------------------------------------------------------------------------
// Evaluation

void TModuloCalculo::AvaliarRegistro(ResultadoEquacao& reg, int criterioV, bool durbinWatson) {
    AvaliarNumeros(reg, criterioV, durbinWatson);
    AvaliarTabelas(reg, durbinWatson);
}

void TModuloCalculo::AvaliarNumeros(ResultadoEquacao& reg, int criterioV, bool durbinWatson) {
    const int n = numDados, k = numVariaveis;
    if (static_cast<int>(reg.transformacoes.size()) != k || static_cast<int>(reg.parametros.size()) != k)
        throw std::runtime_error("A equação não corresponde às variáveis do modelo");
    reg.ajusteFino.resize(k, 0);
    reg.durbinWatson.resize(k, 0.0);
    criterio = criterioV;
    calcularDurbinWatson = durbinWatson;
    for (int j = 0; j < k; ++j) {
        codigos[j] = reg.transformacoes[j];
        parametros[j] = reg.parametros[j];
    }

    MinimosQuadrados(n, k, codigos, coeficientes);
    SomarColunas(somas, k, n);

    double f = 0.0;
    const double r2 = CoeficienteDeterminacao(somas, coeficientes, residuos, k - 1, 0, &f, n, k);
    reg.r2 = r2;
    reg.r2Ajustado = r2 - static_cast<double>(k - 1) / (n - k) * (1.0 - r2);
    reg.r = nucleo::RaizComSinal(r2);
    reg.f = f;

    const double r2Original = CoeficienteDeterminacao(somas, coeficientes, residuos, k - 1, 1, &f, n, k);
    reg.r2Original = r2Original;
    reg.rOriginal = nucleo::RaizComSinal(r2Original);

    // The original-scale residuals and their sum of squares are the ones R² has just left:
    // the same intercept and slopes over the same rows. Their math errors are recorded once
    // more, as a second pass over the rows would record them.
    const double sseOriginal = somaQuadradosResiduos;
    for (long e = errosResiduos_; e > 0; --e) SinalizarErroMatematico(PrimeiroErroMatematico());
    reg.sOriginal = RaizSinalizando(sseOriginal / (n - k));
    int faixasOriginais[3];
    FaixasResiduos(residuos, reg.sOriginal, faixasOriginais, &reg.numAcima2SOriginal, n);

    const double sse = CalcularResiduos(residuos, coeficientes, k - 1, n, k, 0);
    reg.s = RaizSinalizando(sse / (n - k));
    FaixasResiduos(residuos, reg.s, reg.faixasResiduos, &reg.numAcima2S, n);

    CalcularValoresT(valoresT, coeficientes, reg.s, k, n);
    reg.valoresT = valoresT;
    reg.coeficientes = coeficientes;

    // The fits without each variable, from this fit's transformed rows and cross products.
    ResultadoEquacao semVariaveis;
    semVariaveis.transformacoes = reg.transformacoes;
    semVariaveis.parametros = reg.parametros;
    R2AjustadoSemDe(*this, &semVariaveis);

    if (durbinWatson) {
        // The rows ordered by each variable in turn, by its transformed values of this fit.
        for (int i = 0; i < k; ++i) {
            variavelOrdem = i;
            reg.durbinWatson[i] = DurbinWatsonVariavel(k, n, i, residuos);
        }
    }
    reg.r2AjustadoSem = std::move(semVariaveis.r2AjustadoSem);
    CriteriosInformacao(&reg);
}

void TModuloCalculo::AvaliarTabelas(ResultadoEquacao& reg, bool durbinWatson) {
    if (durbinWatson) DurbinWatson(&reg);
    TesteF(&reg);
}

void TModuloCalculo::RecalcularEquacao(ResultadoEquacao* registro, int criterioV, bool durbinWatson) {
    // Worked out on a copy: an error leaves the record as it was.
    ResultadoEquacao copia = *registro;
    AvaliarRegistro(copia, criterioV, durbinWatson);
    *registro = std::move(copia);
}

void TModuloCalculo::RecalcularEquacoes(ListaEquacoes& lista, int criterioV, bool durbinWatson, bool oferecerEscolha) {
    calcularDurbinWatson = durbinWatson;
    AvaliarLista(lista, criterioV, durbinWatson);
    if (oferecerEscolha) SelecionarEquacao(lista, durbinWatson);
}

void TModuloCalculo::AvaliarLista(ListaEquacoes& lista, int criterioV, bool durbinWatson,
                                  const TabelaAjusteRapido* tabela) {
    const size_t m = lista.size();
    if (m == 0) return;
    const int k = numVariaveis, n = numDados;
    // The rows do not change during the run: the independent variables' orders are sorted
    // once for every engine of it.
    const std::shared_ptr<OrdensColunas> ordens = NovasOrdens();
    struct Esquecer {
        std::shared_ptr<OrdensColunas>& ordens;
        std::unique_ptr<ValoresTabelas>& valores;
        const TabelaAjusteRapido*& tabela;
        ~Esquecer() {
            ordens.reset();
            valores.reset();
            tabela = nullptr;
        }
    } esquecer{ordens_, valoresTabelas_, tabelaProdutos_};
    ordens_ = ordens;
    valoresTabelas_ = std::make_unique<ValoresTabelas>();
    tabelaProdutos_ = tabela;

    const unsigned nucleos = NucleosBusca();
    auto umaAposOutra = [&] {
        for (auto& r : lista) RecalcularEquacao(r.get(), criterioV, durbinWatson);
    };
    if (nucleos <= 1 || m == 1) {
        umaAposOutra();
        return;
    }

    // On several threads: each worker evaluates the figures of the records it takes, in
    // order of number, on an engine of its own that reads this one's original rows; this
    // thread takes records as they do, on this engine (one engine's rows fewer than a worker
    // more), and evaluates the last record after them, so that the engine ends as one run
    // after another leaves it. Then it takes the records in order: it records each one's
    // math errors and floating-point flags as if they had arisen here, reads its verdicts
    // from the tables (which are this thread's to read) and puts it in the list, or passes
    // its error on.
    struct Avaliacao {
        ResultadoEquacao copia;
        long erros = 0;
        TipoErroMatematico primeiroErro = TipoErroMatematico::Dominio;
        int sinais = 0;
        std::exception_ptr excecao;
        bool pronta = false;  // under the mutex
    };
    std::vector<Avaliacao> avaliacoes(m);
    for (size_t i = 0; i < m; ++i) avaliacoes[i].copia = *lista[i];

    std::atomic<size_t> proximo{0};
    std::atomic<bool> parar{false};
    std::mutex mutex;
    std::condition_variable mudou;
    unsigned ativas = 0;
    std::exception_ptr falhaTrabalhador;  // under the mutex

    auto trabalhar = [&] {
        LimparErroMatematico();
        std::unique_ptr<TModuloCalculo> motor;
        try {
            motor.reset(new TModuloCalculo(k, n, true, this));
            motor->ordens_ = ordens;
            motor->tabelaProdutos_ = tabelaProdutos_;
        } catch (...) {
            std::lock_guard<std::mutex> trava(mutex);
            if (!falhaTrabalhador) falhaTrabalhador = std::current_exception();
            motor.reset();
        }
        while (motor && !parar.load()) {
            const size_t i = proximo.fetch_add(1);
            if (i >= m - 1) break;
            Avaliacao& a = avaliacoes[i];
            LimparErroMatematico();
            try {
                motor->AvaliarNumeros(a.copia, criterioV, durbinWatson);
            } catch (...) {
                a.excecao = std::current_exception();
                parar = true;
            }
            a.erros = ContagemErrosMatematicos();
            if (a.erros > 0) a.primeiroErro = PrimeiroErroMatematico();
            a.sinais = std::fetestexcept(FE_ALL_EXCEPT);
            {
                std::lock_guard<std::mutex> trava(mutex);
                a.pronta = true;
            }
            mudou.notify_all();
        }
        LimparErroMatematico();
        {
            std::lock_guard<std::mutex> trava(mutex);
            --ativas;
        }
        mudou.notify_all();
    };

    auto trabalhador = [&](unsigned) { trabalhar(); };
    // Whatever way this function is left, the workers stop after the record in hand.
    std::vector<std::thread> threads;
    struct Juntar {
        std::atomic<bool>& parar;
        std::vector<std::thread>& threads;
        ~Juntar() {
            parar = true;
            for (std::thread& t : threads) t.join();
        }
    } juntar{parar, threads};
    IniciarTrabalhadores(threads, static_cast<unsigned>(std::min<size_t>(nucleos - 1, m - 1)), mutex, ativas,
                         trabalhador);
    if (threads.empty()) {
        umaAposOutra();
        return;
    }

    auto avaliarAqui = [&](Avaliacao& a) {
        GuardaErroMatematico guarda;
        try {
            AvaliarNumeros(a.copia, criterioV, durbinWatson);
        } catch (...) {
            a.excecao = std::current_exception();
        }
        a.erros = ContagemErrosMatematicos();
        if (a.erros > 0) a.primeiroErro = PrimeiroErroMatematico();
        a.sinais = std::fetestexcept(FE_ALL_EXCEPT);
    };
    while (!parar.load()) {
        const size_t i = proximo.fetch_add(1);
        if (i >= m - 1) break;
        Avaliacao& a = avaliacoes[i];
        avaliarAqui(a);
        if (a.excecao) parar = true;
        std::lock_guard<std::mutex> trava(mutex);
        a.pronta = true;
    }
    avaliarAqui(avaliacoes[m - 1]);

    for (size_t i = 0; i < m; ++i) {
        Avaliacao& a = avaliacoes[i];
        if (i + 1 < m) {
            std::unique_lock<std::mutex> trava(mutex);
            mudou.wait(trava, [&] { return a.pronta || ativas == 0; });
            // Every worker has gone without taking it: none could be set up.
            if (!a.pronta) {
                if (falhaTrabalhador) std::rethrow_exception(falhaTrabalhador);
                throw std::runtime_error(MsgMemoriaInsuficiente);
            }
        }
        for (long e = 0; e < a.erros; ++e) SinalizarErroMatematico(a.primeiroErro);
        if (a.sinais != 0) std::feraiseexcept(a.sinais);
        if (a.excecao) std::rethrow_exception(a.excecao);
        AvaliarTabelas(a.copia, durbinWatson);
        *lista[i] = std::move(a.copia);
    }
}

void TModuloCalculo::RecalcularEquacoesEscolher(ListaEquacoes& lista, int criterioV, bool durbinWatson) {
    RecalcularEquacoes(lista, criterioV, durbinWatson, true);
}

void TModuloCalculo::SelecionarEquacao(ListaEquacoes& lista, bool durbinWatson) {
    calcularDurbinWatson = durbinWatson;
    OferecerEscolha(lista, true);
}

bool TModuloCalculo::OferecerEscolha(ListaEquacoes& lista, bool preselecionarAtual) {
    // The chooser needs at least one equation to show.
    if (lista.empty() || !servicos.criarSeletor) return false;
    std::unique_ptr<SeletorEquacao> seletor = servicos.criarSeletor();
    if (!seletor) return false;
    if (!seletor->Executar(modelo, lista, numVariaveis, numDados, nomes, calcularDurbinWatson, preselecionarAtual, this))
        return false;
    ResultadoEquacao* escolhida = seletor->EquacaoSelecionada();
    if (!escolhida) return false;
    TesteF(escolhida);
    equacaoEscolhida = escolhida;
    return true;
}

bool TModuloCalculo::GravarResultados(TModelo* destino) {
    if (!equacaoEscolhida) return false;
    int numero = equacaoEscolhida->numero;
    for (size_t i = 0; i < destino->equacoes.size(); ++i)
        if (destino->equacoes[i].get() == equacaoEscolhida) numero = static_cast<int>(i) + 1;
    destino->equacaoAtual = numero;
    destino->metodo = metodo;
    destino->criterio = criterio;
    destino->calculado = true;
    destino->AplicarResultadosEquacao();
    destino->AplicarCoeficientesEquacao();
    return true;
}

// ---------------------------------------------------------------------------------------
// Fine adjustment

double TModuloCalculo::NormalizarColuna(int v) {
    double menor = linhasOriginais[0][v];
    for (int r = 1; r < numDados; ++r)
        if (linhasOriginais[r][v] < menor) menor = linhasOriginais[r][v];
    if (menor == 0.0) return 0.0;
    colunaNormalizada_.resize(numDados);
    for (int r = 0; r < numDados; ++r) {
        colunaNormalizada_[r] = linhasOriginais[r][v];
        linhasOriginais[r][v] /= menor;
    }
    return menor;
}

void TModuloCalculo::RestaurarColuna(int v, double divisor) {
    if (divisor == 0.0) return;
    // The values as they were, not multiplied back (which could differ in the last bit).
    if (static_cast<int>(colunaNormalizada_.size()) == numDados) {
        for (int r = 0; r < numDados; ++r) linhasOriginais[r][v] = colunaNormalizada_[r];
        colunaNormalizada_.clear();
        return;
    }
    for (int r = 0; r < numDados; ++r) linhasOriginais[r][v] *= divisor;
}

bool TModuloCalculo::AjusteFino(ResultadoEquacao* registro, int v, double intervalo, double passo, int criterioV) {
    const int k = numVariaveis;
    if (v < 0 || v >= k || registro->NumPosicoes() != k) return false;
    if (doisValores[v]) return false;
    for (int j = 0; j < k; ++j) {
        codigos[j] = registro->transformacoes[j];
        parametros[j] = registro->parametros[j];
    }
    double p0 = 1.0;
    switch (codigos[v]) {
    case TransfX: p0 = 1.0; break;
    case TransfInverso: p0 = -1.0; break;
    case TransfLn: p0 = 0.0; break;
    case TransfQuadrado: p0 = 2.0; break;
    case TransfRaiz: p0 = 0.5; break;
    case TransfInversoQuadrado: p0 = -2.0; break;
    case TransfInversoRaiz: p0 = -0.5; break;
    case TransfPotencia: p0 = parametros[v]; break;
    default: {
        // The exponent that maps the first value as the code does; 1 where that has no value.
        const double x1 = linhasOriginais[0][v];
        GuardaErroMatematico guarda;
        const double t1 = Transformar(codigos[v], x1, parametros[v]);
        if (x1 > 0.0 && x1 != 1.0 && t1 > 0.0 && std::isfinite(t1)) p0 = std::log(t1) / std::log(x1);
        break;
    }
    }
    codigos[v] = TransfPotencia;
    double melhor = criterioV == 0 ? registro->r : registro->rOriginal;
    double melhorExpoente = p0;
    bool achou = false;

    criterio = criterioV;
    const double divisor = NormalizarColuna(v);
    bool zero = false, negativo = false;
    for (int r = 0; r < numDados; ++r) {
        zero = zero || linhasOriginais[r][v] == 0.0;
        negativo = negativo || linhasOriginais[r][v] < 0.0;
    }
    if (intervalo > 0.0 && passo > 0.0) {
        GuardaErroMatematico guarda;
        for (long i = 0;; ++i) {
            // Each exponent from the start of the interval, so that no error accumulates.
            const double p = p0 - intervalo + static_cast<double>(i) * passo;
            if (!(p < p0 + intervalo)) break;
            // Exponents the data cannot take: negative ones over a zero, fractional ones
            // over a negative value.
            if ((zero && p < 0.0) || (negativo && p != std::trunc(p))) continue;
            parametros[v] = p;
            double valor = 0.0;
            if (!AjustarCombinacao(criterioV, valor)) {
                LimparErroMatematico();
                continue;
            }
            if (valor > melhor) {
                melhor = valor;
                melhorExpoente = p;
                achou = true;
            }
        }
    }
    RestaurarColuna(v, divisor);
    if (!achou) return true;

    // The record takes the new exponent only when its refit succeeds in full.
    ResultadoEquacao copia = *registro;
    copia.transformacoes[v] = TransfPotencia;
    copia.ajusteFino[v] = 1;
    copia.parametros[v] = melhorExpoente;
    bool sucesso;
    {
        GuardaErroMatematico guarda;
        AvaliarRegistro(copia, criterioV, modelo->durbinWatsonCalculado);
        ColherExcecoesPontoFlutuante();
        sucesso = !HouveErroMatematico();
    }
    if (!sucesso) return true;
    *registro = std::move(copia);
    ajusteFinoFeito = true;
    return true;
}

// ---------------------------------------------------------------------------------------
// Adjusted R² without each variable and information criteria

void TModuloCalculo::R2AjustadoSemVariaveis(ResultadoEquacao* registro) {
    const int k = numVariaveis, n = numDados;
    if (k <= 2) {
        registro->r2AjustadoSem.assign(k, 0.0);
        return;
    }
    // The record's full fit, on an engine that reads this one's rows, so that this one's
    // state is left as it was.
    if (!gemeo_) gemeo_.reset(new TModuloCalculo(k, n, true, this));
    TModuloCalculo& g = *gemeo_;
    for (int v = 0; v < k; ++v) {
        g.codigos[v] = registro->transformacoes[v];
        g.parametros[v] = registro->parametros[v];
    }
    g.PrepararAjuste(n, k, g.codigos);
    R2AjustadoSemDe(g, registro);
}

void TModuloCalculo::R2AjustadoSemDe(TModuloCalculo& fonte, ResultadoEquacao* registro) {
    const int k = numVariaveis, n = numDados;
    registro->r2AjustadoSem.assign(k, 0.0);
    if (k <= 2) return;
    // Each fit leaves one independent variable out and keeps the record's transformations
    // of the others; the dependent's entry stays 0 (a fit without the dependent would
    // explain some independent variable instead). Left out of the data, a variable leaves
    // every other transformed column and every other cross product as they were, each
    // summed over the same rows in the same order: each fit without a variable takes the
    // full fit's less that variable's, and reads the full fit's rows passing over its
    // column (CoeficientesDeterminacaoSem, all the fits in one pass).
    if (!subMotor_) subMotor_.reset(new TModuloCalculo(k - 1, n, false));
    TModuloCalculo& sub = *subMotor_;
    // The slopes of each fit (k − 2 per fit, in the order of the variables it keeps).
    inclinacoesSem_.resize(static_cast<size_t>(k - 1) * (k - 2));
    for (int a = 0; a < k - 1; ++a) {
        int p = 0;
        for (int v = 0; v < k; ++v) {
            if (v == a) continue;
            sub.codigos[p] = registro->transformacoes[v];
            sub.parametros[p] = registro->parametros[v];
            int pj = 0;
            for (int u = 0; u < k; ++u) {
                if (u == a) continue;
                sub.matrizCentrada[p][pj] = fonte.matrizCentrada[v][u];
                sub.matrizProdutos[p][pj] = fonte.matrizProdutos[v][u];
                ++pj;
            }
            // Each column's total, summed over the same rows in the same order.
            sub.somasColunas[p] = sub.somas[p] = fonte.somasColunas[v];
            ++p;
        }
        sub.ResolverSistema(k - 1, sub.coeficientes);
        sub.coeficientes[k - 2] = nucleo::Intercepto(sub.coeficientes.data(), sub.somas.data(), k - 1, n);
        std::copy(sub.coeficientes.begin(), sub.coeficientes.begin() + (k - 2),
                  inclinacoesSem_.begin() + static_cast<ptrdiff_t>(a) * (k - 2));
    }
    fonte.CoeficientesDeterminacaoSem(inclinacoesSem_.data(), registro->r2AjustadoSem.data());
    for (int a = 0; a < k - 1; ++a) {
        const double r2 = registro->r2AjustadoSem[a];
        registro->r2AjustadoSem[a] = r2 - static_cast<double>(k - 2) / (n - (k - 1)) * (1.0 - r2);
    }
}

double TModuloCalculo::R2AjustadoModelo() {
    for (int p = 0; p < numVariaveis; ++p) {
        const Variavel& var = modelo->variaveis[indicesVariaveis[p]];
        codigos[p] = var.transformacao;
        parametros[p] = var.parametro;
    }
    return R2AjustadoCodigos();
}

double TModuloCalculo::R2AjustadoCodigos() {
    const int n = numDados, k = numVariaveis;
    MinimosQuadrados(n, k, codigos, coeficientes);
    SomarColunas(somas, k, n);
    double f = 0.0;
    const double r2 = CoeficienteDeterminacao(somas, coeficientes, residuos, k - 1, 0, &f, n, k);
    return r2 - static_cast<double>(k - 1) / (n - k) * (1.0 - r2);
}

void TModuloCalculo::CriteriosInformacao(ResultadoEquacao* registro) {
    const double n = numDados, k = numVariaveis;
    const double media = somaQuadradosResiduos / n;
    // A perfect fit has no likelihood to speak of: the criteria are left undefined.
    if (!(media > 0.0) || !std::isfinite(media)) {
        registro->logVerossimilhanca = registro->aic = registro->bic = NaN;
        return;
    }
    const double l = -(n / 2.0) * std::log(media) - (n / 2.0) * std::log(2.0 * std::numbers::pi) - n / 2.0;
    registro->logVerossimilhanca = l;
    registro->aic = -2.0 * l + 2.0 * k;
    registro->bic = k * std::log(n) - 2.0 * l;
}
