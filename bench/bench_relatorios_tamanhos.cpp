// Size and time of the reports that carry the sample's points in their charts:
//   Pontos/n       a 700 x 250 chart of n of the sample's points (blue and red, as the
//                  windows draw them) as a picture group (goal: under 1 MB at 50 000);
//   Completo/n     the complete report of a generated n-row sample with four regressors
//                  (goal: under 3 MB at 25 000 rows);
//   Laudo/n        the appraisal report, charts ticked, of the resampled baltimore sales;
//   LaudoLucas     the same on the 25 357 Lucas County sales (goal: under 5 MB), with the
//                  projection charts bare and with the sample's points ("Observados");
//   CompletoLucas  the complete report of the Lucas County sales;
// each with the file's size in MB ("MB"). With KV_BENCH_RELATORIOS set to a folder, the
// reports written are kept there.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QComboBox>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AmostraGrande.h"
#include "AplicacaoBench.h"
#include "ModeloLucas.h"
#include "app/FontesJanelas.h"
#include "app/InstalarAvaliacao.h"
#include "diagnostics/Residuos.h"
#include "engine/ModeloCalculo.h"
#include "platform/ui/Graficos.h"
#include "projection/Projetar.h"
#include "reports/appraisal/RelatorioAvaliacao.h"
#include "reports/engine/ImagensRtf.h"
#include "reports/other/RelatorioCompleto.h"

namespace {

double Megabytes(const std::string& arquivo) {
    return static_cast<double>(std::filesystem::file_size(arquivo)) / 1e6;
}

// The report's size, and the file kept where KV_BENCH_RELATORIOS asks, under `nome`.
double Guardar(const std::string& arquivo, const std::string& nome) {
    const double mb = Megabytes(arquivo);
    if (const char* pasta = std::getenv("KV_BENCH_RELATORIOS"); pasta && *pasta)
        std::filesystem::copy_file(arquivo, std::filesystem::path(pasta) / (nome + ".rtf"),
                                   std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(arquivo);
    return mb;
}

void Pontos(benchmark::State& estado) {
    Aplicacao();
    const int n = static_cast<int>(estado.range(0));
    QChart grafico;
    auto* pontos = new PontosNumerados(&grafico, "Calculado");
    std::mt19937 gerador(7);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<PontoNumerado> amostra;
    for (int i = 0; i < n; ++i) {
        const double x = normal(gerador), y = normal(gerador);
        amostra.push_back({x, y, i + 1, std::abs(y) > 2.0});
    }
    pontos->Preencher(amostra);
    grafico.createDefaultAxes();
    GraficoParaRtf(&grafico, 700, 250);
    size_t tamanho = 0;
    for (auto _ : estado) tamanho = GraficoParaRtf(&grafico, 700, 250).size();
    estado.counters["MB"] = static_cast<double>(tamanho) / 1e6;
}
BENCHMARK(Pontos)->Arg(546)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Four regressors and ln of the dependent, calculated.
std::unique_ptr<TModelo> QuatroRegressores(int linhas) {
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    for (const char* nome : {"AREA", "IDADE", "QUARTOS", "FRENTE", "PRECO"}) {
        Variavel v;
        v.nome = nome;
        m->variaveis.push_back(v);
    }
    m->variaveis.back().dependente = "S";
    std::mt19937 gerador(42);
    std::uniform_real_distribution<double> u(1.0, 100.0);
    std::normal_distribution<double> ruido(0.0, 0.2);
    for (int d = 0; d < linhas; ++d) {
        Dado dado(5, 0.0);
        double y = 8.0;
        for (size_t i = 0; i < 4; ++i) {
            dado.valores[i] = u(gerador);
            y += (0.01 - 0.004 * static_cast<double>(i)) * dado.valores[i];
        }
        dado.valores[4] = std::exp(y + ruido(gerador));
        dado.endereco = "Venda " + std::to_string(d + 1);
        m->dados.push_back(dado);
    }
    amostra_grande::AjustarEquacaoAtual(*m, TransfX);
    return m;
}

void EscreverCompleto(benchmark::State& estado, TModelo* modelo, const std::string& nome) {
    DefinirFonteCorrelacoes(amostra_grande::GradeFixa);
    const std::string saida = (std::filesystem::temp_directory_path() / "bench-tamanho-completo.rtf").string();
    for (auto _ : estado) {
        KVRelatorioSintetico relatorio;
        relatorio.pastaTemplates = std::filesystem::path(KV_TEMPLATES).string();
        relatorio.Preencher(modelo, ColetarFontesCompleto(modelo), ConfiguracaoRelatorio(), "", "");
        relatorio.Gerar(saida);
    }
    estado.counters["MB"] = Guardar(saida, nome);
}

void Completo(benchmark::State& estado) {
    Aplicacao();
    const auto modelo = QuatroRegressores(static_cast<int>(estado.range(0)));
    EscreverCompleto(estado, modelo.get(), "completo-" + std::to_string(estado.range(0)));
}
BENCHMARK(Completo)->Arg(546)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

EscolhasAvaliacao Escolhas() {
    EscolhasAvaliacao e;
    e.endereco = "Rua das Flores, 123 - Jardim Botânico";
    e.municipio = "Curitiba";
    e.dependente = 1;
    e.area = 100;
    e.avaliacaoIntervalar = true;
    e.graficos = true;
    return e;
}

// The projection charts with the sample's points when `dados` is 1 ("Observados").
void EscreverLaudo(benchmark::State& estado, TModelo& m, const std::string& nome, int dados = 0) {
    DefinirFormatadoresAtuais(&m.formatadores);
    for (Variavel& v : m.variaveis) v.valorProjetar = v.media;
    m.modoProjecao = true;
    TfmProjetar projetar;
    projetar.CarregarModelo(&m, false);
    projetar.cbDados->setCurrentIndex(dados);
    TfmResiduos residuos;
    const std::string saida = (std::filesystem::temp_directory_path() / "bench-tamanho-laudo.rtf").string();
    for (auto _ : estado) {
        KVRelatorioAvaliacao relatorio;
        relatorio.pastaTemplates = std::filesystem::path(KV_TEMPLATES).string();
        residuos.CarregarModelo(&m, false);
        relatorio.Preencher(m, LerProjecao(projetar), Escolhas(), ConfiguracaoRelatorio(), "",
                            GraficosDasJanelas(&projetar, &residuos, &m));
        relatorio.Gerar(saida);
    }
    estado.counters["MB"] = Guardar(saida, nome);
}

void Laudo(benchmark::State& estado) {
    Aplicacao();
    const auto m = amostra_grande::ModeloGrande(static_cast<int>(estado.range(0)));
    EscreverLaudo(estado, *m, "laudo-" + std::to_string(estado.range(0)));
}
BENCHMARK(Laudo)->Arg(546)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

void LaudoLucas(benchmark::State& estado) {
    Aplicacao();
    const auto m = lucas::Calculado(lucas::Independentes(), true);
    const int dados = static_cast<int>(estado.range(0));
    EscreverLaudo(estado, *m, dados ? "laudo-lucas-observados" : "laudo-lucas", dados);
}
BENCHMARK(LaudoLucas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void CompletoLucas(benchmark::State& estado) {
    Aplicacao();
    const auto m = lucas::Calculado(lucas::Independentes(), true);
    EscreverCompleto(estado, m.get(), "completo-lucas");
}
BENCHMARK(CompletoLucas)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
