// Reports of a chosen equation at scale: the complete report of a synthetic model with 10
// of 16 variables enabled at 5 000 and 50 000 rows (time ratio, file size apart from the
// pictures), the data workbook of 50 000 × 16 (peak memory), and the simulations workbook
// (one engine, then a constant cost per simulation).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "AmostraGrande.h"
#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "app/FontesJanelas.h"
#include "reports/other/RelatorioCompleto.h"
#include "reports/other/RelatorioExcel.h"

namespace {

// 16 variables, the first 9 and the dependent enabled; ln of the dependent chosen.
std::unique_ptr<TModelo> ModeloSintetico(int linhas) {
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    for (int i = 0; i < 16; ++i) {
        Variavel v;
        v.nome = "VAR" + std::to_string(i + 1);
        v.habilitada = i < 9 || i == 15;
        m->variaveis.push_back(v);
    }
    m->variaveis.back().dependente = "S";
    // The fixed seed and the fixed order of draws per row make the first 5 000 rows of the 50
    // 000-row model equal to the 5 000-row model.
    std::mt19937 gerador(42);
    std::uniform_real_distribution<double> u(1.0, 100.0);
    std::normal_distribution<double> ruido(0.0, 0.2);
    for (int d = 0; d < linhas; ++d) {
        Dado dado(16, 0.0);
        double y = 3.0;
        for (int i = 0; i < 15; ++i) {
            dado.valores[static_cast<size_t>(i)] = u(gerador);
            // Only the nine enabled regressors enter y: y = 3 + Σ 0.001·(i+1)·x, so with every x
            // at 100 it is 3 + 4.5 = 7.5, and with every x at 1 it is 3.045.
            if (i < 9) y += 0.01 * (i + 1) * dado.valores[static_cast<size_t>(i)] / 10;
        }
        // The dependent is e^(y + noise) with a standard deviation of 0.2, so its ln is linear in
        // the regressors.
        dado.valores[15] = std::exp(y + ruido(gerador));
        dado.endereco = "Rua das Acácias, " + std::to_string(d + 1);
        m->dados.push_back(dado);
    }
    amostra_grande::AjustarEquacaoAtual(*m, TransfX);
    return m;
}

// Returns the document's length minus every "{\pict" group, where a group runs from its opening
// brace to the first '}' after it; for "ab{\pict x}cd" the group is found at 2, 2 bytes are
// counted, p moves to 11, and the tail adds 2, giving 4.
size_t TamanhoSemFiguras(const std::string& documento) {
    size_t total = 0, p = 0;
    for (size_t q; (q = documento.find("{\\pict", p)) != std::string::npos; p = documento.find('}', q) + 1)
        total += q - p;
    return total + documento.size() - p;
}

void BM_RelatorioCompleto(benchmark::State& estado) {
    const auto modelo = ModeloSintetico(static_cast<int>(estado.range(0)));
    DefinirFonteCorrelacoes(amostra_grande::GradeFixa);
    const std::string saida = (std::filesystem::temp_directory_path() / "bench-completo.rtf").string();
    size_t tamanho = 0;
    for (auto _ : estado) {
        KVRelatorioSintetico relatorio;
        relatorio.Preencher(modelo.get(), ColetarFontesCompleto(modelo.get()), ConfiguracaoRelatorio(), "", "");
        relatorio.Gerar(saida);
        // Only the last iteration's size is kept for the counter.
        tamanho = TamanhoSemFiguras(relatorio.Documento());
    }
    estado.counters["bytes_sem_figuras"] = static_cast<double>(tamanho);
    std::remove(saida.c_str());
}
BENCHMARK(BM_RelatorioCompleto)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ExportarDados(benchmark::State& estado) {
    const auto modelo = ModeloSintetico(static_cast<int>(estado.range(0)));
    const std::string saida = (std::filesystem::temp_directory_path() / "bench-dados.xlsx").string();
    ConfiguracaoRelatorio c;
    c.mostrarVariaveis = true;
    for (auto _ : estado) KVRelatorioExcel().ExportarDados(modelo.get(), c, saida);
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    // ru_maxrss is the whole process's peak so far, in KiB on Linux, so the 50 000 reading can
    // also carry earlier benchmarks' peaks.
    estado.counters["pico_memoria_MB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
    std::remove(saida.c_str());
}
BENCHMARK(BM_ExportarDados)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ExportarSimulacoes(benchmark::State& estado) {
    const auto modelo = ModeloSintetico(5000);
    // The first range(0) rows are copied as simulations numbered from 1, so range(0) may not
    // exceed the 5 000 rows.
    for (int s = 0; s < estado.range(0); ++s) {
        Dado d = modelo->dados[static_cast<size_t>(s)];
        d.identificador = std::to_string(s + 1);
        modelo->simulacoes.push_back(d);
    }
    const std::string saida = (std::filesystem::temp_directory_path() / "bench-simulacoes.xlsx").string();
    for (auto _ : estado) KVRelatorioExcel().ExportarProjecao(modelo.get(), 1, saida);
    // With N set to 100 and 1 000, the library fits the O(N) cost per simulation.
    estado.SetComplexityN(estado.range(0));
    std::remove(saida.c_str());
}
BENCHMARK(BM_ExportarSimulacoes)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
    // Any platform already chosen in the environment is kept; otherwise offscreen is set before
    // the QApplication reads it.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
