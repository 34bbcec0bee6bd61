// Files written by older versions, laid out byte by byte: each version holds the fields of
// its time, and the reader takes each from its place.
#include "ArquivoTeste.h"

using namespace teste_arquivo;

namespace {

// Variables X and "Preço" (the dependent), both enabled.
void VariaveisXY(Bytes& a) {
    a.lit("VARIAVEIS");
    a.b(1).txt("X").b(3).b('+').b(0).i32(2).txt("").b(0).b(0);
    a.b(1).txt("Pre\xE7o").b(1).b('-').b(0).i32(2).txt("").b(1).b(0);
    a.b(0);
}

// One equation over two positions: X with coefficient 2, intercept −1.
void Equacao(Bytes& a) {
    a.f64(0.8).f64(0.9).f64(0.9).f64(0.81).f64(0.8).f64(0.81).f64(40).f64(0.1).f64(12);
    a.i32(68).i32(95).i32(96).i32(0).i32(1).i32(1).f64(0.95).b(0);
    a.b(0).i32(1).f64(0).f64(2).f64(5).f64(0.3).f64(1.9).txt("ok").b(0);
    a.b(0).i32(1).f64(0).f64(-1).f64(0).f64(0).f64(1.9).txt("ok").b(0);
}

struct Recalculo {
    int vezes = 0;
    int equacoes = -1;
};

void ContarRecalculos(Recalculo& r) {
    ServicosArquivo().recalcularResultados = [&r](TModelo& m) {
        ++r.vezes;
        r.equacoes = m.NumEquacoes();
    };
}

}  // namespace

// 1.3.0: one extra byte before the network settings, no default estimate, rows without a
// position, a projection always present after the results and a skip count after it.
TEST(VersoesAntigas, Versao130) {
    ServicosDeTeste servicos;
    Recalculo recalculo;
    ContarRecalculos(recalculo);
    Bytes a;
    a.cabecalho(1, 3, 0, 2, 1, 2, 2);
    a.lit("INFO").txt("Antigo").txt("Autor").txt("2009").txt("").txt("").txt("L").txt("").txt("");
    a.b(0x77).b(30).i32(20).f64(1.5).f64(0.1).f64(2.0).b(0);
    VariaveisXY(a);
    a.lit("DADOS");
    a.b(1).txt("R1").txt("").f64(10).f64(100).b(2).b(0xAA).b(0xBB);
    a.b(0).txt("").txt("").f64(30).f64(300).b(0);
    a.b(0);
    a.txt("RESULTADOS").i32(1).i32(3).i32(1).i32(0).b(0);
    Equacao(a);
    a.txt("PROJETAR").f64(15).f64(0).b(0);

    TModelo m;
    ASSERT_EQ(LerModeloDeBytes(a.s, m), ResultadoLeitura::Lido);
    EXPECT_EQ(m.nomeModelo, "Antigo");
    EXPECT_EQ(m.neuroniosOcultos, 20);
    EXPECT_EQ(m.taxaAprendizado, 1.5);
    EXPECT_EQ(m.momento, 0.1);
    EXPECT_EQ(m.razaoTempoTreino, 2.0);
    EXPECT_EQ(m.estimativaProjecao, 0);
    EXPECT_EQ(m.variaveis[1].nome, "Preço");
    EXPECT_EQ(m.variaveis[1].crescimento, "Negativo");
    EXPECT_EQ(m.variaveis[0].media, 10);
    EXPECT_EQ(m.variaveis[1].media, 100);
    EXPECT_EQ(m.dados[0].endereco, "R1");
    EXPECT_EQ(m.dados[1].valores, (std::vector<double>{30, 300}));
    EXPECT_EQ(m.dados[0].posicao, TPosicao());
    EXPECT_TRUE(m.calculado);
    EXPECT_EQ(m.metodo, 3);
    EXPECT_EQ(m.variaveis[0].coeficiente, 2);
    EXPECT_EQ(m.variaveis[1].coeficiente, -1);
    EXPECT_EQ(m.f, 40);
    EXPECT_TRUE(m.modoProjecao);
    EXPECT_EQ(m.variaveis[0].valorProjetar, 15);
    EXPECT_EQ(recalculo.vezes, 1);
    EXPECT_EQ(recalculo.equacoes, 1);
}

// 1.3.1: no extra byte; a network and an appraisal section that this version did not read.
TEST(VersoesAntigas, Versao131) {
    ServicosDeTeste servicos;
    Recalculo recalculo;
    ContarRecalculos(recalculo);
    Bytes a;
    a.cabecalho(1, 3, 1, 1, 1, 2, 2);
    a.lit("INFO").txt("M").txt("").txt("").txt("").txt("").txt("L").txt("").txt("");
    a.b(29).i32(8).f64(2.0).f64(0.05).f64(3.0).b(0);
    a.lit("VARIAVEIS");
    a.b(1).txt("X").b(9).b('+').b(0).i32(0).txt("").b(0).b(5).txt("Meu").b(0);
    a.b(1).txt("Y").b(1).b('+').b(0).i32(0).txt("").b(1).b(0);
    a.b(0);
    a.lit("DADOS").b(1).txt("").txt("").f64(1).f64(2).b(0).b(0);
    a.txt("RESULTADOS").i32(1).i32(1).i32(1).i32(0).b(0);
    Equacao(a);
    a.txt("PROJETAR").f64(3).f64(4).b(0);
    a.txt("REDENEURAL").i32(1).i32(1).i32(1).f64(0.5).f64(-0.5).f64(0.25).f64(0.75);
    a.txt("AVALIACAO_RELATORIO").txt("J").txt("E").txt("M").f64(1).i32(0);

    TModelo m;
    ASSERT_EQ(LerModeloDeBytes(a.s, m), ResultadoLeitura::Lido);
    EXPECT_EQ(m.neuroniosOcultos, 8);
    EXPECT_EQ(m.variaveis[0].detalheTipo, "Meu");
    EXPECT_EQ(m.variaveis[1].valorProjetar, 4);
    EXPECT_EQ(recalculo.vezes, 1);
    EXPECT_EQ(servicos.redes.at(&m), (PesosRedeNeural{1, 1, 1, {0.5, -0.5}, {0.25, 0.75}}));
    EXPECT_EQ(m.dadosAvaliacao, DadosAvaliacao());
}

// 1.4.19: positions and a projection flag, no refit; the appraisal and simulation sections
// of later versions are left alone.
TEST(VersoesAntigas, Versao1419) {
    ServicosDeTeste servicos;
    Recalculo recalculo;
    ContarRecalculos(recalculo);
    Bytes a;
    a.cabecalho(1, 4, 19, 1, 1, 2, 2);
    a.lit("INFO").txt("M").txt("").txt("").txt("").txt("").txt("L").txt("").txt("");
    a.b(30).i32(30).f64(2.0).f64(0.05).f64(3.0).b(1).b(0);
    VariaveisXY(a);
    a.lit("DADOS").b(1).txt("").txt("").f64(1).f64(2).b(17).f64(-22.9).f64(-43.2).b(0).b(0);
    a.txt("RESULTADOS").i32(1).i32(1).i32(1).i32(1).b(0);
    Equacao(a);
    a.b(0);
    a.txt("AVALIACAO_RELATORIO").txt("J").txt("E").txt("M").f64(1).i32(1).txt("j");
    a.txt("SIMULACOES").i32(1).i32(2).txt("").txt("").txt("1").f64(1).f64(2).b(0);

    TModelo m;
    ASSERT_EQ(LerModeloDeBytes(a.s, m), ResultadoLeitura::Lido);
    EXPECT_EQ(m.estimativaProjecao, 1);
    EXPECT_EQ(m.dados[0].posicao, TPosicao(-22.9, -43.2));
    EXPECT_TRUE(m.calculado);
    EXPECT_EQ(m.criterio, 1);
    EXPECT_FALSE(m.modoProjecao);
    EXPECT_EQ(recalculo.vezes, 0);
    EXPECT_EQ(m.dadosAvaliacao, DadosAvaliacao());
    EXPECT_EQ(m.NumSimulacoes(), 0);
    EXPECT_EQ(m.proximaSimulacao, 1);
}

// 1.5.8: simulations with one value per enabled variable, each put at its variable's place;
// values out of range drop their simulation; spatial matrices are kept.
TEST(VersoesAntigas, Versao158) {
    ServicosDeTeste servicos;
    Bytes a;
    a.cabecalho(1, 5, 8, 1, 1, 3, 2);
    a.lit("INFO").txt("M").txt("").txt("").txt("").txt("").txt("L").txt("").txt("");
    a.b(30).i32(30).f64(2.0).f64(0.05).f64(3.0).b(0).b(0);
    a.lit("VARIAVEIS");
    a.b(1).txt("X").b(3).b('+').b(0).i32(2).txt("").b(0).b(0);
    a.b(0).txt("Z").b(3).b('+').b(0).i32(2).txt("").b(0).b(0);
    a.b(1).txt("Y").b(1).b('+').b(0).i32(2).txt("").b(1).b(0);
    a.b(0);
    a.lit("DADOS").b(1).txt("").txt("").f64(1).f64(9).f64(2).b(17).f64(0).f64(0).b(0).b(0);
    a.txt("REGRESSAOESPACIAL").b(1).i32(1).i32(1).f64(0).b(1).i32(1).i32(1).f64(1);
    a.f64(0.2).f64(0).f64(0).i32(1).b(0);
    a.txt("AVALIACAO_RELATORIO").txt("Arbitrado").txt("Rua").txt("Niter\xF3i").f64(5e5).i32(1).txt("j1");
    a.txt("SIMULACOES").i32(3).i32(7);
    a.txt("S1").txt("").txt("1").f64(1).f64(2).b(0);
    a.txt("S2").txt("").txt("2").f64(1e15).f64(2).b(0);
    a.txt("S3").txt("").txt("3").f64(1e14).f64(-1e13).b(0);

    TModelo m;
    ASSERT_EQ(LerModeloDeBytes(a.s, m), ResultadoLeitura::Lido);
    EXPECT_FALSE(m.calculado);
    EXPECT_EQ(m.matrizDistancias, (std::vector<std::vector<double>>{{0}}));
    EXPECT_EQ(m.matrizPesos, (std::vector<std::vector<double>>{{1}}));
    EXPECT_EQ(m.iMoran, 0.2);
    EXPECT_FALSE(m.regressaoEspacialAtiva);
    EXPECT_EQ(m.dadosAvaliacao, (DadosAvaliacao{"Arbitrado", "Rua", "Niterói", 5e5, {"j1"}}));
    EXPECT_EQ(m.proximaSimulacao, 7);
    ASSERT_EQ(m.NumSimulacoes(), 2);
    EXPECT_EQ(m.simulacoes[0].identificador, "1");
    EXPECT_EQ(m.simulacoes[0].valores, (std::vector<double>{1, 0, 2}));  // Z is disabled
    EXPECT_EQ(m.simulacoes[1].identificador, "3");
    EXPECT_EQ(m.simulacoes[1].valores, (std::vector<double>{1e14, 0, -1e13}));
    EXPECT_EQ(servicos.avisos, std::vector<std::string>{"1 simulação com valor fora da faixa aceita (de -10 "
                                                        "trilhões a 100 trilhões) foi descartada ao abrir o arquivo."});

    // Saved again, it is a file of this version with one value per variable.
    TModelo relido;
    ASSERT_EQ(LerModeloDeBytes(GravarModeloEmBytes(m), relido), ResultadoLeitura::Lido);
    EXPECT_EQ(relido.simulacoes[1].valores, (std::vector<double>{1e14, 0, -1e13}));
    EXPECT_TRUE(relido.matrizDistancias.empty());  // no spatial regression in use
}
