// The equation search: the allowed codes of each variable, the two ways of walking the
// combinations (every combination, or the simplified sequence), the ranked list of the best
// equations, and the search itself.
//
// The general method runs its combinations on every core. Each combination has a number,
// its place in the walk (the dependent changes fastest, the first variable slowest); each
// worker keeps its own best list with those numbers, and the lists are merged by descending
// value, ties by number. A one-thread run inserts in number order and keeps equal values in
// order of arrival, so the merged list is the one a single thread keeps.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "engine/AjusteRapido.h"
#include "engine/GuardaErroMatematico.h"
#include "engine/ModeloCalculo.h"
#include "engine/TriagemBusca.h"
#include "engine/TriagemOriginal.h"
#include "model/ModeloArquivo.h"
#include "model/Transformacoes.h"
#include "platform/core/Trabalhadores.h"

namespace {

constexpr uint64_t Saturado = std::numeric_limits<uint64_t>::max();

uint64_t MultiplicarSaturando(uint64_t a, uint64_t b) {
    if (a != 0 && b > Saturado / a) return Saturado;
    return a * b;
}

struct Candidato {
    double valor;
    uint64_t ordem;  // place of the combination in the walk
};

// Whether a ranks before b: higher value, or the same value found earlier.
bool Antes(const Candidato& a, const Candidato& b) { return a.valor > b.valor || (a.valor == b.valor && a.ordem < b.ordem); }

// The best `maximo` candidates seen, in a heap whose top is the one that would be dropped
// first, so that a long list costs no more per combination than a short one.
class MelhoresCandidatos {
public:
    explicit MelhoresCandidatos(int maximo) : maximo_(maximo) {}
    void Inserir(double valor, uint64_t ordem) {
        const Candidato novo{valor, ordem};
        if (static_cast<int>(heap_.size()) < maximo_) {
            heap_.push_back(novo);
            std::push_heap(heap_.begin(), heap_.end(), Antes);
        } else if (!heap_.empty() && Antes(novo, heap_.front())) {
            std::pop_heap(heap_.begin(), heap_.end(), Antes);
            heap_.back() = novo;
            std::push_heap(heap_.begin(), heap_.end(), Antes);
        }
    }
    const std::vector<Candidato>& Lista() const { return heap_; }  // in no particular order

private:
    int maximo_;
    std::vector<Candidato> heap_;
};

// The best `maximo` values any worker has fitted so far. Once there are `maximo` of them
// their smallest is a cut every worker may pass below: the merged list keeps only values at
// or above it. Each combination is fitted once, so no value is counted twice.
class CorteComum {
public:
    explicit CorteComum(int maximo) : maximo_(maximo) {}
    double Valor() const { return corte_.load(std::memory_order_relaxed); }
    void Oferecer(const double* valores, const bool* ok, int quantos) {
        // A value at or below the cut cannot raise it (nor can a NaN, which no list keeps
        // ahead of a number).
        const double corte = Valor();
        bool algum = false;
        for (int q = 0; q < quantos && !algum; ++q) algum = ok[q] && valores[q] > corte;
        if (!algum) return;
        std::lock_guard<std::mutex> trava(mutex_);
        for (int q = 0; q < quantos; ++q) {
            const double v = valores[q];
            if (!ok[q] || !(v > corte)) continue;
            if (static_cast<int>(menores_.size()) < maximo_) {
                menores_.push_back(v);
                std::push_heap(menores_.begin(), menores_.end(), std::greater<double>());
            } else if (v > menores_.front()) {
                std::pop_heap(menores_.begin(), menores_.end(), std::greater<double>());
                menores_.back() = v;
                std::push_heap(menores_.begin(), menores_.end(), std::greater<double>());
            }
        }
        if (static_cast<int>(menores_.size()) == maximo_) corte_.store(menores_.front(), std::memory_order_relaxed);
    }

private:
    int maximo_;
    std::mutex mutex_;
    std::vector<double> menores_;  // a heap whose top is the smallest
    std::atomic<double> corte_{-std::numeric_limits<double>::infinity()};
};

// The progress bar of a search, in steps of whole combinations scaled into the bar's int
// range.
class AndamentoBusca {
public:
    AndamentoBusca(ProgressoCalculo* janela, uint64_t total) : janela_(janela), total_(total) {
        if (total_ == 0) total_ = 1;
        passo_ = total_ <= static_cast<uint64_t>(INT_MAX) ? 1 : total_ / static_cast<uint64_t>(INT_MAX) + 1;
        maximo_ = static_cast<int>((total_ - 1) / passo_ + 1);
    }
    int Maximo() const { return maximo_; }
    // The search has done `feitos` combinations; true when the user asked it to stop.
    bool Informar(uint64_t feitos) {
        if (!janela_) return false;
        const int alvo = feitos >= total_ ? maximo_ : static_cast<int>(feitos / passo_);
        if (alvo > informado_) {
            janela_->Avancar(alvo - informado_);
            informado_ = alvo;
        } else {
            janela_->Avancar(0);
        }
        return janela_->Cancelado();
    }

private:
    ProgressoCalculo* janela_;
    uint64_t total_;
    uint64_t passo_ = 1;
    int maximo_ = 1;
    int informado_ = 0;
};

// What one worker of the general method found.
struct ResultadoTarefa {
    std::vector<Candidato> melhores;
    uint64_t ordemPrimeiraFalha = Saturado;
    TipoErroMatematico tipoPrimeiraFalha = TipoErroMatematico::Singularidade;
    long errosRepassados = 0;
    TipoErroMatematico primeiroRepassado = TipoErroMatematico::Singularidade;
    long long passadas = 0;   // combinations the screen passed over
    long long ajustadas = 0;  // combinations fitted
    std::exception_ptr excecao;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Steps of the walk

bool TModuloCalculo::ProximaTransformacao(int* codigo, int v, const TestesTransformacao& testes) {
    for (int c = *codigo + 1; c < NumTransformacoes; ++c) {
        if (c < 1 || !testes[c - 1]) continue;
        bool permitido = false;
        switch (c) {
        case TransfX: permitido = true; break;
        case TransfInverso: permitido = !temZero[v] && !doisValores[v]; break;
        case TransfLn: permitido = !temZero[v] && !temNegativo[v] && !doisValores[v]; break;
        case TransfQuadrado: permitido = true; break;
        case TransfRaiz: permitido = !temNegativo[v]; break;
        case TransfInversoQuadrado: permitido = !temZero[v]; break;
        case TransfInversoRaiz: permitido = !temZero[v] && !temNegativo[v]; break;
        default: break;
        }
        if (permitido) {
            *codigo = c;
            return true;
        }
    }
    return false;
}

bool TModuloCalculo::ProximaCombinacao(std::vector<int>& cod, const std::vector<bool>& fixasV, int k,
                                       const TestesTransformacao& testes) {
    int contador = 0;
    for (int v = k - 1; v >= 0; --v) {
        if (fixasV[v]) {
            ++contador;
            continue;
        }
        if (cod[v] == 0) {
            cod[v] = 1;
            continue;
        }
        if (ProximaTransformacao(&cod[v], v, testes)) break;
        cod[v] = 1;
        ++contador;
    }
    return contador < k;
}

bool TModuloCalculo::ProximaSimplificada(std::vector<int>& cod, std::vector<bool>& fixasV, int k,
                                         const std::vector<int>& melhores, const TestesTransformacao& testes) {
    int contador = 0;
    for (int v = k - 1; v >= 0; --v) {
        if (fixasV[v]) {
            ++contador;
            continue;
        }
        if (cod[v] == 0) {
            cod[v] = 1;
            continue;
        }
        if (ProximaTransformacao(&cod[v], v, testes)) break;
        if (v < k - 1) {
            // An independent variable that has run through its codes is frozen at its best
            // code, and the next free one below it starts over.
            cod[v] = melhores[v];
            fixasV[v] = true;
            for (int u = v - 1; u >= 0; --u) {
                if (!fixasV[u]) {
                    cod[u] = 1;
                    break;
                }
            }
            ++contador;
            break;
        }
        cod[v] = 1;
        ++contador;
    }
    return contador < k;
}

// ---------------------------------------------------------------------------------------
// The ranked list

std::unique_ptr<ResultadoEquacao> TModuloCalculo::NovoRegistro(const std::vector<int>& cod, double valor) const {
    auto r = std::make_unique<ResultadoEquacao>(numVariaveis);
    r->valorCriterio = valor;
    r->transformacoes.assign(cod.begin(), cod.begin() + numVariaveis);
    r->parametros = parametros;
    r->veredictosDurbinWatson.clear();
    return r;
}

void TModuloCalculo::InserirSimulacao(const std::vector<int>& cod, int maximo, double valor, ListaEquacoes& lista) {
    try {
        const int c = static_cast<int>(lista.size());
        const bool cresce = c < maximo;
        int i = 0;
        while (i < c && !(lista[i]->valorCriterio < valor)) ++i;
        if (i == c && !cresce) return;
        auto novo = NovoRegistro(cod, valor);
        if (!cresce) lista.pop_back();
        lista.insert(lista.begin() + i, std::move(novo));
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(MsgMemoriaInsuficiente);
    }
}

void TModuloCalculo::IncluirSimulacao(const std::vector<int>& cod, int maximo, double valor, ListaEquacoes& lista) {
    for (const auto& r : lista)
        if (std::equal(r->transformacoes.begin(), r->transformacoes.end(), cod.begin())) return;
    InserirSimulacao(cod, maximo, valor, lista);
}

// ---------------------------------------------------------------------------------------
// The search

namespace {

// The general method: every combination, numbered in the order of the walk. The first one
// is fitted here, so that a cancel right after the first step keeps exactly it; the others
// are shared out in blocks among the workers, and the calling thread keeps the progress
// window moving and passes a cancel on to them.
void BuscaGeral(TModuloCalculo& motor, const TabelaAjusteRapido& tabela, const TabelaTriagem* triagem,
                const TabelaTriagemOriginal* triagemOriginal, uint64_t total, int maximo, AndamentoBusca& andamento,
                std::vector<Candidato>& melhores, TipoErroMatematico& falha, GuardaErroMatematico& guarda) {
    const int k = tabela.k;
    std::vector<uint64_t> base(k);
    int rapida = -1;  // the free variable whose code changes fastest
    for (int v = 0; v < k; ++v) {
        base[v] = tabela.codigos[v].size();
        if (base[v] > 1) rapida = v;
    }

    std::vector<ResultadoTarefa> resultados(1);
    {
        ResultadoTarefa& r = resultados[0];
        MelhoresCandidatos primeiro(maximo);
        AjustadorRapido ajustador(tabela);
        const std::vector<int> digitos(k, 0);
        double valor = 0.0;
        if (ajustador.Ajustar(digitos.data(), valor)) {
            primeiro.Inserir(valor, 0);
        } else {
            r.ordemPrimeiraFalha = 0;
            r.tipoPrimeiraFalha = ajustador.falha;
            LimparErroMatematico();
        }
        r.melhores = primeiro.Lista();
    }
    const bool cancelado = andamento.Informar(1);

    if (!cancelado && total > 1) {
        const uint64_t restantes = total - 1;
        const unsigned nucleos = motor.NucleosBusca();
        const uint64_t bloco = std::clamp<uint64_t>(restantes / (uint64_t{nucleos} * 64), 16, 4096);
        const uint64_t blocos = (restantes - 1) / bloco + 1;
        const unsigned tarefas = static_cast<unsigned>(std::min<uint64_t>(nucleos, blocos));

        std::atomic<uint64_t> proximo{1};
        std::atomic<uint64_t> feitos{1};
        std::atomic<bool> parar{false};
        // The cut of every worker's screen: the first combination's value counts too.
        CorteComum corteComum(maximo);
        if (!resultados[0].melhores.empty()) {
            const bool ajustou = true;
            corteComum.Oferecer(&resultados[0].melhores[0].valor, &ajustou, 1);
        }
        std::mutex mutex;
        std::condition_variable terminou;
        unsigned ativas = 0;
        resultados.resize(1 + tarefas);

        auto trabalhar = [&](ResultadoTarefa& res) {
            try {
                AjustadorRapido ajustador(tabela);
                MelhoresCandidatos locais(maximo);
                constexpr int Lote = AjustadorRapido::Lote;
                std::vector<int> d(k), lote(static_cast<size_t>(Lote) * k);
                double valores[Lote];
                bool ok[Lote];
                uint64_t ordens[Lote];
                // The screen of the criterion in use, if any.
                std::unique_ptr<TriagemBusca> tela;
                std::unique_ptr<TriagemOriginal> telaOriginal;
                if (triagem) tela = std::make_unique<TriagemBusca>(*triagem);
                else if (triagemOriginal) telaOriginal = std::make_unique<TriagemOriginal>(*triagemOriginal);
                const bool triando = tela || telaOriginal;
                // The variable whose codes the screen takes side by side; the ones after it
                // have a single code.
                const int faixa = tela ? tela->VariavelFaixas() : telaOriginal ? telaOriginal->VariavelFaixas() : k - 1;
                const int numFaixa = static_cast<int>(base[faixa]);
                // Fits the first `quantos` combinations of `lote` (place ordens[q]) and keeps
                // what they give.
                auto ajustarLote = [&](int quantos) {
                    ajustador.AjustarLote(lote.data(), quantos, valores, ok);
                    if (triando) corteComum.Oferecer(valores, ok, quantos);
                    bool falhou = false;
                    for (int q = 0; q < quantos; ++q) {
                        if (ok[q]) {
                            locais.Inserir(valores[q], ordens[q]);
                        } else {
                            falhou = true;
                            if (ordens[q] < res.ordemPrimeiraFalha) {
                                res.ordemPrimeiraFalha = ordens[q];
                                res.tipoPrimeiraFalha = ajustador.falhas[q];
                            }
                        }
                    }
                    if (falhou) LimparErroMatematico();
                    res.ajustadas += quantos;
                };
                while (!parar.load(std::memory_order_relaxed)) {
                    const uint64_t inicio = proximo.fetch_add(bloco, std::memory_order_relaxed);
                    if (inicio >= total) break;
                    const uint64_t fim = total - inicio > bloco ? inicio + bloco : total;
                    uint64_t resto = inicio;
                    for (int v = k - 1; v >= 0; --v) {
                        d[v] = static_cast<int>(resto % base[v]);
                        resto /= base[v];
                    }
                    uint64_t i = inicio;
                    // Screened: every code of the screen's lane variable for one combination of
                    // the others at a time; only what the screen cannot rule out is fitted.
                    while (triando && i < fim && !parar.load(std::memory_order_relaxed)) {
                        const int primeiro = d[faixa];
                        const int ultimo = static_cast<int>(std::min<uint64_t>(numFaixa, primeiro + (fim - i)));
                        const double corte = corteComum.Valor();
                        const uint32_t ajustar = tela ? tela->Triar(d.data(), primeiro, ultimo, corte)
                                                      : telaOriginal->Triar(d.data(), primeiro, ultimo, corte);
                        int quantos = 0;
                        for (int dd = primeiro; dd < ultimo; ++dd) {
                            if (!(ajustar >> dd & 1u)) continue;
                            int* l = &lote[static_cast<size_t>(quantos) * k];
                            std::copy(d.begin(), d.end(), l);
                            l[faixa] = dd;
                            ordens[quantos++] = i + static_cast<uint64_t>(dd - primeiro);
                        }
                        if (quantos > 0) ajustarLote(quantos);
                        i += static_cast<uint64_t>(ultimo - primeiro);
                        if (ultimo < numFaixa) {
                            d[faixa] = ultimo;
                        } else {
                            d[faixa] = 0;
                            for (int v = faixa - 1; v >= 0; --v) {
                                if (static_cast<uint64_t>(++d[v]) < base[v]) break;
                                d[v] = 0;
                            }
                        }
                    }
                    while (!triando && i < fim && !parar.load(std::memory_order_relaxed)) {
                        // A batch stays within one run of the fastest variable's codes, so
                        // that its fits share every other column.
                        uint64_t quantosMax = std::min<uint64_t>(Lote, fim - i);
                        if (rapida >= 0) quantosMax = std::min<uint64_t>(quantosMax, base[rapida] - d[rapida]);
                        const int quantos = static_cast<int>(quantosMax);
                        for (int q = 0; q < quantos; ++q) {
                            std::copy(d.begin(), d.end(), lote.begin() + static_cast<ptrdiff_t>(q) * k);
                            ordens[q] = i + static_cast<uint64_t>(q);
                            for (int v = k - 1; v >= 0; --v) {
                                if (static_cast<uint64_t>(++d[v]) < base[v]) break;
                                d[v] = 0;
                            }
                        }
                        ajustarLote(quantos);
                        i += quantos;
                    }
                    feitos.fetch_add(i - inicio, std::memory_order_relaxed);
                }
                // Anything this thread recorded that no skipped fit accounts for goes to the
                // calling thread, whose calculation bracket reads it. (Floating-point status
                // flags carry nothing here: every fit is judged by its own values.)
                res.errosRepassados = ContagemErrosMatematicos();
                if (res.errosRepassados > 0) res.primeiroRepassado = PrimeiroErroMatematico();
                res.melhores = locais.Lista();
                if (tela) res.passadas = tela->passados;
                if (telaOriginal) res.passadas = telaOriginal->passados;
            } catch (...) {
                res.excecao = std::current_exception();
                parar = true;
            }
            {
                std::lock_guard<std::mutex> trava(mutex);
                --ativas;
            }
            terminou.notify_all();
        };

        std::vector<std::thread> threads;
        auto trabalhador = [&](unsigned t) { trabalhar(resultados[1 + t]); };
        IniciarTrabalhadores(threads, tarefas, mutex, ativas, trabalhador);
        // Without any thread the calling one does the work.
        if (threads.empty()) {
            {
                std::lock_guard<std::mutex> trava(mutex);
                ++ativas;
            }
            trabalhar(resultados[1]);
        }
        for (;;) {
            bool fim;
            {
                std::unique_lock<std::mutex> trava(mutex);
                fim = terminou.wait_for(trava, std::chrono::milliseconds(40), [&] { return ativas == 0; });
            }
            if (fim) break;
            if (andamento.Informar(feitos.load(std::memory_order_relaxed))) parar = true;
        }
        for (std::thread& t : threads) t.join();
        andamento.Informar(feitos.load());
        for (const ResultadoTarefa& r : resultados)
            if (r.excecao) std::rethrow_exception(r.excecao);
    }

    std::vector<Candidato> todos;
    uint64_t ordemFalha = Saturado;
    motor.combinacoesPassadas = 0;
    motor.combinacoesAjustadas = 1;
    for (const ResultadoTarefa& r : resultados) {
        motor.combinacoesPassadas += r.passadas;
        motor.combinacoesAjustadas += r.ajustadas;
        todos.insert(todos.end(), r.melhores.begin(), r.melhores.end());
        if (r.ordemPrimeiraFalha < ordemFalha) {
            ordemFalha = r.ordemPrimeiraFalha;
            falha = r.tipoPrimeiraFalha;
        }
        guarda.Repassar(r.primeiroRepassado, r.errosRepassados);
    }
    std::sort(todos.begin(), todos.end(), Antes);
    if (todos.size() > static_cast<size_t>(maximo)) todos.resize(maximo);
    melhores = std::move(todos);
}

// The simplified method: one variable at a time against every code of the dependent, each
// frozen at its best code, in two passes. It depends on the best fit so far at every step,
// so it runs on the calling thread.
void BuscaSimplificada(TModuloCalculo& motor, const TabelaAjusteRapido& tabela, int maximo,
                       const TestesTransformacao& testes, AndamentoBusca& andamento, ListaEquacoes& mantidas,
                       TipoErroMatematico& falha) {
    const int k = motor.numVariaveis;
    // Digit of each code of a free variable; a fixed variable has only digit 0.
    std::vector<std::array<int, NumTransformacoes>> digito(k);
    for (int v = 0; v < k; ++v) {
        digito[v].fill(0);
        for (size_t d = 0; d < tabela.codigos[v].size(); ++d) {
            const int c = tabela.codigos[v][d];
            if (motor.codigosModelo[v] == 0 && c >= 0 && c < NumTransformacoes) digito[v][c] = static_cast<int>(d);
        }
    }
    AjustadorRapido ajustador(tabela);
    std::vector<int> d(k), registrar(k);
    bool primeiroPasso = true, primeiraVolta = true, temMelhor = false, falhou = false;
    double melhorValor = 0.0;
    uint64_t feitos = 0;
    for (;;) {
        bool mais = motor.ProximaSimplificada(motor.codigos, motor.fixas, k, motor.melhoresCodigos, testes);
        for (int v = 0; v < k; ++v) d[v] = motor.codigosModelo[v] != 0 ? 0 : digito[v][motor.codigos[v]];
        double valor = 0.0;
        const bool ok = ajustador.Ajustar(d.data(), valor);
        if (!ok) {
            if (!falhou) falha = ajustador.falha;
            falhou = true;
            LimparErroMatematico();
        }
        if (primeiroPasso || (ok && (!temMelhor || valor > melhorValor))) {
            motor.melhoresCodigos = motor.codigos;
            if (ok) {
                melhorValor = valor;
                temMelhor = true;
            }
        }
        registrar = motor.codigos;
        if (primeiraVolta && !mais) {
            // Second pass, from the codes the first one froze.
            primeiraVolta = false;
            mais = true;
            motor.codigos[k - 1] = motor.codigosModelo[k - 1] != 0 ? motor.codigosModelo[k - 1] : 1;
            for (int v = 0; v < k; ++v) motor.fixas[v] = motor.codigosModelo[v] != 0;
            for (int v = k - 2; v >= 0; --v) {
                if (motor.codigosModelo[v] == 0) {
                    motor.codigos[v] = 1;
                    break;
                }
            }
        }
        if (!mais && !primeiroPasso) break;
        if (ok) motor.IncluirSimulacao(registrar, maximo, valor, mantidas);
        ++feitos;
        primeiroPasso = false;
        if (andamento.Informar(feitos) || !mais) break;
    }
}

}  // namespace

void TModuloCalculo::CalcularEquacoes(int metodoV, int maximo, int criterioV, bool durbinWatson, ListaEquacoes& lista,
                                      const TestesTransformacao& testes, bool mostrarEscolha, bool mostrarProgresso) {
    metodo = metodoV;
    criterio = criterioV;
    calcularDurbinWatson = durbinWatson;
    // A new search discards the list, and with it any equation chosen from it.
    for (const auto& r : lista)
        if (r.get() == equacaoEscolhida) equacaoEscolhida = nullptr;
    lista.clear();

    const int k = numVariaveis;
    int livres = 0;
    for (int v = 0; v < k; ++v) {
        fixas[v] = codigosModelo[v] != 0;
        codigos[v] = fixas[v] ? codigosModelo[v] : 0;
        if (!fixas[v]) ++livres;
    }
    // Nothing can be kept: no fit, no choice.
    if (maximo < 1) return;

    // The codes each variable takes: a fixed one its own; a free one "x" and then, in
    // increasing order, every code the tests and its data allow.
    std::vector<std::vector<int>> codigosPorVariavel(k);
    uint64_t total = 1;
    for (int v = 0; v < k; ++v) {
        if (fixas[v]) {
            codigosPorVariavel[v] = {codigos[v]};
            continue;
        }
        int c = 1;
        codigosPorVariavel[v].push_back(c);
        while (ProximaTransformacao(&c, v, testes)) codigosPorVariavel[v].push_back(c);
        total = MultiplicarSaturando(total, codigosPorVariavel[v].size());
    }

    const bool simplificado = metodo == 3;
    int tests = 0;
    for (bool t : testes) tests += t ? 1 : 0;
    std::unique_ptr<ProgressoCalculo> janela;
    uint64_t passos = total;
    if (simplificado) passos = std::max<uint64_t>(1, 2ull * tests * tests * static_cast<uint64_t>(std::max(livres - 1, 1)));
    AndamentoBusca andamento(nullptr, passos);
    if (servicos.criarProgresso)
        janela = servicos.criarProgresso(
            simplificado ? "Calculando equações (Método Simplificado)" : "Calculando equações", 0, andamento.Maximo(),
            !mostrarProgresso);
    andamento = AndamentoBusca(janela.get(), passos);

    // The Durbin-Watson bounds hang on the rows and the regressors only: the tables may work
    // them out while the search runs (at many thousand rows they take a while). Beyond the
    // table they are worked out once per (rows, regressors) in the process and remembered
    // (DistribuicaoDurbinWatson::LimitesExatos): a later "Calcular" of the same size, with
    // the consistency analysis before it or without, reads the same bounds instead of
    // working them out again.
    if (calcularDurbinWatson && k >= 2 && servicos.tabelas) servicos.tabelas->AnteciparDurbinWatson(numDados, k - 1);

    ListaEquacoes mantidas;
    bool ajustouAlgum = false;
    TipoErroMatematico falha = TipoErroMatematico::Singularidade;
    // Kept for the evaluation of the equations the search keeps, which reads their cross
    // products from it.
    std::unique_ptr<TabelaAjusteRapido> tabelaBusca;
    {
        GuardaErroMatematico guarda;
        try {
            tabelaBusca = std::make_unique<TabelaAjusteRapido>(*this, codigosPorVariavel, criterio);
            const TabelaAjusteRapido& tabela = *tabelaBusca;
            combinacoesPassadas = combinacoesAjustadas = 0;
            if (simplificado) {
                BuscaSimplificada(*this, tabela, maximo, testes, andamento, mantidas, falha);
            } else {
                std::vector<Candidato> melhores;
                // Each criterion has its screen; both take eight codes at most side by side (the
                // dependent's, or, when it has one, an independent variable's).
                std::unique_ptr<TabelaTriagem> triagem;
                const bool triavel = triagemBusca && k >= 2 && codigosPorVariavel[k - 1].size() <= 8;
                std::unique_ptr<TabelaTriagemOriginal> triagemOriginal;
                if (triavel && criterio == 0) triagem = std::make_unique<TabelaTriagem>(tabela);
                if (triavel && criterio == 1) triagemOriginal = std::make_unique<TabelaTriagemOriginal>(tabela);
                BuscaGeral(*this, tabela, triagem.get(), triagemOriginal.get(), total, maximo, andamento, melhores,
                           falha, guarda);
                std::vector<int> cod(k);
                for (const Candidato& c : melhores) {
                    uint64_t resto = c.ordem;
                    for (int v = k - 1; v >= 0; --v) {
                        const uint64_t base = codigosPorVariavel[v].size();
                        cod[v] = codigosPorVariavel[v][resto % base];
                        resto /= base;
                    }
                    mantidas.push_back(NovoRegistro(cod, c.valor));
                }
            }
        } catch (const std::bad_alloc&) {
            throw std::runtime_error(MsgMemoriaInsuficiente);
        }
        ajustouAlgum = !mantidas.empty();
        // No combination could be fitted: the calculation reports the error of the first.
        if (!ajustouAlgum) guarda.Repassar(falha);
    }
    if (!ajustouAlgum) return;
    // The evaluation reads only the table's totals and cross products: its columns go first.
    tabelaBusca->LiberarColunas();

    // Evaluation of the kept equations, on the search's threads; an error leaves the
    // caller's list empty. Its arithmetic is collected here, where nothing but the
    // evaluation runs.
    {
        ColetaPontoFlutuante coleta;
        for (auto& r : mantidas) {
            for (int v = 0; v < k; ++v) {
                if (r->transformacoes[v] == TransfPotencia) {
                    r->ajusteFino[v] = 1;
                    r->parametros[v] = parametros[v];
                }
            }
        }
        AvaliarLista(mantidas, criterio, calcularDurbinWatson, tabelaBusca.get());
        for (size_t i = 0; i < mantidas.size(); ++i) mantidas[i]->numero = static_cast<int>(i) + 1;
    }
    tabelaBusca.reset();
    lista = std::move(mantidas);
    janela.reset();

    if (mostrarEscolha && !lista.empty()) {
        const int metodoAnterior = modelo->metodo, criterioAnterior = modelo->criterio;
        modelo->metodo = metodo;
        modelo->criterio = criterio;
        if (!OferecerEscolha(lista, false)) {
            modelo->metodo = metodoAnterior;
            modelo->criterio = criterioAnterior;
        }
    }
}
