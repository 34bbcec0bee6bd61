#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <functional>
#include <future>
#include <limits>

#include "model/Modelo.h"
#include "model/ModeloArquivo.h"
#include "tests/neural/PesosRede.h"

// The model's network runs. Deterministic cases run the training loop by hand on a working
// copy (which has no thread); the ThreadTreinamento cases run the real thread.

namespace {

using Rede = classBackPropagation;

// Variables X1, X2, Y (dependent); n considered rows with y = 100 + 3·x1 − 2·x2.
void PreencherLinear(TModelo& m, int n = 10) {
    for (int i = 0; i < 3; ++i) m.IncluirVariavel();
    m.variaveis[0].nome = "X1";
    m.variaveis[1].nome = "X2";
    m.variaveis[2].nome = "Y";
    m.variaveis[2].dependente = "S";
    for (int i = 0; i < n; ++i) {
        Dado d;
        const double x1 = i, x2 = (i * 7) % 5;
        d.valores = {x1, x2, 100 + 3 * x1 - 2 * x2};
        m.dados.push_back(d);
    }
}

std::unique_ptr<TModelo> ModeloLinear(int n = 10) {
    auto m = std::make_unique<TModelo>();
    PreencherLinear(*m, n);
    return m;
}

std::vector<std::vector<double>> ColunasOrdenadas(const classMatrix& m) {
    std::vector<std::vector<double>> c;
    for (unsigned j = 0; j < m.cols; ++j) c.emplace_back(m.Data() + j * m.rows, m.Data() + (j + 1) * m.rows);
    std::sort(c.begin(), c.end());
    return c;
}

// Waits, checking under the model's mutex, until the condition holds (false after 30 s).
bool Aguardar(TModelo& m, const std::function<bool()>& condicao) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limite) {
        {
            std::lock_guard trava(m.mutexRede);
            if (condicao()) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Whether another thread can take the model's mutex now.
bool MutexLivre(TModelo& m) {
    return std::async(std::launch::async, [&m] {
               if (!m.mutexRede.try_lock()) return false;
               m.mutexRede.unlock();
               return true;
           }).get();
}

}  // namespace

TEST(RedeModelo, Padroes) {
    const auto m = ModeloLinear();
    std::lock_guard trava(m->mutexRede);
    EXPECT_EQ(m->neuroniosOcultos, 30);
    EXPECT_EQ(m->taxaAprendizado, 2.0);
    EXPECT_EQ(m->momento, 0.05);
    EXPECT_EQ(m->razaoTempoTreino, 3.0);
    EXPECT_TRUE(m->redeInvalida);
    EXPECT_TRUE(m->treinamentoAtivo);
    EXPECT_EQ(m->tempoRestanteTreino, 0);
    EXPECT_FALSE(m->criteriosAtingidos);
    EXPECT_FALSE(m->erroMedio.usar || m->erroMaximo.usar || m->erroMedioPercentual.usar ||
                 m->erroMaximoPercentual.usar);
    EXPECT_EQ(m->conjuntoTreino.rows, 0u);
}

TEST(RedeModelo, OrcamentoDeTempo) {
    struct Caso {
        int considerados;
        double razao;
        std::int64_t ms;
    };
    const Caso casos[] = {
        {30, 3.0, 10000}, {10, 4.0, 2500}, {45, 3.0, 15000}, {10, 3.0, 3333},  // fraction dropped
        {10, 0.0, 0},     {10, -2.0, 0},   {10, std::numeric_limits<double>::quiet_NaN(), 0},
        {0, 3.0, 0},
    };
    for (const Caso& c : casos) {
        TModelo m;
        PreencherLinear(m, c.considerados + 2);
        m.dados[0].considerado = m.dados[1].considerado = false;  // rows not considered do not count
        m.razaoTempoTreino = c.razao;
        EXPECT_EQ(m.TempoTreinoNovaExecucao(), c.ms) << c.considerados << " / " << c.razao;
    }
    TModelo m;
    PreencherLinear(m);
    m.razaoTempoTreino = 1e-300;  // no overflow: a budget without practical end
    EXPECT_GT(m.TempoTreinoNovaExecucao(), std::int64_t{1} << 60);
}

TEST(RedeModelo, DadosEscalados) {
    TModelo m;
    for (int i = 0; i < 4; ++i) m.IncluirVariavel();
    m.variaveis[3].dependente = "S";
    m.variaveis[1].habilitada = false;
    // X, (disabled), C constant, Y; the third row is not considered.
    m.dados.resize(4);
    m.dados[0].valores = {10, 99, 5, 200};
    m.dados[1].valores = {30, 99, 5, 100};
    m.dados[2].valores = {1000, 99, 7, 900};
    m.dados[3].valores = {20, 99, 5, 150};
    m.dados[2].considerado = false;

    const classMatrix d = m.MontarDadosTreinamento();
    ASSERT_EQ(d.rows, 3u);
    ASSERT_EQ(d.cols, 3u);
    const double esperado[3][3] = {{0.0, 1.0, 0.5}, {0.0, 0.0, 0.0}, {0.8, 0.2, 0.5}};
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 3; ++c) EXPECT_NEAR(d.Element(r, c), esperado[r][c], 1e-15) << r << "," << c;

    m.dados[0].valores[3] = m.dados[1].valores[3] = m.dados[3].valores[3] = 42;  // constant dependent
    EXPECT_EQ(m.MontarDadosTreinamento().Element(2, 1), 0.2);
}

TEST(RedeModelo, AlteracaoDaSelecao) {
    auto m = ModeloLinear();
    m->VerificarAlteracaoSelecao();  // first look: takes the snapshots
    EXPECT_EQ(m->selecaoDados, std::vector<bool>(10, true));
    EXPECT_EQ(m->selecaoVariaveis, std::vector<bool>(3, true));

    auto validar = [&] {
        std::lock_guard trava(m->mutexRede);
        m->redeInvalida = false;
        m->tempoRestanteTreino = 5000;
    };
    auto invalidou = [&] {
        std::lock_guard trava(m->mutexRede);
        return m->redeInvalida && m->tempoRestanteTreino == 0;
    };
    validar();
    m->VerificarAlteracaoSelecao();
    EXPECT_FALSE(invalidou());  // nothing changed

    const std::vector<std::function<void()>> mudancas = {
        [&] { m->dados[3].considerado = false; },
        [&] { m->variaveis[0].habilitada = false; },
        [&] { m->IncluirDado(m->dados[0]); },          // one more row (not considered)
        [&] { m->IncluirSimulacao(m->dados[0], true); },  // simulations do not count
    };
    for (size_t i = 0; i < mudancas.size(); ++i) {
        validar();
        mudancas[i]();
        m->VerificarAlteracaoSelecao();
        EXPECT_EQ(invalidou(), i != 3) << i;
    }
    EXPECT_EQ(m->selecaoDados.size(), 11u);
    EXPECT_FALSE(m->selecaoDados[3]);
    EXPECT_FALSE(m->selecaoVariaveis[0]);
}

TEST(RedeModelo, IniciarPararEReiniciar) {
    const auto original = ModeloLinear();
    TModelo m(original.get());  // no thread: nothing trains behind the test's back
    m.criteriosAtingidos = true;
    m.razaoTempoTreino = 2.0;
    m.taxaAprendizado = 1.5;
    m.momento = 0.25;
    m.IniciarTreinamento();

    unsigned ni, nh, no;
    m.rede.GetNetworkSize(ni, nh, no);
    EXPECT_EQ(ni, 2u);
    EXPECT_EQ(nh, 30u);
    EXPECT_EQ(no, 1u);
    EXPECT_FALSE(m.redeInvalida);
    EXPECT_FALSE(m.criteriosAtingidos);
    EXPECT_EQ(m.tempoRestanteTreino, 5000);
    EXPECT_EQ(m.rede.GetLearningRate(), 1.5);
    EXPECT_EQ(m.rede.GetMomentum(), 0.25);
    EXPECT_EQ(m.maximoDependente, m.MaximoVariavel(2));
    EXPECT_EQ(m.minimoDependente, m.MinimoVariavel(2));
    // The training set is the scaled data in another column order.
    const classMatrix dados = m.MontarDadosTreinamento();
    EXPECT_EQ(ColunasOrdenadas(m.conjuntoTreino), ColunasOrdenadas(dados));
    const classMatrix primeiro = m.conjuntoTreino;
    EXPECT_FALSE(std::equal(primeiro.Data(), primeiro.Data() + 30, dados.Data()));
    for (double w : PesosRede(m.rede)) EXPECT_TRUE(w >= -1 && w <= 1);

    // Stopping keeps the network; a new run goes on from its weights on a new shuffle.
    const std::vector<double> pesos = PesosRede(m.rede);
    m.PararTreinamento();
    EXPECT_EQ(m.tempoRestanteTreino, 0);
    EXPECT_FALSE(m.redeInvalida);
    m.IniciarTreinamento();
    EXPECT_EQ(PesosRede(m.rede), pesos);
    EXPECT_EQ(m.tempoRestanteTreino, 5000);
    EXPECT_FALSE(std::equal(primeiro.Data(), primeiro.Data() + 30, m.conjuntoTreino.Data()));

    // Reset, another neuron count or another selection: a new network.
    m.ReiniciarRede();
    EXPECT_TRUE(m.redeInvalida);
    EXPECT_EQ(m.tempoRestanteTreino, 0);
    m.IniciarTreinamento();
    EXPECT_NE(PesosRede(m.rede), pesos);
    m.neuroniosOcultos = 4;
    m.IniciarTreinamento();
    EXPECT_EQ(PesosRede(m.rede).size(), 4u * 3 + 5);
    m.variaveis[1].habilitada = false;
    m.IniciarTreinamento();
    EXPECT_EQ(PesosRede(m.rede).size(), 4u * 2 + 5);
    EXPECT_EQ(m.conjuntoTreino.rows, 2u);
}

TEST(RedeModelo, RecusaSemPrenderOMutex) {
    const std::vector<std::function<void(TModelo&)>> recusas = {
        [](TModelo& m) { m.neuroniosOcultos = 0; },
        [](TModelo& m) { m.neuroniosOcultos = -5; },
        [](TModelo& m) { m.variaveis[0].habilitada = m.variaveis[1].habilitada = false; },
    };
    for (size_t i = 0; i < recusas.size(); ++i) {
        auto m = ModeloLinear();
        m->IniciarTreinamento();  // a valid run first
        recusas[i](*m);
        EXPECT_THROW(m->IniciarTreinamento(), Rede::InvalidNumberOfNeuronsException) << i;
        EXPECT_TRUE(MutexLivre(*m)) << i;
        std::lock_guard trava(m->mutexRede);
        EXPECT_TRUE(m->redeInvalida);
        EXPECT_EQ(m->tempoRestanteTreino, 0);
        unsigned ni, nh, no;
        m->rede.GetNetworkSize(ni, nh, no);
        EXPECT_EQ(ni + nh + no, 0u);
    }
}

TEST(RedeModelo, CicloDoTreinamento) {
    const auto original = ModeloLinear(200);
    TModelo m(original.get());
    TModelo::EstadoTreinamento estado;
    EXPECT_FALSE(m.CicloTreinamento(estado));  // nothing to train

    m.IniciarTreinamento();
    const std::vector<double> antes = PesosRede(m.rede);
    m.tempoRestanteTreino = 3;
    int passadas = 0;
    while (m.CicloTreinamento(estado)) {
        ++passadas;
        ASSERT_GE(m.tempoRestanteTreino, 0);
        ASSERT_LT(passadas, 1000000);
    }
    EXPECT_EQ(m.tempoRestanteTreino, 0);
    EXPECT_GT(passadas, 0);
    EXPECT_NE(PesosRede(m.rede), antes);

    // A training set that does not fit the network is never trained.
    m.tempoRestanteTreino = 1000;
    m.conjuntoTreino = classMatrix(4, 10);
    const std::vector<double> pesos = PesosRede(m.rede);
    EXPECT_FALSE(m.CicloTreinamento(estado));
    EXPECT_EQ(PesosRede(m.rede), pesos);
    EXPECT_EQ(m.tempoRestanteTreino, 1000);
}

TEST(RedeModelo, CriteriosVerificadosACada100Passadas) {
    const auto original = ModeloLinear();
    for (bool usar : {false, true}) {
        TModelo m(original.get());
        m.IniciarTreinamento();
        m.tempoRestanteTreino = std::int64_t{1} << 50;
        m.erroMaximo = {1e30, usar};
        TModelo::EstadoTreinamento estado;
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(m.CicloTreinamento(estado));
        EXPECT_FALSE(m.criteriosAtingidos);
        // The 101st turn checks first; met criteria end the run before its pass.
        EXPECT_EQ(m.CicloTreinamento(estado), !usar);
        EXPECT_EQ(m.criteriosAtingidos, usar);
        EXPECT_EQ(m.tempoRestanteTreino == 0, usar);
    }
}

TEST(RedeModelo, CriteriosDeParada) {
    // A network with every weight 0 answers 0.5 for every row: the middle of the dependent's
    // range. Dependent 100..200, observed 100, 150, 200: estimates 150, absolute errors 50, 0,
    // 50 (mean 33.33, maximum 50), percentages 50, 0, 25 (mean 25, maximum 50).
    const auto original = ModeloLinear();
    TModelo m(original.get());
    m.rede.SetNetworkSize(1, 2, 1);
    m.minimoDependente = 100;
    m.maximoDependente = 200;
    const double conjunto[] = {0, 0.2, 0, 0.5, 0, 0.8};
    m.conjuntoTreino = classMatrix(2, 3, conjunto);
    EXPECT_FALSE(m.CriteriosParadaAtendidos());  // none in use

    struct Caso {
        TModelo::CriterioParada TModelo::*criterio;
        double atendido, excedido;
    };
    const Caso casos[] = {
        {&TModelo::erroMedio, 33.334, 33.33},
        {&TModelo::erroMaximo, 50 + 1e-9, 49.99},
        {&TModelo::erroMedioPercentual, 25 + 1e-9, 24.99},
        {&TModelo::erroMaximoPercentual, 50 + 1e-9, 49.99},
    };
    for (const Caso& c : casos) {
        m.*c.criterio = {c.atendido, true};
        EXPECT_TRUE(m.CriteriosParadaAtendidos()) << c.atendido;
    }
    for (const Caso& c : casos) {
        (m.*c.criterio).limite = c.excedido;
        EXPECT_FALSE(m.CriteriosParadaAtendidos()) << c.excedido;
        (m.*c.criterio).limite = c.atendido;
    }

    // An observed 0 gives no percentage (never a division by zero). Dependent −100..100,
    // observed −100, 0, 100, estimates 0: percentages −100 and 100 only.
    m.minimoDependente = -100;
    m.maximoDependente = 100;
    m.erroMedio = {100 * 2 / 3.0 + 1e-9, true};
    m.erroMaximo = {100 + 1e-9, true};
    m.erroMedioPercentual = {1e-9, true};
    m.erroMaximoPercentual = {100 + 1e-9, true};
    EXPECT_TRUE(m.CriteriosParadaAtendidos());
    m.erroMaximoPercentual.limite = 99.9;
    EXPECT_FALSE(m.CriteriosParadaAtendidos());
}

TEST(RedeModelo, AprendeUmaFuncaoLinear) {
    // The model's defaults (30 hidden units, rate 2.0, momentum 0.05) bring every estimate
    // of y = 100 + 3·x1 − 2·x2 within 2 % of its value inside 20000 passes.
    const auto original = ModeloLinear();
    TModelo m(original.get());
    m.IniciarTreinamento();
    m.tempoRestanteTreino = std::int64_t{1} << 50;
    m.erroMaximoPercentual = {2.0, true};
    TModelo::EstadoTreinamento estado;
    int passadas = 0;
    while (m.CicloTreinamento(estado)) ASSERT_LT(++passadas, 20000);
    EXPECT_TRUE(m.criteriosAtingidos);
    for (const Dado& d : m.dados) {
        const double y = d.valores[2];
        EXPECT_NEAR(m.EstimativaRedeNeural(d.valores), y, 0.02 * y);
    }
}

// Runs the training loop by hand on a working copy until every row is within `percentual`
// of its value (at most `limite` passes).
void TreinarAte(TModelo& m, double percentual, int limite) {
    m.IniciarTreinamento();
    m.tempoRestanteTreino = std::int64_t{1} << 50;
    m.erroMaximoPercentual = {percentual, true};
    TModelo::EstadoTreinamento estado;
    int passadas = 0;
    while (m.CicloTreinamento(estado)) ASSERT_LT(++passadas, limite);
    ASSERT_TRUE(m.criteriosAtingidos);
}

TEST(RedeModelo, EstimativaEhASaidaDaRedeParaCadaLinha) {
    // Every considered row's estimate is the trained network's own output for that row's
    // column of the training set, unscaled; a row left out and a variable not used between
    // them change nothing of the mapping.
    const auto original = ModeloLinear(12);
    original->IncluirVariavel();  // a new variable before the dependent, not used
    for (Dado& d : original->dados) d.valores[2] = 1e6;
    original->variaveis[2].habilitada = false;
    ASSERT_EQ(original->variaveis[3].nome, "Y");
    original->dados[4].considerado = false;
    TModelo m(original.get());
    m.IniciarTreinamento();
    m.tempoRestanteTreino = std::int64_t{1} << 50;
    TModelo::EstadoTreinamento estado;
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(m.CicloTreinamento(estado));

    const classMatrix treino = m.MontarDadosTreinamento();  // column c: the c-th considered row
    unsigned c = 0;
    for (const Dado& d : m.dados) {
        if (!d.considerado) continue;
        m.rede.Propagate(treino.SubMatrix(0, c, 2, 1));
        const double saida = m.DesescalarSaidaRede(m.rede.GetOutput().Data()[0]);
        EXPECT_DOUBLE_EQ(m.EstimativaRedeNeural(d.valores), saida) << "column " << c;
        // The target of the column is the row's own value.
        EXPECT_NEAR(m.DesescalarSaidaRede(treino.Data()[c * 3 + 2]), d.valores[3], 1e-9);
        ++c;
    }
    EXPECT_EQ(c, 11u);
}

TEST(RedeModelo, ErroDeTreinoConfereComAsEstimativas) {
    // The errors behind "critérios de parada satisfeitos" are those of the rows' estimates:
    // a threshold just above each error is met, one just below is not.
    const auto original = ModeloLinear(20);
    TModelo m(original.get());
    m.IniciarTreinamento();
    m.tempoRestanteTreino = std::int64_t{1} << 50;
    TModelo::EstadoTreinamento estado;
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(m.CicloTreinamento(estado));

    double soma = 0, maximo = 0, somaPercentual = 0, maximoPercentual = 0;
    for (const Dado& d : m.dados) {
        const double erro = std::abs(m.EstimativaRedeNeural(d.valores) - d.valores[2]);
        soma += erro;
        maximo = std::max(maximo, erro);
        somaPercentual += erro * 100 / d.valores[2];
        maximoPercentual = std::max(maximoPercentual, erro * 100 / d.valores[2]);
    }
    const double n = static_cast<double>(m.dados.size());
    ASSERT_GT(maximo, 0.0);
    struct Caso {
        TModelo::CriterioParada TModelo::*criterio;
        double erro;
    };
    for (const Caso& c : {Caso{&TModelo::erroMedio, soma / n}, Caso{&TModelo::erroMaximo, maximo},
                          Caso{&TModelo::erroMedioPercentual, somaPercentual / n},
                          Caso{&TModelo::erroMaximoPercentual, maximoPercentual}}) {
        m.erroMedio = m.erroMaximo = m.erroMedioPercentual = m.erroMaximoPercentual = {};
        m.*c.criterio = {c.erro * (1 + 1e-9), true};
        EXPECT_TRUE(m.CriteriosParadaAtendidos()) << c.erro;
        m.*c.criterio = {c.erro * (1 - 1e-6), true};
        EXPECT_FALSE(m.CriteriosParadaAtendidos()) << c.erro;
    }
}

TEST(RedeModelo, LinhasForaDoTreinoNumaFuncaoLinear) {
    // Trained on the 10 rows of y = 100 + 3·x1 − 2·x2 until every row is within 2 %, the
    // network estimates points it never saw, inside the sample's ranges, within 3 %.
    const auto original = ModeloLinear();  // x1 0..9, x2 0..4, y 92..127
    TModelo m(original.get());
    TreinarAte(m, 2.0, 20000);
    for (const auto& [x1, x2] : {std::pair{2.5, 2.0}, {4.5, 1.5}, {6.5, 3.0}, {7.5, 2.5}}) {
        const double y = 100 + 3 * x1 - 2 * x2;
        EXPECT_NEAR(m.EstimativaRedeNeural({x1, x2, 0}), y, 0.03 * y) << x1 << ", " << x2;
    }
}

TEST(RedeModelo, ExecucaoTerminaNaMelhorRede) {
    // At rate 10 the 10 rows of y = 100 + 3·x1 − 2·x2 drive the output to saturation within
    // the first 100 passes: the run wanders off its start. Every way a run ends leaves the
    // network no worse, by mean training error, than the best it had at the start or at a
    // check; each check that found it worse halved the run's rate, not the model's.
    const auto original = ModeloLinear();
    enum class Fim { Parar, TempoEsgotado, Criterios, NovaExecucao };
    for (const Fim fim : {Fim::Parar, Fim::TempoEsgotado, Fim::Criterios, Fim::NovaExecucao}) {
        SCOPED_TRACE(static_cast<int>(fim));
        TModelo m(original.get());
        m.taxaAprendizado = 10.0;
        m.IniciarTreinamento();
        m.tempoRestanteTreino = std::int64_t{1} << 50;
        double melhor = m.ErroMedioTreino();
        int piores = 0;
        TModelo::EstadoTreinamento estado;
        // What each check sees: the network before that turn's pass.
        auto turno = [&] {
            if (estado.passadasDesdeVerificacao >= 100) {
                const double erro = m.ErroMedioTreino();
                if (erro > melhor) ++piores;
                else melhor = erro;
            }
            return m.CicloTreinamento(estado);
        };
        for (int i = 0; i < 300; ++i) ASSERT_TRUE(turno());
        ASSERT_GT(piores, 0);
        EXPECT_EQ(m.rede.GetLearningRate(), 10.0 / (1 << piores));
        EXPECT_EQ(m.taxaAprendizado, 10.0);
        // The last pass took the network away from the best.
        ASSERT_GT(m.ErroMedioTreino(), melhor);

        switch (fim) {
            case Fim::Parar: m.PararTreinamento(); break;
            case Fim::TempoEsgotado:
                // The next pass uses the last millisecond up.
                m.tempoRestanteTreino = 1;
                estado.fracaoNaoDescontada = std::chrono::milliseconds(1);
                EXPECT_TRUE(turno());
                break;
            case Fim::Criterios:
                m.erroMedio = {1e30, true};  // met by any network; its best meets it too
                while (turno()) {}
                EXPECT_TRUE(m.criteriosAtingidos);
                break;
            case Fim::NovaExecucao:
                m.IniciarTreinamento();
                EXPECT_EQ(m.rede.GetLearningRate(), 10.0);
                // Another order of the same rows: the sum of the errors may differ in the last bit.
                EXPECT_NEAR(m.ErroMedioTreino(), melhor, 1e-12);
                continue;
        }
        EXPECT_EQ(m.tempoRestanteTreino, 0);
        EXPECT_LE(m.ErroMedioTreino(), melhor);
    }
}

TEST(RedeModelo, Estimativa) {
    const auto original = ModeloLinear();  // X1 0..9, X2 0..4, Y 92..127
    const auto m = std::make_unique<TModelo>(original.get());
    EXPECT_EQ(m->EstimativaRedeNeural({5, 2, 0}), 0.0);  // invalid network
    EXPECT_THROW(m->EstimativaRedeNeural({5, 2}), std::out_of_range);
    m->rede.SetNetworkSize(2, 1, 1);
    m->rede.SetWeightInputHidden(0, 0, 0.5);
    m->rede.SetWeightInputHidden(0, 1, -1.0);
    m->rede.SetWeightInputHidden(0, 2, 0.25);
    m->rede.SetWeightHiddenOutput(0, 0, 2.0);
    m->rede.SetWeightHiddenOutput(0, 1, -0.5);
    m->minimoDependente = 92;
    m->maximoDependente = 127;
    m->VerificarAlteracaoSelecao();  // as the model loader does: snapshots of this selection
    m->redeInvalida = false;
    const double h = Rede::Sigmoid(0.5 * 5 / 9.0 - 1.0 * 2 / 4.0 + 0.25);
    const double o = Rede::Sigmoid(2.0 * h - 0.5);
    EXPECT_NEAR(m->EstimativaRedeNeural({5, 2, 0}), 92 + (o - 0.2) / 0.6 * 35, 1e-12);

    // A constant independent scales to 0.
    for (Dado& d : m->dados) d.valores[1] = 3;
    const double hc = Rede::Sigmoid(0.5 * 5 / 9.0 + 0.25);
    EXPECT_NEAR(m->EstimativaRedeNeural({5, 3, 0}), 92 + (Rede::Sigmoid(2.0 * hc - 0.5) - 0.2) / 0.6 * 35, 1e-12);

    // Leaving a row out invalidates the network and ends the run; it stays invalid.
    m->tempoRestanteTreino = 1000;
    m->dados[0].considerado = false;
    EXPECT_EQ(m->EstimativaRedeNeural({5, 2, 0}), 0.0);
    EXPECT_TRUE(m->redeInvalida);
    EXPECT_EQ(m->tempoRestanteTreino, 0);
    EXPECT_EQ(m->EstimativaRedeNeural({5, 2, 0}), 0.0);
}

// --- the real thread -------------------------------------------------------------------------

TEST(ThreadTreinamento, UmaExecucaoGastaSeuTempo) {
    auto m = ModeloLinear();
    m->razaoTempoTreino = 100;  // 10 rows: 100 ms
    std::vector<double> inicio;
    {
        std::lock_guard trava(m->mutexRede);  // the thread waits until the run is whole
        m->IniciarTreinamento();
        EXPECT_EQ(m->tempoRestanteTreino, 100);
        inicio = PesosRede(m->rede);
    }
    ASSERT_TRUE(Aguardar(*m, [&] { return m->tempoRestanteTreino <= 0; }));
    std::lock_guard trava(m->mutexRede);
    EXPECT_EQ(m->tempoRestanteTreino, 0);
    EXPECT_FALSE(m->criteriosAtingidos);
    EXPECT_FALSE(m->redeInvalida);
    EXPECT_NE(PesosRede(m->rede), inicio);
}

TEST(ThreadTreinamento, CriteriosAtendidosEncerramAExecucao) {
    auto m = ModeloLinear();
    m->razaoTempoTreino = 1e-6;  // a budget of days
    {
        std::lock_guard trava(m->mutexRede);
        m->erroMedio = {1e30, true};
        m->IniciarTreinamento();
    }
    ASSERT_TRUE(Aguardar(*m, [&] { return m->criteriosAtingidos; }));
    std::lock_guard trava(m->mutexRede);
    EXPECT_EQ(m->tempoRestanteTreino, 0);
}

TEST(ThreadTreinamento, MuitosModelosCriadosEDestruidosDuranteOTreino) {
    // Half of the models train a run of days, the others idle in their sleep; every one
    // ends at once when destroyed.
    const auto inicio = std::chrono::steady_clock::now();
    for (int rodada = 0; rodada < 3; ++rodada) {
        std::vector<std::unique_ptr<TModelo>> modelos;
        for (int i = 0; i < 12; ++i) {
            modelos.push_back(ModeloLinear(20 + i));
            if (i % 2 == 0) continue;
            modelos.back()->razaoTempoTreino = 1e-6;
            modelos.back()->neuroniosOcultos = 5 + i;
            modelos.back()->IniciarTreinamento();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * rodada));
        for (size_t i = 1; i < modelos.size(); i += 2) {
            std::lock_guard trava(modelos[i]->mutexRede);
            EXPECT_GT(modelos[i]->tempoRestanteTreino, 0);
        }
    }
    // 36 models waiting out a 500 ms sleep each would take 18 s.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(8));
}

TEST(ThreadTreinamento, JanelasUsamARedeDuranteOTreino) {
    // What the windows do while the network trains: start, stop and reset runs, change the
    // criteria, read the progress, evaluate rows, copy the weights out, change the selection.
    auto m = ModeloLinear(40);
    m->razaoTempoTreino = 1e-6;
    m->IniciarTreinamento();
    ASSERT_TRUE(Aguardar(*m, [&] { return !m->redeInvalida; }));
    for (int i = 0; i < 200; ++i) {
        {
            std::lock_guard trava(m->mutexRede);
            EXPECT_GE(m->tempoRestanteTreino, 0);
            m->erroMedio = {1.0 + i, i % 3 == 0};
            m->erroMaximoPercentual = {0.5, i % 5 == 0};
            (void)m->criteriosAtingidos;
        }
        const double e = m->EstimativaRedeNeural(m->dados[i % 40].valores);
        EXPECT_TRUE(std::isfinite(e));
        int ni, nh, no;  // what the model file's writer takes
        std::vector<double> w1, w2;
        if (m->CopiarPesosRede(ni, nh, no, w1, w2)) {
            EXPECT_EQ(w2.size(), static_cast<size_t>(nh + 1));
        }
        switch (i % 20) {
            case 5: m->PararTreinamento(); break;
            case 9: m->ReiniciarRede(); break;
            case 13:
                m->dados[i % 40].considerado = !m->dados[i % 40].considerado;
                m->VerificarAlteracaoSelecao();
                break;
            case 17: m->neuroniosOcultos = 3 + i % 7; break;
            default: break;
        }
        if (i % 4 == 0) m->IniciarTreinamento();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

TEST(ThreadTreinamento, JanelaEsperaNoMaximoUmaPassada) {
    // Passes over 2000 rows follow one another without end; a window asking for the
    // network gets it when the current pass ends, not after an unknown number of them.
    auto m = ModeloLinear(2000);
    m->razaoTempoTreino = 1e-6;
    m->IniciarTreinamento();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto pior = std::chrono::steady_clock::duration::zero();
    for (int i = 0; i < 30; ++i) {
        const auto inicio = std::chrono::steady_clock::now();
        {
            std::lock_guard trava(m->mutexRede);
            EXPECT_GT(m->tempoRestanteTreino, 0);
        }
        pior = std::max(pior, std::chrono::steady_clock::now() - inicio);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_LT(pior, std::chrono::seconds(1));
}

TEST(RedeModelo, PesosParaOArquivoIdaEVolta) {
    const auto original = ModeloLinear();
    TModelo treinado(original.get());
    int ni = 0, nh = 0, no = 0;
    std::vector<double> w1, w2;
    EXPECT_FALSE(treinado.CopiarPesosRede(ni, nh, no, w1, w2));  // invalid: nothing to store
    treinado.neuroniosOcultos = 6;
    treinado.IniciarTreinamento();
    TModelo::EstadoTreinamento estado;
    for (int i = 0; i < 50; ++i) treinado.CicloTreinamento(estado);
    ASSERT_TRUE(treinado.CopiarPesosRede(ni, nh, no, w1, w2));
    EXPECT_EQ(ni, 2);
    EXPECT_EQ(nh, 6);
    EXPECT_EQ(no, 1);
    ASSERT_EQ(w1.size(), 6u * 3);
    ASSERT_EQ(w2.size(), 7u);
    EXPECT_EQ(w1[1 * 3 + 2], treinado.rede.GetWeightInputHidden(1, 2));  // hidden unit 1, bias
    EXPECT_EQ(w2[6], treinado.rede.GetWeightHiddenOutput(0, 6));

    // A loaded model: the same weights bit for bit, valid, no run, and its snapshots are
    // those of its selection, so evaluating it keeps it valid.
    auto carregado = ModeloLinear();
    carregado->InstalarPesosRede(ni, nh, no, w1, w2);
    int ni2, nh2, no2;
    std::vector<double> v1, v2;
    ASSERT_TRUE(carregado->CopiarPesosRede(ni2, nh2, no2, v1, v2));
    EXPECT_EQ(std::memcmp(v1.data(), w1.data(), w1.size() * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(v2.data(), w2.data(), w2.size() * sizeof(double)), 0);
    for (const Dado& d : carregado->dados)
        EXPECT_EQ(carregado->EstimativaRedeNeural(d.valores), treinado.EstimativaRedeNeural(d.valores));
    std::lock_guard trava(carregado->mutexRede);
    EXPECT_FALSE(carregado->redeInvalida);
    EXPECT_EQ(carregado->tempoRestanteTreino, 0);
    EXPECT_EQ(carregado->conjuntoTreino.rows, 0u);
    EXPECT_EQ(carregado->maximoDependente, carregado->MaximoVariavel(2));
    EXPECT_EQ(carregado->minimoDependente, carregado->MinimoVariavel(2));
}

TEST(RedeModelo, PesosDoArquivoInconsistentes) {
    const std::vector<double> w1(6), w2(3);
    auto m = ModeloLinear();
    EXPECT_THROW(m->InstalarPesosRede(2, 0, 1, {}, w2), Rede::InvalidNumberOfNeuronsException);
    EXPECT_THROW(m->InstalarPesosRede(2, -3, 1, w1, w2), Rede::InvalidNumberOfNeuronsException);
    EXPECT_THROW(m->InstalarPesosRede(2, 2, 1, w1, {1.0}), std::invalid_argument);
    EXPECT_THROW(m->InstalarPesosRede(3, 2, 1, w1, w2), std::invalid_argument);
    EXPECT_TRUE(MutexLivre(*m));
    int ni, nh, no;
    std::vector<double> v1, v2;
    EXPECT_FALSE(m->CopiarPesosRede(ni, nh, no, v1, v2));
    EXPECT_EQ(m->EstimativaRedeNeural(m->dados[0].valores), 0.0);
    m->InstalarPesosRede(2, 2, 1, w1, w2);
    EXPECT_TRUE(m->CopiarPesosRede(ni, nh, no, v1, v2));
}

// The network through the model file, with the program's own services: the weights come
// back bit for bit and the loaded network answers as the saved one.
TEST(ThreadTreinamento, SalvarDuranteOTreinoGuardaARede) {
    auto m = ModeloLinear();
    m->neuroniosOcultos = 5;
    m->razaoTempoTreino = 1e-6;  // a run far longer than the test
    m->IniciarTreinamento();
    std::string bytes;
    for (int i = 0; i < 20; ++i) bytes = GravarModeloEmBytes(*m);  // while the thread trains
    m->PararTreinamento();

    TModelo lido;
    ASSERT_EQ(LerModeloDeBytes(bytes, lido), ResultadoLeitura::Lido);
    int ni, nh, no;
    std::vector<double> w1, w2;
    ASSERT_TRUE(lido.CopiarPesosRede(ni, nh, no, w1, w2));
    EXPECT_EQ(nh, 5);
    // Saving the loaded model writes the same network bytes again.
    const std::string denovo = GravarModeloEmBytes(lido);
    const auto inicio = bytes.find("REDENEURAL");
    ASSERT_NE(inicio, std::string::npos);
    const size_t tamanho = 10 + 1 + 3 * 4 + (w1.size() + w2.size()) * sizeof(double);
    EXPECT_EQ(denovo.substr(denovo.find("REDENEURAL"), tamanho), bytes.substr(inicio, tamanho));
}
