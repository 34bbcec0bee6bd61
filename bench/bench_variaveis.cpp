// Speed of the variable charts, the isolated-variable analysis and the correlations on a
// calculated model of 16 variables (baltimore rows resampled with noise, ln of PRICE), at
// 10 000 and 50 000 rows. The ratio of the two sizes should stay at most 6 (linear):
//   ExibirVariaveis       hidden showing of the variable charts with its first redraw (< 1 s);
//   TrocarEixoX           a redraw after another X variable (< 300 ms);
//   OrdenarColuna         a click on the X column's title (< 200 ms);
//   IsolarExecutar        the isolated-variable analysis filled hidden (linear in rows);
//   IsolarTrocarVariavel  another variable in the isolated-variable window (< 300 ms);
//   Correlacoes           the correlation table and charts filled hidden (< 1 s).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>

#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "AplicacaoBench.h"
#include "diagnostics/Correlacoes.h"
#include "diagnostics/GraficosVariaveis.h"
#include "diagnostics/IsolarVariavel.h"
#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/core/NumeroTexto.h"

#include <stdexcept>

namespace {

// The CSV is written with "." as the decimal point, whatever the locale.
inline double LerCsv(const std::string& texto) {
    double v = 0.0;
    if (!LerTextoC(texto, v)) throw std::invalid_argument("valor inválido no CSV: " + texto);
    return v;
}

const char* const kColunas[16] = {"NROOM", "DWELL", "NBATH", "PATIO", "FIREPL", "AC", "BMENT", "NSTOR",
                                  "GAR",   "AGE",   "CITCOU", "LOTSZ", "SQFT",  "X",  "Y",     "PRICE"};

std::unique_ptr<TModelo> Modelo(int linhas) {
    std::ifstream arq(KV_BALTIMORE_CSV);
    std::string linha;
    std::getline(arq, linha);
    std::vector<std::string> cabecalho;
    {
        std::stringstream ss(linha);
        std::string c;
        while (std::getline(ss, c, ',')) cabecalho.push_back(c.substr(1, c.size() - 2));
    }
    std::vector<std::map<std::string, double>> base;
    while (std::getline(arq, linha)) {
        std::stringstream ss(linha);
        std::string c;
        std::map<std::string, double> r;
        for (size_t j = 0; std::getline(ss, c, ','); ++j) r[cabecalho[j]] = LerCsv(c);
        base.push_back(r);
    }
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    for (int v = 0; v < 16; ++v) {
        Variavel var;
        var.nome = kColunas[v];
        var.transformacao = v == 15 ? TransfLn : TransfX;
        var.dependente = v == 15 ? "S" : "N";
        m->variaveis.push_back(var);
    }
    std::mt19937 gerador(16);
    std::uniform_int_distribution<size_t> sorteio(0, base.size() - 1);
    std::normal_distribution<double> ruido(0.0, 0.05);
    for (int i = 0; i < linhas; ++i) {
        const auto& r = base[sorteio(gerador)];
        Dado d;
        for (int v = 0; v < 16; ++v) {
            double x = r.at(kColunas[v]);
            // Measured quantities get a little noise; codes and counts stay as they are.
            if (v >= 11 || v == 9) x = std::max(0.5, x * (1.0 + ruido(gerador)) + 0.5);
            d.valores.push_back(x);
        }
        m->dados.push_back(d);
    }
    TModuloCalculo motor(m.get(), false, false);
    motor.RecalcularMelhorEquacao();
    m->AplicarResultadosEquacao();
    DefinirFormatadoresAtuais(&m->formatadores);
    return m;
}

TModelo* ModeloEmCache(int linhas) {
    static std::map<int, std::unique_ptr<TModelo>> cache;
    auto& m = cache[linhas];
    if (!m) m = Modelo(linhas);
    DefinirFormatadoresAtuais(&m->formatadores);
    return m.get();
}

void ExibirVariaveis(benchmark::State& estado) {
    Aplicacao();
    TModelo* m = ModeloEmCache(static_cast<int>(estado.range(0)));
    TfmVariaveis w;
    for (auto _ : estado) w.Exibir(m, false);
}

void TrocarEixoX(benchmark::State& estado) {
    Aplicacao();
    TModelo* m = ModeloEmCache(static_cast<int>(estado.range(0)));
    TfmVariaveis w;
    w.Exibir(m, false);
    int i = 0;
    for (auto _ : estado) w.cbEixoX->setCurrentIndex(++i % 15);
}

void OrdenarColuna(benchmark::State& estado) {
    Aplicacao();
    TModelo* m = ModeloEmCache(static_cast<int>(estado.range(0)));
    TfmVariaveis w;
    w.Exibir(m, false);
    w.cbEixoX->setCurrentIndex(12);  // SQFT: many distinct values
    for (auto _ : estado) w.CliqueCabecalho(2);
}

void IsolarExecutar(benchmark::State& estado) {
    Aplicacao();
    TModelo* m = ModeloEmCache(static_cast<int>(estado.range(0)));
    TfmIsolarVariavel w;
    for (auto _ : estado) w.Executar(m, false);
}

void IsolarTrocarVariavel(benchmark::State& estado) {
    Aplicacao();
    TModelo* m = ModeloEmCache(static_cast<int>(estado.range(0)));
    TfmIsolarVariavel w;
    w.Executar(m, false);
    int i = 0;
    for (auto _ : estado) w.sgVariaveis->setCurrentCell(++i % 15, 0);
}

void Correlacoes(benchmark::State& estado) {
    Aplicacao();
    TModelo* m = ModeloEmCache(static_cast<int>(estado.range(0)));
    TfmCorrelacoes w;
    for (auto _ : estado) w.Calcular(m, false);
}

}  // namespace

BENCHMARK(ExibirVariaveis)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(TrocarEixoX)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(OrdenarColuna)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(IsolarExecutar)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(IsolarTrocarVariavel)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(Correlacoes)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
