// The ready-made variable library and its file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "PipeTeste.h"
#include "editing/VariaveisProntas.h"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {
fs::path Pasta(const std::string& nome) {
    const fs::path p = fs::temp_directory_path() / ("kv-prontas-" + std::to_string(::getpid())) / nome;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

std::string Ler(const fs::path& p) {
    std::ifstream e(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(e)), {});
}

std::string Repetir(const std::string& texto, int vezes) {
    std::string r;
    r.reserve(texto.size() * static_cast<size_t>(vezes));
    for (int i = 0; i < vezes; ++i) r += texto;
    return r;
}

TVariaveisProntas Carregar(const fs::path& arquivo, const std::string& conteudo) {
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << conteudo;
    return TVariaveisProntas(TVariaveisProntas::Caminho{arquivo.string()});
}
}  // namespace

// An older file: Windows-1252 without a declaration ("Área" with 0xC1), an entry without
// "IdTipo" whose kind text names a kind, numbers that are not integers (they count as
// missing), an element before the first "Variavel" (skipped) and one of another name after
// it (read as an entry).
TEST(VariaveisProntas, CarregaArquivoAntigoEMalFormado) {
    const fs::path arquivo = Pasta("antigo") / "Variaveis.kvv";
    std::ofstream(arquivo, std::ios::binary)
        << "<VARIAVEIS><Outro><Nome>ignorado</Nome></Outro>"
           "<Variavel><Nome>\xC1rea</Nome><Aplicado>Casas</Aplicado><Tipo /><IdTipo>3</IdTipo>"
           "<Descricao>\xC1rea privativa &amp; comum</Descricao><Crescimento>Positivo</Crescimento>"
           "<CasasDecimais>2</CasasDecimais></Variavel>"
           "<Variavel><Nome>Pavimentos</Nome><Tipo>Proxy</Tipo><CasasDecimais>dois</CasasDecimais></Variavel>"
           "<Qualquer><Nome>Vista</Nome><Tipo>inexistente</Tipo><IdTipo>3,5</IdTipo></Qualquer>"
           "</VARIAVEIS>";
    TVariaveisProntas p(TVariaveisProntas::Caminho{arquivo.string()});
    ASSERT_EQ(p.Quantidade(), 3);
    EXPECT_FALSE(p.ArquivoIlegivel());
    const TVariavelPronta* area = p.Item(0);
    EXPECT_EQ(area->Nome, "Área");
    EXPECT_EQ(area->Descricao, "Área privativa & comum");  // the file's bytes were Windows-1252
    EXPECT_EQ(area->IdTipo, 3);
    EXPECT_TRUE(area->PersonalizarAparencia);
    EXPECT_EQ(area->CasasDecimais, 2);
    EXPECT_EQ(p.Item(1)->IdTipo, 8);  // "Proxy"
    EXPECT_FALSE(p.Item(1)->PersonalizarAparencia);
    EXPECT_EQ(p.Item(2)->Nome, "Vista");
    EXPECT_EQ(p.Item(2)->IdTipo, 0);  // names no kind: offered under none

    EXPECT_EQ(p.ContarDoTipo(3), 1);
    EXPECT_EQ(p.ContarDoTipo(7), 0);
    EXPECT_EQ(p.IndiceDoTipo(8, 0), 1);
    EXPECT_EQ(p.IndiceDoTipo(8, 1), -1);
    EXPECT_THROW(p.ItemDoTipo(8, 1), std::out_of_range);
}

TEST(VariaveisProntas, SalvaELeDeVoltaTextosComSimbolos) {
    const fs::path pasta = Pasta("ida-volta");
    const fs::path arquivo = pasta / "sub" / "Variaveis.kvv";  // the folder does not exist yet
    {
        TVariaveisProntas p(TVariaveisProntas::Caminho{arquivo.string()});
        EXPECT_EQ(p.Quantidade(), 0);
        auto* v = new TVariavelPronta();
        v->Nome = "Área <útil> & \"total\"";
        v->IdTipo = 7;
        v->Tipo = "Bairros";
        v->PersonalizarAparencia = true;
        v->CasasDecimais = 3;
        p.Adicionar(v);
        auto* w = new TVariavelPronta();
        w->Nome = "Sem casas";
        p.Adicionar(w);
        ASSERT_TRUE(p.Salvar()) << p.Erro();
    }
    const std::string bytes = Ler(arquivo);
    EXPECT_EQ(bytes.find("<?xml"), std::string::npos);         // every text fits Windows-1252
    EXPECT_NE(bytes.find("\xC1rea &lt;\xFAtil&gt;"), std::string::npos);
    EXPECT_EQ(bytes.find("CasasDecimais>0"), std::string::npos);  // written only when its own
    TVariaveisProntas p(TVariaveisProntas::Caminho{arquivo.string()});
    ASSERT_EQ(p.Quantidade(), 2);
    EXPECT_EQ(p.Item(0)->Nome, "Área <útil> & \"total\"");
    EXPECT_EQ(p.Item(0)->Tipo, "Bairros");
    EXPECT_EQ(p.Item(0)->CasasDecimais, 3);
    EXPECT_FALSE(p.Item(1)->PersonalizarAparencia);
    EXPECT_EQ(p.Item(1)->IdTipo, 9);

    // A text Windows-1252 cannot hold: the file becomes declared UTF-8.
    p.Item(1)->Descricao = "Preço em €uros ≥ 0";
    ASSERT_TRUE(p.Salvar());
    EXPECT_EQ(Ler(arquivo).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", 0), 0u);
    TVariaveisProntas q(TVariaveisProntas::Caminho{arquivo.string()});
    EXPECT_EQ(q.Item(1)->Descricao, "Preço em €uros ≥ 0");
    EXPECT_EQ(q.Item(0)->Nome, "Área <útil> & \"total\"");

    // Replacing and deleting by kind rank.
    TVariavelPronta nova;
    nova.Nome = "Zona";
    nova.IdTipo = 5;
    q.SubstituirDoTipo(7, 0, &nova);
    EXPECT_EQ(q.Item(0)->Nome, "Zona");
    EXPECT_EQ(q.ContarDoTipo(7), 0);
    q.ExcluirDoTipo(9, 0);
    EXPECT_EQ(q.Quantidade(), 1);
}

// Blanks typed at either end of a name or a description, or several in a row, come back.
TEST(VariaveisProntas, BrancosDigitadosVoltamComoEram) {
    const fs::path arquivo = Pasta("brancos") / "Variaveis.kvv";
    const std::vector<std::pair<std::string, std::string>> textos = {
        {" Área", "Descrição "}, {"Área  útil", "  dois  espaços  "}, {"Frente\tm", "a \t b"}};
    {
        TVariaveisProntas p(TVariaveisProntas::Caminho{arquivo.string()});
        for (const auto& [nome, descricao] : textos) {
            auto* v = new TVariavelPronta();
            v->Nome = nome;
            v->Descricao = descricao;
            p.Adicionar(v);
        }
        ASSERT_TRUE(p.Salvar()) << p.Erro();
    }
    TVariaveisProntas p(TVariaveisProntas::Caminho{arquivo.string()});
    ASSERT_EQ(p.Quantidade(), static_cast<int>(textos.size()));
    for (int i = 0; i < p.Quantidade(); ++i) {
        EXPECT_EQ(p.Item(i)->Nome, textos[static_cast<size_t>(i)].first);
        EXPECT_EQ(p.Item(i)->Descricao, textos[static_cast<size_t>(i)].second);
    }
}

// A file that exists but is no library loads empty, says so, and is kept as .bak when saved.
TEST(VariaveisProntas, ArquivoIlegivelGuardadoComoBak) {
    const fs::path arquivo = Pasta("ilegivel") / "Variaveis.kvv";
    std::ofstream(arquivo, std::ios::binary) << "<VARIAVEIS><Variavel><Nome>cortado";
    TVariaveisProntas p(TVariaveisProntas::Caminho{arquivo.string()});
    EXPECT_EQ(p.Quantidade(), 0);
    EXPECT_TRUE(p.ArquivoIlegivel());
    ASSERT_TRUE(p.Salvar());
    EXPECT_EQ(Ler(arquivo.string() + ".bak"), "<VARIAVEIS><Variavel><Nome>cortado");
    EXPECT_EQ(TVariaveisProntas(TVariaveisProntas::Caminho{arquivo.string()}).Quantidade(), 0);
}

// The write fails (here the name is taken by a folder, which no user can replace by a file):
// false with the reason, nothing replaced, no temporary left behind.
TEST(VariaveisProntas, GravacaoQueFalhaDizPorQue) {
    const fs::path pasta = Pasta("falha");
    const fs::path arquivo = pasta / "Variaveis.kvv";
    fs::create_directories(arquivo / "dentro");
    TVariaveisProntas p(TVariaveisProntas::Caminho{arquivo.string()});
    p.Adicionar(new TVariavelPronta());
    EXPECT_FALSE(p.Salvar());
    EXPECT_NE(p.Erro().find("Variaveis.kvv"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(arquivo / "dentro"));
    EXPECT_EQ(std::distance(fs::directory_iterator(pasta), fs::directory_iterator()), 1);
}

// Files made to exhaust the reader: deep nesting, closed or not, and thousands of attributes
// on one element are refused by one pass over the text before the XML library sees them, as
// is anything beyond a plain tree of elements.
TEST(VariaveisProntas, ArquivosHostisRecusadosDepressa) {
    const fs::path arquivo = Pasta("hostis") / "Variaveis.kvv";
    std::string atributos = "<VARIAVEIS><Variavel";
    for (int i = 0; i < 100000; ++i) atributos += " a" + std::to_string(i) + "=\"1\"";
    atributos += "><Nome>A</Nome></Variavel></VARIAVEIS>";
    const std::pair<const char*, std::string> casos[] = {
        {"50 000 sem fechar", Repetir("<a>", 50000)},
        {"100 000 aninhados e fechados", Repetir("<a>", 100000) + Repetir("</a>", 100000)},
        {"100 000 atributos", atributos},
        {"nove níveis", "<VARIAVEIS>" + Repetir("<a>", 8) + Repetir("</a>", 8) + "</VARIAVEIS>"},
        {"um atributo", "<VARIAVEIS><Variavel x=\"1\"><Nome>A</Nome></Variavel></VARIAVEIS>"},
        {"marcação em comentário", "<VARIAVEIS><!-- <Variavel> --></VARIAVEIS>"},
        {"fecha outro elemento", "<VARIAVEIS><Variavel></VARIAVEIS></Variavel>"},
        {"tipo de documento", "<!DOCTYPE x><VARIAVEIS></VARIAVEIS>"},
        {"instrução no meio", "<VARIAVEIS><?x y?></VARIAVEIS>"},
    };
    for (const auto& [nome, conteudo] : casos) {
        const auto inicio = steady_clock::now();
        const TVariaveisProntas p = Carregar(arquivo, conteudo);
        EXPECT_LT(steady_clock::now() - inicio, seconds(5)) << nome;
        EXPECT_EQ(p.Quantidade(), 0) << nome;
        EXPECT_TRUE(p.ArquivoIlegivel()) << nome;
    }

    // What the format and hand edits use still reads: a declaration, comments, CDATA, empty
    // elements, eight levels.
    TVariaveisProntas p = Carregar(
        arquivo, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!-- banco -->\n<VARIAVEIS>"
                 "<Variavel><Nome><![CDATA[A & B > C]]></Nome><Tipo /><IdTipo>3</IdTipo></Variavel>"
                 "<Variavel>" + Repetir("<a>", 6) + Repetir("</a >", 6) + "<Nome>Fundo</Nome></Variavel>"
                 "</VARIAVEIS>");
    EXPECT_FALSE(p.ArquivoIlegivel());
    ASSERT_EQ(p.Quantidade(), 2);
    EXPECT_EQ(p.Item(0)->Nome, "A & B > C");
    EXPECT_EQ(p.Item(0)->IdTipo, 3);
    EXPECT_EQ(p.Item(1)->Nome, "Fundo");
}

// A named pipe in place of the file: the library opens at once, empty, says why, and is
// never written through it.
TEST(VariaveisProntas, PipeNoLugarDoArquivoNaoBloqueia) {
    PipeTeste pipe(Pasta("pipe") / "Variaveis.kvv");
    TVariaveisProntas p(TVariaveisProntas::Caminho{pipe.Caminho()});
    EXPECT_FALSE(pipe.Liberado());
    EXPECT_EQ(p.Quantidade(), 0);
    EXPECT_TRUE(p.ArquivoIlegivel());
    EXPECT_TRUE(p.NaoEArquivoComum());
    p.Adicionar(new TVariavelPronta());
    EXPECT_FALSE(p.Salvar());
    EXPECT_NE(p.Erro().find("não é de um arquivo comum"), std::string::npos) << p.Erro();
    EXPECT_TRUE(fs::is_fifo(pipe.Caminho()));
    EXPECT_FALSE(fs::exists(pipe.Caminho() + ".bak"));
}
