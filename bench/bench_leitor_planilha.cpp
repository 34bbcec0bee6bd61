// The workbook reader against LibreOffice on the same sound file: 800 000 rows × 10 numbers
// (.xlsx written here by libxlsxwriter in constant-memory mode, about 26 MB). Each reads the
// whole file: the reader process as the import runs it (AbrirIsolado), the reader in this
// process, and `soffice --headless --convert-to csv`. Both wall-clock and CPU time are
// reported (cpu_s: this process and its children), so that a busy machine does not decide
// the comparison; the reader should take no more CPU time than LibreOffice.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/NumeroTexto.h"
#include "platform/planilha/LeitorPlanilha.h"

namespace fs = std::filesystem;

namespace {
constexpr int Linhas = 800000;
constexpr int Colunas = 10;

const fs::path& Pasta() {
    static const fs::path p = fs::temp_directory_path() / ("kv-bench-leitor-" + std::to_string(::getpid()));
    return p;
}

const std::string& Arquivo() {
    static const std::string caminho = [] {
        fs::create_directories(Pasta());
        const std::string c = (Pasta() / "grande.xlsx").string();
        lxw_workbook_options opcoes = {};
        opcoes.constant_memory = LXW_TRUE;
        const LocaleCNaThread localeC;  // the writer prints its numbers with printf
        lxw_workbook* wb = workbook_new_opt(c.c_str(), &opcoes);
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        for (int j = 0; j < Colunas; ++j) worksheet_write_string(ws, 0, j, ("V" + std::to_string(j + 1)).c_str(), nullptr);
        for (int i = 1; i <= Linhas; ++i)
            for (int j = 0; j < Colunas; ++j) worksheet_write_number(ws, i, j, i * 0.25 + j * 1000.5, nullptr);
        workbook_close(wb);
        return c;
    }();
    return caminho;
}

double SegundosCpu(int quem) {
    rusage uso{};
    getrusage(quem, &uso);
    return static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
           static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}
double SegundosCpuTotal() { return SegundosCpu(RUSAGE_SELF) + SegundosCpu(RUSAGE_CHILDREN); }

void Contadores(benchmark::State& estado, double cpu, double megabytes) {
    estado.counters["cpu_s"] = cpu;
    estado.counters["linhas"] = Linhas;
    estado.counters["arquivo_MB"] = megabytes;
}

void BM_LeitorIsolado(benchmark::State& estado) {
    const std::string& caminho = Arquivo();
    double cpu = 0;
    for (auto _ : estado) {
        const double antes = SegundosCpuTotal();
        const auto leitor = AbrirIsolado(caminho);
        if (leitor->Intervalo(0).Linhas() != Linhas + 1) estado.SkipWithError("linhas a menos");
        cpu += SegundosCpuTotal() - antes;
    }
    Contadores(estado, cpu / static_cast<double>(estado.iterations()), static_cast<double>(fs::file_size(caminho)) / 1e6);
}

void BM_LeitorNoProcesso(benchmark::State& estado) {
    const std::string& caminho = Arquivo();
    double cpu = 0;
    for (auto _ : estado) {
        const double antes = SegundosCpuTotal();
        const auto leitor = LeitorPlanilha::Abrir(caminho);
        benchmark::DoNotOptimize(leitor->Celula(0, Linhas, Colunas - 1));
        cpu += SegundosCpuTotal() - antes;
    }
    Contadores(estado, cpu / static_cast<double>(estado.iterations()), static_cast<double>(fs::file_size(caminho)) / 1e6);
}

// LibreOffice with a profile of its own, so that no running instance takes the job.
void BM_LibreOfficeParaCsv(benchmark::State& estado) {
    const std::string& caminho = Arquivo();
    const std::string perfil = "-env:UserInstallation=file://" + (Pasta() / "perfil-lo").string();
    const std::string saida = (Pasta() / "csv").string();
    double cpu = 0;
    for (auto _ : estado) {
        fs::remove_all(saida);
        const double antes = SegundosCpuTotal();
        const pid_t pid = fork();
        if (pid == 0) {
            execlp("soffice", "soffice", perfil.c_str(), "--headless", "--convert-to", "csv", "--outdir", saida.c_str(),
                   caminho.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int estadoFilho = 0;
        waitpid(pid, &estadoFilho, 0);
        cpu += SegundosCpuTotal() - antes;
        if (!WIFEXITED(estadoFilho) || WEXITSTATUS(estadoFilho) != 0 || !fs::exists(fs::path(saida) / "grande.csv"))
            estado.SkipWithError("soffice não converteu o arquivo");
    }
    Contadores(estado, cpu / static_cast<double>(estado.iterations()), static_cast<double>(fs::file_size(caminho)) / 1e6);
}
}  // namespace

BENCHMARK(BM_LeitorIsolado)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LeitorNoProcesso)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LibreOfficeParaCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(Pasta(), ec);
    return 0;
}
