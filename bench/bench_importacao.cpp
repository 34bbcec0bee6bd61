// Opening and importing large workbooks: .xlsx files of 100 000 and 1 048 576 rows × 3
// columns written by libxlsxwriter in constant-memory mode (texts inline), with an address
// column and a formula with its stored value. The time per row should stay flat (the
// 1 048 576-row case about 10.5 times the 100 000-row one); peak memory is reported.
// BM_AbrirIsolado reads the 100 000-row file as the import does, through the reader process.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <string>

#include "editing/import/ImportacaoPlanilha.h"
#include "model/Modelo.h"
#include "platform/core/NumeroTexto.h"
#include "platform/planilha/LeitorPlanilha.h"

namespace {
const std::string& Arquivo(int linhas) {
    static std::map<int, std::string> arquivos;
    auto it = arquivos.find(linhas);
    if (it != arquivos.end()) return it->second;
    const std::string caminho =
        (std::filesystem::temp_directory_path() / ("kv-bench-" + std::to_string(linhas) + ".xlsx")).string();
    lxw_workbook_options opcoes = {};
    opcoes.constant_memory = LXW_TRUE;
    const LocaleCNaThread localeC;  // the writer prints its numbers with printf
    lxw_workbook* wb = workbook_new_opt(caminho.c_str(), &opcoes);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    const char* nomes[] = {"AREA", "QUARTOS", "PRECO"};
    for (int j = 0; j < 3; ++j) worksheet_write_string(ws, 0, j, nomes[j], nullptr);
    for (int i = 1; i < linhas; ++i) {
        for (int j = 0; j < 3; ++j) worksheet_write_number(ws, i, j, i * 0.5 + j, nullptr);
        worksheet_write_string(ws, i, 3, ("Rua " + std::to_string(i % 500)).c_str(), nullptr);
        worksheet_write_formula_num(ws, i, 4, ("=A" + std::to_string(i + 1) + "*2").c_str(), nullptr, i * 1.0);
    }
    workbook_close(wb);
    return arquivos[linhas] = caminho;
}

double PicoMiB() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

// Opening with the grid shown: parse, used range, the cells of one screen.
void BM_AbrirComGrade(benchmark::State& estado) {
    const std::string& caminho = Arquivo(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        const auto leitor = LeitorPlanilha::Abrir(caminho);
        const IntervaloPlanilha i = leitor->Intervalo(0);
        for (int l = 0; l < 40; ++l)
            for (int c = 0; c < 3; ++c) benchmark::DoNotOptimize(TextoCelula(leitor->Celula(0, i.primeiraLinha + l, c), ","));
    }
    estado.counters["linhas"] = static_cast<double>(estado.range(0));
    estado.counters["pico_MiB"] = PicoMiB();
}

// The import's way: the reader process parses, the cells come back over the pipe.
void BM_AbrirIsolado(benchmark::State& estado) {
    const std::string& caminho = Arquivo(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        const auto leitor = AbrirIsolado(caminho);
        benchmark::DoNotOptimize(leitor->Intervalo(0));
    }
    estado.counters["linhas"] = static_cast<double>(estado.range(0));
    estado.counters["pico_MiB"] = PicoMiB();
}

void BM_Importar(benchmark::State& estado) {
    const int linhas = static_cast<int>(estado.range(0));
    const auto leitor = LeitorPlanilha::Abrir(Arquivo(linhas));
    PedidoImportacao p;
    MarcarVariaveis({1, 1, 3, 1}, p.variaveis, p.numVariaveis);
    MarcarDados({1, 2, 3, linhas}, p.numVariaveis, p.variaveis, p.dados, p.numDados);
    for (auto _ : estado) {
        ImportacaoPlanilha imp;
        if (!imp.Preparar(*leitor, p)) {
            estado.SkipWithError(imp.Erro().c_str());
            break;
        }
        TModelo m(TModelo::SemTreinamento{});
        imp.Preencher(m);
        benchmark::DoNotOptimize(m.dados.data());
    }
    estado.counters["linhas"] = static_cast<double>(linhas);
    estado.counters["pico_MiB"] = PicoMiB();
}
}  // namespace

BENCHMARK(BM_AbrirComGrade)->Arg(100000)->Arg(1048576)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AbrirIsolado)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Importar)->Arg(100000)->Arg(1048576)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
