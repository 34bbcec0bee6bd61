/*
 * Tests editing of TModelo: adding, removing and reordering variables with the rows and
 * simulations kept in step, the dependent variable staying last, index checks, copying results
 * from an equation into the variables, clearing results, working copies and formatting per
 * variable. Each test builds its own model with ModeloABY and, where results matter, installs a
 * made-up equation with Calcular. The checks on `calculado`, `modificado` and the equation count
 * show which edits throw results away.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/Modelo.h"

namespace {

// Variables [A, B, Y] (Y dependent), rows [a, b, y] and one simulation.
std::unique_ptr<TModelo> ModeloABY() {
    // IncluirVariavel adds a value to every existing row, so variables are added before any row is
    // pushed.
    auto m = std::make_unique<TModelo>();
    for (const char* nome : {"A", "B", "Y"}) m->IncluirVariavel().nome = nome;
    // IncluirVariavel keeps the last variable last; rename so that the order is A, B, Y.
    m->variaveis[0].nome = "A";
    m->variaveis[1].nome = "B";
    m->variaveis[2].nome = "Y";
    m->variaveis[2].dependente = "S";
    Dado d;
    d.valores = {1, 2, 3};
    m->dados.push_back(d);
    d.valores = {4, 5, 6};
    m->dados.push_back(d);
    d.valores = {7, 8, 9};
    m->simulacoes.push_back(d);
    return m;
}

// Installs a made-up equation with k positions whose values differ by position: coefficient 10+p,
// transformation 1+p, parameter 0.5·p, t of 2·p and verdict "Vp". This lets a test see which
// variable received which position.
void Calcular(TModelo& m, int k) {
    auto e = std::make_unique<ResultadoEquacao>(k);
    for (int p = 0; p < k; ++p) {
        e->coeficientes[p] = 10 + p;
        e->transformacoes[p] = 1 + p;
        e->parametros[p] = 0.5 * p;
        e->valoresT[p] = 2.0 * p;
        e->veredictosDurbinWatson[p] = "V" + std::to_string(p);
    }
    e->r2 = 0.81;
    e->f = 12.5;
    e->faixasResiduos[1] = 90;
    m.equacoes.push_back(std::move(e));
    m.equacaoAtual = 1;
    m.calculado = true;
    // Clears the modified flag so that tests can check that a later edit sets it again.
    m.modificado = false;
}

std::vector<std::string> Nomes(const TModelo& m) {
    std::vector<std::string> n;
    for (const auto& v : m.variaveis) n.push_back(v.nome);
    return n;
}

}  // namespace

TEST(Registros, Padroes) {
    const Variavel v;
    EXPECT_EQ(v.dependente, "N");
    EXPECT_EQ(v.tipo, 0);
    EXPECT_EQ(v.transformacao, 0);
    EXPECT_TRUE(v.habilitada);
    const Dado d;
    EXPECT_TRUE(d.valores.empty());
    EXPECT_TRUE(d.considerado);
    EXPECT_EQ(d.identificador, "-1");
    EXPECT_EQ(d.posicao, TPosicao(0, 0));
    EXPECT_EQ(Dado(3, 0.0).valores, std::vector<double>(3, 0.0));
    Variavel p;
    p.transformacao = 9;
    p.parametro = 0.5;
    // A copy keeps the transformation and its parameter.
    const Variavel copia = p;
    EXPECT_EQ(copia.transformacao, 9);
    EXPECT_EQ(copia.parametro, 0.5);
}

TEST(TiposVariavel, NomesECodigos) {
    EXPECT_EQ(NomeTipoVariavel(1), "Dicotômica");
    EXPECT_EQ(NomeTipoVariavel(10), "Código Ajustado");
    EXPECT_EQ(NomeTipoVariavel(11), "");
    EXPECT_EQ(NomeTipoVariavel(0), "");
    EXPECT_EQ(CodigoTipoVariavel("Outra"), 9);
    // Names are matched case-sensitively, and an unknown or empty name gives 0. Codes 1 to 10 have
    // names, and 0 or 11 give an empty name.
    EXPECT_EQ(CodigoTipoVariavel("outra"), 0);
    EXPECT_EQ(CodigoTipoVariavel(""), 0);
}

TEST(Modelo, NovoModelo) {
    TModelo m;
    EXPECT_EQ(m.acesso, "completo");
    EXPECT_EQ(m.protecao, "L");
    EXPECT_EQ(m.proximaSimulacao, 1);
    EXPECT_EQ(m.formatoCoordenada, 1);
    EXPECT_EQ(m.NumVariaveis() + m.NumDados() + m.NumEquacoes(), 0);
    // With all fields empty, the window title is just its punctuation.
    EXPECT_EQ(m.TituloJanela(), " - []");
    EXPECT_EQ(m.modelosEspaciais[0].tipo, 0);
    EXPECT_EQ(m.modelosEspaciais[1].tipo, 1);
    m.IncluirVariavel();  // no row: the extremes are the largest doubles
    EXPECT_EQ(m.MinimoVariavel(0), std::numeric_limits<double>::max());
    EXPECT_EQ(m.MaximoVariavel(0), -std::numeric_limits<double>::max());
}

TEST(Modelo, IncluirVariavelFicaAntesDoDependente) {
    TModelo vazio;
    Dado linha;
    vazio.dados.push_back(linha);
    vazio.IncluirVariavel().nome = "P";
    // A model with a row but no variable receives one 0.0 in that row for the new variable.
    EXPECT_EQ(vazio.dados[0].valores, std::vector<double>{0.0});

    auto m = ModeloABY();
    m->IncluirVariavel().nome = "N";
    // The new variable goes before the dependent Y, and every row and simulation gets a 0 at that
    // same place.
    EXPECT_EQ(Nomes(*m), (std::vector<std::string>{"A", "B", "N", "Y"}));
    EXPECT_EQ(m->dados[0].valores, (std::vector<double>{1, 2, 0, 3}));
    EXPECT_EQ(m->simulacoes[0].valores, (std::vector<double>{7, 8, 0, 9}));
    EXPECT_EQ(m->variaveis.back().dependente, "S");
}

TEST(Modelo, DefinirDependenteTrocaColunas) {
    auto m = ModeloABY();
    // Makes A the dependent by swapping columns 0 and 2 in the variables, the rows and the
    // simulations. The dependent flag stays on the last column.
    EXPECT_TRUE(m->DefinirDependente(0));
    EXPECT_EQ(Nomes(*m), (std::vector<std::string>{"Y", "B", "A"}));
    EXPECT_EQ(m->variaveis[2].dependente, "S");
    EXPECT_EQ(m->variaveis[0].dependente, "N");
    EXPECT_EQ(m->dados[1].valores, (std::vector<double>{6, 5, 4}));
    EXPECT_EQ(m->simulacoes[0].valores, (std::vector<double>{9, 8, 7}));
    // Naming the variable that is already the dependent returns false and changes nothing.
    EXPECT_FALSE(m->DefinirDependente(2));
    EXPECT_EQ(Nomes(*m), (std::vector<std::string>{"Y", "B", "A"}));
}

TEST(Modelo, MudancasDeVariaveisDescartamResultados) {
    struct Caso {
        const char* nome;
        void (*mudar)(TModelo&);
    };
    const Caso casos[] = {
        {"IncluirVariavel", [](TModelo& m) { m.IncluirVariavel(); }},
        {"ExcluirVariavel", [](TModelo& m) { m.ExcluirVariavel(0); }},
        {"DefinirDependente", [](TModelo& m) { m.DefinirDependente(0); }},
        {"AlternarVariavel", [](TModelo& m) { m.AlternarVariavel(1); }},
    };
    for (const auto& c : casos) {
        auto m = ModeloABY();
        Calcular(*m, 3);
        // Each of these edits discards the equations and the calculated flag and marks the model
        // modified.
        c.mudar(*m);
        EXPECT_FALSE(m->calculado) << c.nome;
        EXPECT_EQ(m->NumEquacoes(), 0) << c.nome;
        EXPECT_TRUE(m->modificado) << c.nome;
    }
}

TEST(Modelo, ExcluirDependenteDeixaOutro) {
    auto m = ModeloABY();
    m->ExcluirVariavel(2);
    EXPECT_EQ(Nomes(*m), (std::vector<std::string>{"A", "B"}));
    // Removing the dependent makes the new last variable, B, the dependent.
    EXPECT_EQ(m->IndiceDependente(), 1);
    EXPECT_EQ(m->dados[1].valores, (std::vector<double>{4, 5}));
    m->ExcluirVariavel(0);
    m->ExcluirVariavel(0);
    EXPECT_EQ(m->NumVariaveis(), 0);
    // Removing every variable leaves the rows with no values.
    EXPECT_TRUE(m->dados[0].valores.empty());
}

TEST(Modelo, IndicesInvalidosLevantamTextos) {
    auto m = ModeloABY();
    // Both -1 and 3 are out of range for three variables, and each call throws the same message
    // text.
    for (int ruim : {-1, 3}) {
        try {
            m->ExcluirVariavel(ruim);
            ADD_FAILURE() << ruim;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), MsgIndiceVariavelInvalido);
        }
        EXPECT_THROW(m->DefinirDependente(ruim), std::out_of_range);
        EXPECT_THROW(m->AlternarVariavel(ruim), std::out_of_range);
        EXPECT_THROW(m->DescricaoTipoVariavel(ruim), std::out_of_range);
        EXPECT_THROW(m->MinimoVariavel(ruim), std::out_of_range);
        EXPECT_THROW(m->MaximoVariavel(ruim), std::out_of_range);
    }
    try {
        m->VerificarIndiceDado(2);
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), MsgIndiceDadoInvalido);
    }
    // The operations whose out-of-range answer is defined keep it.
    EXPECT_EQ(m->ExcluirDado(-1), 2);
    // ExcluirDado returns the row count before the call, and an out-of-range index removes
    // nothing. The simulation calls below treat a bad index as a no-op, and Simulacao returns a
    // default record with identifier "-1".
    EXPECT_EQ(m->ExcluirDado(2), 2);
    EXPECT_EQ(m->NumDados(), 2);
    EXPECT_EQ(m->Simulacao(5).identificador, "-1");
    m->AlterarSimulacao(5, Dado());
    m->ExcluirSimulacao(-1);
    EXPECT_EQ(m->NumSimulacoes(), 1);
}

TEST(Modelo, LinhasESimulacoes) {
    auto m = ModeloABY();
    Dado d(3, 0.0);
    m->IncluirDado(d);
    // The row added from Dado(3, 0.0) ends up not considered, so the count of enabled rows stays
    // 2.
    EXPECT_FALSE(m->dados.back().considerado);
    EXPECT_EQ(m->NumDadosHabilitados(), 2);
    // Returns 3, the count before removing row 0.
    EXPECT_EQ(m->ExcluirDado(0), 3);
    EXPECT_EQ(m->NumDados(), 2);

    TModelo s;
    // Only an insertion passed true advances the next simulation number from 1 to 2. Clearing the
    // simulations does not reset that number.
    s.IncluirSimulacao(d, true);
    EXPECT_EQ(s.proximaSimulacao, 2);
    s.IncluirSimulacao(d, false);
    EXPECT_EQ(s.proximaSimulacao, 2);
    EXPECT_EQ(s.NumSimulacoes(), 2);
    s.LimparSimulacoes();
    EXPECT_EQ(s.NumSimulacoes(), 0);
    EXPECT_EQ(s.proximaSimulacao, 2);
}

TEST(Modelo, MinimoMaximoEGrausLiberdade) {
    auto m = ModeloABY();
    m->dados[1].considerado = false;
    Dado comNaN;
    comNaN.valores = {std::nan(""), 0.0, 0.0};
    m->dados.push_back(comNaN);
    // Row 1 is not considered and the NaN in the added row is skipped, so A's minimum and maximum
    // both come from row 0.
    EXPECT_EQ(m->MinimoVariavel(0), 1);
    EXPECT_EQ(m->MaximoVariavel(0), 1);
    // Degrees of freedom are the considered rows (row 0 and the NaN row) minus the three
    // variables. The result is -1, not clamped at zero.
    EXPECT_EQ(m->GrausLiberdade(), 2 - 3);
}

TEST(Modelo, DescricaoTipo) {
    auto m = ModeloABY();
    m->variaveis[0].tipo = 7;
    // Type 7 appends the type detail to its label, type 9 shows only the detail, and type 11 has
    // no description.
    EXPECT_EQ(m->DescricaoTipoVariavel(0), "Dicotômica Grupo: ");
    m->variaveis[0].detalheTipo = "Bairro";
    EXPECT_EQ(m->DescricaoTipoVariavel(0), "Dicotômica Grupo: Bairro");
    m->variaveis[0].tipo = 9;
    EXPECT_EQ(m->DescricaoTipoVariavel(0), "Bairro");
    m->variaveis[0].tipo = 3;
    EXPECT_EQ(m->DescricaoTipoVariavel(0), "Quantitativa");
    m->variaveis[0].tipo = 11;
    EXPECT_EQ(m->DescricaoTipoVariavel(0), "");
    // No variable of type 5 yet; setting B to type 5 makes the check true.
    EXPECT_FALSE(m->TemCodigoAlocado());
    m->variaveis[1].tipo = 5;
    EXPECT_TRUE(m->TemCodigoAlocado());
}

TEST(Modelo, AplicarResultadosPulaDesabilitadas) {
    auto m = ModeloABY();
    m->variaveis[1].habilitada = false;
    m->variaveis[1].coeficiente = -1;
    Calcular(*m, 2);
    m->AplicarResultadosEquacao();
    // With B disabled, equation positions map to the enabled variables only: position 0 goes to A
    // and position 1 to Y.
    EXPECT_EQ(m->variaveis[0].coeficiente, 10);
    // The dependent receives the last position: coefficient 11, transformation 2 and verdict "V1".
    EXPECT_EQ(m->variaveis[2].coeficiente, 11);  // the intercept
    EXPECT_EQ(m->variaveis[2].transformacao, 2);
    EXPECT_EQ(m->variaveis[2].veredictoDurbinWatson, "V1");
    // The disabled variable keeps its old coefficient.
    EXPECT_EQ(m->variaveis[1].coeficiente, -1);
    EXPECT_EQ(m->r2, 0.81);
    EXPECT_EQ(m->f, 12.5);
    EXPECT_EQ(m->faixasResiduos[1], 90);
}

TEST(Modelo, LimparResultadosEEspacial) {
    auto m = ModeloABY();
    Calcular(*m, 3);
    m->modoProjecao = true;
    m->matrizPesosMontada = true;
    m->modelosEspaciais[0].calculado = true;
    m->modelosEspaciais[0].rho = 0.3;
    m->modelosEspaciais[0].s = 1.5;
    m->LimparResultados();
    EXPECT_FALSE(m->calculado);
    EXPECT_TRUE(m->modificado);
    EXPECT_FALSE(m->modoProjecao);
    EXPECT_FALSE(m->matrizPesosMontada);
    EXPECT_FALSE(m->modelosEspaciais[0].calculado);
    // Clearing resets rho but keeps s.
    EXPECT_EQ(m->modelosEspaciais[0].rho, 0);
    EXPECT_EQ(m->modelosEspaciais[0].s, 1.5);
    // Coefficient vectors are resized to the three variables and fitted values to the two rows.
    EXPECT_EQ(m->modelosEspaciais[0].coeficientes.size(), 3u);
    EXPECT_EQ(m->modelosEspaciais[1].valoresAjustados.size(), 2u);
}

TEST(Modelo, CopiaDeTrabalho) {
    auto m = ModeloABY();
    Calcular(*m, 3);
    m->nomeArquivo = "/tmp/a.kvr";
    m->modificado = true;
    m->formatadores.SetCasasDecimaisGeral(5);
    // Constructing a TModelo from a pointer makes a working copy.
    const TModelo copia(m.get());
    EXPECT_TRUE(copia.calculado);
    ASSERT_NE(copia.EquacaoCorrente(), nullptr);
    // The equation is duplicated, not shared: a different pointer holding the same coefficients.
    EXPECT_NE(copia.EquacaoCorrente(), m->EquacaoCorrente());
    EXPECT_EQ(copia.EquacaoCorrente()->coeficientes, m->EquacaoCorrente()->coeficientes);
    // The copy drops the file name and access level and starts unmodified, but keeps the formatter
    // settings.
    EXPECT_TRUE(copia.nomeArquivo.empty());
    EXPECT_TRUE(copia.acesso.empty());
    EXPECT_FALSE(copia.modificado);
    EXPECT_EQ(copia.formatadores.CasasDecimaisGeral(), 5);
    EXPECT_EQ(copia.dados[1].valores, m->dados[1].valores);

    // A model flagged calculated without a record to answer with gives a copy that does
    // not claim to be calculated.
    m->equacoes.clear();
    // With `calculado` set but no equation stored, the copy clears `calculado`.
    const TModelo semEquacao(m.get());
    EXPECT_FALSE(semEquacao.calculado);
}

TEST(Modelo, FormatarValorPorVariavel) {
    auto m = ModeloABY();
    // Index -1 uses the general setting of two decimals; a variable with its own decimals uses its
    // own count.
    EXPECT_EQ(m->FormatarValor(-1, 3.14159), "3,14");
    m->variaveis[0].decimaisProprios = true;
    m->variaveis[0].casasDecimais = 4;
    EXPECT_EQ(m->FormatarValor(0, 3.14159), "3,1416");
    m->variaveis[2].decimaisProprios = true;
    m->variaveis[2].casasDecimais = 1;
    // An unknown name is formatted with Y's single decimal, the settings of the last variable.
    EXPECT_EQ(m->FormatarValorPorNome("inexistente", 3.14159), "3,1");
    EXPECT_EQ(m->ConverterValor(-1, "1.234,5"), m->ConverterValor(0, "1.234,5"));
    EXPECT_EQ(m->ConverterValorPorNome("A", "2,5"), 2.5);
    EXPECT_EQ(m->IndiceVariavelPorNome("B"), 1);
    // Name lookup is case-sensitive and gives -1 when the name is absent.
    EXPECT_EQ(m->IndiceVariavelPorNome("b"), -1);
}
