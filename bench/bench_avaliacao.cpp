// Speed of the appraisal report on a calculated 16-variable model (the baltimore sales
// resampled with 1 % noise on the measured variables, ln(PRICE) on the fifteen others, all
// linear), projected at the means, with both display options ticked:
//   Laudo/n        the residual window loaded, every tag filled (15 projection pictures and
//                  the residual picture) and the document written (goal at 50 000 rows:
//                  under 5 s on 2 cores, and at most 5.5 times the time at 10 000 rows);
//   Graficos/n     the 15 projection pictures alone (goal: the same cost, ±20 %, at both
//                  sizes).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "diagnostics/Residuos.h"
#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "model/Transformacoes.h"
#include "projection/Projetar.h"
#include "reports/appraisal/InstalarAvaliacao.h"
#include "reports/appraisal/RelatorioAvaliacao.h"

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

TModelo& Modelo(int linhas) {
    static std::map<int, std::unique_ptr<TModelo>> modelos;
    auto& m = modelos[linhas];
    if (!m) m = ModeloGrande(linhas);
    return *m;
}

EscolhasAvaliacao Escolhas() {
    EscolhasAvaliacao e;
    e.endereco = "Rua A, 1";
    e.municipio = "Baltimore";
    e.dependente = 1;
    e.area = 100;
    e.avaliacaoIntervalar = true;
    e.graficos = true;
    return e;
}

void Laudo(benchmark::State& estado) {
    TModelo& m = Modelo(static_cast<int>(estado.range(0)));
    TfmProjetar projetar;
    m.modoProjecao = true;
    projetar.CarregarModelo(&m, false);
    TfmResiduos residuos;
    const std::string destino = (std::filesystem::temp_directory_path() / "bench_laudo.rtf").string();
    const std::string pasta = std::filesystem::path(KV_TEMPLATES).string();
    for (auto _ : estado) {
        KVRelatorioAvaliacao relatorio;
        relatorio.pastaTemplates = pasta;
        residuos.CarregarModelo(&m, false);
        relatorio.Preencher(m, LerProjecao(projetar), Escolhas(), ConfiguracaoRelatorio(), "",
                            GraficosDasJanelas(&projetar, &residuos, &m));
        relatorio.Gerar(destino);
    }
    std::filesystem::remove(destino);
}
BENCHMARK(Laudo)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void Graficos(benchmark::State& estado) {
    TModelo& m = Modelo(static_cast<int>(estado.range(0)));
    TfmProjetar projetar;
    m.modoProjecao = true;
    projetar.CarregarModelo(&m, false);
    TfmResiduos residuos;
    const FonteGraficos fonte = GraficosDasJanelas(&projetar, &residuos, &m);
    for (auto _ : estado) {
        KVRelatorioAvaliacao relatorio;
        relatorio.GraficosProjecao(fonte, m.NumVariaveisHabilitadas());
        benchmark::DoNotOptimize(relatorio.Grupos());
    }
}
BENCHMARK(Graficos)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
