#pragma once
// Models and stand-ins for the engine's tests: small models built from columns, the
// baltimore sample, a scripted progress window, a scripted chooser and fixed tables.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "NumeroCsv.h"

namespace apoio {

// A model with one variable per column (the last one the dependent), every row considered.
inline std::unique_ptr<TModelo> ModeloDeColunas(const std::vector<std::vector<double>>& colunas,
                                                std::vector<std::string> nomes = {}) {
    auto m = std::make_unique<TModelo>();
    const size_t k = colunas.size();
    for (size_t j = 0; j < k; ++j) {
        Variavel v;
        v.nome = j < nomes.size() ? nomes[j] : "V" + std::to_string(j);
        v.dependente = j + 1 == k ? "S" : "N";
        m->variaveis.push_back(v);
    }
    const size_t n = k ? colunas[0].size() : 0;
    for (size_t r = 0; r < n; ++r) {
        Dado d;
        for (size_t j = 0; j < k; ++j) d.valores.push_back(colunas[j][r]);
        m->dados.push_back(d);
    }
    return m;
}

// The baltimore sample (211 sales): the named columns in order, PRICE last as the dependent.
inline std::unique_ptr<TModelo> ModeloBaltimore(const std::vector<std::string>& independentes) {
    std::ifstream arq(std::string(KV_TEST_DATA_DIR) + "/baltimore.csv");
    EXPECT_TRUE(arq.good()) << "baltimore.csv";
    std::string linha;
    std::getline(arq, linha);
    std::vector<std::string> cabecalho;
    {
        std::stringstream ss(linha);
        std::string c;
        while (std::getline(ss, c, ',')) cabecalho.push_back(c.substr(1, c.size() - 2));
    }
    std::map<std::string, std::vector<double>> colunas;
    while (std::getline(arq, linha)) {
        std::stringstream ss(linha);
        std::string c;
        for (size_t j = 0; std::getline(ss, c, ','); ++j) colunas[cabecalho[j]].push_back(NumeroCsv(c));
    }
    std::vector<std::string> nomes = independentes;
    nomes.push_back("PRICE");
    std::vector<std::vector<double>> cols;
    for (const auto& n : nomes) cols.push_back(colunas.at(n));
    return ModeloDeColunas(cols, nomes);
}

// Progress window stand-in: records its range and every advance, and reports a cancel once
// the advances reach `cancelarApos` (0: never).
struct RegistroProgresso {
    std::string mensagem;
    int minimo = -1, maximo = -1;
    bool oculto = false;
    long long avancado = 0;
    int chamadas = 0;
    long long cancelarApos = 0;
    bool fechado = false;
};

class ProgressoTeste : public ProgressoCalculo {
public:
    explicit ProgressoTeste(RegistroProgresso& r) : r_(r) {}
    ~ProgressoTeste() override { r_.fechado = true; }
    void Avancar(int delta) override {
        EXPECT_GE(delta, 0);
        r_.avancado += delta;
        ++r_.chamadas;
    }
    bool Cancelado() const override { return r_.cancelarApos > 0 && r_.avancado >= r_.cancelarApos; }

private:
    RegistroProgresso& r_;
};

// Chooser stand-in: confirms or cancels as told, selecting the record `indice`.
struct RegistroSeletor {
    bool confirmar = true;
    int indice = 0;
    int chamadas = 0;
    size_t tamanhoLista = 0;
    bool preselecionar = false;
    int metodoNoModelo = -1, criterioNoModelo = -1;
};

class SeletorTeste : public SeletorEquacao {
public:
    explicit SeletorTeste(RegistroSeletor& r) : r_(r) {}
    bool Executar(TModelo* modelo, ListaEquacoes& lista, int, int, const std::vector<std::string>&, bool,
                  bool preselecionarAtual, TModuloCalculo*) override {
        ++r_.chamadas;
        r_.tamanhoLista = lista.size();
        r_.preselecionar = preselecionarAtual;
        r_.metodoNoModelo = modelo->metodo;
        r_.criterioNoModelo = modelo->criterio;
        selecionada_ = lista.empty() ? nullptr : lista[static_cast<size_t>(r_.indice)].get();
        return r_.confirmar;
    }
    ResultadoEquacao* EquacaoSelecionada() const override { return selecionada_; }

private:
    RegistroSeletor& r_;
    ResultadoEquacao* selecionada_ = nullptr;
};

// Tables stand-in: F critical values 1, 2, 3, 4, 5 for levels 1..5 (times `escalaF`); the
// same dL/dU at every level unless given per level; Student 1.5.
class TabelasTeste : public FonteTabelas {
public:
    double escalaF = 1.0;
    double dL[3] = {1.0, 1.0, 1.0};
    double dU[3] = {1.5, 1.5, 1.5};
    bool falhar = false;
    int leiturasF = 0;
    double ValorCriticoF(int, int, int nivel) override {
        if (falhar) throw std::runtime_error("ARQ. SNEDECOR NAO ABRE");
        ++leiturasF;
        return nivel * escalaF;
    }
    void LimitesDurbinWatson(int, int, int nivel, double& l, double& u) override {
        l = dL[nivel - 1];
        u = dU[nivel - 1];
        ++leiturasDurbinWatson;
    }
    // (n, k') of every AnteciparDurbinWatson, and the Durbin-Watson reads made before it.
    std::vector<std::array<int, 3>> antecipados;
    int leiturasDurbinWatson = 0;
    void AnteciparDurbinWatson(int n, int regressores) override {
        antecipados.push_back({n, regressores, leiturasDurbinWatson});
    }
    double ValorCriticoStudent(int) override { return 1.5; }
};

// Installs the stand-ins for the test's lifetime and restores what was installed; with
// tabelasFixas false the engines read the real tables beside the test program.
class ServicosTeste {
public:
    explicit ServicosTeste(bool tabelasFixas = true) : anterior_(ServicosCalculoInstalados()) {
        tabelas = std::make_shared<TabelasTeste>();
        ServicosCalculo s;
        s.criarProgresso = [this](const std::string& msg, int mn, int mx, bool oculto) {
            progresso.mensagem = msg;
            progresso.minimo = mn;
            progresso.maximo = mx;
            progresso.oculto = oculto;
            progresso.fechado = false;
            return std::make_unique<ProgressoTeste>(progresso);
        };
        s.criarSeletor = [this]() { return std::make_unique<SeletorTeste>(seletor); };
        if (tabelasFixas) s.tabelas = tabelas;
        InstalarServicosCalculo(s);
    }
    ~ServicosTeste() { InstalarServicosCalculo(anterior_); }

    RegistroProgresso progresso;
    RegistroSeletor seletor;
    std::shared_ptr<TabelasTeste> tabelas;

private:
    ServicosCalculo anterior_;
};

inline TestesTransformacao TodosTestes() { return {true, true, true, true, true, true, true}; }

}  // namespace apoio
