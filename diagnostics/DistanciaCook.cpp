#include "diagnostics/DistanciaCook.h"

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/ModeloCalculo.h"
#include "engine/ServicosCalculo.h"
#include "model/Modelo.h"
#include "model/Transformacoes.h"

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Fitted values ŷ of the considered rows in the dependent's own scale, and q = p·s².
std::vector<double> Ajustados(const TModelo& m, double& q) {
    if (!m.Calculado() || !m.EquacaoCorrente()) throw std::runtime_error(MsgModeloNaoCalculado);
    const int n = m.NumDadosHabilitados();
    const int p = m.NumVariaveisHabilitadas();
    const int iDep = m.NumVariaveis() - 1;
    std::vector<double> ajustados(static_cast<size_t>(n));
    double soma = 0.0;
    int k = 0;
    for (int i = 0; i < m.NumDados(); ++i) {
        if (!m.dados[i].considerado) continue;
        ajustados[k] = m.EstimativaDado(i);
        const double d = ajustados[k] - m.dados[i].valores[iDep];
        soma += d * d;
        ++k;
    }
    q = n > p ? p * soma / (n - p) : 0.0;
    return ajustados;
}

// The engine's refusals for the sample without row j, checked for every row at once.
class VerificacaoSemLinha {
public:
    VerificacaoSemLinha(const TModelo& m, const std::vector<int>& indices, const std::vector<int>& linhas) : m_(m) {
        for (int v : indices) {
            Grupo g;
            g.indice = v;
            for (int r : linhas) {
                const double x = m.dados[r].valores[v];
                if (g.distintos == 0) {
                    g.a = x;
                    g.distintos = 1;
                }
                if (x == g.a) {
                    ++g.ca;
                } else if (g.distintos == 1 || x == g.b) {
                    g.b = x;
                    g.distintos = 2;
                    ++g.cb;
                } else {
                    g.distintos = 3;
                }
            }
            grupos_.push_back(g);
        }
        n_ = static_cast<int>(linhas.size());
    }

    void Verificar(int linha) const {
        if (static_cast<int>(grupos_.size()) >= n_ - 1) throw std::runtime_error("Número de dados insuficiente");
        for (const Grupo& g : grupos_) {
            if (g.distintos >= 3) continue;
            const double x = m_.dados[linha].valores[g.indice];
            const bool constante = g.distintos < 2 || (x == g.a && g.ca == 1) || (x == g.b && g.cb == 1);
            if (constante)
                throw std::runtime_error("Impossível calcular, a variável \"" + m_.variaveis[g.indice].nome +
                                         "\" é constante !");
        }
    }

private:
    struct Grupo {
        int indice = 0;
        int distintos = 0;
        double a = 0, b = 0;
        int ca = 0, cb = 0;
    };
    const TModelo& m_;
    std::vector<Grupo> grupos_;
    int n_ = 0;
};
}  // namespace

std::vector<double> CalcularDistanciaCook(const TModelo& m) {
    double q = 0.0;
    const std::vector<double> ajustados = Ajustados(m, q);
    const ResultadoEquacao& e = *m.EquacaoCorrente();
    const int n = static_cast<int>(ajustados.size());
    const int p = m.NumVariaveisHabilitadas();

    std::vector<int> indices, linhas;
    for (int i = 0; i < m.NumVariaveis(); ++i)
        if (m.variaveis[i].habilitada) indices.push_back(i);
    for (int i = 0; i < m.NumDados(); ++i)
        if (m.dados[i].considerado) linhas.push_back(i);
    const VerificacaoSemLinha verificacao(m, indices, linhas);

    std::unique_ptr<ProgressoCalculo> progresso;
    if (const auto criar = ServicosCalculoInstalados().criarProgresso)
        progresso = criar("Calculando distância de Cook", 0, n, false);

    // The transformed design (independents, then the intercept) and dependent.
    std::vector<double> x(static_cast<size_t>(n) * p), y(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        const Dado& d = m.dados[linhas[r]];
        for (int c = 0; c + 1 < p; ++c)
            x[static_cast<size_t>(r) * p + c] = Transformar(e.transformacoes[c], d.valores[indices[c]], e.parametros[c]);
        x[static_cast<size_t>(r) * p + p - 1] = 1.0;
        y[r] = Transformar(e.transformacoes[p - 1], d.valores[indices[p - 1]], e.parametros[p - 1]);
    }
    // Orthonormal basis Q of the design's columns (Gram-Schmidt, each column twice), rows
    // kept together: the hat matrix is H_ij = q_i · q_j.
    std::vector<double> qm = x;
    auto col = [&](int r, int c) -> double& { return qm[static_cast<size_t>(r) * p + c]; };
    for (int c = 0; c < p; ++c) {
        for (int passada = 0; passada < 2; ++passada)
            for (int a = 0; a < c; ++a) {
                double dot = 0.0;
                for (int r = 0; r < n; ++r) dot += col(r, a) * col(r, c);
                for (int r = 0; r < n; ++r) col(r, c) -= dot * col(r, a);
            }
        double norma = 0.0;
        for (int r = 0; r < n; ++r) norma += col(r, c) * col(r, c);
        norma = std::sqrt(norma);
        if (!(norma > 1e-12)) throw std::runtime_error("Não foi possível ajustar a equação, verifique os dados amostrais");
        for (int r = 0; r < n; ++r) col(r, c) /= norma;
    }
    std::vector<double> qty(static_cast<size_t>(p), 0.0);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < p; ++c) qty[c] += col(r, c) * y[r];
    std::vector<double> ajusteT(static_cast<size_t>(n)), alavanca(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        double f = 0.0, h = 0.0;
        for (int c = 0; c < p; ++c) {
            f += col(r, c) * qty[c];
            h += col(r, c) * col(r, c);
        }
        ajusteT[r] = f;
        alavanca[r] = h;
    }

    const int codigoDep = e.transformacoes[p - 1];
    const double parametroDep = e.parametros[p - 1];
    std::vector<double> resultado(static_cast<size_t>(m.NumDados()), 0.0);
    for (int j = 0; j < n; ++j) {
        verificacao.Verificar(linhas[j]);
        const double folga = 1.0 - alavanca[j];
        if (!(folga > 1e-10)) throw std::runtime_error("Não foi possível ajustar a equação, verifique os dados amostrais");
        // b(j) = b − (X'X)⁻¹x_j e_j / (1 − h_j), so X b(j) = X b − H e_j e_j / (1 − h_j).
        const double fator = (y[j] - ajusteT[j]) / folga;
        const double* qj = &qm[static_cast<size_t>(j) * p];
        double soma = 0.0;
        for (int i = 0; i < n; ++i) {
            const double* qi = &qm[static_cast<size_t>(i) * p];
            double hij = 0.0;
            for (int c = 0; c < p; ++c) hij += qi[c] * qj[c];
            const double d = Destransformar(codigoDep, ajusteT[i] - hij * fator, parametroDep) - ajustados[i];
            soma += d * d;
        }
        resultado[j] = q > 0.0 && std::isfinite(q) ? soma / q : NaN;
        if (progresso) {
            progresso->Avancar(1);
            if (progresso->Cancelado()) return {};
        }
    }
    if (progresso) progresso->Avancar(1);
    return resultado;
}

std::vector<double> CalcularDistanciaCookReajuste(const TModelo& m) {
    double q = 0.0;
    const std::vector<double> ajustados = Ajustados(m, q);
    std::vector<std::pair<int, double>> transformacoes;
    for (const Variavel& v : m.variaveis) transformacoes.emplace_back(v.transformacao, v.parametro);
    TModelo copia(&m);
    std::vector<double> resultado(static_cast<size_t>(m.NumDados()), 0.0);
    int k = 0;
    for (int j = 0; j < m.NumDados(); ++j) {
        if (!m.dados[j].considerado) continue;
        copia.dados[j].considerado = false;
        {
            TModuloCalculo motor(&copia, false, false);
            for (size_t v = 0; v < copia.variaveis.size(); ++v) {
                copia.variaveis[v].transformacao = transformacoes[v].first;
                copia.variaveis[v].parametro = transformacoes[v].second;
            }
            motor.RecalcularMelhorEquacao();
        }
        double soma = 0.0;
        int i2 = 0;
        for (int i = 0; i < m.NumDados(); ++i) {
            if (!m.dados[i].considerado) continue;
            const double d = copia.EstimativaDado(i) - ajustados[i2++];
            soma += d * d;
        }
        resultado[k++] = q > 0.0 ? soma / q : NaN;
        copia.dados[j].considerado = true;
    }
    return resultado;
}
