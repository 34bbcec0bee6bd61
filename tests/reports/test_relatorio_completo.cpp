// The complete and goodness-of-fit reports: the sample model from the chooser to a file,
// checked against the reference figures and against what the windows show; the blocks of
// variables and regressors and the correlation table on small fixtures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QImage>
#include <QLegend>
#include <QValueAxis>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>
#include <string>

#include "AreaTransferenciaTeste.h"
#include "ApoioRelatorios.h"
#include "MarcasEixos.h"
#include "ModeloLucas.h"
#include "ApoioRelatoriosEquacao.h"
#include "VerificadorRtf.h"
#include "calculation/TestesHipoteses.h"
#include "diagnostics/Aderencia.h"
#include "diagnostics/Residuos.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/core/Pastas.h"
#include "platform/core/Separadores.h"
#include "platform/ui/AbrirExterno.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/Mensagens.h"
#include "reports/engine/ConfigurarRelatorio.h"
#include "reports/engine/EscolherRelatorio.h"
#include "platform/ui/Graficos.h"
#include "reports/engine/ImagensRtf.h"
#include "app/InstalarRelatorios.h"
#include "reports/engine/TextoRtf.h"
#include "app/FontesJanelas.h"
#include "reports/other/RelatorioAderencia.h"
#include "reports/other/RelatorioCompleto.h"
#include "services/ServicosVizinhos.h"

namespace fs = std::filesystem;

namespace {

struct CompletoAberto : KVRelatorioSintetico {
    using KVRelatorioSintetico::grupos;
    using KVRelatorioSintetico::valores;
};

size_t Contar(const std::string& texto, const std::string& trecho) {
    size_t n = 0;
    for (size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1)) ++n;
    return n;
}

// The picture group's opening for a chart of that many pixels: a metafile placed at that size.
std::string Goal(int largura, int altura) {
    const int w = PixelsParaCentesimosMm(largura), h = PixelsParaCentesimosMm(altura);
    return "\\wmetafile8\\picw" + std::to_string(w) + "\\pich" + std::to_string(h) + "\\picwgoal" +
           std::to_string(w / 2) + "\\pichgoal" + std::to_string(h / 2);
}

// The report's settings file with the given switches.
void GravarConfiguracao(bool figura, bool data) {
    fs::remove_all(PastaDadosUsuario());
    fs::create_directories(PastaDadosUsuario());
    ConfiguracaoRelatorio c;
    c.figura = figura;
    c.data = data;
    c.tituloSintetico = "Completo";
    ASSERT_TRUE(GravarConfiguracaoRelatorio(PastaDadosUsuario() + "/kv-norvex.conf", c));
}

// The equation for reports as the projection window writes it (one term a line, a tab
// after each line end, subscripts in RTF).
std::string EquacaoRelatorioTeste(const TModelo& m) {
    std::string t = "Y = e^(" + FormatarGeral(m.variaveis.back().coeficiente);
    for (int k = 0; k + 1 < m.NumVariaveisHabilitadas(); ++k)
        t += " +\r\n\t" + FormatarGeral(m.variaveis[static_cast<size_t>(m.IndiceVariavel(k))].coeficiente) + " X" +
             SubscritoRtf(k + 1);
    return t + ")";
}

class ReportsDoEscolhedor : public ::testing::Test {
protected:
    void SetUp() override {
        AplicacaoTeste();
        modelo = ExemploCalculado();
        modelo->nomeArquivo = (PastaNova("completo") / "Baltimore.kvr").string();
        InstalarJanelasRelatorios([this] { return modelo.get(); });
        DefinirFonteCorrelacoes(GradeCorrelacoesTeste);
        DefinirTextosEquacaoProjecao({[](TfmProjetar&) { return std::string(); },
                                      [this](TfmProjetar&, bool) { return EquacaoRelatorioTeste(*modelo); }});
    }
    void TearDown() override {
        DefinirFonteCorrelacoes({});
        DefinirTextosEquacaoProjecao({});
        DefinirSeparadoresSistema(SeparadoresNumericos());
        delete fmEscolherRelatorio();
        delete fmConfigurarRelatorio();
        Servicos() = ServicosVizinhos();
    }
    // Runs one kind from the chooser, saved under the proposed name; the written document.
    std::string Gerar(TipoRelatorio tipo, RespostasRoteirizadas& mensagens) {
        ArquivosRoteirizados arquivos;
        AberturasRegistradas aberturas;
        const std::string proposto =
            (fs::path(modelo->nomeArquivo).parent_path() /
             (fs::path(modelo->nomeArquivo).stem().string() + " (" + NomeTipoRelatorio(tipo) + ").rtf"))
                .string();
        arquivos.Planejar(proposto);
        fmEscolherRelatorio()->SelecionarItem(static_cast<int>(tipo));
        fmEscolherRelatorio()->btGerarRTFClick();
        EXPECT_EQ(arquivos.pedidos.size(), 1u);
        if (!arquivos.pedidos.empty()) {
            EXPECT_EQ(arquivos.pedidos[0].nomeInicial, proposto);
        }
        EXPECT_EQ(aberturas.abertos.size(), 1u) << mensagens.Ultimo();
        return aberturas.abertos.empty() ? std::string() : ParaQuebrasLf(LerArquivo(aberturas.abertos[0]));
    }
    std::unique_ptr<TModelo> modelo;
};

TEST_F(ReportsDoEscolhedor, CompletoDoModeloDeExemplo) {
    GravarConfiguracao(true, true);
    RespostasRoteirizadas mensagens;
    const std::string doc = Gerar(TipoRelatorio::Completo, mensagens);
    EXPECT_TRUE(mensagens.mostradas.empty()) << mensagens.Ultimo();
    EXPECT_EQ(VerificarRtf(doc), "");
    EXPECT_EQ(doc.find("$$"), std::string::npos);
    EXPECT_EQ(doc.find("##"), std::string::npos);
    // The header picture; three charts of 700 × 250 and nine small charts of 230 × 130, all
    // metafiles, whose labels stay text.
    EXPECT_EQ(Contar(doc, "\\pngblip"), 1u);
    EXPECT_EQ(Contar(doc, Goal(700, 250)), 3u);
    EXPECT_EQ(Contar(doc, Goal(230, 130)), 9u);
    // Reference figures (R, lm(log(PRICE) ~ ...)): R² 0.5272, adjusted 0.5061, F 24.91 on 9
    // and 201 df, residual standard error 0.3963, t of AGE -5.527.
    for (const char* trecho :
         {"0,72611", "0,52723", "0,50606", "24,90584", "0,39632", "66,77887", "31,57114", "< 0,01000", "ln(y)",
          "(Moda)", "44,31", "117.021,84", "554,61", "23,55", " -5,53", "Data: ",
          "10% da amplitude na m\\'e9dia: -12,20 % na estimativa", "* Verificar Consist\\'eancia", "2,718\\super"})
        EXPECT_NE(doc.find(trecho), std::string::npos) << trecho;
    // The correlation cells of AGE with the dependent, shaded as the window shades them.
    EXPECT_NE(doc.find("\\qr -40 \\cell"), std::string::npos);
    EXPECT_NE(doc.find("\\qr -36 \\cell"), std::string::npos);
}

// The complete report of the Lucas County sales: its eight small charts go from the 0/1
// s1994 to lotsize and the year dummies, each axis of the chart they are drawn on laying out
// a few ticks (the report once froze for minutes drawing them).
TEST_F(ReportsDoEscolhedor, CompletoEmEscalaReal) {
    GravarConfiguracao(true, true);
    modelo = lucas::Calculado();
    modelo->nomeArquivo = (PastaNova("completo-lucas") / "Lucas.kvr").string();
    double maisMarcas = 0;
    int faixas = 0;
    std::vector<QMetaObject::Connection> ligacoes;
    for (TfmEquacao::Pagina* p : {&fmEquacao()->naoLinear, &fmEquacao()->linear})
        for (QAbstractAxis* e : p->grafico->chart()->axes())
            if (auto* v = qobject_cast<QValueAxis*>(e))
                ligacoes.push_back(QObject::connect(v, &QValueAxis::rangeChanged, v, [&, v] {
                    maisMarcas = std::max(maisMarcas, MarcasDoEixo(v));
                    ++faixas;
                }));
    RespostasRoteirizadas mensagens;
    const std::string doc = Gerar(TipoRelatorio::Completo, mensagens);
    EXPECT_TRUE(mensagens.mostradas.empty()) << mensagens.Ultimo();
    EXPECT_EQ(VerificarRtf(doc), "");
    EXPECT_GE(Contar(doc, "\\wmetafile8"), 8u);  // the eight small charts among the report's pictures
    EXPECT_GT(faixas, 8);
    EXPECT_LT(maisMarcas, 50);
    for (const auto& l : ligacoes) QObject::disconnect(l);
}

// The values of the complete report for the sample model, filled directly.
TEST_F(ReportsDoEscolhedor, ValoresDoCompletoIguaisAsJanelas) {
    const FontesRelatorioCompleto fontes = ColetarFontesCompleto(modelo.get());
    ConfiguracaoRelatorio c;
    c.data = true;
    CompletoAberto r;
    r.Preencher(modelo.get(), fontes, c, "", "Data: 07/03/2025");
    auto& v = r.valores;
    EXPECT_EQ(v["rs_dad_total"], "211");
    EXPECT_EQ(v["rs_dad_util"], "211");
    EXPECT_EQ(v["rs_var_total"], "16");
    EXPECT_EQ(v["rs_var_util"], "10");
    EXPECT_EQ(v["rs_var_gl"], "201");
    EXPECT_EQ(v["rs_dad_out"], "11");
    EXPECT_EQ(v["rs_m1"] + "/" + v["rs_m6"] + "/" + v["rs_m9"], "79/92/94");
    EXPECT_EQ(v["rs_date"], "Data: 07/03/2025");
    EXPECT_EQ(v["rs_imagem_cabecalho"], "");
    EXPECT_EQ(v["rs_mod_n_linear"], "(Moda)");
    // Ten repetitions of the variables, nine of the regressors, every list as long.
    for (const char* t : {"rs_grupo_variaveis", "rs_nome_var", "rs_descricao_var", "rs_tipo_var", "rs_amplitude_var",
                          "rs_impacto_esperado", "rs_porcento", "rs_micronumerosidade", "rs_imagem_var"})
        EXPECT_EQ(r.grupos[t].size(), 10u) << t;
    for (const char* t : {"rs_grupo_var_ind", "rs_var_name_in", "rs_s_in", "rs_t_in", "rs_s_lin_in", "rs_det_in"})
        EXPECT_EQ(r.grupos[t].size(), 9u) << t;
    // AGE is the seventh regressor: t, significance and growth as the windows show them.
    EXPECT_EQ(r.grupos["rs_t_in"][6], "-5,53");
    // At the table's floor the significance is a bound: R gives 0,0036 % for AGE.
    EXPECT_EQ(r.grupos["rs_s_lin_in"][6], "< 0,01");
    EXPECT_EQ(fontes.crescimentos[6], "-12,20 %");
    EXPECT_EQ(r.grupos["rs_porcento"][6], "10% da amplitude na m\\'e9dia: -12,20 % na estimativa");
    // Only SQFT (|t| < 1) raises the adjusted R² when left out.
    for (size_t k = 0; k < 9; ++k)
        EXPECT_EQ(r.grupos["rs_det_in"][k].ends_with(" *"), k == 8) << k << r.grupos["rs_det_in"][k];
    EXPECT_EQ(v["rs_verif_cons"], "* Verificar Consist\\'eancia");
    // The dependent's row and column of the correlation table.
    const std::string tabela = v["rs_tabela_correlacoes"];
    EXPECT_EQ(fontes.correlacoes[9][6], "-40");
    EXPECT_EQ(fontes.correlacoes[6][9], "-36");
    EXPECT_NE(tabela.find("\\clcbpat7"), std::string::npos);
    EXPECT_NE(tabela.find("\\qr -40 \\cell"), std::string::npos);
    EXPECT_NE(tabela.find("\\qr -36 \\cell"), std::string::npos);
    // Rows of the table: the header, then X1 … X9 and Y. The dependent's row has its own
    // cell in 5 and the others in 7; AGE's row its own cell in 5 and the dependent's column in 6.
    std::vector<std::string> linhas;
    for (size_t p = 0, q; (q = tabela.find("\\row", p)) != std::string::npos; p = q + 4)
        linhas.push_back(tabela.substr(p, q - p));
    ASSERT_EQ(linhas.size(), 11u);
    EXPECT_EQ(Contar(linhas[10], "\\clcbpat7"), 9u);
    EXPECT_EQ(Contar(linhas[10], "\\clcbpat5"), 1u);
    EXPECT_NE(linhas[10].find("\\qr -40 \\cell"), std::string::npos);
    EXPECT_EQ(Contar(linhas[7], "\\clcbpat6"), 1u);
    EXPECT_EQ(Contar(linhas[7], "\\clcbpat5"), 1u);
    EXPECT_TRUE(linhas[7].ends_with("\\qr -36 \\cell ")) << linhas[7].substr(linhas[7].size() - 40);
    // One picture per regressor, none for the dependent.
    for (size_t k = 0; k < 10; ++k)
        EXPECT_EQ(r.grupos["rs_imagem_var"][k].find("{\\pict\\wmetafile8") != std::string::npos, k < 9) << k;

    // Under English separators the numbers and the base of the logarithm follow.
    DefinirSeparadoresSistema({".", ","});
    CompletoAberto en;
    en.Preencher(modelo.get(), fontes, c, "", "");
    EXPECT_EQ(en.valores["rs_c_det"], "0.52723");
    EXPECT_NE(en.valores["rs_equacao"].find("2.718\\super"), std::string::npos);
    EXPECT_EQ(en.valores["rs_am_vtot"], "117,021.84");
}

// The pictures are drawn hidden: the clipboard keeps what the user copied and the residual
// chart its legend; an unwritable target is told, nothing is opened and the old file stays.
TEST_F(ReportsDoEscolhedor, AreaDeTransferenciaLegendaEDestinoImpossivel) {
    GravarConfiguracao(false, false);
    const std::string depois = TextoCopiadoPor([&] {
        CopiarTextoAreaTransferencia("copiado pelo usuário");
        RespostasRoteirizadas mensagens;
        Gerar(TipoRelatorio::Completo, mensagens);
    });
    EXPECT_EQ(depois, "copiado pelo usuário");
    ASSERT_NE(fmResiduos()->Grafico(), nullptr);
    EXPECT_TRUE(fmResiduos()->Grafico()->legend()->isVisible());

    const fs::path pasta = fs::path(modelo->nomeArquivo).parent_path();
    fs::remove(pasta / "Baltimore (Completo).rtf");
    for (TipoRelatorio tipo : {TipoRelatorio::Completo, TipoRelatorio::Aderencia}) {
        RespostasRoteirizadas mensagens;
        ArquivosRoteirizados arquivos;
        AberturasRegistradas aberturas;
        fs::create_directories(pasta / (std::string("Baltimore (") + NomeTipoRelatorio(tipo) + ").rtf"));
        arquivos.Planejar((pasta / (std::string("Baltimore (") + NomeTipoRelatorio(tipo) + ").rtf")).string());
        fmEscolherRelatorio()->SelecionarItem(static_cast<int>(tipo));
        fmEscolherRelatorio()->btGerarRTFClick();
        EXPECT_EQ(mensagens.mostradas.size(), 1u) << NomeTipoRelatorio(tipo);
        EXPECT_TRUE(aberturas.abertos.empty());
    }
    for (const auto& e : fs::directory_iterator(pasta)) EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos);
}

TEST_F(ReportsDoEscolhedor, AderenciaComESemFigura) {
    for (bool figura : {true, false}) {
        GravarConfiguracao(figura, false);
        RespostasRoteirizadas mensagens;
        const std::string doc = Gerar(TipoRelatorio::Aderencia, mensagens);
        EXPECT_EQ(VerificarRtf(doc), "");
        // Two charts of 700 × 250 pixels (goal sizes in twips: 15 a pixel), as metafiles.
        EXPECT_EQ(Contar(doc, Goal(700, 250)), 2u);
        EXPECT_EQ(Contar(doc, "\\pngblip"), figura ? 1u : 0u);
        EXPECT_NE(doc.find("Ader\\'eancia"), std::string::npos);
    }
    // From the goodness-of-fit window's "Visualizar Relatório...", with the settings the
    // dialog holds.
    fmConfigurarRelatorio()->CarregarConfiguracao();
    RespostasRoteirizadas mensagens;
    ArquivosRoteirizados arquivos;
    AberturasRegistradas aberturas;
    const fs::path alvo = fs::path(modelo->nomeArquivo).parent_path() / "janela.rtf";
    arquivos.Planejar(alvo.string());
    fmAderencia()->Mostrar(modelo.get(), false);
    fmAderencia()->miRelatorioClick();
    ASSERT_EQ(aberturas.abertos, std::vector<std::string>{alvo.string()}) << mensagens.Ultimo();
    const std::string doc = ParaQuebrasLf(LerArquivo(alvo));
    EXPECT_EQ(VerificarRtf(doc), "");
    EXPECT_EQ(Contar(doc, Goal(700, 250)), 2u);
}

// --- small fixtures -----------------------------------------------------------------

// P and R enabled, Q not, V the dependent; three rows.
std::unique_ptr<TModelo> ModeloPQRV() {
    auto m = std::make_unique<TModelo>();
    const char* nomes[] = {"P", "Q", "R", "V"};
    for (const char* n : nomes) {
        Variavel v;
        v.nome = n;
        v.crescimento = "Positivo";
        m->variaveis.push_back(v);
    }
    m->variaveis[1].habilitada = false;
    m->variaveis[3].dependente = "S";
    m->variaveis[0].descricao = "a\r\nb {x}";
    m->variaveis[0].tipo = 1;
    m->variaveis[2].tipo = 3;
    const double valores[][4] = {{0, 5, 1, 10}, {1, 6, 2, 12}, {1, 7, 4, 13}, {0, 8, 3, 11}, {1, 9, 5, 16}};
    for (const auto& linha : valores) {
        Dado d;
        d.valores.assign(linha, linha + 4);
        m->dados.push_back(d);
    }
    EscolherEquacao(*m, {1, 1, 1});
    return m;
}

TEST(RelatorioCompletoGrupos, VariaveisListadasRotulosEMarcas) {
    auto m = ModeloPQRV();
    FontesRelatorioCompleto f;
    f.crescimentos = {"1,00 %", "2,00 %"};
    f.extremos = {true, false};
    f.temMicronumerosidade = [](int indice) { return indice == 0; };
    f.faltamDados = true;
    f.graficoVariavel = [](int posicao) { return posicao == 0 ? std::string() : "PIC" + std::to_string(posicao); };
    struct Caso {
        bool todas;
        std::vector<std::string> rotulos, micro, porcento, imagens;
    };
    const std::string x1 = SubscritoRtf(1).insert(0, "X"), x2 = SubscritoRtf(2).insert(0, "X");
    const Caso casos[] = {
        {false,
         {x1 + " P", x2 + " R", "Y V"},
         {"Micronumerosidade: n\\'e3o atendida.", "", "Micronumerosidade para o modelo: n\\'e3o atendida."},
         {"Diferen\\'e7a entre extremos: 1,00 % na estimativa", "10% da amplitude na m\\'e9dia: 2,00 % na estimativa", ""},
         {"", "PIC1", ""}},  // a failed render keeps its place
        {true,
         {x1 + " P", "* Q", x2 + " R", "Y V"},
         {"Micronumerosidade: n\\'e3o atendida.", "", "", "Micronumerosidade para o modelo: n\\'e3o atendida."},
         {"Diferen\\'e7a entre extremos: 1,00 % na estimativa", "",
          "10% da amplitude na m\\'e9dia: 2,00 % na estimativa", ""},
         {"", "", "PIC1", ""}},
    };
    for (const Caso& caso : casos) {
        ConfiguracaoRelatorio c;
        c.mostrarVariaveis = caso.todas;
        CompletoAberto r;
        r.Preencher(m.get(), f, c, "", "");
        EXPECT_EQ(r.grupos["rs_grupo_variaveis"], std::vector<std::string>(caso.rotulos.size()));
        EXPECT_EQ(r.grupos["rs_nome_var"], caso.rotulos);
        EXPECT_EQ(r.grupos["rs_micronumerosidade"], caso.micro);
        EXPECT_EQ(r.grupos["rs_porcento"], caso.porcento);
        EXPECT_EQ(r.grupos["rs_imagem_var"], caso.imagens);
        EXPECT_EQ(r.grupos["rs_descricao_var"][0], "a\\par b \\{x\\}");
        EXPECT_EQ(r.grupos["rs_tipo_var"].back(), "Dependente");
        EXPECT_EQ(r.grupos["rs_impacto_esperado"].back(), "");
        EXPECT_EQ(r.grupos["rs_impacto_esperado"][0], "Impacto esperado na dependente: Positivo");
        EXPECT_EQ(r.grupos["rs_amplitude_var"].back(), "10,00 a 16,00");
        EXPECT_EQ(r.grupos["rs_var_name_in"], (std::vector<std::string>{x1 + " P", x2 + " R"}));
    }
}

TEST(RelatorioCompletoGrupos, TextosDoModeloEscapados) {
    auto m = ModeloPQRV();
    m->variaveis[0].nome = TextoTraicoeiro();
    m->nomeModelo = TextoTraicoeiro();
    FontesRelatorioCompleto f;
    f.correlacoes = {{"", "=1"}, {"{", ""}, {"", ""}};
    ConfiguracaoRelatorio c;
    c.tituloSintetico = "$$rs_nome_modelo {";
    CompletoAberto r;
    r.Preencher(m.get(), f, c, "", "");
    const std::string escapado = EscaparRtf(TextoTraicoeiro());
    EXPECT_EQ(r.valores["rs_nome_modelo"], escapado);
    EXPECT_EQ(r.valores["rs_nome_relatorio"], "\\'24\\'24rs_nome_modelo \\{");
    EXPECT_EQ(r.grupos["rs_nome_var"][0], "X" + SubscritoRtf(1) + " " + escapado);
    EXPECT_NE(r.valores["rs_tabela_correlacoes"].find("\\qr \\{ \\cell"), std::string::npos);
}

TEST(RelatorioCompletoGrupos, ColunasDaTabelaDeCorrelacoes) {
    struct Caso {
        int n, ultima;
    };
    // The form column is 850 twips wide: "ln(x)" in the table's font takes 411 and the cell's
    // padding 140, so the 550 it used to have wrapped it.
    for (const Caso c : {Caso{3, 2550}, Caso{17, 8850}, Caso{18, 9300}, Caso{19, 9598}, Caso{20, 9600}, Caso{30, 9600}}) {
        const std::vector<int> b = ColunasCorrelacoes(c.n, 9600);
        ASSERT_EQ(b.size(), static_cast<size_t>(c.n + 2));
        EXPECT_EQ(b[0], 350);
        EXPECT_EQ(b[1], 1200);
        EXPECT_EQ(b.back(), c.ultima) << c.n;
    }
    EXPECT_EQ(ColunasCorrelacoes(3, 9600), (std::vector<int>{350, 1200, 1650, 2100, 2550}));
}

TEST(RelatorioCompletoGrupos, EquacaoNumaLinhaComBaseDoLogaritmo) {
    // One line: the line end and its tab become one blank.
    EXPECT_EQ(EquacaoRelatorioCompleto("Y = e^(1 +\r\n\t2 x)"), "Y = 2,718\\super (1 \\nosupersub + 2 x)");
    DefinirSeparadoresSistema({".", ","});
    EXPECT_EQ(EquacaoRelatorioCompleto("Y = e^(1)").substr(0, 15), "Y = 2.718\\super");
    DefinirSeparadoresSistema(SeparadoresNumericos());
    // A negative coefficient is subtracted, and a subscript closes on its number; a blank
    // that stands between two terms stays.
    EXPECT_EQ(EquacaoRelatorioCompleto("Y = 8,5 +\n\t-24,859646 * ln(X\\sub 3 \\nosupersub) +\n\t2 * X\\sub 1 \\nosupersub +\n\t1"),
              "Y = 8,5 \\u8722? 24,859646 * ln(X\\sub 3\\nosupersub) + 2 * X\\sub 1 \\nosupersub + 1");
}

}  // namespace
