// The data report: groups of six variables, shown rows, numbering, and the sample model
// from the chooser to a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "ApoioRelatorios.h"
#include "VerificadorRtf.h"
#include "model/Modelo.h"
#include "platform/core/Pastas.h"
#include "platform/ui/AbrirExterno.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/Mensagens.h"
#include "reports/engine/ConfigurarRelatorio.h"
#include "reports/engine/EscolherRelatorio.h"
#include "app/InstalarRelatorios.h"
#include "reports/engine/TextoRtf.h"
#include "reports/other/RelatorioDados.h"
#include "services/ServicosVizinhos.h"

namespace fs = std::filesystem;

namespace {

// Nine variables, four rows, the third row not considered.
std::unique_ptr<TModelo> ModeloNoveVariaveis() {
    auto m = std::make_unique<TModelo>();
    for (int i = 0; i < 9; ++i) {
        Variavel v;
        v.nome = "V" + std::to_string(i + 1);
        m->variaveis.push_back(v);
    }
    m->variaveis.back().dependente = "S";
    for (int d = 0; d < 4; ++d) {
        Dado dado(9, 0.0);
        for (int i = 0; i < 9; ++i) dado.valores[static_cast<size_t>(i)] = 1000.0 * (d + 1) + i + 0.5;
        dado.endereco = "Rua " + std::to_string(d + 1);
        dado.considerado = d != 2;
        m->dados.push_back(dado);
    }
    return m;
}

// The row numbers of a data table, in order.
std::vector<std::string> Numeros(const std::string& tabela) {
    std::vector<std::string> n;
    const std::regex numero("\\\\qr (\\*?[0-9]+) \\\\cell \\\\ql ");
    for (auto it = std::sregex_iterator(tabela.begin(), tabela.end(), numero); it != std::sregex_iterator(); ++it)
        n.push_back((*it)[1]);
    return n;
}

// A whole number of the RTF text, whatever the locale.
int InteiroRtf(const std::string& texto) {
    int v = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), v);
    return v;
}

// The right edges of the first row of a table.
std::vector<int> Bordas(const std::string& tabela) {
    std::vector<int> b;
    const std::string linha = tabela.substr(0, tabela.find("\\row"));
    const std::regex borda("\\\\cellx(-?[0-9]+)");
    for (auto it = std::sregex_iterator(linha.begin(), linha.end(), borda); it != std::sregex_iterator(); ++it)
        b.push_back(InteiroRtf((*it)[1]));
    return b;
}

struct RelatorioDadosAberto : KVRelatorioDados {
    using KVRelatorioDados::grupos;
    using KVRelatorioDados::valores;
};

TEST(RelatorioDados, ExemploDeNoveVariaveisEQuatroLinhas) {
    auto m = ModeloNoveVariaveis();
    ConfiguracaoRelatorio c;
    {
        RelatorioDadosAberto r;
        r.Preencher(m.get(), c, "\n{\\pict\\pngblip 00}");
        EXPECT_EQ(r.Nome(), "Dados");
        EXPECT_EQ(r.valores["rd_nome_relatorio"], "Dados");
        EXPECT_EQ(r.valores["rd_imagem_cabecalho"], "");  // "Colocar figura" unchecked
        // Columns as wide as their widest value; six of them leave the address its room.
        ASSERT_EQ(r.grupos["rd_grupo_dados"].size(), 2u);
        const auto& titulos = r.grupos["rd_tabela_titulos"];
        const auto& dados = r.grupos["rd_tabela_dados"];
        ASSERT_EQ(dados.size(), 2u);
        for (const std::string& t : titulos) {
            const std::vector<int> bordas = Bordas(t);
            ASSERT_GE(bordas.size(), 4u);
            EXPECT_TRUE(std::is_sorted(bordas.begin(), bordas.end()));
            // The table ends as far from the paper's right edge as it begins from its left one.
            EXPECT_EQ(bordas.back(), 11906 - 1800 - (1800 - 70));
            EXPECT_EQ(Bordas(dados[&t - titulos.data()]), bordas);
            // "4.008,50" is 801 twips wide in the table's font, the cell's padding 140.
            for (size_t c = 3; c < bordas.size(); ++c) EXPECT_GE(bordas[c] - bordas[c - 1], 801 + 140) << c;
        }
        EXPECT_NE(titulos[0].find("\\ql V6 \\cell \\row"), std::string::npos);
        EXPECT_NE(titulos[1].find("\\ql No \\cell \\ql Endere\\'e7o \\cell \\ql Fonte \\cell \\ql V7 "), std::string::npos);
        EXPECT_NE(titulos[1].find("\\ql V9 \\cell \\row"), std::string::npos);
        EXPECT_NE(titulos[0].find("\\ql No \\cell \\ql Endere\\'e7o \\cell \\ql Fonte \\cell \\ql V1 "), std::string::npos);
        EXPECT_EQ(Numeros(dados[0]), (std::vector<std::string>{"1", "2", "4"}));
        EXPECT_EQ(Numeros(dados[1]), (std::vector<std::string>{"1", "2", "4"}));
        // Values with two decimals and the system's separators, right aligned.
        EXPECT_NE(dados[0].find("\\qr 1.000,50 \\cell "), std::string::npos);
        EXPECT_NE(dados[1].find("\\qr 4.008,50 \\cell \\row\\pard"), std::string::npos);
        EXPECT_NE(dados[0].find("\\clbrdrt\\brdrw10\\brdrs\\clbrdrb\\brdrw10\\brdrs\\cellx"), std::string::npos);
    }
    c.renumerar = true;
    {
        RelatorioDadosAberto r;
        r.Preencher(m.get(), c, "");
        EXPECT_EQ(Numeros(r.grupos["rd_tabela_dados"][0]), (std::vector<std::string>{"1", "2", "3"}));
    }
    c.mostrarDados = true;
    c.figura = true;
    {
        RelatorioDadosAberto r;
        r.Preencher(m.get(), c, "\n{\\pict\\pngblip 00}");
        EXPECT_EQ(Numeros(r.grupos["rd_tabela_dados"][1]), (std::vector<std::string>{"1", "2", "*3", "4"}));
        EXPECT_EQ(r.valores["rd_imagem_cabecalho"], "\n{\\pict\\pngblip 00}");
    }
}

TEST(RelatorioDados, VariaveisMostradasEGrupos) {
    auto m = ModeloNoveVariaveis();
    m->variaveis[0].habilitada = false;
    m->variaveis[4].habilitada = false;
    m->variaveis[6].habilitada = false;  // six enabled: one group
    ConfiguracaoRelatorio c;
    {
        RelatorioDadosAberto r;
        r.Preencher(m.get(), c, "");
        ASSERT_EQ(r.grupos["rd_tabela_titulos"].size(), 1u);
        EXPECT_NE(r.grupos["rd_tabela_titulos"][0].find("\\ql V2 \\cell \\ql V3 \\cell \\ql V4 \\cell \\ql V6 "),
                  std::string::npos);
    }
    c.mostrarVariaveis = true;
    {
        RelatorioDadosAberto r;
        r.Preencher(m.get(), c, "");
        EXPECT_EQ(r.grupos["rd_tabela_titulos"].size(), 2u);
    }
    // No variable and no row to show.
    m->variaveis.clear();
    for (auto& d : m->dados) d.considerado = false;
    c.mostrarVariaveis = false;
    RelatorioDadosAberto r;
    r.Preencher(m.get(), c, "");
    EXPECT_TRUE(r.grupos["rd_grupo_dados"].empty());
    EXPECT_TRUE(r.grupos["rd_tabela_dados"].empty());
    EXPECT_EQ(r.valores["rd_nome_relatorio"], "Dados");
}

TEST(RelatorioDados, TextosDaAmostraVoltamLiterais) {
    auto m = ModeloNoveVariaveis();
    m->variaveis[0].nome = TextoTraicoeiro();
    m->dados[0].endereco = TextoTraicoeiro();
    m->dados[0].observacao = "##rd_grupo_dados $$rd_tabela_dados";
    ConfiguracaoRelatorio c;
    c.tituloDados = TextoTraicoeiro();
    RelatorioDadosAberto r;
    r.pastaTemplates = PastaTemplatesInstalados();
    r.Preencher(m.get(), c, "");
    const size_t grupos = r.grupos["rd_tabela_titulos"].size();
    const fs::path saida = PastaNova("literais") / "d.rtf";
    r.Gerar(saida.string());
    const std::string doc = r.Documento();
    EXPECT_EQ(VerificarRtf(doc), "");
    const std::string escapado = EscaparRtf(TextoTraicoeiro());
    size_t vezes = 0;
    for (size_t p = doc.find(escapado); p != std::string::npos; p = doc.find(escapado, p + 1)) ++vezes;
    EXPECT_EQ(vezes, 2 + grupos);  // title, variable name, the address in every group
    EXPECT_NE(doc.find("\\'23\\'23rd_grupo_dados \\'24\\'24rd_tabela_dados"), std::string::npos);
}

// The whole road: the sample model, the installed chooser and settings, the save dialog,
// the file written and opened.
TEST(RelatorioDados, ModeloDeExemploPeloEscolhedor) {
    AplicacaoTeste();
    auto m = std::make_unique<TModelo>();
    ASSERT_TRUE(m->Abrir(KV_EXEMPLO));
    ASSERT_EQ(m->NumVariaveis(), 16);
    ASSERT_EQ(m->NumDados(), 211);
    m->dados[1].considerado = false;
    m->nomeArquivo = (PastaNova("exemplo") / "Baltimore.kvr").string();

    InstalarJanelasRelatorios([&] { return m.get(); });
    fs::remove_all(PastaDadosUsuario());
    fs::create_directories(PastaDadosUsuario());
    // Every row (the 211, the second one marked), then the considered ones numbered by their
    // place in the sample and renumbered.
    struct Caso {
        bool todos, renumerar;
        std::vector<std::string> primeiros;
        const char* ultimo;
    };
    const Caso casos[] = {{true, false, {"1", "*2", "3"}, "211"},
                          {false, false, {"1", "3", "4"}, "211"},
                          {false, true, {"1", "2", "3"}, "210"}};
    for (const Caso& caso : casos) {
        ConfiguracaoRelatorio c;
        c.mostrarVariaveis = true;
        c.mostrarDados = caso.todos;
        c.renumerar = caso.renumerar;
        const size_t mostradas = caso.todos ? 211 : 210;
        c.figura = true;
        ASSERT_TRUE(GravarConfiguracaoRelatorio(PastaDadosUsuario() + "/kv-norvex.conf", c));

        RespostasRoteirizadas mensagens;
        ArquivosRoteirizados arquivos;
        AberturasRegistradas aberturas;
        arquivos.Planejar(std::nullopt);
        fmEscolherRelatorio()->SelecionarItem(2);
        fmEscolherRelatorio()->btGerarRTFClick();  // cancelled: nothing written
        EXPECT_TRUE(aberturas.abertos.empty());
        EXPECT_EQ(arquivos.pedidos.back().nomeInicial, PastaTemporariaTeste().string() + "/exemplo/Baltimore (Dados).rtf");

        arquivos.Planejar(arquivos.pedidos.back().nomeInicial);
        fmEscolherRelatorio()->btGerarRTFClick();
        ASSERT_EQ(aberturas.abertos.size(), 1u);
        EXPECT_TRUE(mensagens.mostradas.empty()) << mensagens.Ultimo();
        const std::string doc = ParaQuebrasLf(LerArquivo(aberturas.abertos[0]));
        EXPECT_EQ(VerificarRtf(doc), "");
        // 16 variables: groups of 6, 6 and 4; the rows shown in each, under a title row at
        // the top of every page.
        size_t linhas = 0, titulos = 0;
        for (size_t p = doc.find("\\row"); p != std::string::npos; p = doc.find("\\row", p + 1)) ++linhas;
        for (size_t p = doc.find("Endere\\'e7o"); p != std::string::npos; p = doc.find("Endere\\'e7o", p + 1)) ++titulos;
        EXPECT_GE(titulos, 3u);
        EXPECT_EQ(linhas - titulos, 3u * mostradas);
        EXPECT_NE(doc.find("\\pict\\pngblip"), std::string::npos);
        const std::vector<std::string> numeros = Numeros(doc);
        ASSERT_EQ(numeros.size(), 3u * mostradas);
        EXPECT_EQ(std::vector<std::string>(numeros.begin(), numeros.begin() + 3), caso.primeiros);
        EXPECT_EQ(numeros.back(), caso.ultimo);
        for (const auto& v : m->variaveis) EXPECT_NE(doc.find("\\ql " + v.nome + " \\cell"), std::string::npos) << v.nome;
    }
    delete fmEscolherRelatorio();
    delete fmConfigurarRelatorio();
    Servicos() = ServicosVizinhos();
    DefinirOperacaoRelatorio(TipoRelatorio::Dados, nullptr);
}

}  // namespace
