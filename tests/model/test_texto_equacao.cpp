#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "model/TextoNumeros.h"
#include "model/Modelo.h"

namespace {

struct Termo {
    const char* nome;
    int codigo;
    double parametro;
    double coeficiente;
    bool habilitada = true;
};

// A calculated model with the given variables (the last one the dependent, its coefficient
// the intercept) and an equation over the enabled ones. The model's separators are the
// Brazilian ones (decimal comma), 2 general decimals.
std::unique_ptr<TModelo> Modelo(std::initializer_list<Termo> termos) {
    auto m = std::make_unique<TModelo>();
    m->formatadores.SetSeparadoresPersonalizados(true);
    m->formatadores.SetSeparadorDecimal(",");
    m->formatadores.SetSeparadorMilhar(".");
    for (const Termo& t : termos) {
        Variavel v;
        v.nome = t.nome;
        v.habilitada = t.habilitada;
        m->variaveis.push_back(v);
    }
    m->variaveis.back().dependente = "S";
    auto e = std::make_unique<ResultadoEquacao>(m->NumVariaveisHabilitadas());
    int p = 0;
    for (const Termo& t : termos) {
        if (!t.habilitada) continue;
        e->transformacoes[p] = t.codigo;
        e->parametros[p] = t.parametro;
        e->coeficientes[p] = t.coeficiente;
        ++p;
    }
    Dado d;
    d.valores.assign(termos.size(), 4.0);
    m->dados.push_back(d);
    m->equacoes.push_back(std::move(e));
    m->equacaoAtual = 1;
    m->calculado = true;
    m->AplicarCoeficientesEquacao();
    return m;
}

// Valor = 10 + 2·Area + 0.5·ln(Idade), with a disabled variable between the two.
std::unique_ptr<TModelo> ModeloValor(int codigoValor = 1, double parametroValor = 0.0) {
    return Modelo({{"Area", 1, 0, 2},
                   {"Lixo", 4, 0, 99, false},
                   {"Idade", 3, 0, 0.5},
                   {"Valor", codigoValor, parametroValor, 10}});
}

// Other current formatters (decimal point, 5 decimals), to show that a model writes with its own.
class TextoEquacao : public ::testing::Test {
protected:
    void SetUp() override {
        outros.SetSeparadoresPersonalizados(true);
        outros.SetSeparadorDecimal(".");
        outros.SetSeparadorMilhar(",");
        outros.SetCasasDecimaisGeral(5);
        DefinirFormatadoresAtuais(&outros);
    }
    void TearDown() override { DefinirFormatadoresAtuais(nullptr); }
    KVFormatters outros;
};

}  // namespace

TEST_F(TextoEquacao, EquacaoParaExibicao) {
    EXPECT_EQ(ModeloValor()->TextoEquacao(), "Valor = \n\t10 + \n\t2 * Area  +\n\t0,5 * ln(Idade)\n\t");

    // Signs belong to the numbers; 8 significant digits, thousands grouped, the model's separators.
    auto m = Modelo({{"A", 1, 0, -1234.56789}, {"B", 2, 0, 1.0 / 3}, {"Y", 3, 0, -2.5e-9}});
    EXPECT_EQ(m->TextoEquacao(), "ln(Y) = \n\t-2,5e-09 + \n\t-1.234,5679 * A  +\n\t0,33333333 * 1/B\n\t");
    m->formatadores.SetSeparadorDecimal(".");
    m->formatadores.SetSeparadorMilhar(" ");
    EXPECT_EQ(m->TextoEquacao(), "ln(Y) = \n\t-2.5e-09 + \n\t-1 234.5679 * A  +\n\t0.33333333 * 1/B\n\t");

    EXPECT_EQ(Modelo({{"Y", 1, 0, 7}})->TextoEquacao(), "Y = \n\t7 + \n\t");
    TModelo vazio;
    EXPECT_EQ(vazio.TextoEquacao(), "");
}

TEST_F(TextoEquacao, RotulosETermos) {
    struct Caso {
        int codigo;
        double parametro;
        const char* rotulo;      // TextoTransformacao and TextoTermo of an independent
        const char* dependente;  // TextoTermo of the dependent
        const char* comNome;     // TextoTermoEquacao of the independent "Area"
    };
    const Caso casos[] = {
        {0, 0, "Auto", "Auto", "Auto"},
        {1, 0, "x", "y", "Area"},
        {2, 0, "1/x", "1/y", "1/Area"},
        {3, 0, "ln(x)", "ln(y)", "ln(Area)"},
        {4, 0, "x²", "y²", "Area²"},
        {5, 0, "x½", "y½", "Area½"},
        {6, 0, "1/x²", "1/y²", "1/Area²"},
        {7, 0, "1/x½", "1/y½", "1/Area½"},
        {9, 0.5, "x^0,50", "y^0,50", "Area^0,50"},
        {8, 0.5, "x^0,50", "y^0,50", "Area^0,50"},
        {-1, 2, "x^2,00", "y^2,00", "Area^2,00"},
        // An exponent keeps the digits it needs beyond the general decimals.
        {9, 1.0 / 3, "x^0,33333333", "y^0,33333333", "Area^0,33333333"},
        {9, -0.125, "x^-0,125", "y^-0,125", "Area^-0,125"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.rotulo);
        auto m = Modelo({{"Area", c.codigo, c.parametro, 1}, {"Valor", c.codigo, c.parametro, 1}});
        EXPECT_EQ(m->TextoTransformacao(0), c.rotulo);
        EXPECT_EQ(m->TextoTermo(0), c.rotulo);
        EXPECT_EQ(m->TextoTermo(1), c.dependente);
        EXPECT_EQ(m->TextoTermoEquacao(0), c.comNome);
        EXPECT_EQ(m->TermosEquacao(), (std::vector<std::string>{c.rotulo, c.dependente}));
    }

    auto m = ModeloValor(3);
    EXPECT_EQ(m->TextoTermoEquacao(2), "ln(Valor)");
    EXPECT_EQ(m->TextoTermoEquacao(3), "");
    EXPECT_EQ(m->TextoTermoEquacao(-1), "");
    // Terms follow the equation's positions: the disabled variable has none of its own.
    EXPECT_EQ(m->TermosEquacao(), (std::vector<std::string>{"x", "ln(x)", "ln(y)"}));
    EXPECT_EQ(m->TextoTermo(2), "ln(x)");
    m->variaveis[0].nome.clear();
    EXPECT_EQ(m->TextoTermoEquacao(0), "");
    // The model's own separators, not those of the current formatters.
    m = Modelo({{"A", 9, 0.5, 1}, {"Y", 1, 0, 1}});
    m->formatadores.SetSeparadorDecimal("#");
    EXPECT_EQ(m->TextoTransformacao(0), "x^0#50");
}

TEST_F(TextoEquacao, EquacaoParaProjecao) {
    using Linhas = std::vector<std::string>;
    EXPECT_EQ(ModeloValor(3)->TextoEquacaoProjecao(), (Linhas{"e ^ (c * x ) *", "x ^ c", "c * "}));
    EXPECT_EQ(ModeloValor(4)->TextoEquacaoProjecao(), (Linhas{"c * x +", "c * ln(x) ) ^ 0,5", "( c + "}));

    struct Caso {
        int codigo;
        double parametro;
        Linhas linhas;
    };
    const Caso casos[] = {
        {1, 0, {"c * x +", "c * ln(x)", "c + "}},
        {0, 0, {"c * x +", "c * ln(x)", "c + "}},
        {-3, 0, {"c * x +", "c * ln(x)", "c + "}},
        {2, 0, {"c * x +", "c * ln(x) )", "1 / ( c + "}},
        {5, 0, {"c * x +", "c * ln(x) ) ^ 2", "( c + "}},
        {6, 0, {"c * x +", "c * ln(x) ) ^ 0,5", "1 / ( c + "}},
        {7, 0, {"c * x +", "c * ln(x) ) ^ 2", "1 / ( c + "}},
        {9, 0.5, {"c * x +", "c * ln(x) ) ^ 2,00", "( c + "}},
        // y^3 is undone by the power 1/3, written with the digits it needs.
        {8, 3, {"c * x +", "c * ln(x) ) ^ 0,33333333", "( c + "}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(ModeloValor(c.codigo, c.parametro)->TextoEquacaoProjecao(), c.linhas);
    }

    // The model's decimal separator, also in the fixed exponents.
    auto m = ModeloValor(4);
    m->formatadores.SetSeparadorDecimal(".");
    EXPECT_EQ(m->TextoEquacaoProjecao().at(1), "c * ln(x) ) ^ 0.5");
    EXPECT_EQ(Modelo({{"Valor", 2, 0, 1}})->TextoEquacaoProjecao(), Linhas{"1 / ( c + "});
    m->calculado = false;
    EXPECT_TRUE(m->TextoEquacaoProjecao().empty());
}

TEST_F(TextoEquacao, CoeficientesNomesEAcessores) {
    auto m = ModeloValor(8, 0.5);
    EXPECT_EQ(m->CoeficientesEquacao(), (std::vector<double>{2, 0.5, 10}));
    EXPECT_EQ(m->NomesVariaveisEquacao(), (std::vector<std::string>{"Area", "Idade", "Valor"}));
    EXPECT_EQ(m->TransformacaoVariavel(1), 3);
    EXPECT_EQ(m->TransformacaoPosicao(1), 3);
    EXPECT_EQ(m->TransformacaoDependente(), 8);
    EXPECT_EQ(m->ParametroDependente(), 0.5);
    EXPECT_FALSE(m->DependenteLogaritmica());
    EXPECT_TRUE(ModeloValor(3)->DependenteLogaritmica());

    // Idade (variable 2, position 1) is ln; Valor (variable 3, position 2) is x^0.5.
    EXPECT_DOUBLE_EQ(m->ValorTransformado(2, 0), std::log(4.0));
    EXPECT_DOUBLE_EQ(m->ValorTransformado(3, 0), 2.0);
    EXPECT_THROW(m->ValorTransformado(2, 1), std::out_of_range);
    EXPECT_THROW(m->ValorTransformado(4, 0), std::out_of_range);
    EXPECT_THROW(m->TransformacaoVariavel(3), std::out_of_range);

    m->calculado = false;
    EXPECT_TRUE(m->NomesVariaveisEquacao().empty());
    EXPECT_EQ(m->CoeficientesEquacao().size(), 3u);
    m->equacoes.clear();
    try {
        m->TransformacaoDependente();
        FAIL() << "no equation";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), MsgModeloNaoCalculado);
    }
}
