/*
 * Tests the transformation rules, the loading of variables before calculation, the refusals before
 * neural training, the equation rankings and their texts, the statistics panel texts, the fine
 * adjustment of one exponent and the consistency analysis. Most tests build a small model from
 * columns with ModeloColunas and compare the outputs of free functions with exact strings and
 * numbers, using comma decimals. The fine-adjustment tests share AjusteReferencia, which
 * calculates one equation before AjustarTransformacao is called on it. The ranking tests fill,
 * through Registro, only the statistics the rankings read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ApoioCalculo.h"
#include "calculation/AjusteFinoEquacao.h"
#include "calculation/RankingsEquacoes.h"
#include "calculation/RegrasTransformacao.h"
#include "editing/AnaliseConsistencia.h"
#include "engine/ModeloCalculo.h"
#include "model/TextoNumeros.h"
#include "platform/core/ErroMatematico.h"

namespace {
using Lista = std::vector<std::string>;
// Empty braces give facts that restrict nothing: every option is offered for them.
const FatosVariavel Livre{};
// The flags are positional; this one is read as a variable with a zero among its values, which
// loses the inverse and logarithmic options.
const FatosVariavel ComZero{true, false, false};
const FatosVariavel ComNegativo{false, true, false};
// Two values plus a zero: only the identity is left, without Auto.
const FatosVariavel DoisValoresComZero{true, false, true};
}  // namespace

// A zero removes 1/x, ln(x), 1/x² and 1/x½; a negative removes ln(x), x½ and 1/x½; two values
// leave only x. The dependent flag writes y instead of x.
TEST(RegrasTransformacao, OpcoesDeCadaVariavel) {
    EXPECT_EQ(OpcoesTransformacao(Livre, false), (Lista{"Auto", "x", "1/x", "ln(x)", "x²", "x½", "1/x²", "1/x½"}));
    EXPECT_EQ(OpcoesTransformacao(ComZero, false), (Lista{"Auto", "x", "x²", "x½"}));
    EXPECT_EQ(OpcoesTransformacao(ComNegativo, false), (Lista{"Auto", "x", "1/x", "x²", "1/x²"}));
    EXPECT_EQ(OpcoesTransformacao(DoisValoresComZero, false), (Lista{"x"}));
    EXPECT_EQ(OpcoesTransformacao(DoisValoresComZero, true), (Lista{"y"}));
    EXPECT_EQ(OpcoesTransformacao(ComZero, true), (Lista{"Auto", "y", "y²", "y½"}));
}

TEST(RegrasTransformacao, TextoAoDeixarACelula) {
    struct Caso {
        const char* texto;
        FatosVariavel fatos;
        bool dependente;
        const char* final;
        int codigo;
    };
    // An option refused by the facts, or an unknown text, falls back to Auto when the facts
    // restrict, but an unknown text is kept as typed under free facts. Two values force x or y,
    // whatever was typed.
    const Caso casos[] = {
        {"ln(x)", ComZero, false, "Auto", 0},   {"ln(x)", Livre, false, "ln(x)", 3},
        {"1/x", ComNegativo, false, "1/x", 2},  {"x½", ComNegativo, false, "Auto", 0},
        {"Auto", ComZero, false, "Auto", 0},    {"qualquer", ComZero, false, "Auto", 0},
        {"qualquer", Livre, false, "qualquer", 0}, {"ln(x)", DoisValoresComZero, false, "x", 1},
        {"Auto", DoisValoresComZero, true, "y", 1}, {"ln(y)", Livre, true, "ln(y)", 3},
        {"ln(x)", Livre, true, "ln(x)", 0},  // an x-name is no name of the dependent
    };
    for (const Caso& c : casos) {
        const std::string final = ValidarTextoTransformacao(c.texto, c.fatos, c.dependente);
        EXPECT_EQ(final, c.final) << c.texto;
        // Codes read back from the final text: x or y gives 1, 1/x gives 2, ln gives 3. Auto,
        // unknown text, or an x-name on the dependent gives 0.
        EXPECT_EQ(CodigoTexto(final, c.dependente), c.codigo) << c.texto;
    }
}

// Items 0 to 6 map to codes 1 to 7 and item 7 maps to 0. This table's permission check is looser
// than CodigoPermitido: code 5 passes over negatives here only.
TEST(RegrasTransformacao, TodasAplicaATabelaMaisLarga) {
    // item -> code; and who takes it.
    EXPECT_EQ(CodigoItemTodas(0), 1);
    EXPECT_EQ(CodigoItemTodas(6), 7);
    EXPECT_EQ(CodigoItemTodas(7), 0);
    EXPECT_TRUE(CodigoPermitidoTodas(5, ComNegativo));   // x½ over negative values
    EXPECT_FALSE(CodigoPermitido(5, ComNegativo));
    EXPECT_TRUE(CodigoPermitidoTodas(7, ComNegativo));   // 1/x½ without zero
    EXPECT_FALSE(CodigoPermitidoTodas(7, ComZero));
    EXPECT_TRUE(CodigoPermitidoTodas(1, DoisValoresComZero));
    EXPECT_FALSE(CodigoPermitidoTodas(0, DoisValoresComZero));
    EXPECT_FALSE(CodigoPermitidoTodas(3, ComNegativo));
}

// One hint per restriction, empty when nothing restricts. Every '=' is replaced, not just the
// first.
TEST(RegrasTransformacao, Dicas) {
    EXPECT_EQ(DicaVariavel("A", ComZero),
              "A variável A possui valor nulo (zero) e portanto não pode utilizar transformações inversa e logarítmica");
    EXPECT_EQ(DicaVariavel("A", ComNegativo),
              "A variável A possui valor negativo e portanto não pode utilizar transformação logarítmica");
    EXPECT_EQ(DicaVariavel("A", DoisValoresComZero), "A variável A é dicotômica, portanto não será transformada");
    EXPECT_EQ(DicaVariavel("A", Livre), "");
    EXPECT_EQ(TrocarIgualPorDoisPontos("A=B=C"), "A:B:C");
}

TEST(CargaCalculo, CodigosFatosEAviso) {
    // A: two values; B: a zero; C: a negative; D: disabled with its own code kept; Y free.
    auto m = ModeloColunas({{1, 2, 1, 2}, {0, 3, 5, 7}, {-1, 3, 5, 8}, {4, 4, 9, 1}, {10, 20, 30, 45}},
                           {"A", "B", "C", "D", "Y"});
    // A is two-valued, so its earlier code 3 must be kept in codigosAnteriores while the load
    // rewrites it.
    m->variaveis[0].transformacao = 3;
    m->variaveis[3].habilitada = false;
    m->variaveis[3].transformacao = 9;
    m->variaveis[3].parametro = 0.25;
    m->dados[3].considerado = false;  // C's 8 and A's third value would not count anyway
    CargaCalculo c = CarregarVariaveisCalculo(*m);
    // The disabled D is left out of the list of indices; the others keep their original positions.
    EXPECT_EQ(c.linhas, (std::vector<int>{0, 1, 2, 4}));
    EXPECT_TRUE(c.fatos[0].doisValores);
    EXPECT_TRUE(c.fatos[1].zero);
    EXPECT_TRUE(c.fatos[2].negativo);
    EXPECT_FALSE(c.fatos[4].doisValores);
    // Set because B has a zero and C a negative.
    EXPECT_TRUE(c.zeroOuNegativo);
    EXPECT_EQ(c.codigosAnteriores[0], 3);
    // Two-valued A is forced to code 1 and B ends at 0, while the disabled D keeps both its code
    // and parameter.
    EXPECT_EQ(m->variaveis[0].transformacao, 1);
    EXPECT_EQ(m->variaveis[1].transformacao, 0);
    EXPECT_EQ(m->variaveis[3].transformacao, 9);  // disabled: untouched
    EXPECT_EQ(m->variaveis[3].parametro, 0.25);
}

// Each setting is restored before the next is broken, so each expected message comes from one
// cause alone. An empty string means training is allowed.
TEST(Treinamento, RecusasAntesDeTreinar) {
    auto m = ModeloColunas({{1, 2, 3}, {5, 5, 5}, {10, 20, 31}}, {"A", "K", "Y"});
    EXPECT_EQ(VerificarTreinamento(*m),
              "A variável K tem o mesmo valor em todos os dados considerados e não pode ser usada pela rede neural.");
    m->variaveis[1].habilitada = false;
    EXPECT_EQ(VerificarTreinamento(*m), "");
    m->neuroniosOcultos = 0;
    EXPECT_EQ(VerificarTreinamento(*m), "O número de neurônios deve ser maior que zero.");
    m->neuroniosOcultos = 3;
    m->razaoTempoTreino = 0.0;
    EXPECT_EQ(VerificarTreinamento(*m), "A razão de tempo de treinamento deve ser maior que zero.");
    m->razaoTempoTreino = 3.0;
    // With K already disabled, disabling A leaves only Y considered.
    m->variaveis[0].habilitada = false;
    EXPECT_EQ(VerificarTreinamento(*m),
              "A rede neural precisa de pelo menos duas variáveis consideradas (a dependente e uma independente).");
}

namespace {
// Fills only the statistics that the rankings read and print.
std::unique_ptr<ResultadoEquacao> Registro(double s, double sO, double r2, double r2O, double r2a, double r, double f,
                                           double nivel) {
    auto e = std::make_unique<ResultadoEquacao>(2);
    e->s = s;
    e->sOriginal = sO;
    e->r2 = r2;
    e->r2Original = r2O;
    e->r2Ajustado = r2a;
    e->r = r;
    e->f = f;
    e->nivelConfiancaF = nivel;
    return e;
}

// The list indices of the equations, in the order one ranking gives.
std::vector<int> Posicoes(const std::vector<ItemRanking>& itens) {
    std::vector<int> p;
    for (const auto& i : itens) p.push_back(i.posicao);
    return p;
}
}  // namespace

// Ascending s 0.20, 0.25, 0.30 gives {1, 2, 0}; ascending sOriginal 11, 12, 15 gives {2, 0, 1}.
// Descending r2 0.60, 0.55, 0.50 gives {1, 2, 0}.
TEST(Rankings, OrdemTextosENumeros) {
    ListaEquacoes lista;
    lista.push_back(Registro(0.30, 12.0, 0.50, 0.40, 0.48, 0.70, 20.0, 0.99));
    lista.push_back(Registro(0.20, 15.0, 0.60, 0.35, 0.58, 0.77, 30.0, 0.0));
    lista.push_back(Registro(0.25, 11.0, 0.55, 0.45, 0.53, 0.74, 25.0, 0.95));
    lista[2]->numero = 99;
    const Rankings rk = MontarRankings(lista);
    // Ranking renumbers the equations from 1 in list order, overwriting the 99.
    EXPECT_EQ(lista[2]->numero, 3);
    EXPECT_EQ(Posicoes(rk[RankDesvioLinear]), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(Posicoes(rk[RankDesvioNLinear]), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Posicoes(rk[RankDeterminacaoLinear]), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(Posicoes(rk[RankDeterminacaoNLinear]), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Posicoes(rk[RankDeterminacaoAjustada]), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(Posicoes(rk[RankCorrelacaoLinear]), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(Posicoes(rk[RankFCalculado]), (std::vector<int>{1, 2, 0}));
    // 1 − level: the equation that reaches no tabulated level (value 1) comes first.
    EXPECT_EQ(Posicoes(rk[RankSignificancia]), (std::vector<int>{1, 2, 0}));
    // The text is the new number, then s with two decimals and sOriginal. The determination
    // ranking prints six decimals.
    EXPECT_EQ(rk[RankDesvioLinear][0].texto, "2 - 0,20 / 15,00");
    EXPECT_EQ(rk[RankDeterminacaoLinear][0].texto, "2 - 0,600000 / 0,350000");
    EXPECT_EQ(rk[RankDeterminacaoAjustada][2].texto, "1 - 0,480000");
    EXPECT_EQ(rk[RankFCalculado][0].texto, "2 - 30,00 / 1,00");

    // With one equation every ranking holds exactly that one item.
    ListaEquacoes uma;
    uma.push_back(Registro(1, 1, 0.5, 0.5, 0.5, 0.7, 3, 0.8));
    for (const auto& r : MontarRankings(uma)) EXPECT_EQ(r.size(), 1u);
}

// Equations whose values read the same in a ranking are tied there, though their last digits
// differ (the search's value and the evaluation's may): the lower number comes first. A value
// that reads differently still ranks by itself.
TEST(Rankings, EmpatadasNoQueSeLeFicamNaOrdemDosNumeros) {
    // s 1.031 and 1.029 both read 1,03 and tie, so equation 1 precedes 2, while 1.02 ranks first.
    // The r2 values 0.6410212106861137 and ...140 both read 0,641021, while 0.6410219 reads
    // 0,641022 and wins.
    ListaEquacoes lista;
    //                        s       sO     r2                  r2O   r2a   r     F        nivel
    lista.push_back(Registro(1.20, 14.0, 0.50, 0.40, 0.48, 0.70, 20.0, 0.95));
    lista.push_back(Registro(1.031, 14.0, 0.6410212106861137, 0.40, 0.48, 0.80, 37.141, 0.99));
    lista.push_back(Registro(1.029, 14.0, 0.6410212106861140, 0.40, 0.48, 0.80, 37.144, 0.99));
    // F 37.141 and 37.144 read 37,14 and tie; 37.15 reads 37,15 and ranks first. A correlation of
    // 0.81 beats the tied 0.80.
    lista.push_back(Registro(1.02, 14.0, 0.6410219, 0.40, 0.48, 0.81, 37.15, 0.99));
    const Rankings rk = MontarRankings(lista);
    struct Caso {
        RankingEquacao ranking;
        std::vector<int> posicoes;
    };
    // sOriginal, adjusted r2 and the 0.99 levels are all equal, so those rankings fall back to
    // number order. Equation 0's level of 0.95 gives the larger 1 − level and goes first.
    const Caso casos[] = {
        {RankDesvioLinear, {3, 1, 2, 0}},         {RankDesvioNLinear, {0, 1, 2, 3}},
        {RankDeterminacaoLinear, {3, 1, 2, 0}},   {RankDeterminacaoAjustada, {0, 1, 2, 3}},
        {RankCorrelacaoLinear, {3, 1, 2, 0}},     {RankFCalculado, {3, 1, 2, 0}},
        {RankSignificancia, {0, 1, 2, 3}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Posicoes(rk[c.ranking]), c.posicoes) << c.ranking;
}

TEST(Rankings, LinhasDasVariaveisEPaineis) {
    // Columns are A, the two-valued B and the dependent Y.
    auto m = ModeloColunas({{1, 2, 3, 4, 6}, {1, 0, 1, 1, 0}, {2, 3, 5, 8, 13}}, {"A", "B", "Y"});
    ResultadoEquacao r(3);
    // Code 9 prints as a power of its parameter, and the dependent's row writes y.
    r.transformacoes = {9, 12, 9};
    r.parametros = {0.5, 0.0, -1.0};
    r.valoresT = {2.5, -1.0, 0.0};
    r.r2AjustadoSem = {0.25, 0.5, 0.0};
    r.durbinWatson = {1.0, 1.1, 1.9};
    r.veredictosDurbinWatson = {"", "", "Não há autocorrelação"};
    const auto linhas = LinhasVariaveisEquacao(*m, r);
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0].equacao, "x^0,50");
    EXPECT_EQ(linhas[1].equacao, "Auto");  // a code outside the named ones that is no power
    EXPECT_EQ(linhas[2].equacao, "y^-1,00");
    EXPECT_EQ(linhas[0].tObservado, "2,50");
    EXPECT_EQ(linhas[0].detAjustado, "0,250000");
    // A t value of zero prints as empty text.
    EXPECT_EQ(linhas[2].tObservado, "");
    // 2 degrees of freedom, t = 2.5: P(|T| ≤ 2.5) = 0.870 (R: 1 - 2*pt(-2.5, 2) = 0.8704).
    EXPECT_NEAR(LerNumeroAtual(linhas[0].significancia), 12.96, 0.01);

    // Method 2 is shown as "Dirigido"; the chosen-equation label shows the number passed in, 4.
    m->metodo = 2;
    // Finds one label's text among the returned pairs, giving "?" when the label is absent.
    auto texto = [&](const char* nome) {
        for (const auto& [n, t] : TextosEstatisticas(*m, r, 4))
            if (n == nome) return t;
        return std::string("?");
    };
    EXPECT_EQ(texto("lblMetodoCalculo"), "Dirigido");
    EXPECT_EQ(texto("lblEquacaoEscolhida"), "4");
    // The Durbin-Watson texts stay empty until durbinWatsonCalculado is set. They then show the
    // dependent's entry: 1,90 and its verdict.
    EXPECT_EQ(texto("lbValorDurbin"), "");
    EXPECT_EQ(texto("lbDurbinExplicado"), "");
    m->durbinWatsonCalculado = true;
    EXPECT_EQ(texto("lbValorDurbin"), "1,90");
    EXPECT_EQ(texto("lbDurbinExplicado"), "Não há autocorrelação");
    m->metodo = 7;
    EXPECT_EQ(texto("lblMetodoCalculo"), "?");  // other values leave the label as it was
}

namespace {
// The least-squares fit of ln(PRICE) on the nine variables of the shared reference figures.
struct AjusteReferencia {
    // The considered variables are set before the engine is built. The dependent, marked "S", gets
    // code 3 (ln) and every other variable code 1 (x), before the equations are calculated.
    std::unique_ptr<TModelo> modelo = ModeloExemplo();
    std::unique_ptr<TModuloCalculo> motor;
    AjusteReferencia() {
        Considerar(*modelo, {"NROOM", "NBATH", "PATIO", "FIREPL", "AC", "GAR", "AGE", "LOTSZ", "SQFT"});
        for (Variavel& v : modelo->variaveis) v.transformacao = v.dependente == "S" ? 3 : 1;
        motor = std::make_unique<TModuloCalculo>(modelo.get(), false, false);
        const TestesTransformacao testes = {true, true, true, false, false, false, false};
        motor->CalcularEquacoes(2, 10, 0, true, modelo->equacoes, testes, false, false);
    }
};
}  // namespace

// The interval is checked first, then the precision, then the number of trials. An empty message
// means accepted, with the read values written to i and p.
TEST(AjusteFino, RecusasDosCampos) {
    double i = 0, p = 0;
    struct Caso {
        const char *intervalo, *passo, *mensagem;
    };
    const Caso casos[] = {
        {"0", "0,1", "Informe um valor positivo maior que zero no campo Intervalo !"},
        {"-1", "0", "Informe um valor positivo maior que zero no campo Intervalo !"},
        {"2", "0", "Informe um valor positivo maior que zero no campo Precisão !"},
        {"2", "1E-17", "O ajuste testaria mais de 100000 expoentes. Aumente a Precisão ou diminua o Intervalo !"},
        {"2", "0,1", ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(ValidarAjuste(c.intervalo, c.passo, i, p), c.mensagem) << c.passo;
    // 40 equals twice the interval over the step: 2 × 2 / 0.1. The same arithmetic for a step of
    // 1E-17 gives 4 × 10¹⁷, over the 100000 limit.
    EXPECT_EQ(TentativasAjuste(2, 0.1), 40);
    // Both texts are read before either is tested.
    EXPECT_THROW(ValidarAjuste("0", "abc", i, p), ErroConversao);
    EXPECT_THROW(ValidarAjuste("abc", "0,1", i, p), ErroConversao);
}

TEST(AjusteFino, MelhoraCancelaEPulaExpoentesProibidos) {
    AjusteReferencia a;
    ASSERT_EQ(a.modelo->equacoes.size(), 1u);
    ResultadoEquacao& r = *a.modelo->equacoes[0];
    const int k = a.motor->numVariaveis;
    const ResultadoEquacao antes = r;

    // Stopped from the progress window at its first advance: nothing changes.
    struct Parar : ProgressoCalculo {
        int* avancos;
        explicit Parar(int* a) : avancos(a) {}
        void Avancar(int) override { ++*avancos; }
        bool Cancelado() const override { return true; }
    };
    int avancos = 0;
    a.motor->servicos.criarProgresso = [&](const std::string&, int, int maximo, bool) -> std::unique_ptr<ProgressoCalculo> {
        // The progress maximum matches TentativasAjuste(2, 0.1).
        EXPECT_EQ(maximo, 40);
        return std::make_unique<Parar>(&avancos);
    };
    EXPECT_EQ(AjustarTransformacao(*a.motor, r, 8, 2, 0.1, 0), ResultadoAjuste::Cancelado);  // SQFT
    EXPECT_EQ(avancos, 1);
    EXPECT_EQ(r.r2, antes.r2);
    EXPECT_EQ(r.transformacoes, antes.transformacoes);
    // Later calls must run without the window that always cancels.
    a.motor->servicos.criarProgresso = nullptr;

    // GAR holds zeros: the negative exponents are skipped and leave no math error behind.
    LimparErroMatematico();
    const ResultadoAjuste gar = AjustarTransformacao(*a.motor, r, 5, 2, 0.1, 0);
    EXPECT_NE(gar, ResultadoAjuste::Dicotomica);
    EXPECT_FALSE(HouveErroMatematico());
    // Whether GAR improves depends on the data; any exponent it takes must not be negative.
    if (gar == ResultadoAjuste::Melhorou) {
        EXPECT_GE(r.parametros[5], 0.0);
    }

    // Two-valued: refused.
    EXPECT_EQ(AjustarTransformacao(*a.motor, r, 2, 2, 0.1, 0), ResultadoAjuste::Dicotomica);  // PATIO

    const double r2 = r.r2;
    // After the cancelled attempt left it unchanged, SQFT improves. It becomes a power (code 9)
    // marked in ajusteFino, and the engine records that a fine adjustment was done.
    EXPECT_EQ(AjustarTransformacao(*a.motor, r, 8, 2, 0.1, 0), ResultadoAjuste::Melhorou);
    EXPECT_EQ(r.transformacoes[8], 9);
    EXPECT_EQ(r.ajusteFino[8], 1);
    EXPECT_GT(r.r2, r2);
    EXPECT_TRUE(a.motor->ajusteFinoFeito);
    EXPECT_EQ(r.NumPosicoes(), k);
}

// The consistency analysis before "Calcular" names a variable that is an exact linear
// function of another (an age in hundredths of a century beside the year built, a year in
// decades), and not one that is merely close to it or the dependent.
TEST(AnaliseAntesDoCalculo, VariavelFuncaoLinearExataDeOutra) {
    // Each age is (1999 − year) / 100: 1950 gives 0.49 and 1962 gives 0.37. Each decade value is
    // year / 10.
    const std::vector<double> anos{1950, 1962, 1971, 1985, 1990, 1944, 1977, 1968, 1959, 1981, 1993, 1955};
    const std::vector<double> idades{0.49, 0.37, 0.28, 0.14, 0.09, 0.55, 0.22, 0.31, 0.40, 0.18, 0.06, 0.44};
    const std::vector<double> decadas{195.0, 196.2, 197.1, 198.5, 199.0, 194.4, 197.7, 196.8, 195.9, 198.1, 199.3, 195.5};
    const std::vector<double> quartos{3, 5, 2, 4, 6, 3, 5, 4, 2, 6, 5, 3};
    std::vector<double> quase = idades;
    // 0.14 becomes 0.143, so the age is no longer an exact linear function of the year.
    quase[3] += 0.003;
    const std::string sufixo =
        ": as equações com as duas na forma x (ou, sendo proporcionais, com a mesma transformação) não são calculadas";
    struct Caso {
        std::vector<double> segunda;
        std::vector<double> dependente;
        std::vector<LinhaAnalise> achadas;
    };
    const Caso casos[] = {
        {idades, quartos, {{"segunda", "Dados", "Função linear exata da variável ano" + sufixo}}},
        {decadas, quartos, {{"segunda", "Dados", "Função linear exata da variável ano" + sufixo}}},
        {quase, quartos, {}},
        {quartos, idades, {}},  // the dependent a function of the year: not this check's
    };
    for (const Caso& c : casos) {
        auto m = ModeloColunas({anos, c.segunda, c.dependente}, {"ano", "segunda", "preco"});
        AnaliseConsistencia a;
        a.Analisar(*m);
        std::vector<LinhaAnalise> achadas;
        // Only lines with a diagnosis other than the consistent text count, and their number must
        // match NumInconsistencias.
        for (const LinhaAnalise& l : a.linhas)
            if (l.diagnostico != TextoDadosConsistentes) achadas.push_back(l);
        EXPECT_EQ(achadas, c.achadas);
        EXPECT_EQ(a.NumInconsistencias(), static_cast<int>(c.achadas.size()));
    }
}
