// The model's neural network: its training thread, its runs and its estimates.
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "model/Modelo.h"

namespace {

using Relogio = std::chrono::steady_clock;
constexpr int PassadasEntreVerificacoes = 100;
constexpr auto EsperaOcioso = std::chrono::milliseconds(500);
constexpr auto EsperaMaximaCessao = std::chrono::milliseconds(50);

// (x − mínimo) / (máximo − mínimo); 0 when the range is empty (a constant variable).
double Escalar(double x, double minimo, double maximo) {
    const double faixa = maximo - minimo;
    if (!(faixa > 0.0) || !std::isfinite(faixa)) return 0.0;
    return (x - minimo) / faixa;
}

}  // namespace

// --- the thread --------------------------------------------------------------------------

void TModelo::IniciarThreadTreinamento() { threadTreinamento_ = std::thread(&TModelo::ThreadTreinamento, this); }

void TModelo::EncerrarThreadTreinamento() {
    {
        std::lock_guard trava(mutexEspera_);
        treinamentoAtivo = false;
    }
    esperaTreinamento_.notify_all();
    // The thread looks at the flag between training steps and during its idle sleep, so
    // it ends within one step.
    if (threadTreinamento_.joinable()) threadTreinamento_.join();
}

void TModelo::AcordarThreadTreinamento() {
    {
        std::lock_guard trava(mutexEspera_);
        despertar_ = true;
    }
    esperaTreinamento_.notify_all();
}

int TModelo::ThreadTreinamento(TModelo* modelo) {
    EstadoTreinamento estado;
    while (modelo->treinamentoAtivo) {
        bool treinou = false;
        try {
            treinou = modelo->CicloTreinamento(estado);
        } catch (const std::exception&) {
            // A run that cannot be trained (no memory, say) leaves the thread idling
            // until the next run; it never takes the program down.
        }
        if (treinou) {
            // Let a window that waits for the network in before the next pass.
            const auto limite = Relogio::now() + EsperaMaximaCessao;
            while (modelo->mutexRede.Disputado() && modelo->treinamentoAtivo && Relogio::now() < limite)
                std::this_thread::yield();
            continue;
        }
        std::unique_lock trava(modelo->mutexEspera_);
        modelo->esperaTreinamento_.wait_for(trava, EsperaOcioso,
                                            [modelo] { return !modelo->treinamentoAtivo || modelo->despertar_; });
        modelo->despertar_ = false;
    }
    return 0;
}

bool TModelo::CicloTreinamento(EstadoTreinamento& estado) {
    std::lock_guard trava(mutexRede);
    if (estado.passadasDesdeVerificacao >= PassadasEntreVerificacoes) {
        if (CriteriosParadaAtendidos()) {
            EncerrarExecucao(true);
            tempoRestanteTreino = 0;
            criteriosAtingidos = true;
        } else if (tempoRestanteTreino > 0) {
            AcompanharExecucao();
        }
        estado.passadasDesdeVerificacao = 0;
    }

    unsigned entradas, ocultos, saidas;
    rede.GetNetworkSize(entradas, ocultos, saidas);
    if (tempoRestanteTreino <= 0 || entradas == 0 || saidas == 0 ||
        std::uint64_t{entradas} + saidas != conjuntoTreino.rows)
        return false;

    const auto inicio = Relogio::now();
    // The blocks of one column: the input (every row but the last) and the target.
    classMatrix entrada(entradas, 1), alvo(1, 1);
    const unsigned linhas = conjuntoTreino.rows;
    for (unsigned i = 0; i < conjuntoTreino.cols && treinamentoAtivo; ++i) {
        const double* coluna = conjuntoTreino.Data() + static_cast<std::size_t>(i) * linhas;
        std::copy(coluna, coluna + entradas, entrada.Data());
        alvo.Data()[0] = coluna[linhas - 1];
        rede.Train(entrada, alvo);
    }

    // Charge the pass in whole milliseconds and carry the rest, so that passes shorter
    // than a millisecond still use the budget up.
    const auto decorrido = Relogio::now() - inicio + estado.fracaoNaoDescontada;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(decorrido);
    estado.fracaoNaoDescontada = decorrido - ms;
    tempoRestanteTreino = std::max<std::int64_t>(0, tempoRestanteTreino - ms.count());
    if (tempoRestanteTreino == 0) EncerrarExecucao(false);
    ++estado.passadasDesdeVerificacao;
    return true;
}

// --- the run's best network ----------------------------------------------------------------

bool TModelo::ConjuntoCabeNaRede() const {
    std::lock_guard trava(mutexRede);
    unsigned entradas, ocultos, saidas;
    rede.GetNetworkSize(entradas, ocultos, saidas);
    return entradas != 0 && saidas == 1 && std::uint64_t{entradas} + saidas == conjuntoTreino.rows &&
           conjuntoTreino.cols != 0;
}

double TModelo::ErroMedioTreino() {
    std::lock_guard trava(mutexRede);
    if (!ConjuntoCabeNaRede()) return 0.0;
    const unsigned linhas = conjuntoTreino.rows;
    classMatrix entrada(linhas - 1, 1);
    double soma = 0.0;
    for (unsigned i = 0; i < conjuntoTreino.cols; ++i) {
        const double* coluna = conjuntoTreino.Data() + static_cast<std::size_t>(i) * linhas;
        std::copy(coluna, coluna + linhas - 1, entrada.Data());
        rede.Propagate(entrada);
        soma += std::abs(rede.GetOutput().Data()[0] - coluna[linhas - 1]);
    }
    return soma / conjuntoTreino.cols;
}

void TModelo::RestaurarMelhorRede(double taxa) {
    std::lock_guard trava(mutexRede);
    // The weights and their last changes; the generator goes on from where it is, so
    // that the shuffles of later runs do not repeat.
    const std::mt19937 gerador = rede.Generator();
    rede = melhorRede;
    rede.Generator() = gerador;
    rede.SetLearningRate(taxa);
}

void TModelo::AcompanharExecucao() {
    std::lock_guard trava(mutexRede);
    if (!ConjuntoCabeNaRede()) return;
    const double erro = ErroMedioTreino();
    if (std::isfinite(erro) && (!temMelhorRede || erro <= erroMelhorRede)) {
        melhorRede = rede;
        erroMelhorRede = erro;
        temMelhorRede = true;
    } else if (temMelhorRede) {
        // Worse than before (or no longer a number): back to the best, in smaller steps.
        RestaurarMelhorRede(rede.GetLearningRate() / 2);
    }
}

void TModelo::EncerrarExecucao(bool criteriosAtendidos) {
    std::lock_guard trava(mutexRede);
    if (!temMelhorRede) return;
    temMelhorRede = false;
    if (!ConjuntoCabeNaRede() || ErroMedioTreino() <= erroMelhorRede) return;
    if (!criteriosAtendidos) {
        RestaurarMelhorRede(rede.GetLearningRate());
        return;
    }
    // The network meets every criterion in use: the best replaces it only if it meets them
    // too (a smaller mean error may come with a larger maximum).
    classBackPropagation atual = rede;
    RestaurarMelhorRede(rede.GetLearningRate());
    if (!CriteriosParadaAtendidos()) {
        const std::mt19937 gerador = rede.Generator();
        rede = std::move(atual);
        rede.Generator() = gerador;
    }
}

bool TModelo::CriteriosParadaAtendidos() {
    std::lock_guard trava(mutexRede);
    const CriterioParada* criterios[] = {&erroMedio, &erroMaximo, &erroMedioPercentual, &erroMaximoPercentual};
    if (std::none_of(std::begin(criterios), std::end(criterios), [](const CriterioParada* c) { return c->usar; }))
        return false;
    unsigned entradas, ocultos, saidas;
    rede.GetNetworkSize(entradas, ocultos, saidas);
    if (entradas == 0 || saidas == 0 || std::uint64_t{entradas} + saidas != conjuntoTreino.rows ||
        conjuntoTreino.cols == 0)
        return false;

    double somaErros = 0.0, maximoErro = 0.0, somaPercentuais = 0.0, maximoPercentual = 0.0;
    unsigned comPercentual = 0;
    const double zero = 1e-12 * std::max(std::abs(maximoDependente), std::abs(minimoDependente));
    classMatrix entrada(entradas, 1);
    const unsigned linhas = conjuntoTreino.rows;
    for (unsigned i = 0; i < conjuntoTreino.cols; ++i) {
        const double* coluna = conjuntoTreino.Data() + static_cast<std::size_t>(i) * linhas;
        std::copy(coluna, coluna + entradas, entrada.Data());
        rede.Propagate(entrada);
        const double estimado = DesescalarSaidaRede(rede.GetOutput().Data()[0]);
        const double observado = DesescalarSaidaRede(coluna[linhas - 1]);
        const double erro = std::abs(estimado - observado);
        somaErros += erro;
        if (erro > maximoErro) maximoErro = erro;
        // A percentage of 0 means nothing: such rows count for the errors only. (The
        // unscaled target of a 0 carries the rounding of the scaling.)
        if (std::abs(observado) > zero) {
            const double percentual = erro * 100.0 / observado;
            somaPercentuais += percentual;
            if (percentual > maximoPercentual) maximoPercentual = percentual;
            ++comPercentual;
        }
    }
    const double erroMedioObtido = somaErros / conjuntoTreino.cols;
    const double percentualMedio = comPercentual > 0 ? somaPercentuais / comPercentual : 0.0;
    auto atende = [](const CriterioParada& c, double valor) { return !c.usar || valor <= c.limite; };
    return atende(erroMedio, erroMedioObtido) && atende(erroMaximo, maximoErro) &&
           atende(erroMedioPercentual, percentualMedio) && atende(erroMaximoPercentual, maximoPercentual);
}

void TModelo::VerificarAlteracaoSelecao() {
    std::vector<bool> linhas(dados.size()), habilitadas(variaveis.size());
    for (size_t i = 0; i < dados.size(); ++i) linhas[i] = dados[i].considerado;
    for (size_t i = 0; i < variaveis.size(); ++i) habilitadas[i] = variaveis[i].habilitada;

    std::lock_guard trava(mutexRede);
    if (linhas == selecaoDados && habilitadas == selecaoVariaveis) return;
    redeInvalida = true;
    tempoRestanteTreino = 0;
    temMelhorRede = false;
    selecaoDados = std::move(linhas);
    selecaoVariaveis = std::move(habilitadas);
}

// --- runs --------------------------------------------------------------------------------

std::int64_t TModelo::TempoTreinoNovaExecucao() const {
    if (!(razaoTempoTreino > 0.0)) return 0;
    const double ms = std::floor(NumDadosHabilitados() / razaoTempoTreino * 1000.0);
    // A ratio so small that the budget leaves the range is as good as no limit.
    constexpr double teto = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2);
    return ms >= teto ? static_cast<std::int64_t>(teto) : static_cast<std::int64_t>(ms);
}

classMatrix TModelo::MontarDadosTreinamento() const {
    std::vector<int> habilitadas;
    for (int i = 0; i < NumVariaveis(); ++i)
        if (variaveis[i].habilitada) habilitadas.push_back(i);
    const unsigned k = static_cast<unsigned>(habilitadas.size());
    const unsigned n = static_cast<unsigned>(NumDadosHabilitados());
    classMatrix m(k, n);
    if (m.rows == 0) return m;
    for (unsigned r = 0; r < k; ++r) {
        const int v = habilitadas[r];
        const double minimo = MinimoVariavel(v), maximo = MaximoVariavel(v);
        unsigned c = 0;
        for (const Dado& d : dados) {
            if (!d.considerado) continue;
            const double t = Escalar(d.valores[v], minimo, maximo);
            m.Element(r, c++) = r + 1 == k ? 0.2 + 0.6 * t : t;
        }
    }
    return m;
}

void TModelo::IniciarTreinamento() {
    VerificarAlteracaoSelecao();
    const classMatrix dadosTreino = MontarDadosTreinamento();
    const std::int64_t orcamento = TempoTreinoNovaExecucao();
    // The dependent's range, for bringing outputs back: that of the training set's last row.
    int dependente = -1;
    for (int i = 0; i < NumVariaveis(); ++i)
        if (variaveis[i].habilitada) dependente = i;
    const double maximo = dependente >= 0 && NumDadosHabilitados() > 0 ? MaximoVariavel(dependente) : 0.0;
    const double minimo = dependente >= 0 && NumDadosHabilitados() > 0 ? MinimoVariavel(dependente) : 0.0;
    const int habilitadas = NumVariaveisHabilitadas();
    const unsigned entradas = habilitadas > 1 ? static_cast<unsigned>(habilitadas - 1) : 0;
    const unsigned ocultos = neuroniosOcultos > 0 ? static_cast<unsigned>(neuroniosOcultos) : 0;

    std::lock_guard trava(mutexRede);
    // A run still going ends here, on its best network, before the new one starts from it.
    EncerrarExecucao(false);
    unsigned ni, nh, no;
    rede.GetNetworkSize(ni, nh, no);
    if (nh != ocultos || ni != entradas || no != 1) redeInvalida = true;
    // A network about to be rebuilt has no run, even when rebuilding it fails.
    if (redeInvalida) tempoRestanteTreino = 0;

    // The columns in random order (Fisher-Yates with the network's generator).
    std::vector<unsigned> ordem(dadosTreino.cols);
    for (unsigned i = 0; i < dadosTreino.cols; ++i) ordem[i] = i;
    for (unsigned i = dadosTreino.cols; i > 1; --i) std::swap(ordem[i - 1], ordem[rede.RandomInteger(i - 1)]);
    classMatrix embaralhado(dadosTreino.rows, dadosTreino.cols);
    for (unsigned c = 0; c < dadosTreino.cols; ++c) embaralhado.SetColumn(c, dadosTreino.GetColumn(ordem[c]));

    if (redeInvalida) {
        rede.SetNetworkSize(entradas, ocultos, 1);  // refuses sizes of 0; the lock is released on the way out
        rede.RandomizeWeights();
        redeInvalida = false;
    }
    conjuntoTreino = std::move(embaralhado);
    rede.SetLearningRate(taxaAprendizado);
    rede.SetMomentum(momento);
    tempoRestanteTreino = orcamento;
    maximoDependente = maximo;
    minimoDependente = minimo;
    criteriosAtingidos = false;
    // The network the run starts from is its first best.
    if (tempoRestanteTreino > 0) AcompanharExecucao();
    AcordarThreadTreinamento();
}

void TModelo::PararTreinamento() {
    std::lock_guard trava(mutexRede);
    tempoRestanteTreino = 0;
    EncerrarExecucao(false);
}

void TModelo::ReiniciarRede() {
    std::lock_guard trava(mutexRede);
    redeInvalida = true;
    tempoRestanteTreino = 0;
    temMelhorRede = false;
}

// --- estimates ---------------------------------------------------------------------------

double TModelo::DesescalarSaidaRede(double saida) const {
    return minimoDependente + (saida - 0.2) * 5.0 / 3.0 * (maximoDependente - minimoDependente);
}

double TModelo::EstimativaRedeNeural(const std::vector<double>& valores) {
    if (valores.size() < variaveis.size()) throw std::out_of_range(MsgIndiceVariavelInvalido);
    VerificarAlteracaoSelecao();
    // Every enabled variable but the last (the dependent), scaled as the training set was.
    std::vector<int> independentes;
    for (int i = 0; i < NumVariaveis(); ++i)
        if (variaveis[i].habilitada) independentes.push_back(i);
    if (!independentes.empty()) independentes.pop_back();
    auto utilizavel = [this, &independentes] {
        unsigned ni, nh, no;
        rede.GetNetworkSize(ni, nh, no);
        return !redeInvalida && ni != 0 && ni == independentes.size() && no != 0;
    };
    {
        // A network that cannot answer costs no pass over the sample.
        std::lock_guard trava(mutexRede);
        if (!utilizavel()) return 0.0;
    }
    // The limits of every variable in one pass over the considered rows.
    std::vector<double> minimos(variaveis.size(), std::numeric_limits<double>::max());
    std::vector<double> maximos(variaveis.size(), -std::numeric_limits<double>::max());
    for (const Dado& d : dados) {
        if (!d.considerado) continue;
        for (const int v : independentes) {
            minimos[static_cast<size_t>(v)] = std::min(minimos[static_cast<size_t>(v)], d.valores[static_cast<size_t>(v)]);
            maximos[static_cast<size_t>(v)] = std::max(maximos[static_cast<size_t>(v)], d.valores[static_cast<size_t>(v)]);
        }
    }
    classMatrix entrada(static_cast<unsigned>(independentes.size()), 1);
    for (unsigned r = 0; r < entrada.rows; ++r) {
        const size_t v = static_cast<size_t>(independentes[r]);
        entrada.Element(r, 0) = Escalar(valores[v], minimos[v], maximos[v]);
    }

    std::lock_guard trava(mutexRede);
    if (!utilizavel()) return 0.0;
    rede.Propagate(entrada);
    return DesescalarSaidaRede(rede.GetOutput().Data()[0]);
}

// --- the network in the model file -------------------------------------------------------

bool TModelo::CopiarPesosRede(int& entradas, int& ocultos, int& saidas, std::vector<double>& entradaOculta,
                              std::vector<double>& ocultaSaida) const {
    std::lock_guard trava(mutexRede);
    unsigned ni, nh, no;
    rede.GetNetworkSize(ni, nh, no);
    if (redeInvalida || ni == 0 || nh == 0 || no == 0) return false;
    entradaOculta.clear();
    ocultaSaida.clear();
    for (unsigned i = 0; i < nh; ++i)
        for (unsigned j = 0; j <= ni; ++j) entradaOculta.push_back(rede.GetWeightInputHidden(i, j));
    for (unsigned k = 0; k < no; ++k)
        for (unsigned j = 0; j <= nh; ++j) ocultaSaida.push_back(rede.GetWeightHiddenOutput(k, j));
    entradas = static_cast<int>(ni);
    ocultos = static_cast<int>(nh);
    saidas = static_cast<int>(no);
    return true;
}

void TModelo::InstalarPesosRede(int entradas, int ocultos, int saidas, const std::vector<double>& entradaOculta,
                                const std::vector<double>& ocultaSaida) {
    const bool temDados = NumVariaveis() > 0 && NumDadosHabilitados() > 0;
    const double maximo = temDados ? MaximoVariavel(NumVariaveis() - 1) : 0.0;
    const double minimo = temDados ? MinimoVariavel(NumVariaveis() - 1) : 0.0;

    std::lock_guard trava(mutexRede);
    redeInvalida = true;
    tempoRestanteTreino = 0;
    temMelhorRede = false;
    conjuntoTreino = classMatrix();
    auto tamanho = [](int n) { return n > 0 ? static_cast<unsigned>(n) : 0u; };
    if (entradas < 1 || ocultos < 1 || saidas < 1) rede.SetNetworkSize(tamanho(entradas), tamanho(ocultos), tamanho(saidas));
    const std::size_t ni = std::size_t(entradas) + 1, nh = std::size_t(ocultos) + 1;
    if (entradaOculta.size() != std::size_t(ocultos) * ni || ocultaSaida.size() != std::size_t(saidas) * nh)
        throw std::invalid_argument("The weights do not match the network's size.");
    rede.SetNetworkSize(tamanho(entradas), tamanho(ocultos), tamanho(saidas));
    for (int i = 0; i < ocultos; ++i)
        for (std::size_t j = 0; j < ni; ++j) rede.SetWeightInputHidden(i, static_cast<unsigned>(j), entradaOculta[i * ni + j]);
    for (int k = 0; k < saidas; ++k)
        for (std::size_t j = 0; j < nh; ++j) rede.SetWeightHiddenOutput(k, static_cast<unsigned>(j), ocultaSaida[k * nh + j]);
    VerificarAlteracaoSelecao();
    redeInvalida = false;
    maximoDependente = maximo;
    minimoDependente = minimo;
    criteriosAtingidos = false;
}
