// The model file with the engine behind it: a calculated model saved and read back with its
// results, stale statistics refitted before a save, and the equations of old files refitted
// once they are read.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "Apoio.h"
#include "engine/RecalculoArquivo.h"
#include "model/Transformacoes.h"
#include "tests/model/ArquivoTeste.h"

using apoio::ServicosTeste;
using namespace teste_arquivo;

namespace {

std::vector<uint64_t> Bits(const std::vector<double>& v) {
    std::vector<uint64_t> b;
    for (double x : v) b.push_back(std::bit_cast<uint64_t>(x));
    return b;
}

// Every statistic the file keeps of a record, to the bit (the undefined t value of the
// dependent's entry included); the sort key and the number only when asked.
void EsperarMesmasEstatisticas(const ResultadoEquacao& a, const ResultadoEquacao& b, bool chave, int i) {
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_EQ(Bits({a.r, a.rOriginal, a.r2, a.r2Ajustado, a.r2Original, a.f, a.s, a.sOriginal, a.nivelConfiancaF}),
              Bits({b.r, b.rOriginal, b.r2, b.r2Ajustado, b.r2Original, b.f, b.s, b.sOriginal, b.nivelConfiancaF}));
    EXPECT_EQ(std::vector<int>(a.faixasResiduos, a.faixasResiduos + 3), std::vector<int>(b.faixasResiduos, b.faixasResiduos + 3));
    EXPECT_EQ(a.numAcima2S, b.numAcima2S);
    EXPECT_EQ(a.numAcima2SOriginal, b.numAcima2SOriginal);
    EXPECT_EQ(a.ajusteFino, b.ajusteFino);
    EXPECT_EQ(a.transformacoes, b.transformacoes);
    EXPECT_EQ(Bits(a.parametros), Bits(b.parametros));
    EXPECT_EQ(Bits(a.coeficientes), Bits(b.coeficientes));
    EXPECT_EQ(Bits(a.valoresT), Bits(b.valoresT));
    EXPECT_EQ(Bits(a.r2AjustadoSem), Bits(b.r2AjustadoSem));
    EXPECT_EQ(Bits(a.durbinWatson), Bits(b.durbinWatson));
    EXPECT_EQ(a.veredictosDurbinWatson, b.veredictosDurbinWatson);
    if (chave) {
        EXPECT_EQ(std::bit_cast<uint64_t>(a.valorCriterio), std::bit_cast<uint64_t>(b.valorCriterio));
        EXPECT_EQ(a.numero, b.numero);
    }
}

const std::vector<std::string> kIndependentes{"NROOM", "AGE", "SQFT"};

// A model as the calculation leaves it: the general search on baltimore (three free
// variables, every transformation, Durbin-Watson wanted) keeping 12 equations, the third
// one chosen; the engines read the real tables.
std::unique_ptr<TModelo> ModeloCalculado(ServicosTeste& servicos) {
    auto m = apoio::ModeloBaltimore(kIndependentes);
    servicos.seletor.indice = 2;
    TModuloCalculo motor(m.get(), false, false);
    motor.CalcularEquacoes(1, 12, 0, true, m->equacoes, apoio::TodosTestes(), true, false);
    EXPECT_EQ(m->NumEquacoes(), 12);
    EXPECT_TRUE(motor.GravarResultados(m.get()));
    m->durbinWatsonCalculado = true;
    return m;
}

}  // namespace

TEST(ArquivoResultados, ModeloCalculadoVoltaComoFoiSalvo) {
    ServicosTeste calculo(false);
    ServicosDeTeste arquivo;
    InstalarRecalculosArquivo();
    PastaTemporaria pasta;
    auto m = ModeloCalculado(calculo);
    ASSERT_EQ(m->equacaoAtual, 3);
    m->estatisticasAtuais = true;  // as the chooser's "Aplicar" leaves it
    // The tables were read: levels and verdicts are there to be kept.
    EXPECT_EQ(m->equacoes[2]->nivelConfiancaF, 0.9900000095367432);
    EXPECT_NE(m->equacoes[2]->veredictosDurbinWatson[0], "");

    ASSERT_TRUE(m->Salvar(pasta / "baltimore.kvr"));
    TModelo lido;
    ASSERT_TRUE(lido.Carregar(pasta / "baltimore.kvr"));
    EXPECT_TRUE(lido.calculado);
    EXPECT_TRUE(lido.durbinWatsonCalculado);
    EXPECT_TRUE(lido.estatisticasAtuais);
    EXPECT_EQ(lido.metodo, 1);
    EXPECT_EQ(lido.criterio, 0);
    EXPECT_EQ(lido.equacaoAtual, 3);
    ASSERT_EQ(lido.NumEquacoes(), 12);
    for (int i = 0; i < 12; ++i) {
        EsperarMesmasEstatisticas(*lido.equacoes[i], *m->equacoes[i], true, i);
        EXPECT_EQ(lido.equacoes[i]->logVerossimilhanca, 0.0);  // not kept in the file
    }
    // The current equation reached the variables and answers as before.
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(lido.variaveis[v].coeficiente, m->variaveis[v].coeficiente) << v;
        EXPECT_EQ(lido.variaveis[v].transformacao, m->variaveis[v].transformacao) << v;
        EXPECT_EQ(lido.variaveis[v].veredictoDurbinWatson, m->variaveis[v].veredictoDurbinWatson) << v;
    }
    EXPECT_EQ(lido.f, m->f);
    EXPECT_EQ(lido.nivelConfiancaF, m->nivelConfiancaF);
    EXPECT_EQ(lido.ErroPadrao(), m->ErroPadrao());
    for (int r : {0, 100, 210}) EXPECT_EQ(lido.EstimativaDado(r), m->EstimativaDado(r)) << r;
}

TEST(ArquivoResultados, EstatisticasNaoAtuaisSaoRecalculadasAoSalvar) {
    ServicosTeste calculo(false);
    ServicosDeTeste arquivo;
    InstalarRecalculosArquivo();
    PastaTemporaria pasta;
    auto m = ModeloCalculado(calculo);
    std::vector<ResultadoEquacao> avaliadas;
    for (const auto& e : m->equacoes) avaliadas.push_back(*e);

    // Statistics out of date, as a new calculation leaves them before "Aplicar".
    for (auto& e : m->equacoes) {
        e->r2 = e->f = e->s = e->nivelConfiancaF = 0;
        e->coeficientes.assign(4, 0.0);
        e->durbinWatson.assign(4, 0.0);
        e->veredictosDurbinWatson.assign(4, "velho");
    }
    m->estatisticasAtuais = false;
    m->variaveis[0].valorT = 123;  // the variables' copies are not touched by the refresh
    ASSERT_TRUE(m->Salvar(pasta / "m.kvr"));
    EXPECT_TRUE(m->estatisticasAtuais);
    EXPECT_EQ(m->equacaoAtual, 3);
    EXPECT_EQ(m->variaveis[0].valorT, 123);
    // The refit is the search's own evaluation of each record, to the bit.
    for (int i = 0; i < 12; ++i) EsperarMesmasEstatisticas(*m->equacoes[i], avaliadas[i], true, i);
    TModelo lido;
    ASSERT_TRUE(lido.Carregar(pasta / "m.kvr"));
    for (int i = 0; i < 12; ++i) EsperarMesmasEstatisticas(*lido.equacoes[i], avaliadas[i], true, i);

    // A refresh that fails midway (a record that does not fit the variables) leaves every
    // record as it was.
    m->estatisticasAtuais = false;
    m->equacoes[0]->f = 0;
    m->equacoes[5]->transformacoes.pop_back();
    EXPECT_THROW(AtualizarEstatisticasEquacoes(*m), std::runtime_error);
    EXPECT_EQ(m->equacoes[0]->f, 0);
    EXPECT_FALSE(m->estatisticasAtuais);
    m->equacoes[5]->transformacoes.push_back(avaliadas[5].transformacoes.back());
    // One that cannot start (too few rows left) does not keep the user from saving: the
    // records are written as they are and stay marked as not current.
    for (size_t r = 3; r < m->dados.size(); ++r) m->dados[r].considerado = false;
    EXPECT_TRUE(m->Salvar(pasta / "m.kvr"));
    EXPECT_EQ(m->equacoes[0]->f, 0);
    EXPECT_FALSE(m->estatisticasAtuais);
    TModelo relido;
    ASSERT_TRUE(relido.Carregar(pasta / "m.kvr"));
    EXPECT_EQ(relido.NumDadosHabilitados(), 3);
    EXPECT_EQ(relido.equacoes[0]->f, 0);
}

namespace {

// A file of version 1.3.rev holding the model's variables and rows and one equation per
// list of codes, with statistics the old version got wrong (all made up here).
std::string ArquivoAntigo(const TModelo& m, int revisao, const std::vector<std::vector<int>>& codigos) {
    const int n = m.NumDados(), k = m.NumVariaveis();
    Bytes a;
    a.cabecalho(1, 3, revisao, n, n, k, k);
    a.lit("INFO").txt("Antigo").txt("").txt("").txt("").txt("").txt("L").txt("").txt("");
    a.b(29).i32(8).f64(2.0).f64(0.05).f64(3.0).b(0);
    a.lit("VARIAVEIS");
    for (int v = 0; v < k; ++v) {
        const bool dependente = v == k - 1;
        a.b(1).txt(m.variaveis[v].nome).b(dependente ? 1 : 3).b('+').b(0).i32(2).txt("").b(dependente).b(0);
    }
    a.b(0);
    a.lit("DADOS");
    for (const Dado& d : m.dados) {
        a.b(1).txt("").txt("");
        for (double x : d.valores) a.f64(x);
        a.b(0);
    }
    a.b(0);
    a.txt("RESULTADOS").i32(static_cast<int>(codigos.size())).i32(1).i32(2).i32(0).b(0);
    for (size_t e = 0; e < codigos.size(); ++e) {
        a.f64(0.9 - e * 0.1).f64(0.5).f64(0.5).f64(0.25).f64(0.2).f64(0.25).f64(40).f64(0.1).f64(12);
        a.i32(68).i32(95).i32(96).i32(0).i32(1).i32(static_cast<int>(e) + 1).f64(0.8).b(0);
        for (int v = 0; v < k; ++v) a.b(0).i32(codigos[e][v]).f64(0).f64(v + 1.0).f64(5).f64(0.3).f64(1.9).txt("ok").b(0);
    }
    a.txt("PROJETAR");
    for (int v = 0; v < k; ++v) a.f64(0);
    a.b(0);
    return a.s;
}

}  // namespace

TEST(ArquivoResultados, ArquivoAnteriorA132ERecalculadoAoLer) {
    ServicosTeste calculo(false);
    ServicosDeTeste arquivo;
    InstalarRecalculosArquivo();
    auto base = apoio::ModeloBaltimore({"NROOM", "SQFT"});
    const std::vector<std::vector<int>> codigos{{TransfLn, TransfLn, TransfLn}, {TransfX, TransfRaiz, TransfInverso}};
    // What the equations are on these data: each refitted by an engine of its own.
    std::vector<ResultadoEquacao> refeitas;
    {
        TModuloCalculo motor(base.get(), false, false);
        for (const auto& c : codigos) {
            ResultadoEquacao r(3);
            r.transformacoes = c;
            motor.RecalcularEquacao(&r, 0, true);
            refeitas.push_back(r);
        }
    }

    TModelo m131;
    ASSERT_EQ(LerModeloDeBytes(ArquivoAntigo(*base, 1, codigos), m131), ResultadoLeitura::Lido);
    EXPECT_EQ(calculo.progresso.mensagem, "Recalculando resultados...");
    EXPECT_EQ(calculo.progresso.minimo, 0);
    EXPECT_EQ(calculo.progresso.maximo, 2);
    EXPECT_FALSE(calculo.progresso.oculto);
    EXPECT_EQ(calculo.progresso.avancado, 2);
    EXPECT_EQ(calculo.progresso.chamadas, 2);
    EXPECT_TRUE(calculo.progresso.fechado);
    ASSERT_EQ(m131.NumEquacoes(), 2);
    for (int i = 0; i < 2; ++i) {
        EsperarMesmasEstatisticas(*m131.equacoes[i], refeitas[i], false, i);
        EXPECT_EQ(m131.equacoes[i]->valorCriterio, 0.9 - i * 0.1);  // the file's order stays
        EXPECT_EQ(m131.equacoes[i]->numero, i + 1);
    }
    // The current equation (the second) is applied as refitted.
    EXPECT_EQ(m131.variaveis[1].coeficiente, refeitas[1].coeficientes[1]);
    EXPECT_EQ(m131.variaveis[2].coeficiente, refeitas[1].coeficientes[2]);
    EXPECT_EQ(m131.f, refeitas[1].f);
    EXPECT_TRUE(m131.estatisticasAtuais);

    // A refit that cannot be done does not keep the model from opening: its results are
    // discarded, the user is told why, and the model is marked as changed.
    const auto refazer = ServicosArquivo().recalcularResultados;
    ServicosArquivo().recalcularResultados = [](TModelo&) {
        throw std::runtime_error("Número de dados insuficiente");
    };
    TModelo semResultados;
    ASSERT_EQ(LerModeloDeBytes(ArquivoAntigo(*base, 1, codigos), semResultados), ResultadoLeitura::Lido);
    ServicosArquivo().recalcularResultados = refazer;
    EXPECT_FALSE(semResultados.calculado);
    EXPECT_EQ(semResultados.NumEquacoes(), 0);
    EXPECT_TRUE(semResultados.modificado);
    EXPECT_EQ(semResultados.NumDados(), base->NumDados());
    EXPECT_EQ(semResultados.dados.back().valores, base->dados.back().valores);
    ASSERT_FALSE(arquivo.avisos.empty());
    EXPECT_EQ(arquivo.avisos.back(), std::string(MsgResultadosDescartados) + "Número de dados insuficiente");

    // From 1.3.2 on the stored statistics are kept as they are.
    calculo.progresso = apoio::RegistroProgresso();
    TModelo m132;
    ASSERT_EQ(LerModeloDeBytes(ArquivoAntigo(*base, 2, codigos), m132), ResultadoLeitura::Lido);
    EXPECT_EQ(calculo.progresso.chamadas, 0);
    EXPECT_EQ(calculo.progresso.mensagem, "");
    EXPECT_EQ(m132.equacoes[1]->f, 40);
    EXPECT_EQ(m132.variaveis[1].coeficiente, 2);
}
