// Template merging: header, groups, values, colours, margins, file names and failures.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ApoioRelatorios.h"
#include "VerificadorRtf.h"
#include "reports/engine/EtiquetasRtf.h"
#include "reports/engine/TextoRtf.h"

namespace fs = std::filesystem;

namespace {

// Each entry reads as type, name and group number. rs_nome_var and rs_tipo_var share group 1 with
// rs_grupo_variaveis, whose name the template uses as its ## block marker. The two group-0 names
// are merged as single values at their $$ markers.
const std::vector<rtf_tags> kTagsExemplo = {
    {4, "rs_nome_relatorio", 0}, {1, "rs_nome_modelo", 0}, {3, "rs_grupo_variaveis", 1},
    {1, "rs_nome_var", 1},       {1, "rs_tipo_var", 1},
};

// The two $$header markers bracket the title paragraph. The text between the two
// ##rs_grupo_variaveis markers is the block repeated once per group entry, and the expected
// outputs below are traced from this text.
const std::string kTemplateExemplo =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
    "{\\colortbl ;\\red0\\green0\\blue0;}\n"
    "\\pard $$header\\par\n"
    "\\pard\\qc $$rs_nome_relatorio\\par\n"
    "\\pard $$header\\par\n"
    "\\pard Modelo: $$rs_nome_modelo\\par\n"
    "##rs_grupo_variaveis\\pard $$rs_nome_var: $$rs_tipo_var\\par\n"
    "##rs_grupo_variaveis\\pard Fim\\par\n"
    "}\n";

class MesclagemRtf : public ::testing::Test {
protected:
    // The folder is keyed on the running test's name, so each test's templates and outputs stay
    // apart.
    void SetUp() override { pasta = PastaNova(::testing::UnitTest::GetInstance()->current_test_info()->name()); }

    // The template is always written as modelo.rtf and the report gets only that bare name, so it
    // is found through pastaTemplates. Tests that need a template missing from the folder build
    // the report themselves.
    RelatorioTeste Relatorio(const std::string& modelo, std::vector<rtf_tags> tags = kTagsExemplo) {
        GravarArquivo(pasta / "modelo.rtf", modelo);
        RelatorioTeste r("modelo.rtf", std::move(tags));
        r.pastaTemplates = pasta.string();
        return r;
    }
    fs::path pasta;
};

TEST_F(MesclagemRtf, ExemploResolvidoComQuebrasCrLfNoDisco) {
    // The template on disk with CR LF, as a Windows editor leaves it.
    RelatorioTeste r = Relatorio(ParaQuebrasCrLf(kTemplateExemplo));
    r.valores["rs_nome_relatorio"] = "Analise";
    r.valores["rs_nome_modelo"] = "m1";
    // Two group entries make the block appear twice, and the i-th value of each member list fills
    // the i-th copy: Area pairs with Quantitativa, and Valor with Dependente.
    r.grupos["rs_grupo_variaveis"] = {"", ""};
    r.grupos["rs_nome_var"] = {"Area", "Valor"};
    r.grupos["rs_tipo_var"] = {"Quantitativa", "Dependente"};
    // Gerar returns the path it wrote, here with .rtf added to a name that had no extension.
    const std::string escrito = r.Gerar((pasta / "saida").string());
    EXPECT_EQ(escrito, (pasta / "saida.rtf").string());

    // Traced from the template: the margins line goes in just before the colour table. The first
    // "$$header\par\n" becomes "{\header" and the second becomes "}", so the title paragraph ends
    // up inside the header group. Both block markers vanish, and the block appears once per entry.
    const std::string esperado =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
        "\\margl1800\\margr1200\n"
        "{\\colortbl ;\\red0\\green0\\blue0;}\n"
        "\\pard {\\header\\pard\\qc Analise\\par\n"
        "\\pard }\\pard Modelo: m1\\par\n"
        "\\pard Area: Quantitativa\\par\n"
        "\\pard Valor: Dependente\\par\n"
        "\\pard Fim\\par\n"
        "}\n";
    EXPECT_EQ(r.Documento(), esperado);
    // In memory the document keeps LF breaks, while the file on disk gets CR LF throughout.
    EXPECT_EQ(LerArquivo(escrito), ParaQuebrasCrLf(esperado));
    // The maps are emptied; a second run merges an empty group and empty values.
    EXPECT_EQ(VerificarRtf(r.Documento()), "");
    r.Gerar((pasta / "segunda.rtf").string());
    // With no group entries left, the block is dropped, so no member value can appear.
    EXPECT_EQ(r.Documento().find("Area"), std::string::npos);
    EXPECT_EQ(r.Documento().find("Analise"), std::string::npos);
}

TEST_F(MesclagemRtf, MesmoRelatorioGeradoDuasVezesDaOMesmoDocumento) {
    RelatorioTeste r = Relatorio(kTemplateExemplo);
    r.AdicionarCor({255, 255, 128});
    std::string documentos[2];
    // Values are set again on every pass because Gerar empties the maps. The colour is added once,
    // before the loop, yet the two documents must still match.
    for (std::string& doc : documentos) {
        r.valores["rs_nome_relatorio"] = "Analise";
        r.grupos["rs_grupo_variaveis"] = {""};
        r.grupos["rs_nome_var"] = {"Area"};
        r.grupos["rs_tipo_var"] = {"Quantitativa"};
        doc = LerArquivo(r.Gerar((pasta / "duas.rtf").string()));
    }
    EXPECT_EQ(documentos[1], documentos[0]);
    // find equal to rfind means the margins line occurs once, so a second run over the same report
    // does not insert it again.
    EXPECT_EQ(documentos[0].find("\\margl1800"), documentos[0].rfind("\\margl1800"));
}

// The document is put together from the values when asked for: a copy of the report carries
// it whole, after the report it came from is gone.
TEST_F(MesclagemRtf, CopiaDoRelatorioGeradoLevaODocumento) {
    auto r = std::make_unique<RelatorioTeste>(Relatorio(kTemplateExemplo));
    r->valores["rs_nome_modelo"] = std::string(100, 'm');
    r->Gerar((pasta / "copia.rtf").string());
    const std::string esperado = r->Documento();
    // The copy is taken and the original destroyed before the copy's document is read, so
    // Documento must not rely on anything the original held.
    RelatorioTeste copia = *r;
    r.reset();
    EXPECT_EQ(copia.Documento(), esperado);
    EXPECT_NE(esperado.find(std::string(100, 'm')), std::string::npos);
}

// The file is written a megabyte at a time: a CR LF of a value that straddles two pieces,
// and a line feed that begins one, get their ends as in the document written whole.
TEST_F(MesclagemRtf, QuebrasNasDivisasDosPedacosGravados) {
    // Each value is 300000 repeats of "\r\n\n\n" (1 200 000 bytes) after a prefix of 0 to 3
    // characters, so the value runs past a megabyte and the pattern sits at a different offset in
    // each run.
    for (const char* antes : {"", "a", "aa", "aaa"}) {  // the four places of a CR LF against the divide
        RelatorioTeste r = Relatorio(kTemplateExemplo);
        std::string valor = antes;
        for (int i = 0; i < 300000; ++i) valor += "\r\n\n\n";
        r.valores["rs_nome_modelo"] = valor;
        const std::string escrito = r.Gerar((pasta / "grande.rtf").string());
        // Not EXPECT_EQ: a failure would print two megabytes and their difference.
        EXPECT_TRUE(LerArquivo(escrito) == ParaQuebrasCrLf(r.Documento())) << '"' << antes << '"';
    }
}

TEST_F(MesclagemRtf, TabelaDeCoresRecebeAsCoresDoRelatorio) {
    RelatorioTeste r = Relatorio(kTemplateExemplo);
    // Added colours are appended after the template's own entries, and the margins line sits
    // immediately before the colour table.
    r.AdicionarCor({255, 255, 128});
    r.Gerar((pasta / "cores.rtf").string());
    EXPECT_NE(r.Documento().find("\\margl1800\\margr1200\n{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green255\\blue128;}"),
              std::string::npos);
}

TEST_F(MesclagemRtf, NomesDosArquivosEscritos) {
    // A .rtf extension is kept in any letter case, and any other extension gets .rtf appended
    // after it. A dot in a folder name (rel.antigos, rel.rtf) is not taken as the file's
    // extension.
    const std::pair<std::string, std::string> casos[] = {
        {"relatorio.rtf", "relatorio.rtf"},  {"relatorio.RTF", "relatorio.RTF"},
        {"relatorio.doc", "relatorio.doc.rtf"}, {"relatorio", "relatorio.rtf"},
        {"rel.antigos/relatorio", "rel.antigos/relatorio.rtf"}, {"rel.rtf/x", "rel.rtf/x.rtf"},
    };
    for (const auto& [nome, esperado] : casos) EXPECT_EQ(NomeArquivoRtf(nome), esperado) << nome;
    fs::create_directories(pasta / "rel.antigos");
    RelatorioTeste r = Relatorio(kTemplateExemplo);
    // Gerar applies the same naming to its output path and its return value, and the file is
    // really created under that name.
    EXPECT_EQ(r.Gerar((pasta / "rel.antigos" / "relatorio").string()), (pasta / "rel.antigos" / "relatorio.rtf").string());
    EXPECT_TRUE(fs::exists(pasta / "rel.antigos" / "relatorio.rtf"));
}

TEST_F(MesclagemRtf, FalhasNaoEscrevemNadaENomeiamOModeloOuAEtiqueta) {
    const fs::path destino = pasta / "antigo.rtf";
    GravarArquivo(destino, "relatório anterior");
    // Each failing case must throw ErroRelatorio with a message containing trecho. It must also
    // leave the earlier file at destino exactly as it was.
    auto falha = [&](RelatorioTeste& r, const std::string& trecho) {
        try {
            r.Gerar(destino.string());
            ADD_FAILURE() << "sem erro: " << trecho;
        } catch (const ErroRelatorio& e) {
            EXPECT_NE(std::string(e.what()).find(trecho), std::string::npos) << e.what();
        }
        EXPECT_EQ(LerArquivo(destino), "relatório anterior");
    };
    {
        RelatorioTeste r("nao_existe.rtf", kTagsExemplo);
        r.pastaTemplates = pasta.string();
        falha(r, "nao_existe.rtf");
    }
    {
        // An empty template is reported under its file name.
        RelatorioTeste r = Relatorio("");
        falha(r, "modelo.rtf");
    }
    {
        // A template without the "{\colortbl ;" that the colours and margins are placed against is
        // refused, and the message quotes that text.
        RelatorioTeste r = Relatorio("{\\rtf1 sem tabela $$rs_nome_modelo}");
        falha(r, "{\\colortbl ;");
    }
    {
        // More member values than markers (the group block has lost its closing marker).
        std::string t = kTemplateExemplo;
        // Twenty characters are exactly "##rs_grupo_variaveis", so this removes the closing marker
        // of the pair.
        t.replace(t.rfind("##rs_grupo_variaveis"), 20, "");
        RelatorioTeste r = Relatorio(t);
        r.grupos["rs_grupo_variaveis"] = {"", ""};
        r.grupos["rs_nome_var"] = {"a", "b"};
        // The second rs_nome_var value finds no marker left, and the error names the marker that
        // ran out.
        falha(r, "$$rs_nome_var");
        // The values stay for another try.
        EXPECT_EQ(r.grupos["rs_nome_var"].size(), 2u);
    }
    {
        // A folder that does not exist: the write fails and is reported.
        RelatorioTeste r = Relatorio(kTemplateExemplo);
        // Here the merge itself succeeds and only the write fails, yet that too surfaces as
        // ErroRelatorio.
        EXPECT_THROW(r.Gerar((pasta / "nao" / "existe.rtf").string()), ErroRelatorio);
    }
}

TEST_F(MesclagemRtf, CabecalhoPrecisaDoParAntesDoSegundoMarcador) {
    // The first $$header is followed by a space, not \par, so no header is built. Both markers
    // stay as written, and only rs_nome_modelo, which has no value, merges to nothing, leaving two
    // spaces.
    const std::string semPar = "{\\rtf1{\\colortbl ;}\n$$header $$rs_nome_modelo $$header\\par\nfim}";
    RelatorioTeste a = Relatorio(semPar);
    a.Gerar((pasta / "a.rtf").string());
    EXPECT_NE(a.Documento().find("$$header  $$header\\par"), std::string::npos) << a.Documento();

    // A lone "$$header\par" with no second marker is left untouched.
    RelatorioTeste b = Relatorio("{\\rtf1{\\colortbl ;}\n$$header\\par\nsozinho}");
    b.Gerar((pasta / "b.rtf").string());
    EXPECT_NE(b.Documento().find("$$header\\par\nsozinho"), std::string::npos);
}

TEST_F(MesclagemRtf, RegrasDeGruposEPrefixos) {
    const std::vector<rtf_tags> tags = {{1, "ra_mic", 0}, {1, "ra_mica", 0}, {1, "ra_valor", 0},
                                        {1, "ra_valor", 0}, {3, "g", 1},     {1, "m", 1}};
    // ra_mica before ra_mic: ra_mic takes the first eight characters of it (the format's
    // prefix rule); an entry listed twice fills two places; a third stays.
    RelatorioTeste r = Relatorio("{\\rtf1{\\colortbl ;}\n[$$ra_mica][$$ra_mic][$$ra_valor][$$ra_valor][$$ra_valor]"
                                 "##g<$$m>##g[$$m]}",
                                 tags);
    r.valores["ra_mic"] = "1";
    r.valores["ra_mica"] = "2";
    r.valores["ra_valor"] = "V";
    r.Gerar((pasta / "p.rtf").string());
    // Traced: ra_mic's entry fills the first text starting "$$ra_mic", which is inside
    // "$$ra_mica", leaving "1a". ra_mica then finds no marker, so the bare [$$ra_mic] stays. The
    // two ra_valor entries fill two of three markers. g has no entries, so "<$$m>" goes together
    // with both ## markers, while the [$$m] outside the block stays.
    EXPECT_NE(r.Documento().find("[1a][$$ra_mic][V][V][$$ra_valor][$$m]}"), std::string::npos) << "[" << r.Documento() << "]";
}

// Each template merged with a unique text per tag and groups of 0, 1 and 3 repetitions:
// every value lands at its own marker and the document stays sound RTF.
struct CasoTemplate {
    const char* nome;
    const std::vector<rtf_tags>& (*tags)();
    // The expected size of the tag table, checked before any merge, so a changed table fails on
    // its own.
    size_t entradas;
};

// Gives each value a unique text: "<rs_nome_modelo>" for a top-level tag, and for a member its
// repetition. For example, Ficha("rs_nome_var", 2) gives "<rs_nome_var#2>". The regex in the test
// collects these back.
std::string Ficha(const std::string& nome, int repeticao) {
    return repeticao < 0 ? "<" + nome + ">" : "<" + nome + "#" + std::to_string(repeticao) + ">";
}

// The fichas expected, in document order, read off the template itself.
std::vector<std::string> FichasEsperadas(const std::string& modelo, const std::vector<rtf_tags>& tags, int n) {
    // Maps member names (non-group tags with group number 1 or more) to their group. nomes holds
    // every tag name for marker matching.
    std::map<std::string, int> grupoDe;
    std::set<std::string> nomes;
    for (const auto& t : tags) {
        nomes.insert(t.nome);
        if (t.tipo != TagGrupo && t.grupo >= 1) grupoDe[t.nome] = t.grupo;
    }
    // For each "$$" in a text, the longest tag name that follows it counts, so "$$ra_mica" reads
    // as ra_mica and not ra_mic. A "$$" followed by no known name yields nothing.
    auto marcadores = [&](const std::string& texto) {
        std::vector<std::string> achados;
        for (size_t p = texto.find("$$"); p != std::string::npos; p = texto.find("$$", p + 2)) {
            std::string melhor;
            for (const auto& nome : nomes)
                if (texto.compare(p + 2, nome.size(), nome) == 0 && nome.size() > melhor.size()) melhor = nome;
            if (!melhor.empty()) achados.push_back(melhor);
        }
        return achados;
    };
    std::vector<std::string> fichas;
    // Counts, per member, the values used so far, so numbering continues across separate blocks of
    // the same member.
    std::map<std::string, int> contagem;
    size_t pos = 0;
    while (pos < modelo.size()) {
        const size_t g = modelo.find("##", pos);
        // Markers before the next ## (or to the end) are top-level and appear once each.
        const std::string antes = modelo.substr(pos, g == std::string::npos ? std::string::npos : g - pos);
        for (const auto& m : marcadores(antes)) fichas.push_back(Ficha(m, -1));
        if (g == std::string::npos) break;
        size_t fimNome = g + 2;
        // The block name runs over lowercase letters and underscores, and the closing marker is
        // that same text found again after it.
        while (fimNome < modelo.size() && (std::islower(static_cast<unsigned char>(modelo[fimNome])) || modelo[fimNome] == '_'))
            ++fimNome;
        const std::string marcador = modelo.substr(g, fimNome - g);
        const size_t fecha = modelo.find(marcador, fimNome);
        const std::string bloco = modelo.substr(fimNome, fecha - fimNome);
        // A block without members holds top-level tags and is written at most once.
        const auto doBloco = marcadores(bloco);
        // A block holding any member repeats n times, like the group entries the test supplies.
        // One without members appears once when n is 1 or 3, and not at all when n is 0.
        const bool comMembros = std::any_of(doBloco.begin(), doBloco.end(), [&](const std::string& m) { return grupoDe.count(m) > 0; });
        for (int i = 0; i < (comMembros ? n : std::min(n, 1)); ++i)
            for (const auto& m : doBloco) fichas.push_back(grupoDe.count(m) ? Ficha(m, contagem[m]++) : Ficha(m, -1));
        // Scanning resumes after the closing marker, so text between blocks is read as top-level
        // again.
        pos = fecha + marcador.size();
    }
    return fichas;
}

TEST(TemplatesDoPrograma, CadaValorNoSeuMarcador) {
    const CasoTemplate casos[] = {
        {TemplateAvaliacao, TagsRelatorioAvaliacao, 69},
        {TemplateCompleto, TagsRelatorioCompleto, 57},
        {TemplateDados, TagsRelatorioDados, 5},
        {TemplateAderencia, TagsRelatorioAderencia, 4},
    };
    const fs::path pasta = PastaNova("templates");
    for (const auto& caso : casos) {
        ASSERT_EQ(caso.tags().size(), caso.entradas) << caso.nome;
        const std::string modelo = ParaQuebrasLf(LerArquivo(fs::path(PastaTemplatesInstalados()) / caso.nome));
        ASSERT_FALSE(modelo.empty()) << caso.nome;
        // The installed template must declare code page 1252 and carry the header marker that
        // Gerar turns into a header group.
        EXPECT_NE(modelo.find("\\ansicpg1252"), std::string::npos) << caso.nome;
        EXPECT_NE(modelo.find("$$header\\par"), std::string::npos) << caso.nome;
        // n = 0 checks that blocks vanish, 1 checks a single copy, and 3 checks numbering across
        // copies.
        for (int n : {0, 1, 3}) {
            RelatorioTeste r(caso.nome, caso.tags());
            r.pastaTemplates = PastaTemplatesInstalados();
            std::map<std::string, int> grupoDoMembro;
            for (const auto& t : caso.tags()) {
                if (t.tipo == TagGrupo) {
                    // A group tag with no member sharing its group number gets at most one entry,
                    // matching what FichasEsperadas expects for blocks without members.
                    const bool comMembros = std::any_of(caso.tags().begin(), caso.tags().end(), [&](const rtf_tags& o) {
                        return o.tipo != TagGrupo && o.grupo == t.grupo;
                    });
                    r.grupos[t.nome] = std::vector<std::string>(static_cast<size_t>(comMembros ? n : std::min(n, 1)));
                } else if (t.grupo >= 1) {
                    auto& lista = r.grupos[t.nome];
                    lista.clear();
                    // Member i gets Ficha(name, i), so its place in the document shows which copy
                    // of the block it landed in.
                    for (int i = 0; i < n; ++i) lista.push_back(Ficha(t.nome, i));
                } else {
                    r.valores[t.nome] = Ficha(t.nome, -1);
                }
            }
            const fs::path saida = pasta / (std::string(caso.nome) + "-" + std::to_string(n) + ".rtf");
            ASSERT_NO_THROW(r.Gerar(saida.string())) << caso.nome;
            const std::string doc = r.Documento();
            EXPECT_EQ(VerificarRtf(doc), "") << caso.nome << " n=" << n;

            std::vector<std::string> obtidas;
            // Collects every ficha in document order. A value that is missing, doubled or in the
            // wrong marker changes this list.
            const std::regex ficha("<[a-z0-9_]+(#[0-9]+)?>");
            for (auto it = std::sregex_iterator(doc.begin(), doc.end(), ficha); it != std::sregex_iterator(); ++it)
                obtidas.push_back(it->str());
            EXPECT_EQ(obtidas, FichasEsperadas(modelo, caso.tags(), n)) << caso.nome << " n=" << n;
            // With three copies, the last value of every member ("#2") must appear, and so must
            // every top-level tag, so no table entry lacks its marker.
            if (n == 3) {
                // Every tag of the table is in the template.
                for (const auto& t : caso.tags()) {
                    if (t.tipo != TagGrupo) {
                        EXPECT_NE(doc.find(t.grupo >= 1 ? Ficha(t.nome, 2) : Ficha(t.nome, -1)), std::string::npos)
                            << caso.nome << ": " << t.nome;
                    }
                }
            }
        }
    }
}

// A heading never stands alone at the foot of a page: every heading of every template, a
// chapter's, a section's or a variable block's (bold paragraphs other than the report's
// title and the appraisal's value), is kept with the paragraph that follows it.
TEST(TemplatesDoPrograma, TitulosPresosAoQueSegue) {
    for (const char* nome : {TemplateAvaliacao, TemplateCompleto, TemplateDados, TemplateAderencia}) {
        const std::string t = ParaQuebrasLf(LerArquivo(fs::path(PastaTemplatesInstalados()) / nome));
        size_t titulos = 0;
        for (size_t p = t.find("\\pard"); p != std::string::npos; p = t.find("\\pard", p + 1)) {
            // Each paragraph runs from its \pard to the next "\par\n", and its formatting words
            // are whatever comes before the first space.
            const std::string paragrafo = t.substr(p, t.find("\\par\n", p) - p);
            const std::string formato = paragrafo.substr(0, paragrafo.find(' '));
            // Only bold paragraphs count, leaving out the report title and the appraisal value.
            if (formato.find("\\b") == std::string::npos || paragrafo.find("nome_relatorio") != std::string::npos ||
                paragrafo.find("valor_de_avaliacao") != std::string::npos)
                continue;
            ++titulos;
            EXPECT_NE(formato.find("\\keepn"), std::string::npos) << nome << ": " << paragrafo;
        }
        if (std::string(nome) != TemplateDados) {  // the data report has none
            // More than one heading is required, so a template whose headings the scan fails to
            // see cannot pass with zero checks.
            EXPECT_GT(titulos, 1u) << nome;
        }
    }
}

TEST(TemplatesDoPrograma, TabelasDeCores) {
    auto cores = [](const std::string& arquivo) {
        const std::string t = LerArquivo(fs::path(PastaTemplatesInstalados()) / arquivo);
        const size_t i = t.find("{\\colortbl ;");
        EXPECT_NE(i, std::string::npos) << arquivo;
        // The table runs to its first '}'. Its first ';' ends the empty automatic entry, so the
        // colour count is semicolons minus one: "{\colortbl ;\red0\green0\blue0;}" gives 2 − 1 =
        // 1.
        const std::string tabela = t.substr(i, t.find('}', i) - i);
        size_t n = 0;
        for (size_t p = tabela.find(';'); p != std::string::npos; p = tabela.find(';', p + 1)) ++n;
        return n - 1;
    };
    EXPECT_EQ(cores(TemplateCompleto), 3u);
    EXPECT_GE(cores(TemplateAvaliacao), 3u);
    EXPECT_GE(cores(TemplateDados), 1u);
    EXPECT_GE(cores(TemplateAderencia), 1u);

    // The complete report's colours follow its template's three: indices 4 to 7.
    RelatorioTeste r(TemplateCompleto, TagsRelatorioCompleto());
    r.pastaTemplates = PastaTemplatesInstalados();
    for (rtf_color_t c : {rtf_color_t{221, 221, 221}, {128, 0, 0}, {187, 221, 255}, {255, 255, 128}}) r.AdicionarCor(c);
    r.Gerar((PastaNova("cores") / "c.rtf").string());
    // The four colours appear in the order added, directly before the table's closing brace.
    EXPECT_NE(r.Documento().find(";\\red221\\green221\\blue221;\\red128\\green0\\blue0;\\red187\\green221\\blue255;"
                                 "\\red255\\green255\\blue128;}"),
              std::string::npos);
}

TEST(TemplatesDoPrograma, TextoTraicoeiroVoltaLiteralPorEtiquetaEMembro) {
    // The escaped text goes into both a top-level value and a member, so it must show up exactly
    // twice.
    const std::string escapado = EscaparRtf(TextoTraicoeiro());
    RelatorioTeste r(TemplateCompleto, TagsRelatorioCompleto());
    r.pastaTemplates = PastaTemplatesInstalados();
    r.valores["rs_nome_modelo"] = escapado;
    r.valores["rs_equacao"] = "depois";
    r.grupos["rs_grupo_variaveis"] = {""};
    for (const auto& t : TagsRelatorioCompleto())
        if (t.grupo == 1 && t.tipo != TagGrupo) r.grupos[t.nome] = {""};
    r.grupos["rs_nome_var"] = {escapado};
    r.Gerar((PastaNova("traicoeiro") / "t.rtf").string());
    const std::string doc = r.Documento();
    EXPECT_EQ(VerificarRtf(doc), "");
    // Neither the "$$rs_nome_modelo" inside the value nor the later tags touched it.
    size_t vezes = 0;
    for (size_t p = doc.find(escapado); p != std::string::npos; p = doc.find(escapado, p + 1)) ++vezes;
    EXPECT_EQ(vezes, 2u);
    // The later tag rs_equacao is still merged after the tricky value.
    EXPECT_NE(doc.find("depois"), std::string::npos);
}

}  // namespace
