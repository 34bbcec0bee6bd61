// The search against a statistician's loop: this program writes a model's transformed
// columns for R (exportar) and times our own search on it (medir); bench/comparar_r.sh runs
// both sides and prints the ratio.
//
//   comparacao_r exportar MODELO PASTA
//       PASTA/colunas.csv     every transformed column the search uses, n rows, one column
//                             per (variable, code) in the search's order
//       PASTA/estrutura.txt   "k n", then per variable: its first column (from 0), its number
//                             of codes and the codes; the dependent last
//       PASTA/dependente.csv  the observed dependent (for the original-scale criterion)
//   [KV_TAREFAS=t] [KV_DW=1] comparacao_r medir MODELO CRITERIO [TRIAGEM [LIMITE]]
//       one general search on one thread (100 equations kept, as the calculation dialog's
//       default), stopped after LIMITE combinations when given; prints the combinations done,
//       the process CPU time per combination with and without the evaluation of the kept
//       equations (timed again on its own, CPU and wall), the wall time of the search's tables
//       (built once more on their own), and the screen's counts.
//       KV_REGISTROS=FILE writes the search's math-error record and every figure of every kept
//       equation to FILE, doubles as their bits in hexadecimal, so that two builds' lists can
//       be compared with diff.
//
// MODELO: b5, b8, b10 (baltimore, PRICE free, 5, 8 or 10 free variables), b8ln (8 free
// independent variables, ln PRICE fixed), casas (546 synthetic sales, 11 regressors and the
// price, all free), casas50k (the same at 50 000 sales), continuoF (F free variables of 7
// codes each: F − 1 positive regressors and a price, 211 rows), estouro (240 sales whose
// evaluation meets math errors).
#include <time.h>

#include <bit>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ModelosBusca.h"
#include "engine/AjusteRapido.h"
#include "engine/GuardaErroMatematico.h"
#include "engine/TriagemBusca.h"
#include "engine/TriagemOriginal.h"
#include "platform/core/NumeroTexto.h"

namespace {

// A whole number given on the command line or in the environment.
long long Inteiro(std::string_view texto) {
    long long valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (erro != std::errc() || fim != texto.data() + texto.size())
        throw std::invalid_argument("número inteiro inválido: " + std::string(texto));
    return valor;
}

// 240 sales whose price follows a lot size of up to 1e200 up to 8e307: the search passes
// over the fits of the plain price, and the evaluation of the kept ones (its logarithm or
// inverse) meets overflow when it brings their figures back to the price's own scale.
std::unique_ptr<TModelo> Estouro() {
    std::mt19937 g(2024);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> ruido(0.0, 12.0);
    const int n = 240;
    std::vector<std::vector<double>> c(5, std::vector<double>(n));
    for (int r = 0; r < n; ++r) {
        c[0][r] = 50.0 + 400.0 * u(g);
        c[1][r] = 1.0 + std::floor(6.0 * u(g));
        c[2][r] = 0.5 + 30.0 * u(g);
        c[3][r] = std::pow(10.0, 200.0 * u(g));
        const double lnPreco = 1.5 * std::log(c[3][r]) + 0.004 * c[0][r] + 0.2 * c[1][r] + ruido(g) + 10.0;
        c[4][r] = std::exp(std::min(lnPreco, 709.0));
    }
    return modelos_busca::ModeloDeColunas({"AREA", "QUARTOS", "IDADE", "LOTE", "PRECO"}, c);
}

std::unique_ptr<TModelo> Modelo(const std::string& nome) {
    using namespace modelos_busca;
    if (nome == "estouro") return Estouro();
    if (nome == "b5") return Baltimore(KV_BALTIMORE_CSV, Livres5);
    if (nome == "b8") return Baltimore(KV_BALTIMORE_CSV, Livres8);
    if (nome == "b10") return Baltimore(KV_BALTIMORE_CSV, Livres10);
    if (nome == "b8ln")
        return Baltimore(KV_BALTIMORE_CSV, {"SQFT", "LOTSZ", "NROOM", "NBATH", "NSTOR", "AGE", "GAR", "X"}, true);
    if (nome == "casas") return CasasSintetico();
    if (nome == "casas50k") return CasasSintetico(50000);
    if (nome.rfind("continuo", 0) == 0) return Continuo(static_cast<int>(Inteiro(nome.substr(8))));
    throw std::invalid_argument("modelo desconhecido: " + nome);
}

// The codes each variable takes in the search, as the search lists them.
std::vector<std::vector<int>> CodigosDaBusca(TModuloCalculo& motor) {
    const int k = motor.numVariaveis;
    std::vector<std::vector<int>> codigos(k);
    for (int v = 0; v < k; ++v) {
        if (motor.codigosModelo[v] != 0) {
            codigos[v] = {motor.codigosModelo[v]};
            continue;
        }
        int c = 1;
        codigos[v].push_back(c);
        while (motor.ProximaTransformacao(&c, v, modelos_busca::Todos)) codigos[v].push_back(c);
    }
    return codigos;
}

int Exportar(const std::string& nome, const std::string& pasta) {
    auto m = Modelo(nome);
    TModuloCalculo motor(m.get(), false, false);
    const int k = motor.numVariaveis, n = motor.numDados;
    const auto codigos = CodigosDaBusca(motor);
    std::ofstream est(pasta + "/estrutura.txt");
    est << k << ' ' << n << '\n';
    int base = 0;
    for (int v = 0; v < k; ++v) {
        est << base << ' ' << codigos[v].size();
        for (int c : codigos[v]) est << ' ' << c;
        est << '\n';
        base += static_cast<int>(codigos[v].size());
    }
    std::ofstream col(pasta + "/colunas.csv");
    std::ofstream dep(pasta + "/dependente.csv");
    GuardaErroMatematico guarda;
    for (int r = 0; r < n; ++r) {
        bool primeiro = true;
        for (int v = 0; v < k; ++v) {
            for (int c : codigos[v]) {
                col << (primeiro ? "" : ",")
                    << TextoGeral(Transformar(c, motor.linhasOriginais[r][v], motor.parametros[v]), 17);
                primeiro = false;
            }
        }
        col << '\n';
        dep << TextoGeral(motor.linhasOriginais[r][k - 1], 17) << '\n';
    }
    return 0;
}

// Every figure of every record, one line each, doubles as their bits.
void EscreverRegistros(const ListaEquacoes& lista, long erros, int primeiroErro, const std::string& arquivo) {
    std::ofstream saida(arquivo);
    saida << "erros " << erros << " primeiro " << primeiroErro << '\n';
    auto bits = [](double x) {
        char texto[20];
        std::snprintf(texto, sizeof texto, "%016llx", static_cast<unsigned long long>(std::bit_cast<uint64_t>(x)));
        return std::string(texto);
    };
    auto doubles = [&](const char* nome, const std::vector<double>& v) {
        saida << ' ' << nome;
        for (double x : v) saida << ' ' << bits(x);
    };
    for (const auto& r : lista) {
        saida << r->numero << " valor " << bits(r->valorCriterio) << " r " << bits(r->r) << " rOriginal "
              << bits(r->rOriginal) << " r2 " << bits(r->r2) << " r2Ajustado " << bits(r->r2Ajustado) << " r2Original "
              << bits(r->r2Original) << " f " << bits(r->f) << " s " << bits(r->s) << " sOriginal " << bits(r->sOriginal)
              << " faixas " << r->faixasResiduos[0] << ' ' << r->faixasResiduos[1] << ' ' << r->faixasResiduos[2]
              << " acima2 " << r->numAcima2S << ' ' << r->numAcima2SOriginal << " logL " << bits(r->logVerossimilhanca)
              << " aic " << bits(r->aic) << " bic " << bits(r->bic) << " nivelF " << bits(r->nivelConfiancaF);
        saida << " codigos";
        for (int c : r->transformacoes) saida << ' ' << c;
        saida << " ajusteFino";
        for (unsigned char c : r->ajusteFino) saida << ' ' << int{c};
        doubles("parametros", r->parametros);
        doubles("dw", r->durbinWatson);
        doubles("t", r->valoresT);
        doubles("b", r->coeficientes);
        doubles("r2Sem", r->r2AjustadoSem);
        for (const std::string& v : r->veredictosDurbinWatson) saida << " [" << v << ']';
        saida << '\n';
    }
}

double TempoCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

int Medir(const std::string& nome, int criterio, bool triagem, long long limite) {
    auto m = Modelo(nome);
    long long feitos = 0;
    ServicosCalculo servicos;
    servicos.criarProgresso = [&](const std::string&, int, int, bool) {
        return std::make_unique<modelos_busca::ProgressoLimitado>(limite, feitos);
    };
    InstalarServicosCalculo(servicos);
    TModuloCalculo motor(m.get(), false, false);
    // One thread unless KV_TAREFAS says otherwise (0: every core); the wall time is printed too.
    motor.tarefasBusca = std::getenv("KV_TAREFAS") ? static_cast<int>(Inteiro(std::getenv("KV_TAREFAS"))) : 1;
    motor.triagemBusca = triagem;
    ListaEquacoes lista;
    // The tables' pass over the data, built here once on their own, as the search builds them.
    double tabelas = 0.0;
    {
        GuardaErroMatematico guarda;
        const auto inicioTabelas = std::chrono::steady_clock::now();
        TabelaAjusteRapido tabela(motor, CodigosDaBusca(motor), criterio);
        if (triagem && criterio == 0) TabelaTriagem triada(tabela);
        if (triagem && criterio == 1) TabelaTriagemOriginal triada(tabela);
        tabelas = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicioTabelas).count();
    }
    const double inicio = TempoCpu();
    const auto inicioRelogio = std::chrono::steady_clock::now();
    // KV_DW=1: with the Durbin-Watson figures, as the calculation dialog asks.
    const bool durbinWatson = std::getenv("KV_DW") && std::string(std::getenv("KV_DW")) == "1";
    LimparErroMatematico();
    motor.CalcularEquacoes(1, 100, criterio, durbinWatson, lista, modelos_busca::Todos, false, true);
    const long erros = ContagemErrosMatematicos();
    const int primeiroErro = erros > 0 ? static_cast<int>(PrimeiroErroMatematico()) : -1;
    const double segundos = TempoCpu() - inicio;
    const double relogio = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicioRelogio).count();
    // What the evaluation of the kept equations took within it: the same evaluation again.
    if (const char* arquivo = std::getenv("KV_REGISTROS")) EscreverRegistros(lista, erros, primeiroErro, arquivo);
    const double inicioAvaliacao = TempoCpu();
    const auto inicioRelogioAvaliacao = std::chrono::steady_clock::now();
    motor.RecalcularEquacoes(lista, criterio, durbinWatson, false);
    const double avaliacao = TempoCpu() - inicioAvaliacao;
    const double relogioAvaliacao =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - inicioRelogioAvaliacao).count();
    InstalarServicosCalculo({});
    // The bar counts whole combinations until it saturates the int range; the search's own
    // counts are exact.
    const long long combinacoes = motor.combinacoesPassadas + motor.combinacoesAjustadas;
    // Read back by bench/comparar_r.sh: "." as the decimal point whatever the locale.
    std::cout << "combinacoes " << combinacoes << " cpu_s " << TextoFixo(segundos, 6) << " avaliacao_s "
              << TextoFixo(avaliacao, 6) << " ns_por_ajuste "
              << TextoFixo(1e9 * segundos / static_cast<double>(combinacoes), 4) << " ns_por_ajuste_sem_avaliacao "
              << TextoFixo(1e9 * (segundos - avaliacao) / static_cast<double>(combinacoes), 4) << " passadas "
              << motor.combinacoesPassadas << " ajustadas " << motor.combinacoesAjustadas << " melhor "
              << TextoGeral(lista.empty() ? 0.0 : lista[0]->valorCriterio, 17) << " relogio_s "
              << TextoFixo(relogio, 6) << " avaliacao_relogio_s " << TextoFixo(relogioAvaliacao, 6) << " tabelas_relogio_s "
              << TextoFixo(tabelas, 6) << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> a(argv + 1, argv + argc);
        if (a.size() == 3 && a[0] == "exportar") return Exportar(a[1], a[2]);
        if (a.size() >= 3 && a[0] == "medir")
            return Medir(a[1], static_cast<int>(Inteiro(a[2])), a.size() < 4 || a[3] != "0", a.size() >= 5 ? Inteiro(a[4]) : 0);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    std::cerr << "uso: comparacao_r exportar MODELO PASTA | medir MODELO CRITERIO [TRIAGEM [LIMITE]]\n";
    return 2;
}
