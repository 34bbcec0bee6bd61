// The model file: its layout byte by byte, reading it back, saving it safely.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <limits>
#include <sstream>

#include "ArquivoTeste.h"
#include "model/Senha.h"

using namespace teste_arquivo;

TEST(ArquivoModelo, GravaCadaSecaoByteAByte) {
    ServicosDeTeste servicos;
    auto m = ModeloCompleto(servicos);
    EXPECT_EQ(GravarModeloEmBytes(*m), BytesCompleto().Inteiro());
}

TEST(ArquivoModelo, LeCadaCampoDoLugarCerto) {
    ServicosDeTeste servicos;
    TModelo m;
    ASSERT_EQ(LerModeloDeBytes(BytesCompleto().Inteiro(), m), ResultadoLeitura::Lido);

    EXPECT_EQ(m.formatadores.CasasDecimaisGeral(), 3);
    EXPECT_EQ(m.formatadores.CasasDecimaisCoeficientes(), 5);
    EXPECT_EQ(m.formatadores.CasasDecimaisDesvios(), 1);
    EXPECT_EQ(m.formatadores.CasasDecimaisFTDurbin(), 4);
    EXPECT_EQ(m.formatadores.CasasDecimaisSignificancias(), 0);
    EXPECT_TRUE(m.formatadores.SeparadoresPersonalizados());
    EXPECT_EQ(m.nomeModelo, "Avaliação");
    EXPECT_EQ(m.informacao, "Linha 1\nLinha 2");
    EXPECT_EQ(m.acesso, "completo");
    EXPECT_EQ(m.neuroniosOcultos, 12);
    EXPECT_EQ(m.momento, 0.25);
    EXPECT_EQ(m.razaoTempoTreino, 4.0);
    EXPECT_EQ(m.estimativaProjecao, 2);

    ASSERT_EQ(m.NumVariaveis(), 3);
    const Variavel& x = m.variaveis[0];
    EXPECT_EQ(x.nome, "Área");
    EXPECT_EQ(x.tipo, 7);
    EXPECT_EQ(x.detalheTipo, "Grupo é");
    EXPECT_EQ(x.crescimento, "Positivo");
    EXPECT_EQ(x.descricao, "m²");
    EXPECT_FALSE(m.variaveis[1].habilitada);
    EXPECT_EQ(m.variaveis[1].crescimento, "Negativo");
    EXPECT_EQ(m.variaveis[1].casasDecimais, 1);
    EXPECT_EQ(m.variaveis[2].detalheTipo, "Própria");
    EXPECT_EQ(m.variaveis[2].dependente, "S");
    // Means over the considered rows only.
    EXPECT_EQ(x.media, 100);
    EXPECT_EQ(m.variaveis[2].media, 250000);

    ASSERT_EQ(m.NumDados(), 2);
    EXPECT_FALSE(m.dados[1].considerado);
    EXPECT_EQ(m.dados[1].observacao, "sem vista");
    EXPECT_EQ(m.dados[0].posicao, TPosicao(-23.5, -46.625));
    EXPECT_EQ(m.dados[1].valores, (std::vector<double>{80, 3, 190000}));

    // Results: calculated, current, and the current equation applied to the variables.
    EXPECT_TRUE(m.calculado);
    EXPECT_TRUE(m.durbinWatsonCalculado);
    EXPECT_TRUE(m.estatisticasAtuais);
    EXPECT_EQ(m.metodo, 1);
    EXPECT_EQ(m.criterio, 1);
    ASSERT_EQ(m.NumEquacoes(), 2);
    const ResultadoEquacao& e = *m.equacoes[1];
    EXPECT_EQ(e.valorCriterio, 0.91);
    EXPECT_EQ(e.sOriginal, 5000.5);
    EXPECT_EQ(e.faixasResiduos[2], 95);
    EXPECT_EQ(e.numAcima2SOriginal, 2);
    EXPECT_EQ(e.numero, 2);
    EXPECT_EQ(e.ajusteFino, (std::vector<unsigned char>{1, 0}));
    EXPECT_EQ(e.durbinWatson, (std::vector<double>{1.8, 2.1}));
    EXPECT_EQ(e.logVerossimilhanca, 0.0);
    EXPECT_EQ(x.coeficiente, 1.25);
    EXPECT_EQ(x.transformacao, 9);
    EXPECT_EQ(x.veredictoDurbinWatson, "Não há autocorrelação");
    EXPECT_EQ(m.variaveis[2].coeficiente, -2.5);
    EXPECT_EQ(m.r2Original, 0.8836);
    EXPECT_TRUE(m.modoProjecao);
    EXPECT_EQ(x.valorProjetar, 90);
    EXPECT_EQ(m.variaveis[1].valorProjetar, 0);  // disabled: not in the file

    EXPECT_EQ(servicos.redes.at(&m), (PesosRedeNeural{1, 2, 1, {0.1, 0.2, 0.3, 0.4}, {0.5, 0.6, 0.7}}));

    // The spatial data are kept, the regression is not in use after loading.
    EXPECT_FALSE(m.regressaoEspacialAtiva);
    EXPECT_EQ(m.matrizDistancias, (std::vector<std::vector<double>>{{0, 1.5}, {1.5, 0}}));
    EXPECT_TRUE(m.matrizPesos.empty());
    EXPECT_EQ(m.iMoran, 0.31);
    EXPECT_EQ(m.valoresEspaciais[1], 0.2);
    EXPECT_EQ(m.formatoCoordenada, 0);

    EXPECT_EQ(m.dadosAvaliacao,
              (DadosAvaliacao{"Justificativa", "Rua B, 2", "São Paulo", 300000.0, {"escala 1", "", "escala 3"}}));
    EXPECT_EQ(m.proximaSimulacao, 3);
    ASSERT_EQ(m.NumSimulacoes(), 2);
    EXPECT_EQ(m.simulacoes[0].identificador, "1");
    EXPECT_EQ(m.simulacoes[0].observacao, "obs");
    EXPECT_EQ(m.simulacoes[1].valores, (std::vector<double>{85, 4, 0}));
}

// Saving a loaded model gives back the same bytes, but for the spatial section: a loaded
// model has no spatial regression in use.
TEST(ArquivoModelo, IdaEVoltaPorArquivosDaOsMesmosBytes) {
    ServicosDeTeste servicos;
    PastaTemporaria pasta;
    const ArquivoCompleto esperado = BytesCompleto();
    auto original = ModeloCompleto(servicos);
    ASSERT_TRUE(original->Salvar(pasta / "a.kvr"));
    EXPECT_EQ(original->nomeArquivo, pasta / "a.kvr");
    EXPECT_EQ(LerBytes(pasta / "a.kvr"), esperado.Inteiro());

    TModelo lido;
    ASSERT_TRUE(lido.Carregar(pasta / "a.kvr"));
    EXPECT_EQ(lido.nomeArquivo, pasta / "a.kvr");
    ASSERT_TRUE(lido.Salvar(pasta / "b.kvr"));
    EXPECT_EQ(LerBytes(pasta / "b.kvr"), esperado.antes + esperado.depois);
    EXPECT_TRUE(servicos.avisos.empty());
    // Nothing but the two files is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Caminho()), {}), 2);
}

TEST(ArquivoModelo, ModeloSemCalculoNemRede) {
    ServicosDeTeste servicos;
    TModelo m;
    m.IncluirVariavel().nome = "Y";
    m.dados.push_back(Dado(1, 7.0));
    m.razaoTempoTreino = 0;  // a valid network is not written with a ratio of zero
    servicos.redes[&m] = PesosRedeNeural{1, 1, 1, {1, 2}, {3, 4}};
    const std::string bytes = GravarModeloEmBytes(m);
    EXPECT_EQ(bytes.find("RESULTADOS"), std::string::npos);
    EXPECT_EQ(bytes.find("REDENEURAL"), std::string::npos);

    TModelo lido;
    ASSERT_EQ(LerModeloDeBytes(bytes, lido), ResultadoLeitura::Lido);
    EXPECT_FALSE(lido.calculado);
    EXPECT_FALSE(servicos.redes.count(&lido));
    EXPECT_EQ(lido.dados[0].valores, std::vector<double>{7.0});
    EXPECT_EQ(GravarModeloEmBytes(lido), bytes);
}

TEST(ArquivoModelo, SeparadoresETextoDeTipoLongo) {
    ServicosDeTeste servicos;
    TModelo m;
    m.formatadores.SetSeparadorDecimal("<>");  // only the first character is kept
    m.formatadores.SetSeparadorMilhar("");     // stored as 0, read back empty
    Variavel& v = m.IncluirVariavel();
    v.tipo = 9;
    v.detalheTipo = std::string(300, 'k');  // its skip count wraps: (300 + 2) mod 256
    const std::string bytes = GravarModeloEmBytes(m);
    EXPECT_EQ(bytes[49], '<');
    EXPECT_EQ(bytes[50], '\0');

    TModelo lido;
    ASSERT_EQ(LerModeloDeBytes(bytes, lido), ResultadoLeitura::Lido);
    EXPECT_EQ(lido.formatadores.SeparadorDecimal(), "<");
    EXPECT_EQ(lido.formatadores.SeparadorMilhar(), "");
    EXPECT_EQ(lido.variaveis[0].detalheTipo, std::string(300, 'k'));
    EXPECT_NE(bytes.find(std::string(1, static_cast<char>(46)) + std::string(300, 'k')), std::string::npos);
}

TEST(ArquivoModelo, MediaSemLinhasConsideradasEZero) {
    ServicosDeTeste servicos;
    TModelo m;
    m.IncluirVariavel().nome = "Y";
    Dado d(1, 5.0);
    d.considerado = false;
    m.dados = {d, d};
    TModelo lido;
    ASSERT_EQ(LerModeloDeBytes(GravarModeloEmBytes(m), lido), ResultadoLeitura::Lido);
    EXPECT_EQ(lido.variaveis[0].media, 0.0);
}

TEST(ArquivoModelo, EstatisticasVelhasSaoRecalculadasUmaVezAoSalvar) {
    ServicosDeTeste servicos;
    PastaTemporaria pasta;
    auto m = ModeloCompleto(servicos);
    m->estatisticasAtuais = false;
    int refeitos = 0;
    ServicosArquivo().atualizarEstatisticas = [&](TModelo& alvo) {
        ++refeitos;
        alvo.equacoes[0]->f = 999;
    };
    ASSERT_TRUE(m->Gravar(pasta / "m.kvr"));
    ASSERT_TRUE(m->Gravar(pasta / "m.kvr"));
    EXPECT_EQ(refeitos, 1);
    EXPECT_TRUE(m->estatisticasAtuais);
    TModelo lido;
    ASSERT_TRUE(lido.Carregar(pasta / "m.kvr"));
    EXPECT_EQ(lido.equacoes[0]->f, 999);

    // A refit that fails does not keep the user from saving: the model is written with the
    // statistics it has, which stay marked as not current.
    m->estatisticasAtuais = false;
    m->autor = "depois da falha";
    ServicosArquivo().atualizarEstatisticas = [](TModelo&) { throw std::runtime_error("Número de dados insuficiente"); };
    ASSERT_TRUE(m->Gravar(pasta / "m.kvr"));
    EXPECT_FALSE(m->estatisticasAtuais);
    TModelo relido;
    ASSERT_TRUE(relido.Carregar(pasta / "m.kvr"));
    EXPECT_EQ(relido.autor, "depois da falha");
    EXPECT_EQ(relido.equacoes[0]->f, 999);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Caminho()), {}), 1);
}

// --- saving never loses the previous file -----------------------------------------------

namespace {

struct ModeloEmUso {
    std::unique_ptr<TModelo> modelo;
    std::string nomeAntes;
};

// A model as a user has it open: a file name and unsaved changes.
ModeloEmUso ModeloAberto(ServicosDeTeste& servicos) {
    ModeloEmUso s{ModeloCompleto(servicos), "/antes/modelo.kvr"};
    s.modelo->nomeArquivo = s.nomeAntes;
    s.modelo->modificado = true;
    return s;
}

void ExpectModeloIntocado(const ModeloEmUso& s) {
    EXPECT_EQ(s.modelo->nomeArquivo, s.nomeAntes);
    EXPECT_TRUE(s.modelo->modificado);
}

}  // namespace

TEST(SalvarModelo, AcessoSomenteLeituraERecusado) {
    ServicosDeTeste servicos;
    PastaTemporaria pasta;
    ModeloEmUso s = ModeloAberto(servicos);
    s.modelo->acesso = "leitura";
    EXPECT_FALSE(s.modelo->Salvar(pasta / "m.kvr"));
    EXPECT_EQ(servicos.avisos, std::vector<std::string>{"Você não tem permissão para efetuar essa operação"});
    EXPECT_FALSE(std::filesystem::exists(pasta / "m.kvr"));
    ExpectModeloIntocado(s);
}

TEST(SalvarModelo, CaminhoQueNaoPodeSerCriado) {
    ServicosDeTeste servicos;
    PastaTemporaria pasta;
    std::filesystem::create_directory(pasta / "uma-pasta");
    for (const std::string& alvo : {pasta / "nao-existe/m.kvr", pasta / "uma-pasta"}) {
        ModeloEmUso s = ModeloAberto(servicos);
        servicos.avisos.clear();
        EXPECT_FALSE(s.modelo->Salvar(alvo)) << alvo;
        EXPECT_EQ(servicos.avisos, std::vector<std::string>{"Impossível salvar o arquivo !\n" + alvo});
        ExpectModeloIntocado(s);
    }
    EXPECT_TRUE(std::filesystem::is_directory(pasta / "uma-pasta"));
}

// Texts the file's code page (Windows-1252) cannot hold are listed, where they are, before
// anything is written; the answer decides whether the save goes on. Accents, "²", "€" fit.
TEST(SalvarModelo, TextosForaDaPaginaListadosAntesDeGravar) {
    ServicosDeTeste servicos;
    PastaTemporaria pasta;
    auto m = ModeloCompleto(servicos);
    m->dadosAvaliacao.municipio = "São Paulo €";
    EXPECT_TRUE(TextosForaDaPagina(*m).empty());

    m->variaveis[0].descricao = "Ω 中文 😀";
    m->variaveis[2].nome = "Valor Ω";
    m->variaveis[2].detalheTipo = "ok";
    m->dados[1].endereco = "Rua 😀";
    m->dados[0].observacao = std::string("a\0b", 3);  // a zero byte is left out of the file
    m->dadosAvaliacao.justificativas[2] = "≥ 3";
    m->simulacoes[1].identificador = "№2";
    m->autor = std::string(70, 'x') + "Ω";
    const std::vector<std::string> esperados = {
        "autor: \"" + std::string(60, 'x') + "...\"",
        "variável 1 (\"Área\"), descrição: \"Ω 中文 😀\"",
        "variável 3, nome: \"Valor Ω\"",
        "dado 1, observação: \"a b\"",
        "dado 2, endereço: \"Rua 😀\"",
        "avaliação, justificativa 3: \"≥ 3\"",
        "simulação 2, identificador: \"№2\"",
    };
    EXPECT_EQ(TextosForaDaPagina(*m), esperados);

    std::vector<std::vector<std::string>> perguntas;
    bool salvar = false;
    ServicosArquivo().confirmarTextosForaDaPagina = [&](const std::vector<std::string>& textos) {
        perguntas.push_back(textos);
        return salvar;
    };
    const std::string arquivo = pasta / "m.kvr";
    EXPECT_FALSE(m->Gravar(arquivo));
    EXPECT_FALSE(std::filesystem::exists(arquivo));
    EXPECT_TRUE(servicos.avisos.empty());
    salvar = true;
    ASSERT_TRUE(m->Gravar(arquivo));
    ASSERT_EQ(perguntas.size(), 2u);
    EXPECT_EQ(perguntas[0], esperados);

    TModelo relido(TModelo::SemTreinamento{});
    ASSERT_TRUE(relido.Carregar(arquivo));
    EXPECT_EQ(relido.variaveis[0].descricao, "? ?? ?");
    EXPECT_EQ(relido.dados[0].observacao, "ab");
    EXPECT_EQ(relido.dadosAvaliacao.municipio, "São Paulo €");

    // A model whose texts all fit is saved without a question.
    ModeloEmUso limpo = ModeloAberto(servicos);
    EXPECT_TRUE(limpo.modelo->Gravar(pasta / "limpo.kvr"));
    EXPECT_EQ(perguntas.size(), 2u);
}

TEST(SalvarModelo, PerguntaDosTextosForaDaPagina) {
    EXPECT_EQ(PerguntaTextosForaDaPagina({"dado 2, endereço: \"Ω\""}),
              "Um texto do modelo tem caracteres que o arquivo não comporta; ao salvar, eles serão gravados como "
              "\"?\":\n\n- dado 2, endereço: \"Ω\"\n\nDeseja salvar assim mesmo?");
    std::vector<std::string> muitos;
    for (int i = 1; i <= 20; ++i) muitos.push_back("dado " + std::to_string(i) + ", endereço: \"Ω\"");
    const std::string pergunta = PerguntaTextosForaDaPagina(muitos);
    EXPECT_EQ(pergunta.rfind("20 textos do modelo têm caracteres", 0), 0u);
    EXPECT_NE(pergunta.find("- dado 15, endereço"), std::string::npos);
    EXPECT_EQ(pergunta.find("- dado 16, endereço"), std::string::npos);
    EXPECT_NE(pergunta.find("- e mais 5\n"), std::string::npos);
}

// A read-only folder, or a read-only file in a folder that could replace it.
TEST(SalvarModelo, SomenteLeituraGuardaOArquivoAntigo) {
    for (const bool pastaSomenteLeitura : {true, false}) {
        ServicosDeTeste servicos;
        PastaTemporaria pasta;
        const std::string alvo = pasta / "m.kvr";
        EscreverBytes(alvo, "conteúdo antigo");
        if (pastaSomenteLeitura) chmod(pasta.Caminho().c_str(), 0555);
        else chmod(alvo.c_str(), 0444);
        if (access(pastaSomenteLeitura ? pasta.Caminho().c_str() : alvo.c_str(), W_OK) == 0)
            GTEST_SKIP() << "this user writes whatever the permissions say (root)";
        ModeloEmUso s = ModeloAberto(servicos);
        EXPECT_FALSE(s.modelo->Salvar(alvo));
        EXPECT_EQ(servicos.avisos, std::vector<std::string>{"Impossível salvar o arquivo !\n" + alvo});
        EXPECT_EQ(LerBytes(alvo), "conteúdo antigo");
        ExpectModeloIntocado(s);
    }
}

// A write that fails halfway (here the file-size limit) leaves the old file as it was and
// no temporary file behind.
TEST(SalvarModelo, EscritaQueFalhaNoMeioGuardaOArquivoAntigo) {
    ServicosDeTeste servicos;
    PastaTemporaria pasta;
    const std::string alvo = pasta / "m.kvr";
    EscreverBytes(alvo, "conteúdo antigo");
    ModeloEmUso s = ModeloAberto(servicos);

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit antes{};
    getrlimit(RLIMIT_FSIZE, &antes);
    rlimit pequeno = antes;
    pequeno.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &pequeno), 0);
    const bool salvou = s.modelo->Salvar(alvo);
    setrlimit(RLIMIT_FSIZE, &antes);

    EXPECT_FALSE(salvou);
    EXPECT_EQ(servicos.avisos, std::vector<std::string>{"Problemas ao salvar o arquivo !"});
    EXPECT_EQ(LerBytes(alvo), "conteúdo antigo");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Caminho()), {}), 1);
    ExpectModeloIntocado(s);
}

TEST(SalvarModelo, SubstituiOArquivoPorTrasDeUmLinkEGuardaAsPermissoes) {
    ServicosDeTeste servicos;
    PastaTemporaria pasta;
    EscreverBytes(pasta / "real.kvr", "antigo");
    chmod((pasta / "real.kvr").c_str(), 0640);
    std::filesystem::create_symlink("real.kvr", pasta / "link.kvr");
    auto m = ModeloCompleto(servicos);
    ASSERT_TRUE(m->Salvar(pasta / "link.kvr"));
    EXPECT_TRUE(std::filesystem::is_symlink(pasta / "link.kvr"));
    EXPECT_EQ(LerBytes(pasta / "real.kvr"), BytesCompleto().Inteiro());
    struct stat st {};
    stat((pasta / "real.kvr").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A dangling link, even through another link, leads to the file to create; the links stay.
TEST(SalvarModelo, LinkPendenteCriaOArquivoQueEleNomeia) {
    ServicosDeTeste servicos;
    PastaTemporaria pasta;
    std::filesystem::create_directory(pasta / "sub");
    std::filesystem::create_symlink("sub/novo.kvr", pasta / "link.kvr");
    std::filesystem::create_symlink("link.kvr", pasta / "link2.kvr");
    auto m = ModeloCompleto(servicos);
    ASSERT_TRUE(m->Salvar(pasta / "link2.kvr"));
    EXPECT_TRUE(std::filesystem::is_symlink(pasta / "link2.kvr"));
    EXPECT_TRUE(std::filesystem::is_symlink(pasta / "link.kvr"));
    EXPECT_EQ(LerBytes(pasta / "sub/novo.kvr"), BytesCompleto().Inteiro());
    EXPECT_EQ(NomesNaPasta(pasta / "sub"), std::vector<std::string>{"novo.kvr"});
    EXPECT_EQ(m->nomeArquivo, pasta / "link2.kvr");
}

TEST(SalvarModelo, CicloDeLinksERecusado) {
    ServicosDeTeste servicos;
    PastaTemporaria pasta;
    std::filesystem::create_symlink("b.kvr", pasta / "a.kvr");
    std::filesystem::create_symlink("a.kvr", pasta / "b.kvr");
    std::filesystem::create_symlink("si.kvr", pasta / "si.kvr");
    for (const std::string& alvo : {pasta / "a.kvr", pasta / "si.kvr"}) {
        SCOPED_TRACE(alvo);
        ModeloEmUso s = ModeloAberto(servicos);
        servicos.avisos.clear();
        EXPECT_FALSE(s.modelo->Salvar(alvo));
        EXPECT_EQ(servicos.avisos, std::vector<std::string>{"Impossível salvar o arquivo !\n" + alvo +
                                                            "\nO nome é um link simbólico que forma um ciclo."});
        ExpectModeloIntocado(s);
    }
    EXPECT_EQ(NomesNaPasta(pasta.Caminho()), (std::vector<std::string>{"a.kvr", "b.kvr", "si.kvr"}));
    EXPECT_TRUE(std::filesystem::is_symlink(pasta / "a.kvr"));
}

// --- a file written by another copy of the model ---------------------------------------

// Two models read one file; each knows whether the other (or any program) wrote it since it
// read or last wrote it itself. Bytes written back unchanged, or a file gone, lose nothing.
TEST(SalvarModelo, ArquivoGravadoPorOutraCopiaEPercebido) {
    ServicosDeTeste servicos;
    PastaTemporaria pasta;
    const std::string arquivo = pasta / "m.kvr";
    auto a = ModeloCompleto(servicos);
    ASSERT_TRUE(a->Salvar(arquivo));
    EXPECT_FALSE(a->ArquivoAlteradoPorOutro(arquivo));
    TModelo b;
    ASSERT_TRUE(b.Carregar(arquivo));
    EXPECT_FALSE(b.ArquivoAlteradoPorOutro(arquivo));

    a->autor = "Primeira cópia";
    ASSERT_TRUE(a->Salvar(arquivo));
    EXPECT_FALSE(a->ArquivoAlteradoPorOutro(arquivo));
    EXPECT_TRUE(b.ArquivoAlteradoPorOutro(arquivo));
    EXPECT_FALSE(b.ArquivoAlteradoPorOutro(pasta / "outro.kvr"));  // another name is not its file

    // The same bytes written again by someone else, or only a new time: nothing to lose.
    const std::string bytesA = LerBytes(arquivo);
    EscreverBytes(arquivo, bytesA);
    EXPECT_FALSE(a->ArquivoAlteradoPorOutro(arquivo));

    // The second copy replaces it anyway: now the first one is told.
    b.informacao = "Segunda cópia";
    ASSERT_TRUE(b.Salvar(arquivo));
    EXPECT_FALSE(b.ArquivoAlteradoPorOutro(arquivo));
    EXPECT_TRUE(a->ArquivoAlteradoPorOutro(arquivo));
    // A change of one byte in the middle, keeping the size, counts as well.
    std::string bytesB = LerBytes(arquivo);
    bytesB[bytesB.size() / 2] ^= 1;
    EscreverBytes(arquivo, bytesB);
    EXPECT_TRUE(b.ArquivoAlteradoPorOutro(arquivo));
    // Reading the file again makes it this model's own once more.
    TModelo c;
    ASSERT_TRUE(c.Carregar(arquivo));
    EXPECT_FALSE(c.ArquivoAlteradoPorOutro(arquivo));

    // A link to the file is the same file; a file gone holds nothing to lose.
    std::filesystem::create_symlink("m.kvr", pasta / "link.kvr");
    EXPECT_TRUE(a->ArquivoAlteradoPorOutro(pasta / "link.kvr"));
    std::filesystem::remove(arquivo);
    EXPECT_FALSE(a->ArquivoAlteradoPorOutro(arquivo));
    // A save that fails leaves the mark where it was.
    ASSERT_TRUE(c.Salvar(arquivo));
    EXPECT_FALSE(c.Salvar(pasta / "nao-existe/m.kvr"));
    EXPECT_FALSE(c.ArquivoAlteradoPorOutro(arquivo));
    // A model never read nor written has no file of its own.
    TModelo novo;
    EXPECT_FALSE(novo.ArquivoAlteradoPorOutro(arquivo));
    // A file written in many blocks is known as it was written.
    const auto grande = ModeloGrande('A');
    ASSERT_TRUE(grande->Gravar(pasta / "grande.kvr"));
    EXPECT_FALSE(grande->ArquivoAlteradoPorOutro(pasta / "grande.kvr"));
}

// --- simulations out of range and the network of a loaded model -------------------------

// The file drops, as damaged, a simulation holding a value below -1e13 or above 1e14: such a
// value is refused when stored, and a load that drops simulations (written by an older
// program) says how many.
TEST(SimulacoesArquivo, ValorForaDaFaixaRecusadoAoGuardarEContadoAoAbrir) {
    ServicosDeTeste servicos;
    TModelo m;
    m.IncluirVariavel();
    m.IncluirVariavel();
    m.variaveis[0].nome = "Área";
    m.variaveis[1].nome = "Preço";
    const double inf = std::numeric_limits<double>::infinity();
    const std::string recusa =
        "Simulação não gravada: o valor de \"Preço\" está fora da faixa aceita (de -10 trilhões a 100 trilhões) !";
    struct Caso {
        double valor;
        bool aceito;
    };
    for (const Caso& c : {Caso{1e14, true}, Caso{-1e13, true}, Caso{std::nextafter(1e14, inf), false},
                          Caso{std::nextafter(-1e13, -inf), false}, Caso{inf, false}, Caso{-inf, false}}) {
        SCOPED_TRACE(c.valor);
        servicos.avisos.clear();
        const int antes = m.NumSimulacoes(), proxima = m.proximaSimulacao;
        Dado d(2, 5.0);
        d.valores[1] = c.valor;
        EXPECT_EQ(m.IncluirSimulacao(d, true), c.aceito);
        EXPECT_EQ(m.NumSimulacoes(), antes + (c.aceito ? 1 : 0));
        EXPECT_EQ(m.proximaSimulacao, proxima + (c.aceito ? 1 : 0));
        ASSERT_GT(m.NumSimulacoes(), 0);
        const double guardado = m.simulacoes[0].valores[1];
        EXPECT_EQ(m.AlterarSimulacao(0, d), c.aceito);
        EXPECT_EQ(m.simulacoes[0].valores[1], c.aceito ? c.valor : guardado);
        const std::vector<std::string> avisos = c.aceito ? std::vector<std::string>() : std::vector{recusa, recusa};
        EXPECT_EQ(servicos.avisos, avisos);
    }

    // Simulations stored as an older program did, without the check.
    for (const double v : {1e15, -inf, 2e14}) m.simulacoes.push_back(Dado(2, v));
    servicos.avisos.clear();
    TModelo lido;
    ASSERT_EQ(LerModeloDeBytes(GravarModeloEmBytes(m), lido), ResultadoLeitura::Lido);
    EXPECT_EQ(lido.NumSimulacoes(), 2);
    EXPECT_TRUE(lido.modificado);
    EXPECT_EQ(servicos.avisos, std::vector<std::string>{"3 simulações com valores fora da faixa aceita (de -10 trilhões "
                                                        "a 100 trilhões) foram descartadas ao abrir o arquivo."});
    // Once saved again, the file loads without a word.
    servicos.avisos.clear();
    TModelo relido;
    ASSERT_EQ(LerModeloDeBytes(GravarModeloEmBytes(lido), relido), ResultadoLeitura::Lido);
    EXPECT_TRUE(servicos.avisos.empty());
    EXPECT_FALSE(relido.modificado);
}

// Loading over a model that holds a trained network: the model ends with the file's network,
// or with none, and a later save cannot carry the old one into the file. The models' own
// networks, as in the program.
TEST(RedeArquivo, CarregarSobreUmModeloTreinadoDaARedeDoArquivo) {
    auto modelo = [](double peso) {
        auto m = std::make_unique<TModelo>();
        m->IncluirVariavel().nome = "X";
        m->IncluirVariavel().nome = "Y";
        m->dados = {Dado(2, 1.0), Dado(2, 2.0)};
        if (peso != 0) m->InstalarPesosRede(1, 1, 1, {peso, peso}, {peso, peso});
        return m;
    };
    auto pesos = [](const TModelo& m) {
        PesosRedeNeural p;
        if (!m.CopiarPesosRede(p.entradas, p.ocultos, p.saidas, p.entradaOculta, p.ocultaSaida)) p = {};
        return p;
    };
    const std::string semRede = GravarModeloEmBytes(*modelo(0));
    const std::string comRede = GravarModeloEmBytes(*modelo(0.5));
    ASSERT_EQ(semRede.find("REDENEURAL"), std::string::npos);
    ASSERT_NE(comRede.find("REDENEURAL"), std::string::npos);

    auto treinado = modelo(9);
    ASSERT_EQ(LerModeloDeBytes(comRede, *treinado), ResultadoLeitura::Lido);
    EXPECT_EQ(pesos(*treinado), (PesosRedeNeural{1, 1, 1, {0.5, 0.5}, {0.5, 0.5}}));

    treinado = modelo(9);
    ASSERT_EQ(LerModeloDeBytes(semRede, *treinado), ResultadoLeitura::Lido);
    EXPECT_EQ(pesos(*treinado), PesosRedeNeural{});
    EXPECT_EQ(GravarModeloEmBytes(*treinado), semRede);
}

// --- the text routines ----------------------------------------------------------------------

TEST(TextoArquivo, Windows1252ComByteZero) {
    std::stringstream s;
    GravarTexto(s, "Ação");
    GravarTexto(s, "");
    EXPECT_EQ(s.str(), std::string("A\xE7\xE3o\0\0", 6));
    s << "sem fim";
    std::string t;
    EXPECT_TRUE(LerTexto(s, t));
    EXPECT_EQ(t, "Ação");
    EXPECT_TRUE(LerTexto(s, t));
    EXPECT_EQ(t, "");
    EXPECT_FALSE(LerTexto(s, t));  // the end of the stream before a zero byte
    EXPECT_EQ(t, "sem fim");
}
