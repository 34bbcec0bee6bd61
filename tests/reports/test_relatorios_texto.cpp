// The three text reports: their lines from the windows of the sample model, saved from the
// report window as RTF; the precision grade; the chooser's preconditions.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <ctime>
#include <filesystem>
#include <regex>
#include <memory>
#include <string>

#include "ApoioRelatorios.h"
#include "ApoioRelatoriosEquacao.h"
#include "VerificadorRtf.h"
#include "model/Modelo.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "projection/Projetar.h"
#include "projection/RegrasProjecao.h"
#include "reports/engine/ConfigurarRelatorio.h"
#include "reports/engine/EscolherRelatorio.h"
#include "app/InstalarRelatorios.h"
#include "reports/engine/TextoRtf.h"
#include "app/FontesJanelas.h"
#include "reports/other/DocumentoRtf.h"
#include "reports/other/RelatorioAntigo.h"
#include "reports/engine/GrauPrecisao.h"
#include "reports/other/RelatoriosTexto.h"
#include "services/ServicosVizinhos.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Textos(const RelatorioTexto& r, EstiloLinha estilo) {
    std::vector<std::string> t;
    for (const auto& l : r.linhas)
        if (l.estilo == estilo) t.push_back(l.texto);
    return t;
}

bool Tem(const RelatorioTexto& r, const std::string& texto) {
    for (const auto& l : r.linhas)
        if (l.texto == texto) return true;
    return false;
}

// Writes the report into the window, saves it through the scripted dialog and returns the file.
std::string SalvarDaJanela(const RelatorioTexto& r, const fs::path& arquivo) {
    TfmOldReport janela;
    janela.Escrever(r, nullptr);
    ArquivosRoteirizados arquivos;
    arquivos.Planejar(arquivo.string());
    janela.btSalvarClick();
    EXPECT_EQ(arquivos.pedidos.size(), 1u);
    if (!arquivos.pedidos.empty()) {
        EXPECT_EQ(arquivos.pedidos[0].nomeInicial, r.titulo + ".rtf");
    }
    return ParaQuebrasLf(LerArquivo(arquivo));
}

void Digitar(TfmProjetar& fm, int linha, const std::string& texto) {
    fm.sgVariaveis->suspenso = true;
    fm.sgVariaveis->setCurrentCell(linha, 2);
    fm.sgVariaveis->suspenso = false;
    fm.IniciarEdicao(linha);
    fm.sgVariaveis->item(linha, 2)->setText(QString::fromStdString(texto));
    fm.TeclaEnter();
}

// The report windows the chooser's operations made, and the services they installed.
void FecharJanelasRelatorios() {
    delete fmProjetar;
    fmProjetar = nullptr;
    delete fmEscolherRelatorio();
    delete fmConfigurarRelatorio();
    delete fmOldReport();
    Servicos() = ServicosVizinhos();
}

struct TextosBaltimore : ::testing::Test {
    TextosBaltimore() {
        AplicacaoTeste();
        modelo = ExemploCalculado();
        DefinirTextosEquacaoProjecao({[](TfmProjetar&) { return std::string("PRICE =\r\n  e^(7 \r\n + 1 x)"); }, {}});
    }
    ~TextosBaltimore() override { DefinirTextosEquacaoProjecao({}); }
    std::unique_ptr<TModelo> modelo;
};

TEST_F(TextosBaltimore, SinteticoDasJanelas) {
    const RelatorioTexto r = RelatorioSinteticoTexto(ColetarFontesSintetico(modelo.get()));
    EXPECT_EQ(r.titulo, "Sintético");
    ASSERT_EQ(r.linhas.size(), 23u + 10u + 3u);
    EXPECT_EQ(r.linhas[0].texto, "Data de referência:");
    EXPECT_EQ(r.linhas[3].texto, "Número de variáveis: 16");
    EXPECT_EQ(r.linhas[4].texto, "Número de variáveis consideradas: 10");
    EXPECT_EQ(r.linhas[17].texto, "79% dos resíduos situados entre -1 e +1 s");
    EXPECT_EQ(r.linhas[18].texto, "92% dos resíduos situados entre -1,64 e +1,64 s");
    EXPECT_EQ(r.linhas[20].texto, "Outliers do Modelo: 11");
    EXPECT_EQ(r.linhas[22].tabulacoes, (std::vector<double>{150, 200, 250, 300}));
    // AGE: name, scale, t, significance as the document window shows them, growth as the
    // hypothesis tests show it.
    EXPECT_EQ(r.linhas[29].texto.substr(0, 4), "AGE\t");
    EXPECT_TRUE(r.linhas[29].texto.ends_with("\t-12,20 %")) << r.linhas[29].texto;
    // Significances at the table's floor are bounds, each with its unit: AGE's t test is
    // 0,0036 % in R, the F test's p-value 0,0000000...: "< 0,01" in percent, "< 0,01" as a level.
    EXPECT_NE(r.linhas[29].texto.find("\t< 0,01\t"), std::string::npos) << r.linhas[29].texto;
    EXPECT_EQ(r.linhas[13].texto, "Nível de significância (teste F): < 0,01");
    EXPECT_NE(r.linhas[22].texto.find("\tSignificância (%)\t"), std::string::npos);
    EXPECT_EQ(r.linhas[34].estilo, EstiloLinha::Destaque);
    EXPECT_EQ(r.linhas[35].texto, "PRICE =e^(7+ 1 x)");
    const std::string doc = SalvarDaJanela(r, PastaNova("sintetico") / "s.rtf");
    EXPECT_EQ(VerificarRtf(doc), "");
    EXPECT_NE(doc.find("79% dos res\\'edduos situados entre -1 e +1 s"), std::string::npos);
}

TEST(RelatoriosTexto, DataEHoraComoNoBrasil) {
    // "14/12/2026 11:42" in every locale: day, month, four-digit year, hours and minutes.
    auto agora = [] {
        char t[32];
        const std::time_t s = std::time(nullptr);
        std::tm local{};
        localtime_r(&s, &local);
        std::strftime(t, sizeof t, "%d/%m/%Y %H:%M", &local);
        return std::string(t);
    };
    const std::string antes = agora();
    const std::string data = DataHoraAtual();
    const std::string depois = agora();
    EXPECT_TRUE(std::regex_match(data, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d)"))) << data;
    EXPECT_TRUE(data == antes || data == depois) << data;
}

TEST(RelatoriosTexto, SinteticoComVariavelDoMeioDesconsiderada) {
    FontesSintetico f;
    f.variaveis = {{"", "A", "x", "1,0", "5"}, {"*", "B", "", "", ""}, {"", "C", "ln(x)", "2,0", "1"}, {"", "V", "y", "", ""}};
    f.crescimentos = {"1,00 %", "3,00 %", ""};
    const RelatorioTexto r = RelatorioSinteticoTexto(f);
    const auto itens = Textos(r, EstiloLinha::Item);
    ASSERT_GE(itens.size(), 3u);
    EXPECT_EQ(itens[itens.size() - 3], "A\tx\t1,0\t5\t1,00 %");
    EXPECT_TRUE(Tem(r, "Nível de significância (teste F): "));  // no bound without its figure
    EXPECT_EQ(itens[itens.size() - 2], "C\tln(x)\t2,0\t1\t3,00 %");
    EXPECT_EQ(itens.back(), "V\ty\t\t\t");
}

TEST(RelatoriosTexto, EquacaoNumaLinhaSubtraiOsCoeficientesNegativos) {
    EXPECT_EQ(EquacaoEmUmaLinha("PRICE =\r\n\t8,5 +\r\n\t-24,859646 * NROOM +\r\n\t2 * AGE\r\n"),
              "PRICE =8,5 − 24,859646 * NROOM +2 * AGE");
}

TEST(RelatoriosTexto, GrauDePrecisao) {
    struct Caso {
        double amplitude;
        const char* grau;
    };
    // The band edges as printed with two decimals: 30,004 % is printed 30,00 and graded III
    // here as in the appraisal report, 30,006 % is printed 30,01 and graded II.
    for (const Caso c : {Caso{30, "Precisão: Grau III"}, Caso{30.004, "Precisão: Grau III"},
                         Caso{30.006, "Precisão: Grau II"}, Caso{30.01, "Precisão: Grau II"},
                         Caso{40.004, "Precisão: Grau II"}, Caso{40.006, "Precisão: Grau I"},
                         Caso{50, "Precisão: Grau I"}, Caso{50.004, "Precisão: Grau I"}, Caso{50.006, ""},
                         Caso{50.01, ""}, Caso{1234.5, ""}}) {
        EXPECT_EQ(GrauPrecisao(c.amplitude), c.grau) << c.amplitude;
        const std::string avaliacao = TextoGrauPrecisao(GrauDaAmplitude(c.amplitude));
        EXPECT_EQ(avaliacao.empty() ? "" : "Precisão: Grau " + avaliacao, c.grau) << c.amplitude;
        FontesProjetar f;
        f.amplitude = c.amplitude;
        const RelatorioTexto r = RelatorioProjetarTexto(f);
        // The blank lines around the grade stay whether or not it is written (no address here).
        EXPECT_EQ(r.linhas.size(), std::string(c.grau).empty() ? 13u : 14u);
    }
}

// The address typed in the projection window, else the appraisal data's; with neither the
// line is left out rather than printed empty.
TEST(RelatoriosTexto, EnderecoDaProjecaoOuDaAvaliacao) {
    struct Caso {
        const char* janela;
        const char* avaliacao;
        const char* linha;  // "" for none
    };
    for (const Caso& c : {Caso{"Rua A, 1", "Rua B, 2", "Endereço: Rua A, 1"}, Caso{"", "Rua B, 2", "Endereço: Rua B, 2"},
                          Caso{"", "", ""}}) {
        FontesProjetar f;
        f.identificador = "Casa";
        f.endereco = c.janela;
        f.enderecoAvaliacao = c.avaliacao;
        const RelatorioTexto r = RelatorioProjetarTexto(f);
        std::vector<std::string> enderecos;
        for (const auto& l : r.linhas)
            if (l.texto.rfind("Endereço", 0) == 0) enderecos.push_back(l.texto);
        EXPECT_EQ(enderecos, *c.linha ? std::vector<std::string>{c.linha} : std::vector<std::string>{}) << c.janela;
        EXPECT_EQ(r.linhas.at(3).texto, "Identificador: Casa");
        EXPECT_EQ(r.linhas.at(*c.linha ? 5 : 4).texto, "Dados do imóvel avaliado:");
    }
}

TEST_F(TextosBaltimore, ProjetarDaJanela) {
    RespostasRoteirizadas mensagens;
    std::unique_ptr<TfmProjetar> janela(new TfmProjetar());
    janela->CarregarModelo(modelo.get(), false);
    janela->cbResultado->setCurrentIndex(EstatisticaMediana);
    modelo->dadosAvaliacao.municipio = "São José dos Campos/SP";
    modelo->dadosAvaliacao.endereco = "Rua das Palmeiras, 40";  // the window's own field left empty
    const char* valores[] = {"7", "2", "1", "1", "1", "2", "20", "60", "15"};
    for (int r = 0; r < 9; ++r) Digitar(*janela, r, valores[r]);
    ASSERT_TRUE(modelo->modoProjecao) << mensagens.Ultimo();
    for (int confianca : {5, 7}) {
        janela->cbConfianca->setCurrentIndex(confianca);
        const std::string texto = janela->cbConfianca->currentText().toStdString();
        const RelatorioTexto r = RelatorioProjetarTexto(ColetarFontesProjetar(*janela, modelo.get()));
        EXPECT_TRUE(Tem(r, "Valores da Mediana para " + texto + " de confiança")) << texto;
        EXPECT_TRUE(Tem(r, "NROOM\t7"));
        // The town of the appraisal data; no empty "Complemento:" or "UF:".
        EXPECT_TRUE(Tem(r, "Município: São José dos Campos/SP"));
        EXPECT_TRUE(Tem(r, "Endereço: Rua das Palmeiras, 40"));
        for (const auto& l : r.linhas) EXPECT_EQ(l.texto.find("Complemento"), std::string::npos);
        if (confianca == 5) {
            // The median's estimate is not called the mean.
            EXPECT_TRUE(Tem(r, "PRICE Mediana: 75,55"));
            EXPECT_FALSE(Tem(r, "PRICE Médio: 75,55"));
            EXPECT_TRUE(Tem(r, "PRICE Mínimo: 63,02"));
            EXPECT_TRUE(Tem(r, "PRICE Máximo: 90,57"));
        }
        // The grade always at 80 %: (90.57 − 63.02) / 75.55 = 36.5 %.
        EXPECT_TRUE(Tem(r, "Precisão: Grau II"));
        EXPECT_EQ(janela->cbConfianca->currentIndex(), confianca);
        EXPECT_EQ(r.linhas.back().texto, "PRICE =e^(7+ 1 x)");
        EXPECT_EQ(VerificarRtf(SalvarDaJanela(r, PastaNova("projetar") / "p.rtf")), "");
    }
}

TEST_F(TextosBaltimore, CorrelacoesDaGrade) {
    const RelatorioTexto r = RelatorioCorrelacoesTexto(GradeCorrelacoesTeste(modelo.get()));
    EXPECT_EQ(r.linhas[0].texto, "Correlações entre variáveis (%)\tIsoladas\tParciais");
    EXPECT_EQ(Textos(r, EstiloLinha::Subtitulo).size(), 9u);
    EXPECT_EQ(Textos(r, EstiloLinha::Item).size(), 45u);
    // The dependent is correlated in its model's scale, and named so.
    EXPECT_TRUE(Tem(r, "ln(PRICE)\t-40\t-36"));
    EXPECT_FALSE(Tem(r, "PRICE\t-40\t-36"));
    EXPECT_EQ(VerificarRtf(SalvarDaJanela(r, PastaNova("correlacoes") / "c.rtf")), "");
    // Two variables: one subheading, one item; one variable: the heading alone.
    const RelatorioTexto dois = RelatorioCorrelacoesTexto({{"", "", "A", "B"}, {"A", "1/x", "", "5"}, {"B", "y½", "7", ""}});
    ASSERT_EQ(dois.linhas.size(), 4u);
    EXPECT_EQ(dois.linhas[2].texto, "1/A");
    EXPECT_EQ(dois.linhas[3].texto, "B½\t7\t5");
    EXPECT_EQ(RelatorioCorrelacoesTexto({{"", "", "A"}, {"A", "x", ""}}).linhas.size(), 1u);
}

// Two open models, each with its projection. "Sintético" of B binds the projection window to
// B while it still shows A's rows; "Projetar" of B then prints B's projection, not A's.
TEST(RelatoriosTexto, ProjetarImprimeOModeloDoRelatorio) {
    AplicacaoTeste();
    auto a = ExemploCalculado(), b = ExemploCalculado();
    TModelo* ativo = a.get();
    InstalarJanelasRelatorios([&] { return ativo; });
    RespostasRoteirizadas mensagens;
    fmProjetar = new TfmProjetar();
    const auto projetar = [&](TModelo& m, const char* quartos) {
        fmProjetar->CarregarModelo(&m, false);
        const char* valores[] = {quartos, "2", "1", "1", "1", "2", "20", "60", "15"};
        for (int r = 0; r < 9; ++r) Digitar(*fmProjetar, r, valores[r]);
        ASSERT_TRUE(m.modoProjecao) << mensagens.Ultimo();
    };
    projetar(*b, "7");
    projetar(*a, "5");
    RoteiroModal roteiro;
    std::string impresso;
    roteiro.Planejar([](QDialog&) { return 0; });
    roteiro.Planejar([&](QDialog& d) {
        impresso = static_cast<TfmOldReport&>(d).reRelatorio->toPlainText().toStdString();
        return 0;
    });
    ativo = b.get();
    Servicos().gerarRelatorio(TipoRelatorio::Sintetico);
    ASSERT_EQ(fmProjetar->modelo, b.get());
    Servicos().gerarRelatorio(TipoRelatorio::Projetar);
    EXPECT_TRUE(mensagens.mostradas.empty()) << mensagens.Ultimo();
    EXPECT_EQ(roteiro.executados.size(), 2u);
    EXPECT_NE(impresso.find("NROOM\t7"), std::string::npos) << impresso;
    EXPECT_EQ(impresso.find("NROOM\t5"), std::string::npos) << impresso;
    FecharJanelasRelatorios();
}

// A regressor taken as its inverse is correlated as such: the block of 1/NROOM shows the
// negative correlation of the inverse with PRICE, and the block of NROOM as it is the
// positive one R gives (cor(NROOM, PRICE) = 0,419 on the sample's 211 rows).
TEST_F(TextosBaltimore, CorrelacoesNomeiamAFormaDaEquacao) {
    auto nomes = [](const RelatorioTexto& r) { return Textos(r, EstiloLinha::Subtitulo); };
    EscolherEquacao(*modelo, {TransfInverso, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const RelatorioTexto inverso = RelatorioCorrelacoesTexto(GradeCorrelacoesTeste(modelo.get()));
    ASSERT_FALSE(nomes(inverso).empty());
    EXPECT_EQ(nomes(inverso)[0], "1/NROOM");
    EscolherEquacao(*modelo, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const RelatorioTexto direto = RelatorioCorrelacoesTexto(GradeCorrelacoesTeste(modelo.get()));
    EXPECT_EQ(nomes(direto)[0], "NROOM");
    // The items of the first block: the last one is PRICE's.
    auto ultimoDoPrimeiroBloco = [](const RelatorioTexto& r) {
        std::string ultimo;
        for (size_t i = 3; i < r.linhas.size() && r.linhas[i].estilo == EstiloLinha::Item; ++i) ultimo = r.linhas[i].texto;
        return ultimo;
    };
    EXPECT_EQ(ultimoDoPrimeiroBloco(direto).rfind("PRICE\t42\t", 0), 0u) << ultimoDoPrimeiroBloco(direto);
    EXPECT_EQ(ultimoDoPrimeiroBloco(inverso).rfind("PRICE\t-", 0), 0u) << ultimoDoPrimeiroBloco(inverso);
}

// The chooser's preconditions for each kind.
TEST(RelatoriosTexto, PreCondicoesDoEscolhedor) {
    AplicacaoTeste();
    auto modelo = ExemploCalculado();
    modelo->LimparResultados();
    InstalarJanelasRelatorios([&] { return modelo.get(); });
    RespostasRoteirizadas mensagens;
    RoteiroModal roteiro;
    const std::string semEquacao = "Você deve selecionar uma equação para fazer este tipo de relatório.";
    struct Caso {
        TipoRelatorio tipo;
        std::string mensagem;
    };
    for (const Caso& c : {Caso{TipoRelatorio::Completo, semEquacao}, Caso{TipoRelatorio::Aderencia, semEquacao},
                          Caso{TipoRelatorio::Projetar, semEquacao}, Caso{TipoRelatorio::Correlacoes, semEquacao},
                          Caso{TipoRelatorio::Sintetico, "Você deve primeiro escolher uma equação !"}}) {
        mensagens.Limpar();
        Servicos().gerarRelatorio(c.tipo);
        EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{c.mensagem}) << NomeTipoRelatorio(c.tipo);
    }
    {
        // The sample's workbook needs no equation: the save dialog comes (cancelled here).
        ArquivosRoteirizados arquivos;
        arquivos.Planejar(std::nullopt);
        mensagens.Limpar();
        Servicos().gerarRelatorio(TipoRelatorio::DadosExcel);
        EXPECT_TRUE(mensagens.mostradas.empty()) << mensagens.Ultimo();
        EXPECT_EQ(arquivos.pedidos.size(), 1u);
    }
    EscolherEquacao(*modelo, {1, 1, 1, 1, 1, 1, 1, 1, 1, 3});
    mensagens.Limpar();
    Servicos().gerarRelatorio(TipoRelatorio::Projetar);
    EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{"Você deve projetar um valor para fazer este tipo de relatório."});
    EXPECT_TRUE(roteiro.passos.empty());
    FecharJanelasRelatorios();
}

}  // namespace

namespace {

// A bulleted item's columns stand under a plain line's: the same stops on screen and in RTF.
TEST(RelatoriosTexto, TabulacoesDosItensAlinhadasComAsLinhas) {
    AplicacaoTeste();
    TfmOldReport janela;
    RelatorioTexto r;
    r.titulo = "T";
    r.linhas = {{EstiloLinha::Simples, "a\tb", {150}}, {EstiloLinha::Item, "c\td", {}}};
    janela.Escrever(r, nullptr);
    QTextDocument* d = janela.reRelatorio->document();
    const double recuo = d->indentWidth();
    // 150 points are 200 pixels of the window's 96-dpi page.
    EXPECT_EQ(d->findBlockByNumber(0).blockFormat().tabPositions().at(0).position, 200);
    EXPECT_EQ(d->findBlockByNumber(1).blockFormat().tabPositions().at(0).position, 200 - recuo);
    const std::string rtf = DocumentoParaRtf(*d);
    size_t n = 0;
    for (size_t p = rtf.find("\\tx3000"); p != std::string::npos; p = rtf.find("\\tx3000", p + 1)) ++n;
    EXPECT_EQ(n, 2u);
}

}  // namespace
