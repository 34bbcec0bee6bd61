#pragma once
// The models the search's benchmarks run on: the baltimore sales with chosen independent
// variables (every code free, PRICE free or fixed at ln), and a synthetic sample shaped like
// the classic house-prices data (546 sales, 11 regressors: lot size, bedrooms, bathrooms,
// storeys, six yes/no features, garage places; the price last).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "model/Transformacoes.h"
#include "ColunasBaltimore.h"

namespace modelos_busca {

inline const std::vector<std::string> Livres5{"SQFT", "LOTSZ", "NROOM", "NBATH"};
inline const std::vector<std::string> Livres8{"SQFT", "LOTSZ", "NROOM", "NBATH", "NSTOR", "AGE", "GAR"};
inline const std::vector<std::string> Livres10{"SQFT", "LOTSZ", "NROOM", "NBATH", "NSTOR", "AGE", "GAR", "X", "Y"};

// With PRICE free, `livres` (5, 8 or 10) counts it among the free variables.
inline const std::vector<std::string>& Independentes(int livres) {
    return livres == 5 ? Livres5 : livres == 8 ? Livres8 : Livres10;
}

inline std::unique_ptr<TModelo> ModeloDeColunas(const std::vector<std::string>& nomes,
                                                const std::vector<std::vector<double>>& colunas) {
    auto m = std::make_unique<TModelo>();
    for (size_t j = 0; j < nomes.size(); ++j) {
        Variavel v;
        v.nome = nomes[j];
        v.dependente = j + 1 == nomes.size() ? "S" : "N";
        m->variaveis.push_back(v);
    }
    for (size_t r = 0; r < colunas[0].size(); ++r) {
        Dado d;
        for (const auto& c : colunas) d.valores.push_back(c[r]);
        m->dados.push_back(d);
    }
    return m;
}

// The sample with the named independent variables and PRICE last, every independent code
// free; PRICE free too, or fixed at ln(PRICE).
inline std::unique_ptr<TModelo> Baltimore(const std::string& csv, const std::vector<std::string>& independentes,
                                          bool lnPrice = false) {
    auto colunas = colunas_baltimore::Ler(csv);
    std::vector<std::string> nomes = independentes;
    nomes.push_back("PRICE");
    std::vector<std::vector<double>> cols;
    for (const auto& nome : nomes) cols.push_back(colunas.at(nome));
    auto m = ModeloDeColunas(nomes, cols);
    if (lnPrice) m->variaveis.back().transformacao = TransfLn;
    return m;
}

// 546 sales like the house-prices data: lot size (continuous), bedrooms 1–6, bathrooms 1–4,
// storeys 1–4, six yes/no features, garage places 0–3, and the price from them with noise.
inline std::unique_ptr<TModelo> CasasSintetico(int n = 546, unsigned semente = 546) {
    std::mt19937 g(semente);
    std::normal_distribution<double> z(0.0, 1.0);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const std::vector<std::string> nomes{"lotsize", "bedrooms", "bathrms", "stories", "driveway", "recroom",
                                         "fullbase", "gashw",   "airco",   "garagepl", "prefarea", "price"};
    std::vector<std::vector<double>> c(nomes.size(), std::vector<double>(n));
    for (int r = 0; r < n; ++r) {
        const double lote = std::round(std::exp(8.4 + 0.4 * z(g)));
        const double quartos = std::clamp(std::round(3.0 + 0.75 * z(g)), 1.0, 6.0);
        const double banhos = std::clamp(std::round(1.2 + 0.5 * z(g) + 0.2 * (quartos - 3)), 1.0, 4.0);
        const double andares = std::clamp(std::round(1.8 + 0.85 * z(g)), 1.0, 4.0);
        double sim[6];
        const double p[6] = {0.86, 0.18, 0.35, 0.05, 0.32, 0.23};
        for (int i = 0; i < 6; ++i) sim[i] = u(g) < p[i] ? 1.0 : 0.0;
        const double garagem = std::clamp(std::round(0.7 + 0.85 * z(g)), 0.0, 3.0);
        const double lnPreco = 7.8 + 0.3 * std::log(lote) + 0.03 * quartos + 0.17 * banhos + 0.09 * andares +
                               0.11 * sim[0] + 0.06 * sim[1] + 0.1 * sim[2] + 0.18 * sim[3] + 0.17 * sim[4] +
                               0.05 * garagem + 0.13 * sim[5] + 0.21 * z(g);
        const double linha[] = {lote, quartos, banhos, andares, sim[0], sim[1], sim[2],
                                sim[3], sim[4], garagem, sim[5], std::round(std::exp(lnPreco) / 100.0) * 100.0};
        for (size_t j = 0; j < nomes.size(); ++j) c[j][r] = linha[j];
    }
    return ModeloDeColunas(nomes, c);
}

// `livres` − 1 positive continuous regressors (every code allowed) and a price from some of
// them with noise: `livres` free variables of 7 codes each, 7^livres combinations.
inline std::unique_ptr<TModelo> Continuo(int livres, int n = 211, unsigned semente = 11) {
    std::mt19937 g(semente);
    std::normal_distribution<double> z(0.0, 1.0);
    std::vector<std::string> nomes;
    std::vector<std::vector<double>> c(livres, std::vector<double>(n));
    for (int j = 0; j < livres; ++j) nomes.push_back(j + 1 == livres ? "price" : "x" + std::to_string(j + 1));
    for (int r = 0; r < n; ++r) {
        const double comum = z(g);
        double ln = 11.0;
        for (int j = 0; j + 1 < livres; ++j) {
            const double x = std::exp(1.0 + 0.3 * (j % 2) + 0.4 * (0.5 * comum + z(g)));
            c[j][r] = std::round(x * 100.0) / 100.0 + 0.01;
            ln += (j % 3 == 0 ? 0.3 : j % 3 == 1 ? -0.1 : 0.05) * std::log(c[j][r]);
        }
        c[livres - 1][r] = std::round(std::exp(ln + 0.2 * z(g)));
    }
    return ModeloDeColunas(nomes, c);
}

inline const TestesTransformacao Todos{true, true, true, true, true, true, true};

// The progress window of a measured search: counts the combinations done, and stops the
// search once they reach `limite` (0: never).
class ProgressoLimitado : public ProgressoCalculo {
public:
    ProgressoLimitado(long long limite, long long& feitos) : limite_(limite), feitos_(feitos) {}
    void Avancar(int delta) override { feitos_ += delta; }
    bool Cancelado() const override { return limite_ > 0 && feitos_ >= limite_; }

private:
    long long limite_;
    long long& feitos_;
};

}  // namespace modelos_busca
