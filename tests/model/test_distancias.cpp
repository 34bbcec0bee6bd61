#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <stdexcept>

#include "model/Modelo.h"

namespace {

// One row per position, each considered unless listed in `fora`.
std::unique_ptr<TModelo> ModeloComPosicoes(std::initializer_list<TPosicao> posicoes,
                                           std::initializer_list<int> fora = {}) {
    auto m = std::make_unique<TModelo>();
    m->variaveis.push_back(Variavel());
    m->variaveis.back().dependente = "S";
    for (const TPosicao& p : posicoes) {
        Dado d;
        d.valores = {0.0};
        d.posicao = p;
        m->dados.push_back(d);
    }
    for (int i : fora) m->dados[i].considerado = false;
    return m;
}

double Soma(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

}  // namespace

TEST(Distancias, PorTipo) {
    const TPosicao origem(0, 0), p34(3, 4), leste(0, 1);
    struct Caso {
        int tipo;
        TPosicao a, b;
        double esperado;
    };
    const Caso casos[] = {
        {0, p34, origem, 5.0},
        {1, p34, origem, 0.2},
        {0, p34, p34, 0.0},
        {1, p34, p34, 1.0},
        {2, p34, p34, 0.0},
        {3, p34, p34, 1.0},
        // One degree of the equator on a sphere of 6371 km.
        {2, origem, leste, 111194.93},
        {3, origem, leste, 1.0 / 111194.93},
        {4, p34, origem, 0.0},
        {-1, p34, origem, 0.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        EXPECT_NEAR(TModelo::Distancia(c.tipo, c.a, c.b), c.esperado, 0.005 * (c.tipo == 2) + 1e-12);
        EXPECT_NEAR(TModelo::Distancia(c.tipo, c.b, c.a), c.esperado, 0.005 * (c.tipo == 2) + 1e-12);
    }

    TModelo m;
    for (int tipo : {0, 1, 2, 3, 4}) {
        m.tipoDistancia = tipo;
        EXPECT_EQ(m.DistanciaInversa(), tipo == 1 || tipo == 3) << tipo;
    }
}

TEST(Distancias, EntreDados) {
    // Row 1 is not considered: the considered ordinals 0, 1, 2 are rows 0, 2, 3.
    auto m = ModeloComPosicoes({{0, 0}, {9, 9}, {3, 4}, {6, 8}}, {1});
    m->tipoDistancia = 1;
    EXPECT_DOUBLE_EQ(m->DistanciaDados(0, 2), 0.2);
    EXPECT_DOUBLE_EQ(m->DistanciaDadosHabilitados(0, 1), 0.2);
    EXPECT_DOUBLE_EQ(m->DistanciaDadosHabilitados(1, 2), 0.2);
    EXPECT_DOUBLE_EQ(m->DistanciaDadosHabilitados(2, 2), 1.0);
    for (auto [i, j] : {std::pair{-1, 0}, {0, 4}, {4, 0}}) {
        try {
            m->DistanciaDados(i, j);
            ADD_FAILURE() << i << "," << j;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Índice de dado inválido");
        }
    }
    EXPECT_THROW(m->DistanciaDadosHabilitados(0, 3), std::out_of_range);
    EXPECT_THROW(m->DistanciaDadosHabilitados(-1, 0), std::out_of_range);
}

TEST(Distancias, Matriz) {
    auto m = ModeloComPosicoes({{0, 0}, {9, 9}, {3, 4}, {6, 8}, {0, 1}}, {1});
    // A larger matrix from an earlier build is cut down to the considered rows.
    m->matrizDistancias.assign(7, std::vector<double>(9, -1.0));
    m->matrizPesosMontada = true;
    m->MontarMatrizDistancias();
    const std::vector<std::vector<double>> esperada = {
        {0, 5, 10, 1},
        {5, 0, 5, std::hypot(3, 3)},
        {10, 5, 0, std::hypot(6, 7)},
        {1, std::hypot(3, 3), std::hypot(6, 7), 0},
    };
    ASSERT_EQ(m->matrizDistancias.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(m->matrizDistancias[i].size(), 4u);
        for (size_t j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(m->matrizDistancias[i][j], esperada[i][j]) << i << "," << j;
    }
    EXPECT_TRUE(m->matrizDistanciasMontada);
    EXPECT_FALSE(m->matrizPesosMontada);

    // Great-circle metres, symmetric, zero diagonal.
    m->tipoDistancia = 2;
    m->MontarMatrizDistancias();
    EXPECT_NEAR(m->matrizDistancias[0][3], 111194.93, 0.005);
    EXPECT_EQ(m->matrizDistancias[3][0], m->matrizDistancias[0][3]);
    EXPECT_EQ(m->matrizDistancias[2][2], 0.0);

    // Considering another row does not touch the matrix until it is built again.
    m->dados[1].considerado = true;
    EXPECT_EQ(m->matrizDistancias.size(), 4u);
    m->LimparResultados();
    EXPECT_FALSE(m->matrizDistanciasMontada);
    EXPECT_EQ(m->matrizDistancias.size(), 4u);

    for (Dado& d : m->dados) d.considerado = false;
    m->MontarMatrizDistancias();
    EXPECT_TRUE(m->matrizDistancias.empty());
    EXPECT_TRUE(m->matrizDistanciasMontada);
}

TEST(Distancias, PesosVizinhanca) {
    // Around p = (0, 0): a row at p itself, rows 1, 2 and 3 away, one 10 away and one not
    // considered; the maximum distance 3 takes the rows at 1, 2 and exactly 3.
    auto m = ModeloComPosicoes({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {6, 8}, {0, 0.5}}, {5});
    m->distanciaMaxima = 3.0;
    const TPosicao p(0, 0);
    const double t = 1.0 / 3;
    const std::vector<double> esperados = {0, t, t, t, 0};
    // The inverse kinds pick the same rows: the nearest ones, not the farthest.
    for (int tipo : {0, 1}) {
        m->tipoDistancia = tipo;
        const auto w = m->PesosVizinhanca(p);
        ASSERT_EQ(w.size(), 5u);
        for (size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(w[i], esperados[i]) << tipo << ":" << i;
        EXPECT_DOUBLE_EQ(Soma(w), 1.0);
    }

    // Great circle: within 250 km of the origin are the rows one and two degrees away.
    for (int tipo : {2, 3}) {
        m->tipoDistancia = tipo;
        m->distanciaMaxima = 250000.0;
        EXPECT_EQ(m->PesosVizinhanca(p), (std::vector<double>{0, 0.5, 0.5, 0, 0})) << tipo;
    }

    // No neighbour: all zeros. Nor is a row a neighbour of its own position.
    m->tipoDistancia = 1;
    m->distanciaMaxima = 0.5;
    EXPECT_EQ(m->PesosVizinhanca(p), std::vector<double>(5, 0.0));
    m->distanciaMaxima = 100.0;
    EXPECT_EQ(m->PesosVizinhanca(TPosicao(0, 2)), (std::vector<double>{0.25, 0.25, 0, 0.25, 0.25}));
    m->tipoDistancia = 4;
    EXPECT_EQ(m->PesosVizinhanca(p), std::vector<double>(5, 0.0));
}

TEST(Distancias, TermoDefasagemEspacialPesaOsVizinhos) {
    // The lag block's rho times the neighbours' mean fitted value, over the considered rows.
    auto m = ModeloComPosicoes({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {6, 8}, {0, 0.5}}, {5});
    m->distanciaMaxima = 3.0;
    m->modelosEspaciais[0].rho = 0.5;
    m->modelosEspaciais[0].valoresAjustados = {10, 20, 30, 40, 50};
    m->modelosEspaciais[1].rho = 7.0;  // the error block plays no part
    Dado linha;
    linha.posicao = TPosicao(0, 0);
    for (int tipo : {0, 1}) {
        m->tipoDistancia = tipo;
        EXPECT_DOUBLE_EQ(m->TermoDefasagemEspacial(linha), 0.5 * (20 + 30 + 40) / 3.0) << tipo;
    }
    linha.posicao = TPosicao(50, 50);  // no neighbour
    EXPECT_EQ(m->TermoDefasagemEspacial(linha), 0.0);
}
