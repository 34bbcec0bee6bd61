// Report speed: the data report of a large sample and a chart of many points as a picture.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QScatterSeries>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "model/Modelo.h"
#include "platform/ui/Graficos.h"
#include "reports/engine/ImagensRtf.h"
#include "reports/other/RelatorioDados.h"

namespace {

TModelo* ModeloGrande(int linhas) {
    auto* m = new TModelo();
    for (int i = 0; i < 9; ++i) {
        Variavel v;
        v.nome = "VAR" + std::to_string(i + 1);
        m->variaveis.push_back(v);
    }
    m->variaveis.back().dependente = "S";
    m->dados.reserve(static_cast<size_t>(linhas));
    for (int d = 0; d < linhas; ++d) {
        Dado dado(9, 0.0);
        for (int i = 0; i < 9; ++i) dado.valores[static_cast<size_t>(i)] = 1000.0 + d * 0.37 + i * 12.5;
        dado.endereco = "Rua das Acácias, " + std::to_string(d + 1) + (d % 3 == 0 ? ", apartamento 1203, São João" : "");
        dado.observacao = "Anúncio";
        m->dados.push_back(dado);
    }
    return m;
}

// Filling the data report and writing it, at the sample's size and at 50 000 rows: the time
// per row should not grow with the rows.
void BM_RelatorioDados(benchmark::State& estado) {
    const int linhas = static_cast<int>(estado.range(0));
    TModelo* modelo = ModeloGrande(linhas);
    const std::string saida = (std::filesystem::temp_directory_path() / "bench-relatorio-dados.rtf").string();
    for (auto _ : estado) {
        KVRelatorioDados relatorio;
        relatorio.Preencher(modelo, ConfiguracaoRelatorio(), "");
        benchmark::DoNotOptimize(relatorio.Gerar(saida));
    }
    // The process's peak so far: run the sizes in increasing order (or one per process) to
    // read each one's own peak.
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    estado.counters["pico_MiB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
    estado.counters["arquivo_MiB"] = static_cast<double>(std::filesystem::file_size(saida)) / (1024.0 * 1024.0);
    estado.SetComplexityN(linhas);
    std::remove(saida.c_str());
    delete modelo;
}
BENCHMARK(BM_RelatorioDados)->Arg(546)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

QChart* Dispersao(int pontos) {
    auto* grafico = new QChart;
    auto* serie = new QScatterSeries;
    serie->setMarkerSize(4);
    for (int i = 0; i < pontos; ++i) serie->append(i, (i * 7919) % 1000);
    grafico->addSeries(serie);
    grafico->createDefaultAxes();
    return grafico;
}

// A 50 000-point scatter as a 700 x 250 picture group, from a chart already drawn once
// (as a window's chart is).
void BM_GraficoParaRtf(benchmark::State& estado) {
    QChart* grafico = Dispersao(50000);
    GraficoParaRtf(grafico, 700, 250);
    for (auto _ : estado) benchmark::DoNotOptimize(GraficoParaRtf(grafico, 700, 250));
    delete grafico;
}
BENCHMARK(BM_GraficoParaRtf)->Unit(benchmark::kMillisecond);

// The same from a chart never drawn: Qt Charts lays out one item per point first.
void BM_GraficoParaRtfNuncaDesenhado(benchmark::State& estado) {
    for (auto _ : estado) {
        estado.PauseTiming();
        QChart* grafico = Dispersao(50000);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(GraficoParaRtf(grafico, 700, 250));
        estado.PauseTiming();
        delete grafico;
        estado.ResumeTiming();
    }
}
BENCHMARK(BM_GraficoParaRtfNuncaDesenhado)->Unit(benchmark::kMillisecond)->Iterations(2);

// The sample's points as the windows draw them (stamped pictures on the screen, circles in
// the metafile): 50 000 of them as a 700 x 250 picture group; the group's size in MB.
void BM_PontosNumeradosParaRtf(benchmark::State& estado) {
    QChart grafico;
    auto* pontos = new PontosNumerados(&grafico, "Calculado");
    std::vector<PontoNumerado> amostra;
    for (int i = 0; i < 50000; ++i) amostra.push_back({double(i), double((i * 7919) % 1000), i + 1, i % 20 == 0});
    pontos->Preencher(amostra);
    grafico.createDefaultAxes();
    GraficoParaRtf(&grafico, 700, 250);
    size_t tamanho = 0;
    for (auto _ : estado) tamanho = GraficoParaRtf(&grafico, 700, 250).size();
    estado.counters["MB"] = static_cast<double>(tamanho) / 1e6;
}
BENCHMARK(BM_PontosNumeradosParaRtf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
