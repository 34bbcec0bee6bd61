// Speed of the projection window on a calculated 50 000-row, 16-variable model (the
// baltimore sales resampled with 1 % noise on the measured variables, ln(PRICE) on the
// fifteen others, all linear):
//   CarregarModelo     loading the window hidden with stored values: its first projection
//                      step with the 20-point sweep and the sample points (goal: under 1 s);
//   Enter500           a later projection step with a 500-point sweep (goal: under 100 ms);
//   PontoProjetor      one row through the loaded projector (one engine, one inverse);
//   PontoMotor         one row the plain way: an engine and its Projetar per row.
// The counter "pontos/s" compares the last two (goal: the projector at least 100 times
// faster, and its cost not growing with the rows).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSpinBox>

#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "model/Transformacoes.h"
#include "projection/Projetar.h"
#include "projection/ProjetorLinhas.h"

namespace {

const std::vector<std::string> Independentes{"NROOM", "DWELL", "NBATH", "PATIO", "FIREPL", "AC",   "BMENT", "NSTOR",
                                             "GAR",   "AGE",   "CITCOU", "LOTSZ", "SQFT",  "X",  "Y"};
const std::vector<std::string> ComRuido{"AGE", "LOTSZ", "SQFT", "X", "Y", "PRICE"};

std::unique_ptr<TModelo> ModeloGrande(int linhas) {
    std::ifstream arq(KV_BALTIMORE_CSV);
    if (!arq) throw std::runtime_error("baltimore.csv not found");
    std::string linha;
    std::getline(arq, linha);
    std::vector<std::string> cabecalho;
    std::stringstream cab(linha);
    for (std::string c; std::getline(cab, c, ',');) cabecalho.push_back(c.substr(1, c.size() - 2));
    std::map<std::string, std::vector<double>> colunas;
    while (std::getline(arq, linha)) {
        std::stringstream ss(linha);
        std::string c;
        for (size_t j = 0; std::getline(ss, c, ','); ++j) colunas[cabecalho[j]].push_back(std::stod(c));
    }
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    std::vector<std::string> nomes = Independentes;
    nomes.push_back("PRICE");
    for (const auto& nome : nomes) {
        Variavel v;
        v.nome = nome;
        m->variaveis.push_back(v);
    }
    m->variaveis.back().dependente = "S";
    const size_t n = colunas["PRICE"].size();
    std::mt19937 gerador(17);
    std::uniform_int_distribution<size_t> sorteio(0, n - 1);
    std::normal_distribution<double> ruido(0.0, 0.01);
    for (int r = 0; r < linhas; ++r) {
        const size_t origem = sorteio(gerador);
        Dado d;
        for (const auto& nome : nomes) {
            double x = colunas[nome][origem];
            if (std::find(ComRuido.begin(), ComRuido.end(), nome) != ComRuido.end()) x *= 1.0 + ruido(gerador);
            if (nome == "PRICE" || nome == "LOTSZ" || nome == "SQFT") x = std::max(x, 0.5);
            d.valores.push_back(x);
        }
        m->dados.push_back(d);
    }
    TModuloCalculo motor(m.get(), false, false);
    auto e = std::make_unique<ResultadoEquacao>(static_cast<int>(nomes.size()));
    e->transformacoes.assign(nomes.size(), TransfX);
    e->transformacoes.back() = TransfLn;
    motor.RecalcularEquacao(e.get(), 0, false);
    e->numero = 1;
    m->equacoes.push_back(std::move(e));
    m->equacaoAtual = 1;
    m->calculado = true;
    m->AplicarResultadosEquacao();
    for (Variavel& v : m->variaveis) v.valorProjetar = v.media;
    m->modoProjecao = true;
    return m;
}

TModelo& Modelo() {
    static std::unique_ptr<TModelo> m = ModeloGrande(50000);
    return *m;
}

Dado LinhaMedia() {
    Dado d;
    for (const Variavel& v : Modelo().variaveis) d.valores.push_back(v.media);
    return d;
}

void CarregarModelo(benchmark::State& estado) {
    TfmProjetar fm;
    for (auto _ : estado) {
        Modelo().modoProjecao = true;
        fm.CarregarModelo(&Modelo(), false);
        if (!Modelo().modoProjecao) estado.SkipWithError("nothing projected");
    }
}
BENCHMARK(CarregarModelo)->Unit(benchmark::kMillisecond);

void Enter500(benchmark::State& estado) {
    TfmProjetar fm;
    Modelo().modoProjecao = true;
    fm.CarregarModelo(&Modelo(), false);
    fm.edPontos->setValue(500);
    for (auto _ : estado) fm.AtualizarProjecao();
    if (fm.sgTabela->rowCount() != 501) estado.SkipWithError("the sweep did not have 500 points");
}
BENCHMARK(Enter500)->Unit(benchmark::kMillisecond);

void PontoProjetor(benchmark::State& estado) {
    ProjetorLinhas projetor(&Modelo());
    const Dado linha = LinhaMedia();
    projetor.Projetar(linha, false);
    for (auto _ : estado) benchmark::DoNotOptimize(projetor.Projetar(linha, false));
    estado.counters["pontos/s"] = benchmark::Counter(static_cast<double>(estado.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PontoProjetor);

void PontoMotor(benchmark::State& estado) {
    const Dado linha = LinhaMedia();
    for (auto _ : estado) {
        TModuloCalculo motor(&Modelo(), false, false);
        Dado d = linha;
        ResultadoProjecao r;
        motor.Projetar(&d, r, false);
        benchmark::DoNotOptimize(r);
    }
    estado.counters["pontos/s"] = benchmark::Counter(static_cast<double>(estado.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PontoMotor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
