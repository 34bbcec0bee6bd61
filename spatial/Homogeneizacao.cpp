/*
 * Brings each row's dependent to a common level, averages it over nearby rows and writes the
 * results into the model as variables. CalcularValoresHomogeneizados adds each row's residual
 * under the current equation to the considered rows' mean of the transformed dependent.
 * CalcularVizinhos marks the pairs of rows within Raio of each other, and CalcularMediasLocais
 * replaces each homogenised value by its neighbourhood's mean. AdicionarMediaLocal runs these in
 * that order and stores the means; AdicionarNumVizinhos stores the counts that run leaves in
 * numVizinhos.
 */
#include "spatial/Homogeneizacao.h"

#include <cmath>
#include <string>

#include "model/DistanciaGeografica.h"
#include "model/Modelo.h"

namespace {

// The variable of that exact name (the last one when several), or a new one just before the
// dependent with the settings of an added result.
Variavel& VariavelResultado(TModelo& m, const std::string& nome, bool habilitada) {
    // Searching from the end makes a repeated run overwrite the latest variable of that name
    // instead of adding another.
    for (int i = m.NumVariaveis() - 1; i >= 0; --i)
        if (m.variaveis[i].nome == nome) return m.variaveis[i];
    Variavel& v = m.IncluirVariavel();
    v = VariavelQuantitativa(nome);
    v.habilitada = habilitada;
    return v;
}

int IndiceVariavelPorReferencia(const TModelo& m, const Variavel& v) {
    // Valid only when v is an element of m.variaveis, so it is taken after any insertion.
    return static_cast<int>(&v - m.variaveis.data());
}

}  // namespace

void KVHomogeinizacao::CalcularValoresHomogeneizados() {
    TModelo& m = *modelo;
    valores.clear();
    const int n = m.NumDados();
    if (m.NumVariaveis() == 0 || n == 0) return;
    const int dependente = m.NumVariaveis() - 1;
    const int posicao = m.PosicaoVariavel(dependente);
    std::vector<double> residuos(n);
    double soma = 0.0;
    int considerados = 0;
    for (int i = 0; i < n; ++i) {
        const Dado& d = m.dados[i];
        const double y = m.TransformarValor(d.valores[dependente], dependente);
        // Residuals are taken for every row, considered or not, but only considered rows enter the
        // mean. With considered transformed values 10 and 14 the mean is 12, and a row with
        // transformed value 11 and estimate 13 gets 12 − 2 = 10 before being untransformed.
        residuos[i] = y - m.Estimativa(d, posicao, false);
        if (d.considerado) {
            soma += y;
            ++considerados;
        }
    }
    if (considerados == 0) return;  // no mean to homogenise to
    media = soma / considerados;
    valores.resize(n);
    for (int i = 0; i < n; ++i) valores[i] = m.DestransformarValor(media + residuos[i], dependente);
}

void KVHomogeinizacao::CalcularVizinhos() {
    const TModelo& m = *modelo;
    const size_t n = m.dados.size();
    vizinhos.assign(n, std::vector<bool>(n, false));
    for (size_t o = 0; o < n; ++o)
        for (size_t i = 0; i < n; ++i) {
            if (!m.dados[i].considerado) {
                // A row not considered is nobody else's neighbour, yet it still averages over the
                // considered rows near it.
                vizinhos[o][i] = i == o;
                continue;
            }
            // A distance that is not a number compares false: not a neighbour.
            vizinhos[o][i] = i == o || DistanciaEntreCoordenadas(m.dados[o].posicao, m.dados[i].posicao) < Raio;
        }
}

void KVHomogeinizacao::CalcularMediasLocais() {
    numVizinhos.assign(vizinhos.size(), 0);
    // The copy keeps every average on the homogenised values; updating in place would feed already
    // averaged rows into later ones.
    const std::vector<double> homogeneizados = valores;
    for (size_t o = 0; o < vizinhos.size() && o < homogeneizados.size(); ++o) {
        double soma = 0.0;
        int quantos = 0;
        for (size_t i = 0; i < vizinhos[o].size() && i < homogeneizados.size(); ++i)
            if (vizinhos[o][i]) {
                soma += homogeneizados[i];
                ++quantos;
            }
        // quantos is at least 1 because each row is its own neighbour.
        valores[o] = soma / quantos;
        numVizinhos[o] = quantos;
    }
}

bool KVHomogeinizacao::AdicionarMediaLocal() {
    erro.clear();
    if (modelo->NumDadosHabilitados() == 0) {
        erro = "Não há dados considerados no modelo: a homogeneização não pode ser feita.";
        return false;
    }
    CalcularValoresHomogeneizados();
    if (valores.empty()) {
        erro = "Não há dados considerados no modelo: a homogeneização não pode ser feita.";
        return false;
    }
    // A non-finite value stops the run before the model is touched, so no partial column is
    // written.
    for (size_t i = 0; i < valores.size(); ++i)
        if (!std::isfinite(valores[i])) {
            erro = "O valor homogeneizado do dado " + std::to_string(i + 1) +
                   " não é um número válido: a homogeneização não pode ser feita.";
            valores.clear();
            return false;
        }
    CalcularVizinhos();
    CalcularMediasLocais();
    TModelo& m = *modelo;
    const Variavel& v = VariavelResultado(m, "Media Local", true);
    const int indice = IndiceVariavelPorReferencia(m, v);
    for (size_t i = 0; i < valores.size(); ++i) m.dados[i].valores[indice] = valores[i];
    return true;
}

void KVHomogeinizacao::AdicionarNumVizinhos() {
    TModelo& m = *modelo;
    // A size mismatch means the counts are missing or belong to another set of rows.
    if (numVizinhos.size() != m.dados.size() || numVizinhos.empty()) return;
    const Variavel& v = VariavelResultado(m, "Num.Vizinhos", false);
    const int indice = IndiceVariavelPorReferencia(m, v);
    for (size_t i = 0; i < numVizinhos.size(); ++i) m.dados[i].valores[indice] = numVizinhos[i];
}
