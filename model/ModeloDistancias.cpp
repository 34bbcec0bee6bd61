// Distances between the positions of the sample rows and neighbour weights.
#include <cmath>
#include <stdexcept>

#include "model/Modelo.h"
#include "model/DistanciaGeografica.h"

namespace {

constexpr int DistanciaPlana = 0;
constexpr int DistanciaPlanaInversa = 1;
constexpr int DistanciaGeodesica = 2;
constexpr int DistanciaGeodesicaInversa = 3;

// Closer than this, two positions are the same place.
constexpr double MesmoLugar = 1e-6;

double Inverter(double d) { return d == 0.0 ? 1.0 : 1.0 / d; }

// Row indices of the considered rows, in order.
std::vector<int> IndicesConsiderados(const std::vector<Dado>& dados) {
    std::vector<int> indices;
    for (int i = 0; i < static_cast<int>(dados.size()); ++i)
        if (dados[i].considerado) indices.push_back(i);
    return indices;
}

int IndiceConsiderado(const std::vector<Dado>& dados, int ordinal) {
    if (ordinal >= 0) {
        int q = 0;
        for (int i = 0; i < static_cast<int>(dados.size()); ++i)
            if (dados[i].considerado && q++ == ordinal) return i;
    }
    throw std::out_of_range(MsgIndiceDadoInvalido);
}

}  // namespace

double TModelo::Distancia(int tipo, const TPosicao& a, const TPosicao& b) {
    switch (tipo) {
    case DistanciaPlana:
    case DistanciaPlanaInversa: {
        const double d = std::hypot(a.GetLatitude() - b.GetLatitude(), a.GetLongitude() - b.GetLongitude());
        return tipo == DistanciaPlana ? d : Inverter(d);
    }
    case DistanciaGeodesica: return DistanciaEntreCoordenadas(a, b);
    case DistanciaGeodesicaInversa: return Inverter(DistanciaEntreCoordenadas(a, b));
    default: return 0.0;
    }
}

bool TModelo::DistanciaInversa() const {
    return tipoDistancia == DistanciaPlanaInversa || tipoDistancia == DistanciaGeodesicaInversa;
}

double TModelo::DistanciaDados(int i, int j) const {
    VerificarIndiceDado(i);
    VerificarIndiceDado(j);
    return Distancia(tipoDistancia, dados[i].posicao, dados[j].posicao);
}

double TModelo::DistanciaDadosHabilitados(int a, int b) const {
    return DistanciaDados(IndiceConsiderado(dados, a), IndiceConsiderado(dados, b));
}

void TModelo::MontarMatrizDistancias() {
    // The considered rows are found once, so that the matrix costs n² distances and nothing more.
    const std::vector<int> indices = IndicesConsiderados(dados);
    const size_t n = indices.size();
    matrizDistancias.resize(n);
    for (auto& linha : matrizDistancias) linha.resize(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        std::vector<double>& linha = matrizDistancias[i];
        for (size_t j = 0; j < i; ++j) linha[j] = matrizDistancias[j][i];
        linha[i] = 0.0;
        const TPosicao& pi = dados[indices[i]].posicao;
        for (size_t j = i + 1; j < n; ++j) linha[j] = Distancia(tipoDistancia, pi, dados[indices[j]].posicao);
    }
    matrizDistanciasMontada = true;
    matrizPesosMontada = false;
}

std::vector<double> TModelo::PesosVizinhanca(const TPosicao& p) const {
    // The maximum distance is a radius: under the inverse kinds it is still the plain distance
    // that must lie within it, or the nearest rows would be left out and the farthest taken.
    int tipo = tipoDistancia;
    if (tipo == DistanciaPlanaInversa) tipo = DistanciaPlana;
    if (tipo == DistanciaGeodesicaInversa) tipo = DistanciaGeodesica;

    std::vector<double> pesos;
    int vizinhos = 0;
    for (const Dado& d : dados) {
        if (!d.considerado) continue;
        const double distancia = Distancia(tipo, d.posicao, p);
        const bool vizinho = distancia <= distanciaMaxima && distancia > MesmoLugar;
        pesos.push_back(vizinho ? 1.0 : 0.0);
        if (vizinho) ++vizinhos;
    }
    if (vizinhos > 0)
        for (double& w : pesos) w /= vizinhos;
    return pesos;
}
