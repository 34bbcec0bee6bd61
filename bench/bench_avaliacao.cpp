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
#include "AmostraGrande.h"
#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "model/Transformacoes.h"
#include "projection/Projetar.h"
#include "app/InstalarAvaliacao.h"
#include "reports/appraisal/RelatorioAvaliacao.h"

namespace {

using amostra_grande::ModeloGrande;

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
