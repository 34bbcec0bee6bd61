// Evaluation of an equation record: the table tests, the refit, the adjusted R² without
// each variable, the information criteria, the chooser and the fine adjustment.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "Apoio.h"
#include "engine/AjusteRapido.h"
#include "model/Transformacoes.h"
#include "platform/core/ErroMatematico.h"

using apoio::ModeloDeColunas;
using apoio::ServicosTeste;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

std::unique_ptr<ResultadoEquacao> Registro(const std::vector<int>& codigos) {
    auto r = std::make_unique<ResultadoEquacao>(static_cast<int>(codigos.size()));
    r->transformacoes = codigos;
    return r;
}

std::unique_ptr<TModelo> ModeloTres() {
    return ModeloDeColunas({{1, 2, 3, 4, 5, 6, 7, 8}, {2, 1, 4, 3, 6, 5, 8, 9}, {3.1, 4.2, 7.7, 7.1, 11.5, 10.2, 15.8, 17.9}},
                           {"A", "B", "Y"});
}

}  // namespace

TEST(Tabelas, NivelDoTesteF) {
    ServicosTeste s;  // critical values 1, 2, 3, 4, 5 for the levels 80 .. 99 %
    auto m = ModeloTres();
    TModuloCalculo motor(m.get(), false, false);
    struct Caso {
        double f, nivel;
    };
    const Caso casos[] = {
        {0.99, 0.0},
        {1.0, 0.800000011920929},
        {3.0, 0.949999988079071},  // equal to the 95 % value: reaches it
        {2.5, 0.8999999761581421},
        {6.0, 0.9900000095367432},
        {NaN, 0.0},  // not a number and infinity reach no level
        {Inf, 0.0},
    };
    for (const Caso& c : casos) {
        auto r = Registro({1, 1, 1});
        r->f = c.f;
        motor.TesteF(r.get());
        EXPECT_EQ(r->nivelConfiancaF, c.nivel) << c.f;
    }
    // A record without codes, and a table that fails, keep the level they had.
    auto r = Registro({0, 1, 1});
    r->f = 6.0;
    r->nivelConfiancaF = 0.5;
    motor.TesteF(r.get());
    EXPECT_EQ(r->nivelConfiancaF, 0.5);
    s.tabelas->falhar = true;
    r->transformacoes[0] = 1;
    EXPECT_THROW(motor.TesteF(r.get()), std::runtime_error);
    EXPECT_EQ(r->nivelConfiancaF, 0.5);
}

TEST(Tabelas, VeredictosDeDurbinWatson) {
    ServicosTeste s;
    auto m = ModeloTres();
    TModuloCalculo motor(m.get(), false, false);
    // Level "90%": dL 1.6, dU 1.9; "95%": 1.2, 1.4; "98%": 1.0, 1.5.
    s.tabelas->dL[0] = 1.6, s.tabelas->dU[0] = 1.9;
    s.tabelas->dL[1] = 1.2, s.tabelas->dU[1] = 1.4;
    s.tabelas->dL[2] = 1.0, s.tabelas->dU[2] = 1.5;
    auto r = Registro({1, 1, 1});
    r->durbinWatson = {2.0, 1.5, 0.5};
    motor.DurbinWatson(r.get());
    EXPECT_EQ(r->veredictosDurbinWatson,
              (std::vector<std::string>{"Não auto-regressão 90%", "Não auto-regressão 95%", "Auto-regressão positiva 98%"}));
    // A value equal to dU of every level is inconclusive there; no level gives 2, so the
    // last level's verdict is reported.
    s.tabelas->dU[0] = s.tabelas->dU[1] = s.tabelas->dU[2] = 1.5;
    r->durbinWatson = {1.5, 3.9, NaN};
    motor.DurbinWatson(r.get());
    EXPECT_EQ(r->veredictosDurbinWatson,
              (std::vector<std::string>{"Região não conclusiva 98%", "Auto-regressão negativa 98%", ""}));
    r->transformacoes[0] = 0;
    motor.DurbinWatson(r.get());
    EXPECT_TRUE(r->veredictosDurbinWatson.empty());
    EXPECT_EQ(motor.ValorStudent(), 1.5);
    motor.servicos.tabelas.reset();
    try {
        motor.ValorStudent();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ARQ. STUDENT NAO ABRE");
    }
}

TEST(Avaliacao, RefitPreencheORegistro) {
    ServicosTeste s;
    auto m = apoio::ModeloBaltimore({"SQFT", "AGE", "LOTSZ"});
    TModuloCalculo motor(m.get(), false, false);
    auto linear = Registro({TransfLn, TransfRaiz, TransfX, TransfLn});
    linear->valorCriterio = 0.123;
    linear->durbinWatson = {9, 9, 9, 9};
    linear->veredictosDurbinWatson = {"a", "b", "c", "d"};
    motor.RecalcularEquacao(linear.get(), 0, false);
    // Durbin-Watson not wanted: the values and verdicts stay; the sort key is not touched.
    EXPECT_EQ(linear->durbinWatson, (std::vector<double>{9, 9, 9, 9}));
    EXPECT_EQ(linear->veredictosDurbinWatson.size(), 4u);
    EXPECT_EQ(linear->valorCriterio, 0.123);
    EXPECT_NEAR(linear->r * linear->r, linear->r2, 1e-12);
    const int n = 211, k = 4;
    EXPECT_NEAR(linear->r2Ajustado, linear->r2 - 3.0 / (n - k) * (1 - linear->r2), 1e-15);
    EXPECT_NEAR(linear->f, (linear->r2 / 3) / ((1 - linear->r2) / (n - k)), 1e-9 * linear->f);
    EXPECT_EQ(linear->faixasResiduos[0] <= linear->faixasResiduos[1] && linear->faixasResiduos[1] <= linear->faixasResiduos[2], true);
    // log-likelihood from the transformed SSE = s²·(n − k).
    const double sse = linear->s * linear->s * (n - k);
    EXPECT_NEAR(linear->logVerossimilhanca, -(n / 2.0) * std::log(sse / n) - (n / 2.0) * std::log(2 * M_PI) - n / 2.0, 1e-9);

    auto original = Registro(linear->transformacoes);
    motor.RecalcularEquacao(original.get(), 1, true);
    EXPECT_EQ(original->f, linear->f);  // F is the transformed fit's under both criteria
    EXPECT_EQ(original->r2Original, linear->r2Original);
    EXPECT_EQ(original->veredictosDurbinWatson.size(), 4u);
    // Each value is the statistic of the transformed residuals ordered by that variable.
    motor.codigos = original->transformacoes;
    motor.MinimosQuadrados(n, k, motor.codigos, motor.coeficientes);
    motor.SomarColunas(motor.somas, k, n);
    double f = 0;
    motor.CoeficienteDeterminacao(motor.somas, motor.coeficientes, motor.residuos, k - 1, 0, &f, n, k);
    for (int v = 0; v < k; ++v) {
        motor.variavelOrdem = v;
        EXPECT_EQ(original->durbinWatson[v], motor.EstatisticaDurbinWatson(k, n, motor.codigos, motor.residuos)) << v;
    }
}

TEST(Avaliacao, R2AjustadoSemCadaVariavel) {
    ServicosTeste s;
    // The fits without each variable go four side by side: four of them fill one group, seven
    // leave a spare lane; each instruction set the processor has gives the same bits.
    const std::vector<std::vector<std::string>> conjuntos = {
        {"SQFT", "AGE", "LOTSZ", "NROOM"}, {"SQFT", "AGE", "LOTSZ", "NROOM", "NBATH", "GAR", "X"}};
    // (GAR and X hold zeros: x only.)
    const int ciclo[] = {TransfLn, TransfRaiz, TransfInverso, TransfX, TransfQuadrado, TransfX, TransfX};
    for (const auto& independentes : conjuntos) {
        auto m = apoio::ModeloBaltimore(independentes);
        const int k = static_cast<int>(independentes.size()) + 1;
        std::vector<int> codigos(k);
        for (int v = 0; v < k - 1; ++v) codigos[v] = ciclo[v];
        codigos[k - 1] = TransfLn;
        TModuloCalculo motor(m.get(), false, false);
        for (InstrucoesFaixas instrucoes : {MelhoresInstrucoesFaixas(), InstrucoesFaixas::Base}) {
            ASSERT_TRUE(UsarInstrucoesFaixas(instrucoes));
            auto r = Registro(codigos);
            motor.RecalcularEquacao(r.get(), 0, false);
            // Reference: an engine on a copy of the model without the variable, each variable
            // under the record's transformation.
            for (int a = 0; a < k - 1; ++a) {
                TModelo copia(m.get());
                for (int v = 0; v < k; ++v) copia.variaveis[v].transformacao = codigos[v];
                copia.variaveis[a].habilitada = false;
                TModuloCalculo sem(&copia, false, false);
                EXPECT_EQ(r->r2AjustadoSem[a], sem.R2AjustadoModelo()) << k << " " << a;  // the same fit, to the bit
            }
            EXPECT_EQ(r->r2AjustadoSem[k - 1], 0.0);  // no meaning for the dependent
        }
        UsarInstrucoesFaixas(MelhoresInstrucoesFaixas());
    }
    // Two variables: nothing to leave out.
    auto dois = ModeloDeColunas({{2, 1, 4, 3, 6, 5, 8, 9}, {3.1, 4.2, 7.7, 7.1, 11.5, 10.2, 15.8, 17.9}});
    TModuloCalculo motorDois(dois.get(), false, false);
    auto r2 = Registro({TransfLn, TransfX});
    motorDois.RecalcularEquacao(r2.get(), 0, false);
    EXPECT_EQ(r2->r2AjustadoSem, (std::vector<double>{0, 0}));
}

TEST(Avaliacao, CriteriosDeInformacao) {
    auto m = ModeloDeColunas({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 1, 4, 3, 6, 5, 8, 7, 10, 9}, {1, 3, 2, 5, 4, 7, 6, 9, 8, 11}});
    TModuloCalculo motor(m.get(), false, false);
    ResultadoEquacao r(3);
    motor.somaQuadradosResiduos = 10.0;  // n = 10, k = 3
    motor.CriteriosInformacao(&r);
    EXPECT_NEAR(r.logVerossimilhanca, -14.1894, 5e-5);
    EXPECT_NEAR(r.aic, 34.3788, 5e-5);
    EXPECT_NEAR(r.bic, 35.2865, 5e-5);
    // A perfect fit leaves them undefined without failing the calculation.
    LimparErroMatematico();
    motor.somaQuadradosResiduos = 0.0;
    motor.CriteriosInformacao(&r);
    EXPECT_TRUE(std::isnan(r.aic));
    EXPECT_FALSE(HouveErroMatematico());
}

TEST(Avaliacao, EscolhaSobreAListaDoModelo) {
    ServicosTeste s;
    s.seletor.indice = 1;
    auto m = ModeloTres();
    m->equacoes.push_back(Registro({1, 1, 1}));
    m->equacoes.push_back(Registro({3, 1, 3}));
    m->equacoes[1]->numero = 2;
    TModuloCalculo motor(m.get(), false, false);
    motor.RecalcularEquacoesEscolher(m->equacoes, 0, false);
    EXPECT_EQ(s.seletor.chamadas, 1);
    EXPECT_TRUE(s.seletor.preselecionar);
    ASSERT_EQ(motor.equacaoEscolhida, m->equacoes[1].get());
    EXPECT_GT(m->equacoes[1]->nivelConfiancaF, 0.0);
    ASSERT_TRUE(motor.GravarResultados(m.get()));
    EXPECT_EQ(m->equacaoAtual, 2);
    EXPECT_EQ(m->variaveis[2].transformacao, TransfLn);
    EXPECT_EQ(m->variaveis[2].coeficiente, m->equacoes[1]->coeficientes[2]);
}

TEST(AjusteFino, VariavelDicotomicaNaoSeAjusta) {
    ServicosTeste s;
    auto m = ModeloDeColunas({{0, 1, 1, 0, 1, 0}, {2, 3, 1, 5, 4, 6}, {1, 4, 3, 2, 6, 5}});
    TModuloCalculo motor(m.get(), false, false);
    auto r = Registro({1, 1, 1});
    motor.RecalcularEquacao(r.get(), 0, false);
    const ResultadoEquacao antes = *r;
    EXPECT_FALSE(motor.AjusteFino(r.get(), 0, 2, 0.1, 0));
    EXPECT_EQ(r->transformacoes, antes.transformacoes);
    EXPECT_FALSE(motor.ajusteFinoFeito);
}

TEST(AjusteFino, ExpoenteNaGradeSemDerivaEDadosRestaurados) {
    ServicosTeste s;
    auto m = apoio::ModeloBaltimore({"SQFT", "LOTSZ"});
    TModuloCalculo motor(m.get(), false, false);
    auto r = Registro({TransfLn, TransfX, TransfLn});
    motor.RecalcularEquacao(r.get(), 0, false);
    const double rAntes = r->r;
    std::vector<double> coluna;
    for (size_t i = 0; i < motor.linhasOriginais.size(); ++i) coluna.push_back(motor.linhasOriginais[i][0]);

    ASSERT_TRUE(motor.AjusteFino(r.get(), 0, 2.0, 0.1, 0));
    for (size_t i = 0; i < coluna.size(); ++i) ASSERT_EQ(motor.linhasOriginais[i][0], coluna[i]);
    ASSERT_TRUE(motor.ajusteFinoFeito);
    EXPECT_EQ(r->transformacoes[0], TransfPotencia);
    EXPECT_EQ(r->ajusteFino[0], 1);
    EXPECT_GT(r->r, rAntes);
    // The exponent is one of p0 − 2 + i·0.1 (p0 = 0 for ln), computed afresh, within [−2, 2).
    bool naGrade = false;
    for (int i = 0; i < 40; ++i) naGrade = naGrade || r->parametros[0] == 0.0 - 2.0 + i * 0.1;
    EXPECT_TRUE(naGrade) << r->parametros[0];

    // Nothing beats a correlation of 1: the record and the engine's data stay as they were.
    motor.ajusteFinoFeito = false;
    r->r = 1.0;
    const ResultadoEquacao antes = *r;
    ASSERT_TRUE(motor.AjusteFino(r.get(), 1, 2.0, 0.1, 0));
    EXPECT_FALSE(motor.ajusteFinoFeito);
    EXPECT_EQ(r->transformacoes, antes.transformacoes);
    EXPECT_EQ(r->parametros, antes.parametros);
}

TEST(AjusteFino, ExpoentesProibidosPelosZerosSaoPulados) {
    // AGE has zeros (smallest value 0: no normalisation); negative exponents would divide
    // by zero and are skipped, so the scan leaves no math error behind.
    ServicosTeste s;
    auto m = apoio::ModeloBaltimore({"AGE", "SQFT"});
    TModuloCalculo motor(m.get(), false, false);
    auto r = Registro({TransfX, TransfX, TransfLn});
    motor.RecalcularEquacao(r.get(), 0, false);
    LimparErroMatematico();
    ASSERT_TRUE(motor.AjusteFino(r.get(), 0, 2.0, 0.1, 0));
    EXPECT_FALSE(HouveErroMatematico());
    if (motor.ajusteFinoFeito) {
        EXPECT_GE(r->parametros[0], 0.0);
    }
    // A refit that fails is not committed: the table error reaches the chooser and the
    // record keeps what it had.
    s.tabelas->falhar = true;
    auto outro = Registro({TransfX, TransfX, TransfLn});
    s.tabelas->falhar = false;
    motor.RecalcularEquacao(outro.get(), 0, false);
    s.tabelas->falhar = true;
    const ResultadoEquacao antes = *outro;
    motor.ajusteFinoFeito = false;
    EXPECT_THROW(motor.AjusteFino(outro.get(), 1, 2.0, 0.1, 0), std::runtime_error);
    EXPECT_EQ(outro->transformacoes, antes.transformacoes);
    EXPECT_EQ(outro->r, antes.r);
    EXPECT_FALSE(motor.ajusteFinoFeito);
}
