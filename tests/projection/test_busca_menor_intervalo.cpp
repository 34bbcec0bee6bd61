// The narrowest-interval search: the baltimore figures from a least-squares fit of the test's
// own, and the table's widths against the literal evaluation, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "ApoioProjecao.h"
#include "ModeloLucas.h"
#include "engine/GuardaErroMatematico.h"
#include "projection/BuscaMenorIntervalo.h"
#include "projection/RegrasProjecao.h"

namespace {

// Appends the combination, fitted by the engine, to the model's stored equations.
void AcrescentarEquacao(TModelo& m, const std::vector<int>& codigos) {
    TModuloCalculo motor(&m, false, false);
    auto r = std::make_unique<ResultadoEquacao>(static_cast<int>(codigos.size()));
    r->transformacoes = codigos;
    motor.RecalcularEquacao(r.get(), 0, false);
    r->numero = m.NumEquacoes() + 1;
    m.equacoes.push_back(std::move(r));
}

// The 80 % confidence width in percent of the estimate, from normal equations solved here in
// long double: h = t·s·√(x₀′(X′X)⁻¹x₀), the interval taken back through exp for ln(PRICE).
double LarguraReferencia(const TModelo& m, const std::vector<int>& codigos, const std::vector<double>& x0) {
    const int k = static_cast<int>(codigos.size());  // intercept + k − 1 slopes
    auto tr = [](int c, double v) -> long double { return c == TransfLn ? std::log(static_cast<long double>(v)) : v; };
    std::vector<std::vector<long double>> a(k, std::vector<long double>(k + 1, 0.0L));
    std::vector<std::vector<long double>> linhas;
    for (const Dado& d : m.dados) {
        std::vector<long double> x{1.0L};
        for (int j = 0; j + 1 < k; ++j) x.push_back(tr(codigos[j], d.valores[j]));
        const long double y = tr(codigos[k - 1], d.valores[k - 1]);
        for (int i = 0; i < k; ++i) {
            for (int j = 0; j < k; ++j) a[i][j] += x[i] * x[j];
            a[i][k] += x[i] * y;
        }
        x.push_back(y);
        linhas.push_back(x);
    }
    // Gauss-Jordan on [X′X | X′y | I].
    for (auto& l : a) l.resize(2 * k + 1, 0.0L);
    for (int i = 0; i < k; ++i) a[i][k + 1 + i] = 1.0L;
    for (int c = 0; c < k; ++c) {
        int p = c;
        for (int r = c + 1; r < k; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        std::swap(a[c], a[p]);
        const long double piv = a[c][c];
        for (auto& v : a[c]) v /= piv;
        for (int r = 0; r < k; ++r)
            if (r != c) {
                const long double f = a[r][c];
                for (int j = 0; j <= 2 * k; ++j) a[r][j] -= f * a[c][j];
            }
    }
    long double sse = 0.0L;
    for (const auto& x : linhas) {
        long double e = x[k];
        for (int j = 0; j < k; ++j) e -= a[j][k] * x[j];
        sse += e * e;
    }
    const long double s = std::sqrt(sse / (m.NumDados() - k));
    std::vector<long double> z{1.0L};
    for (int j = 0; j + 1 < k; ++j) z.push_back(tr(codigos[j], x0[j]));
    long double y = 0.0L, q = 0.0L;
    for (int i = 0; i < k; ++i) {
        y += a[i][k] * z[i];
        for (int j = 0; j < k; ++j) q += z[i] * a[i][k + 1 + j] * z[j];
    }
    const long double h = apoio::Student201 * s * std::sqrt(q);
    long double lo = y - h, hi = y + h;
    if (codigos[k - 1] == TransfLn) {
        lo = std::exp(lo - y);
        hi = std::exp(hi - y);
        y = 1.0L;
    }
    return static_cast<double>(std::fabs(100.0L - lo * 100.0L / y) + std::fabs(100.0L - hi * 100.0L / y));
}

const std::vector<int> Eq1{1, 1, 1, 1, 1, 1, 1, 1, 1, TransfLn}, Eq2{1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    Eq3{1, 1, 1, 1, 1, 1, 1, TransfLn, TransfLn, TransfLn}, Eq4{1, 1, 1, 1, 1, 1, 1, TransfLn, TransfLn, 1};

// The typed value lies in the domain of every transformation of the equation.
std::function<bool(int)> NoDominio(const TModelo& m, const Dado& linha) {
    return [&m, linha](int i) {
        const ResultadoEquacao& e = *m.equacoes[static_cast<size_t>(i - 1)];
        for (size_t j = 0; j + 1 < linha.valores.size(); ++j)
            if (!ValorNoDominio(e.transformacoes[j], e.parametros[j], linha.valores[j])) return false;
        return true;
    };
}

bool MesmosBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(BuscaMenorIntervalo, QuatroEquacoesDeBaltimore) {
    apoio::ServicosProjecao servicos;
    auto m = apoio::ModeloBaltimoreLn();
    for (const auto& c : {Eq2, Eq3, Eq4}) AcrescentarEquacao(*m, c);
    Dado linha;
    linha.valores = apoio::LinhaReferencia();

    const double figuras[] = {36.47, 16.22, 30.33, 13.79};
    const std::vector<int>* codigos[] = {&Eq1, &Eq2, &Eq3, &Eq4};
    BuscaMenorIntervalo busca(m.get());
    for (int i = 1; i <= 4; ++i) {
        const double referencia = LarguraReferencia(*m, *codigos[i - 1], linha.valores);
        EXPECT_NEAR(referencia, figuras[i - 1], 0.005) << i;
        for (int estatistica : {EstatisticaModa, EstatisticaMediana, EstatisticaMedia}) {
            double rapida = -1, literal = -2;
            ASSERT_TRUE(busca.Largura(i, linha, estatistica, rapida));
            ASSERT_TRUE(LarguraLiteral(m.get(), i, linha, estatistica, literal));
            EXPECT_TRUE(MesmosBits(rapida, literal)) << i;
            EXPECT_NEAR(rapida, referencia, 1e-9) << i;
        }
    }
    EXPECT_EQ(busca.avaliadasLiterais, 0);
    EXPECT_EQ(m->equacaoAtual, 1);

    const EquacaoMenorIntervalo v = busca.Procurar(linha, EstatisticaModa, NoDominio(*m, linha));
    EXPECT_EQ(v.equacao, 4);
    EXPECT_NEAR(v.largura, 13.79, 0.005);
    EXPECT_EQ(m->equacaoAtual, 1);

    // LOTSZ typed 0: the two equations in ln(LOTSZ) take no part.
    Dado zero = linha;
    zero.valores[7] = 0;
    EXPECT_EQ(busca.Procurar(zero, EstatisticaModa, NoDominio(*m, zero)).equacao, 2);
    // Without the domain test the row's ln(0) is a math error of those two: left out too.
    EXPECT_EQ(busca.Procurar(zero, EstatisticaModa, nullptr).equacao, 2);
    EXPECT_EQ(BuscaMenorIntervalo::ProcurarLiteral(m.get(), zero, EstatisticaModa, nullptr).equacao, 2);

    // Equal widths: the lower number wins.
    AcrescentarEquacao(*m, Eq4);
    BuscaMenorIntervalo outra(m.get());
    EXPECT_EQ(outra.Procurar(linha, EstatisticaMedia, nullptr).equacao, 4);
    // Nothing evaluable: no equation named.
    EXPECT_EQ(outra.Procurar(linha, EstatisticaMedia, [](int) { return false; }).equacao, 0);

    // An engine error ends the search, with the current equation put back.
    auto quebrada = std::make_unique<ResultadoEquacao>(3);
    quebrada->transformacoes = {1, 1, 1};
    m->equacoes.push_back(std::move(quebrada));
    m->equacaoAtual = 2;
    EXPECT_THROW(outra.Procurar(linha, EstatisticaModa, nullptr), std::exception);
    EXPECT_EQ(m->equacaoAtual, 2);
}

TEST(BuscaMenorIntervalo, LarguraSemParteNaComparacao) {
    double w = -1;
    EXPECT_FALSE(LarguraIntervalo(0.0, -1, 1, w));  // an estimate of 0 would win with 0
    EXPECT_FALSE(LarguraIntervalo(2.0, 1, INFINITY, w));  // unbounded at a pole
    EXPECT_FALSE(LarguraIntervalo(2.0, NAN, 3, w));
    ASSERT_TRUE(LarguraIntervalo(2.0, 1, 3, w));
    EXPECT_DOUBLE_EQ(w, 100.0);
}

// Random samples (zeros and negatives among them, so that ln, 1/x and powers fail on some
// columns and rows), random stored equations over codes 1–7 and powers, random rows: the
// table's widths are the literal ones bit for bit, and the same equation wins.
TEST(BuscaMenorIntervalo, TabelaIgualAoLiteralEmModelosAleatorios) {
    apoio::ServicosProjecao servicos;
    std::mt19937 gerador(20261214);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    long tabela = 0, literais = 0, deixadas = 0;
    for (int caso = 0; caso < 12; ++caso) {
        const int k = 2 + static_cast<int>(u(gerador) * 5), n = k + 5 + static_cast<int>(u(gerador) * 40);
        std::vector<std::vector<double>> colunas(static_cast<size_t>(k));
        for (int v = 0; v < k; ++v) {
            const bool comZeros = u(gerador) < 0.25;
            for (int r = 0; r < n; ++r) {
                double x = 0.5 + u(gerador) * 20;
                if (comZeros && u(gerador) < 0.2) x = u(gerador) < 0.5 ? 0.0 : -x;
                colunas[v].push_back(x);
            }
        }
        auto m = apoio::ModeloDeColunas(colunas);
        const int equacoes = 3 + static_cast<int>(u(gerador) * 10);
        for (int e = 0; e < equacoes; ++e) {
            auto r = std::make_unique<ResultadoEquacao>(k);
            for (int v = 0; v < k; ++v) {
                const bool potencia = u(gerador) < 0.1;
                r->transformacoes[v] = potencia ? TransfPotencia : 1 + static_cast<int>(u(gerador) * 7);
                r->parametros[v] = potencia ? 0.5 + u(gerador) : 0.0;
                r->coeficientes[v] = (u(gerador) - 0.5) * 2;
            }
            r->s = 0.05 + u(gerador) * 0.3;
            r->numero = e + 1;
            m->equacoes.push_back(std::move(r));
        }
        m->equacaoAtual = 1;
        m->calculado = true;
        BuscaMenorIntervalo busca(m.get());
        for (int vez = 0; vez < 4; ++vez) {
            Dado linha(k, 0.0);
            for (int v = 0; v + 1 < k; ++v) linha.valores[v] = u(gerador) < 0.1 ? 0.0 : (u(gerador) - 0.1) * 25;
            const int estatistica = vez % 3;
            for (int i = 1; i <= equacoes; ++i) {
                double a = -1, b = -2;
                bool okA = false, okB = false;
                {
                    GuardaErroMatematico g;
                    okA = busca.Largura(i, linha, estatistica, a);
                }
                {
                    GuardaErroMatematico g;
                    okB = LarguraLiteral(m.get(), i, linha, estatistica, b);
                }
                ASSERT_EQ(okA, okB) << caso << " " << i;
                if (okA) {
                    EXPECT_TRUE(MesmosBits(a, b)) << caso << " " << i << " " << a << " " << b;
                }
                deixadas += !okA;
            }
            const EquacaoMenorIntervalo x = busca.Procurar(linha, estatistica, nullptr);
            const EquacaoMenorIntervalo y = BuscaMenorIntervalo::ProcurarLiteral(m.get(), linha, estatistica, nullptr);
            EXPECT_EQ(x.equacao, y.equacao);
            EXPECT_TRUE(MesmosBits(x.largura, y.largura));
            EXPECT_EQ(m->equacaoAtual, 1);
        }
        tabela += busca.avaliadasTabela;
        literais += busca.avaliadasLiterais;
    }
    // Every road was taken.
    EXPECT_GT(tabela, 0);
    EXPECT_GT(literais, 0);
    EXPECT_GT(deixadas, 0);
}

// The Lucas County sales, whose age is (1999 − year built) / 100 on every row: the search
// keeps no equation with both in x, and the narrowest interval is a real one. An equation
// with both in x (a list saved before) is refused as a singular design on both roads.
TEST(BuscaMenorIntervalo, LucasSemEquacaoColinear) {
    apoio::ServicosProjecao servicos;
    const std::vector<std::string> todas{"TLA",      "lotsize",    "age",    "yrbuilt", "rooms", "beds",
                                         "baths",    "halfbaths",  "frontage", "depth", "garagesqft",
                                         "avalue",   "s1994",      "s1995",  "s1996",   "s1997", "s1998"};
    auto m = lucas::Modelo(todas);
    const int age = m->IndiceVariavelPorNome("age"), ano = m->IndiceVariavelPorNome("yrbuilt");
    m->variaveis[static_cast<size_t>(age)].transformacao = 0;
    m->variaveis[static_cast<size_t>(ano)].transformacao = 0;
    m->variaveis.back().transformacao = TransfLn;
    {
        TModuloCalculo motor(m.get(), false, false);
        GuardaErroMatematico guarda;
        motor.CalcularEquacoes(1, 100, 0, false, m->equacoes, apoio::TodosTestes(), false, false);
    }
    ASSERT_FALSE(m->equacoes.empty());
    for (const auto& e : m->equacoes)
        EXPECT_FALSE(e->transformacoes[static_cast<size_t>(age)] == TransfX &&
                     e->transformacoes[static_cast<size_t>(ano)] == TransfX)
            << e->numero;
    m->equacaoAtual = 1;
    m->calculado = true;
    Dado linha = m->dados[7];
    BuscaMenorIntervalo busca(m.get());
    const EquacaoMenorIntervalo v = busca.Procurar(linha, EstatisticaMediana, nullptr);
    ASSERT_GT(v.equacao, 0);
    EXPECT_GT(v.largura, 1.0);
    const EquacaoMenorIntervalo literal = BuscaMenorIntervalo::ProcurarLiteral(m.get(), linha, EstatisticaMediana, nullptr);
    EXPECT_EQ(literal.equacao, v.equacao);

    auto colinear = std::make_unique<ResultadoEquacao>(*m->equacoes[0]);
    colinear->transformacoes[static_cast<size_t>(age)] = TransfX;
    colinear->transformacoes[static_cast<size_t>(ano)] = TransfX;
    colinear->numero = m->NumEquacoes() + 1;
    m->equacoes.push_back(std::move(colinear));
    BuscaMenorIntervalo outra(m.get());
    for (bool rapida : {true, false}) {
        try {
            if (rapida) outra.Procurar(linha, EstatisticaMediana, nullptr);
            else BuscaMenorIntervalo::ProcurarLiteral(m.get(), linha, EstatisticaMediana, nullptr);
            ADD_FAILURE() << "no error, fast road " << rapida;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Erro invertendo matriz");
        }
        EXPECT_EQ(m->equacaoAtual, 1);
    }
}
