// The appraisal report on the baltimore ln(PRICE) model projected at the reference row:
// the appraisal-data dialog, the filled tags, the written document and the chooser's road.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "ApoioRelatorios.h"
#include "Capturas.h"
#include "ModeloLucas.h"
#include "TextoPdf.h"
#include "VerificadorRtf.h"
#include "diagnostics/Residuos.h"
#include "model/Modelo.h"
#include "platform/ui/AbrirExterno.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "projection/ApoioProjecao.h"
#include "projection/Projetar.h"
#include "app/InstalarAvaliacao.h"
#include "reports/appraisal/PreRelatorioAvaliacao.h"
#include "reports/appraisal/RelatorioAvaliacao.h"
#include "reports/engine/EscolherRelatorio.h"
#include "app/InstalarRelatorios.h"
#include "shell/ApoioShell.h"
#include "reports/engine/TextoRtf.h"
#include "services/ServicosVizinhos.h"

namespace fs = std::filesystem;

namespace {

// With a calculated value of 1000, typing 990 or 1010 passes silently and 989 or 1011 brings this
// question, so a difference of exactly 1 % is still accepted. Answering "Não" keeps the dialog
// open.
constexpr const char* kExcede = "Valor atribuído excede 1 % do valor arbitrado no modelo, continuar mesmo assim?";
// Shown once when the typed appraisal value is not a number. The dialog stays open, and the value
// the model keeps becomes zero.
constexpr const char* kInvalido = "Valor de avaliação aceita apenas números, setado automaticamente para zero reais";

// Adds lookup by tag name to the filled report, so a test can read scalar tags and once-written
// block members through one operator.
struct Relatorio : KVRelatorioAvaliacao {
    // A scalar value, or the one value of a member of a block written once.
    const std::string& operator[](const std::string& tag) const {
        // A tag found in Grupos but absent from Valores yields the first entry of its group. A tag
        // present in both is read from Valores. Any other tag goes to Valores().at, so a tag that
        // was never filled fails the test instead of returning an empty value.
        const auto membro = Grupos().find(tag);
        return membro != Grupos().end() && !Valores().count(tag) ? membro->second.at(0) : Valores().at(tag);
    }
};

// The model projected at the reference row, the projection window and the dialog on it.
struct Baltimore : ::testing::Test {
    // The order matters. Projetar writes the reference row into the model before the projection
    // window loads it. The dialog is then given a reader over that loaded window, so it sees the
    // projected values.
    Baltimore() {
        AplicacaoTeste();
        modelo = apoio::ModeloBaltimoreLn();
        Projetar(*modelo);
        projetar = std::make_unique<TfmProjetar>();
        projetar->CarregarModelo(modelo.get(), false);
        dialogo = std::make_unique<TfmPreRelatorioAvaliacao>();
        dialogo->SetProjetar(LeitorDaJanela(projetar.get()));
        dialogo->SetModelo(modelo.get());
    }
    // Static so the same reference-row setup can project other Baltimore models, such as the
    // second model in the dialog test and the model saved for the menu test.
    static void Projetar(TModelo& m) {
        const auto linha = apoio::LinhaReferencia();
        for (size_t i = 0; i < linha.size(); ++i) m.variaveis[i].valorProjetar = linha[i];
        m.modoProjecao = true;
        m.estimativaProjecao = 1;  // the median
    }
    // Runs the dialog with the step given; returns what Executar returned.
    bool Executar(const std::function<void(TfmPreRelatorioAvaliacao&)>& passo) {
        // The plan returns the dialog's own result after the step runs. Executar therefore reports
        // whatever the step's buttons left: Ok with valid data gives true, Cancelar gives false.
        roteiro.Planejar([&](QDialog& d) {
            passo(dynamic_cast<TfmPreRelatorioAvaliacao&>(d));
            return d.result();
        });
        return dialogo->Executar();
    }
    // The residuals window must load the model before the charts are gathered, because
    // GraficosDasJanelas draws from the projection and residuals windows. The caller owns residuos
    // and keeps it alive for the whole test.
    Relatorio Preencher(TfmResiduos& residuos) {
        Relatorio r;
        residuos.CarregarModelo(modelo.get(), false);
        r.Preencher(*modelo, LerProjecao(*projetar), dialogo->Escolhas(), ConfiguracaoRelatorio(), "",
                    GraficosDasJanelas(projetar.get(), &residuos, modelo.get()));
        return r;
    }
    // Constructed before the windows, and so destroyed after them, so the projection services stay
    // in place while the windows exist.
    apoio::ServicosProjecao servicos;
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    // Members are destroyed in reverse order: the dialog first, then the projection window, then
    // the model. Neither window outlives the model it was given.
    std::unique_ptr<TModelo> modelo;
    std::unique_ptr<TfmProjetar> projetar;
    std::unique_ptr<TfmPreRelatorioAvaliacao> dialogo;
};

// Picks entry 8 of the area list, which for the Baltimore model gives an area of 15. It also
// checks interval valuation and the variable charts, which bring chapters 7 and 8 and the nine
// pictures into the document.
void ValorTotalComSqft(TfmPreRelatorioAvaliacao& d) {
    d.rbValorTotal->click();
    d.cbVariavelArea->setCurrentIndex(8);
    d.cbAvaliacaoIntervalar->setChecked(true);
    d.cbGraficosVariaveis->setChecked(true);
    d.btnOk->click();
}

TEST_F(Baltimore, TagsDoModeloProjetadoEmValorTotal) {
    ASSERT_TRUE(modelo->modoProjecao);
    ASSERT_TRUE(Executar(ValorTotalComSqft));
    // The area chosen by entry 8 is read back from the dialog after Ok.
    EXPECT_EQ(dialogo->GetArea(), 15);
    TfmResiduos residuos;
    const Relatorio r = Preencher(residuos);

    // R's median 75.549, confidence 63.0186 … 90.5713, prediction 43.9870 … 129.7583.
    const std::pair<const char*, const char*> esperados[] = {
        {"ra_mic_tot", "63,02"},    {"ra_mac_tot", "90,57"},     {"ra_estc", "75,55"},
        {"ra_estca", "75,55"},      {"ra_mic", "4,20"},          {"ra_mac", "6,04"},
        {"ra_precisao_confiabilidade", "36,47"}, {"ra_classificacao_precisao", "II"},
        {"ra_amp_p", "113,53"},     {"ra_amcav", "30,00"},       {"ra_midc", "-16,59"},
        {"ra_mica_totav", "64,22"}, {"ra_macatotav", "86,88"},   {"ra_moda", "Mediana"},
        {"ra_valor_de_avaliacao", "R$ 75,55 (setenta e cinco reais com cinquenta e cinco centavos)"},
    };
    // Tag values hold RTF-escaped text, so each expected figure is escaped the same way before
    // comparing. For example, "R$" and the accents in the spelled-out value go through EscaparRtf.
    for (const auto& [tag, valor] : esperados) EXPECT_EQ(r[tag], EscaparRtf(valor)) << tag;
    // Every tag the appraisal report declares must end up filled, either as a scalar or as a
    // block.
    for (const rtf_tags& t : TagsRelatorioAvaliacao())
        EXPECT_TRUE(r.Valores().count(t.nome) || r.Grupos().count(t.nome)) << t.nome;

    // Nine pictures, each of its own variable, and the window back on the first.
    const auto& figuras = r.Grupos().at("ra_grafico_projecao");
    // One picture per variable of the projected model: nine pictures, and the set proves no two
    // are the same.
    ASSERT_EQ(figuras.size(), 9u);
    EXPECT_EQ(std::set<std::string>(figuras.begin(), figuras.end()).size(), 9u);
    // Each picture value starts with a newline and an RTF picture group, so it can be dropped
    // straight into the template.
    for (const auto& f : figuras) EXPECT_EQ(f.find("\n{\\pict"), 0u);
    // Drawing each variable's chart moves the window's chart selector. After filling, the selector
    // is back on the first variable.
    EXPECT_EQ(projetar->cbVariavelGrafico->currentIndex(), 0);
    EXPECT_FALSE(r["ra_grafico_estimativa_linear"].empty());

    // Ten rows, the dependent last and bold.
    EXPECT_EQ(r.TabelaEscalas().Linhas(), 10);
    // In the scales table the dependent variable's name is wrapped in bold on and bold off.
    EXPECT_NE(r["ra_tabela_escalas_imovel"].find("\\b PRICE \\b0"), std::string::npos);

    // The document: every marker filled, well formed, both blocks written once.
    Relatorio doc = r;
    // The template folder must be set before Gerar, which reads the installed templates from it.
    doc.pastaTemplates = PastaTemplatesInstalados();
    const fs::path pasta = PastaNova("avaliacao_total");
    doc.Gerar((pasta / "laudo").string());
    const std::string rtf = doc.Documento();
    EXPECT_EQ(VerificarRtf(rtf), "");
    // No template marker of either kind is left unreplaced in the document.
    EXPECT_EQ(rtf.find("$$"), std::string::npos);
    EXPECT_EQ(rtf.find("##"), std::string::npos);
    // The interval chapter and the behaviour chapter appear only because both boxes were checked
    // in ValorTotalComSqft.
    EXPECT_NE(rtf.find("7. AVALIA\\'c7\\'c3O INTERVALAR"), std::string::npos);
    EXPECT_NE(rtf.find("8. COMPORTAMENTO"), std::string::npos);
}

// Unit value, with "Outro valor" chosen and 120 typed as the area. The median 75.55 times 120
// gives 9066, and the confidence minimum 63.02 times 120 gives 7562.40. The per-unit minimum stays
// 63.02.
TEST_F(Baltimore, ValorUnitarioComOutroValorECaixasDesmarcadas) {
    ASSERT_TRUE(Executar([](TfmPreRelatorioAvaliacao& d) {
        d.cbVariavelArea->setCurrentIndex(d.cbVariavelArea->count() - 1);
        d.edValorArea->setText("120");
        d.btnOk->click();
    }));
    TfmResiduos residuos;
    Relatorio r = Preencher(residuos);
    EXPECT_EQ(r["ra_valor_de_avaliacao"], EscaparRtf("R$ 9.066,00 (nove mil, sessenta e seis reais)"));
    EXPECT_EQ(r["ra_mic_tot"], "7.562,40");
    EXPECT_EQ(r["ra_mic"], "63,02");
    r.pastaTemplates = PastaTemplatesInstalados();
    r.Gerar((PastaNova("avaliacao_unitario") / "laudo").string());
    const std::string rtf = r.Documento();
    EXPECT_EQ(VerificarRtf(rtf), "");
    // With the boxes unchecked, chapters 7 and 8 and every picture are left out.
    EXPECT_EQ(rtf.find("INTERVALAR"), std::string::npos);
    EXPECT_EQ(rtf.find("COMPORTAMENTO"), std::string::npos);
    EXPECT_EQ(rtf.find("\\pict"), std::string::npos);
}

TEST_F(Baltimore, TextosDoUsuarioVoltamLiteralmente) {
    ASSERT_TRUE(Executar([](TfmPreRelatorioAvaliacao& d) {
        // The address mixes RTF specials with a tag-like "$$ra_mic". It must come back escaped as
        // text and not be replaced by that tag's value.
        d.edEndereco->setText(QString::fromUtf8("Rua {A} \\ 12 $$ra_mic"));
        d.edMunicipio->setText(QString::fromUtf8("São João"));
        d.memoJustificativaValorArbitrado->setPlainText(QString::fromUtf8("linha 1\r\nlinha 2 €"));
        d.sgJustificativas->item(0, 1)->setText(QString::fromUtf8("  perto € {x} "));
        ValorTotalComSqft(d);
    }));
    // The variable's name also carries a closing brace, which must be escaped where the name is
    // written.
    modelo->variaveis[0].nome = "ÁREA}";
    TfmResiduos residuos;
    Relatorio r = Preencher(residuos);
    r.pastaTemplates = PastaTemplatesInstalados();
    r.Gerar((PastaNova("avaliacao_textos") / "laudo").string());
    const std::string rtf = r.Documento();
    EXPECT_EQ(VerificarRtf(rtf), "");
    // Braces and backslashes gain a backslash, and the dollar signs become hex escapes so no tag
    // is seen. The CR LF in the justification becomes \line, and the euro becomes \'80. The grid
    // text lands in its table cell.
    for (const char* trecho : {"Rua \\{A\\} \\\\ 12 \\'24\\'24ra_mic", "S\\'e3o Jo\\'e3o", "linha 1\\line linha 2 \\'80",
                               "perto \\'80 \\{x\\} \\cell", "\\'c1REA\\}"})
        EXPECT_NE(rtf.find(trecho), std::string::npos) << trecho;
}

// Asks the shell whether a program is on the PATH; std::system returns 0 only when command -v
// finds it. The name is pasted unquoted, so it must be a plain word.
bool Existe(const char* programa) {
    return std::system(("command -v " + std::string(programa) + " >/dev/null 2>&1").c_str()) == 0;
}

// Drops every whitespace byte. The cast to unsigned char keeps std::isspace defined for the
// negative bytes of UTF-8 text.
std::string SemEspacos(const std::string& t) {
    std::string s;
    for (char c : t)
        if (!std::isspace(static_cast<unsigned char>(c))) s += c;
    return s;
}

// The written report opened by a word processor: figures, words and the typed texts.
TEST_F(Baltimore, LaudoConvertidoPeloLibreOffice) {
    // Both the word processor and the PDF text tool are needed; without either the test is
    // skipped, not failed.
    if (!Existe("soffice") || !Existe("pdftotext"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) e poppler-utils não estão instalados";
    const std::string endereco = "Rua {A} \\ 12 $$ra_mic";
    ASSERT_TRUE(Executar([&](TfmPreRelatorioAvaliacao& d) {
        d.edEndereco->setText(QString::fromStdString(endereco));
        d.edMunicipio->setText(QString::fromUtf8("São João"));
        ValorTotalComSqft(d);
    }));
    TfmResiduos residuos;
    Relatorio r = Preencher(residuos);
    r.pastaTemplates = PastaTemplatesInstalados();
    const fs::path pasta = PastaNova("avaliacao_libreoffice");
    r.Gerar((pasta / "laudo.rtf").string());
    // A private profile inside the test folder lets soffice run headless without touching or
    // waiting on the user's own profile. Its output goes to saida.log, which is shown when the
    // conversion fails.
    const std::string comando = "cd '" + pasta.string() + "' && soffice -env:UserInstallation=file://" +
                                (pasta / "perfil").string() + " --headless --convert-to pdf laudo.rtf >saida.log 2>&1";
    ASSERT_EQ(std::system(comando.c_str()), 0) << LerArquivo(pasta / "saida.log");
    // Without an output name, pdftotext writes laudo.txt beside the PDF, which is read next.
    ASSERT_EQ(std::system(("pdftotext -enc UTF-8 '" + (pasta / "laudo.pdf").string() + "'").c_str()), 0);
    // Whitespace is removed from both the page text and each expected piece, so line breaks and
    // justified spacing in the PDF do not matter.
    const std::string texto = SemEspacos(LerArquivo(pasta / "laudo.txt"));
    for (const std::string& trecho :
         {endereco, std::string("São João"), std::string("R$75,55(setentaecincoreaiscomcinquentaecincocentavos)"),
          std::string("36,47"), std::string("63,02"), std::string("90,57"), std::string("PRICE")})
        EXPECT_NE(texto.find(SemEspacos(trecho)), std::string::npos) << trecho;
    // Chapter 8: the charts of the variables, 700 × 138 on the page, print their axis titles and
    // their value ticks whole, as text (LOTSZ: 50 to 200 up, 100 to 400 across).
    const fs::path pagina = pasta / "laudo-pagina.txt";
    // Layout mode keeps the columns of each line in place, which the tick-number check relies on.
    ASSERT_EQ(std::system(("pdftotext -layout -enc UTF-8 '" + (pasta / "laudo.pdf").string() + "' '" + pagina.string() + "'").c_str()), 0);
    const std::string layout = LerArquivo(pagina);
    // Neither kind of ellipsis may appear, so no axis title or tick label was cut short.
    for (const char* cortado : {"…", "..."}) EXPECT_EQ(layout.find(cortado), std::string::npos) << cortado;
    const size_t inicio = layout.find("AGE - Valor Estimado e Intervalo de Confiança");
    const size_t fim = layout.find("LOTSZ - Valor Estimado e Intervalo de Confiança");
    ASSERT_NE(inicio, std::string::npos);
    ASSERT_NE(fim, std::string::npos);
    // The text from the AGE chart's title up to the LOTSZ chart's title must hold exactly these
    // whole numbers, in reading order.
    const std::string bloco = layout.substr(inicio, fim - inicio);
    EXPECT_EQ(NumerosIsolados(bloco), (std::vector<std::string>{"200", "150", "100", "50", "100", "200", "300", "400"})) << bloco;
}

// Long values continue in the value column, under their own first word, never back under
// the labels.
TEST_F(Baltimore, ValoresLongosNaColunaDosValores) {
    if (!Existe("soffice") || !Existe("pdftotext"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) e poppler-utils não estão instalados";
    ASSERT_TRUE(Executar([&](TfmPreRelatorioAvaliacao& d) {
        d.edEndereco->setText(QString::fromUtf8(
            "Rua das Flores, 123 - Jardim Botânico, bloco B, apartamento 1203, esquina com a Avenida Sete de Setembro"));
        d.memoJustificativaValorArbitrado->setPlainText(QString::fromUtf8(
            "Imóvel de esquina, reformado em 2019, com vista permanente para o parque e vaga coberta dupla"));
        d.rbValorTotal->click();
        d.btnOk->click();
    }));
    TfmResiduos residuos;
    Relatorio r = Preencher(residuos);
    r.pastaTemplates = PastaTemplatesInstalados();
    const fs::path pasta = PastaNova("avaliacao_valores_longos");
    r.Gerar((pasta / "laudo.rtf").string());
    const std::string comando = "cd '" + pasta.string() + "' && soffice -env:UserInstallation=file://" +
                                (pasta / "perfil").string() + " --headless --convert-to pdf laudo.rtf >saida.log 2>&1";
    ASSERT_EQ(std::system(comando.c_str()), 0) << LerArquivo(pasta / "saida.log");
    const std::vector<PalavraPdf> palavras = PalavrasPdf(pasta / "laudo.pdf");
    ASSERT_FALSE(palavras.empty());
    // emplace leaves an existing key alone, so each word keeps the box of its first occurrence in
    // the PDF.
    std::map<std::string, std::pair<double, double>> caixas;  // the first box of each word
    std::string texto;
    for (const PalavraPdf& w : palavras) {
        caixas.emplace(w.texto, std::make_pair(w.x0, w.y0));
        texto += w.texto + " ";
    }
    for (const auto& [primeira, ultima] : {std::pair<std::string, std::string>{"Rua", "Setembro"},
                                           std::pair<std::string, std::string>{"Imóvel", "dupla"}}) {
        ASSERT_TRUE(caixas.count(primeira) && caixas.count(ultima)) << texto;
        // In pdftotext boxes y grows downward, so a last word more than 5 points lower than the
        // first word sits on a later line.
        EXPECT_GT(caixas[ultima].second, caixas[primeira].second + 5) << ultima << " on a line of its own";
        // A 1-point tolerance: the wrapped part may not start left of the value's first word,
        // which would put it back in the label column.
        EXPECT_GE(caixas[ultima].first, caixas[primeira].first - 1) << ultima << " back under the labels";
    }
}

// Values beyond their samples: each percentage, below the sample with its sign, stands on one
// line of the "%" column, under its title.
TEST_F(Baltimore, PercentuaisDasEscalasNumaLinhaDaColuna) {
    if (!Existe("soffice") || !Existe("pdftotext"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) e poppler-utils não estão instalados";
    ASSERT_TRUE(Executar([](TfmPreRelatorioAvaliacao& d) {
        d.rbValorTotal->click();
        d.btnOk->click();
    }));
    TfmResiduos residuos;
    Relatorio r = Preencher(residuos);
    // A copy of the window's projection is edited, so only the scales table rebuilt below sees the
    // invented percentages.
    ValoresProjecao p = LerProjecao(*projetar);
    ASSERT_GE(p.variaveis.size(), 5u);
    const size_t independentes = p.variaveis.size() - 1;
    // The last variable is the dependent one, so only the independents get entries. Those past the
    // fourth keep 0.
    p.percentuaisExtrapolacao.assign(independentes, 0);
    p.abaixoDoMinimo.assign(independentes, false);
    // For each pair, the number is the percentage beyond the sample and the flag says it lies
    // below the minimum. Flagged values print with a minus sign, as -28,77, and 1234.56 prints
    // with a thousands dot as 1.234,56.
    const std::pair<double, bool> fora[] = {{28.77, true}, {99.99, true}, {128.77, false}, {1234.56, false}};
    for (size_t i = 0; i < std::size(fora); ++i) {
        p.percentuaisExtrapolacao[i] = fora[i].first;
        p.abaixoDoMinimo[i] = fora[i].second;
    }
    // Only the scales table is rebuilt from the edited projection; every other tag keeps what
    // Preencher wrote.
    r.TabelaEscalasImovel(*modelo, p, dialogo->Escolhas().justificativas);
    r.pastaTemplates = PastaTemplatesInstalados();
    const fs::path pasta = PastaNova("avaliacao_percentuais");
    r.Gerar((pasta / "laudo.rtf").string());
    std::string log;
    ASSERT_TRUE(ConverterComLibreOffice(pasta, "pdf", "laudo.rtf", log)) << log;
    // When a captures folder is configured, the PDF is kept there for inspection.
    if (const fs::path capturas = PastaCapturas(); !capturas.empty())
        fs::copy_file(pasta / "laudo.pdf", capturas / "laudo_percentuais.pdf", fs::copy_options::overwrite_existing);
    const std::vector<PalavraPdf> palavras = PalavrasPdf(pasta / "laudo.pdf");
    // The table's title row, after the interval blocks' "%" signs.
    auto titulo = std::adjacent_find(palavras.begin(), palavras.end(), [](const PalavraPdf& a, const PalavraPdf& b) {
        return a.texto == "Justificativa" && b.texto == "para";
    });
    // The first "%" after that title is the heading of the percentage column.
    titulo = std::find_if(titulo, palavras.end(), [](const PalavraPdf& w) { return w.texto == "%"; });
    ASSERT_NE(titulo, palavras.end());
    for (const char* percentual : {"-28,77", "-99,99", "128,77", "1.234,56"}) {
        // Each percentage must be one PDF word, not split across lines, with its left edge within
        // 2 points of the column heading.
        const auto w = std::find_if(palavras.begin(), palavras.end(), [&](const PalavraPdf& w) { return w.texto == percentual; });
        ASSERT_NE(w, palavras.end()) << percentual << " broken";
        EXPECT_NEAR(w->x0, titulo->x0, 2.0) << percentual;
    }
}

// A total value without an area has no value per unit of area: those blocks are left out
// and every other figure stays at its own label (the shorter names, ra_mic before ra_mic_tot,
// take no place of the longer ones), read back from the PDF.
TEST_F(Baltimore, ValorTotalSemAreaSemBlocosPorUnidade) {
    if (!Existe("soffice") || !Existe("pdftotext"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) e poppler-utils não estão instalados";
    ASSERT_TRUE(Executar([](TfmPreRelatorioAvaliacao& d) {
        d.rbValorTotal->click();
        d.cbVariavelArea->setCurrentIndex(d.cbVariavelArea->count() - 1);  // "Outro valor", left empty
        d.cbAvaliacaoIntervalar->setChecked(true);
        d.btnOk->click();
    }));
    // With "Outro valor" left empty, the dialog reports no positive area.
    ASSERT_FALSE(dialogo->GetArea() > 0);
    TfmResiduos residuos;
    Relatorio r = Preencher(residuos);
    r.pastaTemplates = PastaTemplatesInstalados();
    const fs::path pasta = PastaNova("avaliacao_total_sem_area");
    r.Gerar((pasta / "laudo.rtf").string());
    const std::string rtf = r.Documento();
    EXPECT_EQ(VerificarRtf(rtf), "");
    EXPECT_EQ(rtf.find("$$"), std::string::npos);
    // If a shorter tag such as $$ra_mic were replaced inside $$ra_mic_tot, the text "_tot" would
    // be left over. Its absence shows each name was matched whole.
    EXPECT_EQ(rtf.find("_tot"), std::string::npos);
    const std::string comando = "cd '" + pasta.string() + "' && soffice -env:UserInstallation=file://" +
                                (pasta / "perfil").string() + " --headless --convert-to pdf laudo.rtf >saida.log 2>&1";
    ASSERT_EQ(std::system(comando.c_str()), 0) << LerArquivo(pasta / "saida.log");
    ASSERT_EQ(std::system(("pdftotext -layout -enc UTF-8 '" + (pasta / "laudo.pdf").string() + "' '" +
                           (pasta / "laudo.txt").string() + "'").c_str()),
              0);
    // The lines, their blanks collapsed.
    std::vector<std::string> linhas;
    std::istringstream leitor(LerArquivo(pasta / "laudo.txt"));
    // Collapses each run of spaces to one, drops leading and trailing spaces, and keeps only lines
    // that still hold text.
    for (std::string l; std::getline(leitor, l);) {
        std::string s;
        for (char c : l)
            if (!(c == ' ' && (s.empty() || s.back() == ' '))) s += c;
        while (!s.empty() && s.back() == ' ') s.pop_back();
        if (!s.empty()) linhas.push_back(s);
    }
    std::string todas;
    for (const std::string& l : linhas) todas += l + "\n";
    // No per-unit block or label reaches the page when there is no area.
    EXPECT_EQ(todas.find("unidade de área"), std::string::npos) << todas;
    // No line may end in a hyphen, so no figure or word was broken across lines.
    for (const std::string& l : linhas) EXPECT_NE(l.back(), '-') << l;
    // R's median 75.549, confidence 63.0186 … 90.5713, prediction 43.9870 … 129.7583.
    const std::vector<std::string> esperadas = {
        "Intervalo de confiança, valor total do imóvel", "Mínimo: 63,02", "Estimativa (Mediana): 75,55",
        "Máximo: 90,57", "Amplitude: 36,47 %", "Intervalo de predição, valor total do imóvel", "Mínimo: 43,99",
        "Estimativa: 75,55", "Máximo: 129,76", "Amplitude: 113,53 %", "3. CAMPO DE ARBÍTRIO",
        "Valor total do imóvel", "Mínimo: 64,22", "Estimativa: 75,55", "Máximo: 86,88", "Amplitude: 30,00 %"};
    // The expected lines must follow one another from the first block's title on. The std::min
    // keeps the compared range inside the file when the PDF ends early.
    const auto inicio = std::find(linhas.begin(), linhas.end(), esperadas.front());
    ASSERT_NE(inicio, linhas.end()) << todas;
    EXPECT_EQ(std::vector<std::string>(inicio, inicio + std::min<std::ptrdiff_t>(esperadas.size(), linhas.end() - inicio)),
              esperadas);
    // The title of the arbitrated-value block is followed directly by its minimum.
    EXPECT_NE(todas.find("Sobre o intervalo de confiança, valor total do imóvel\nMínimo: 64,22"), std::string::npos)
        << todas;
}

// The lines of a PDF as laid out, blanks collapsed, each with its page (from 1).
std::vector<std::pair<int, std::string>> LinhasPorPagina(const fs::path& pdf) {
    // The text file is written beside the PDF, with the same name and a .txt extension.
    const fs::path txt = fs::path(pdf).replace_extension(".txt");
    std::vector<std::pair<int, std::string>> linhas;
    // If pdftotext fails, the result is empty, which the callers check before reading any line.
    if (std::system(("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' '" + txt.string() + "'").c_str()) != 0)
        return linhas;
    int pagina = 1;
    std::string s;
    // Closes the line being built: trailing spaces go, and only a line with text is kept, tagged
    // with its page.
    auto fechar = [&] {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        if (!s.empty()) linhas.emplace_back(pagina, s);
        s.clear();
    };
    for (char c : LerArquivo(txt)) {
        // pdftotext ends each page with a form feed, so a form feed both closes the line and moves
        // the count to the next page.
        if (c == '\f' || c == '\n') {
            fechar();
            if (c == '\f') ++pagina;
        } else if (!(c == ' ' && (s.empty() || s.back() == ' '))) {
            s += c;
        }
    }
    fechar();
    return linhas;
}

// The words "<raiz>0 <raiz>1 … <raiz>(n-1) <fim>".
QString Palavras(const QString& raiz, int n, const QString& fim) {
    // For example, Palavras("e0p", 19, "fimdaescala0") gives 20 words, from e0p0 to e0p18, then
    // fimdaescala0.
    QStringList lista;
    for (int i = 0; i < n; ++i) lista << raiz + QString::number(i);
    lista << fim;
    return lista.join(' ');
}

// The Lucas County sales in total value with the interval valuation: every block of figures
// stands on one page with its title, the justification of the arbitrated value to its last
// word, wherever the page ends fall; and every row of the scales table stands whole on one
// page, the title row on the page of the first variable's. The justification of the arbitrated
// value is longer by a line in each copy, which moves what follows it down the pages: in the
// first copies a few short lines, in the others 100 words and more, with justifications of 20
// words for the scales, whose rows are several lines high.
TEST(AvaliacaoLucas, BlocosInteirosNaPaginaDoTitulo) {
    if (!Existe("soffice") || !Existe("pdftotext"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) e poppler-utils não estão instalados";
    AplicacaoTeste();
    apoio::ServicosProjecao servicos;
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    // A computed Lucas County model. Entry 9 of its data supplies the values to project, one per
    // variable, in variable order.
    auto modelo = lucas::Calculado();
    const std::vector<double> venda = modelo->dados.at(9).valores;
    for (size_t i = 0; i < venda.size(); ++i) modelo->variaveis[i].valorProjetar = venda[i];
    modelo->modoProjecao = true;
    TfmProjetar projetar;
    projetar.CarregarModelo(modelo.get(), false);
    TfmPreRelatorioAvaliacao dialogo;
    dialogo.SetProjetar(LeitorDaJanela(&projetar));
    dialogo.SetModelo(modelo.get());
    TfmResiduos residuos;
    residuos.CarregarModelo(modelo.get(), false);
    const fs::path pasta = PastaNova("avaliacao_lucas_blocos");
    // Five copies with short justifications, then eight with long ones: thirteen reports in all.
    constexpr int kCurtas = 5;
    constexpr int kCopias = kCurtas + 8;
    std::string nomes;
    for (int copia = 0; copia < kCopias; ++copia) {
        // For short copy k, the justification has k extra lines. Long copy k has 99 + 3·(k − 5)
        // words plus the end word, so copy 5 has 100 words and copy 12 has 121. Every scales row
        // of a long copy gets 20 words.
        roteiro.Planejar([copia](QDialog& d) {
            auto& p = dynamic_cast<TfmPreRelatorioAvaliacao&>(d);
            p.rbValorTotal->click();
            p.cbVariavelArea->setCurrentIndex(2);  // TLA, the living area
            p.cbAvaliacaoIntervalar->setChecked(true);
            if (copia < kCurtas) {
                QString justificativa = "Venda de referência";
                for (int i = 0; i < copia; ++i) justificativa += "\nlinha " + QString::number(i + 1);
                p.memoJustificativaValorArbitrado->setPlainText(justificativa + " fimdajustificativa");
            } else {
                p.memoJustificativaValorArbitrado->setPlainText(
                    Palavras("motivo", 99 + 3 * (copia - kCurtas), "fimdajustificativa"));
                for (int r = 0; r < p.sgJustificativas->rowCount(); ++r)
                    p.sgJustificativas->item(r, 1)->setText(
                        Palavras("e" + QString::number(r) + "p", 19, "fimdaescala" + QString::number(r)));
            }
            p.btnOk->click();
            return d.result();
        });
        // On refusal, the last message shown explains why the dialog did not accept.
        ASSERT_TRUE(dialogo.Executar()) << respostas.Ultimo();
        Relatorio r;
        r.Preencher(*modelo, LerProjecao(projetar), dialogo.Escolhas(), ConfiguracaoRelatorio(), "",
                    GraficosDasJanelas(&projetar, &residuos, modelo.get()));
        r.pastaTemplates = PastaTemplatesInstalados();
        const std::string nome = "laudo" + std::to_string(copia);
        r.Gerar((pasta / (nome + ".rtf")).string());
        nomes += " " + nome + ".rtf";
    }
    std::string log;
    // All reports are converted in one soffice run; nomes lists them, each led by a space.
    ASSERT_TRUE(ConverterComLibreOffice(pasta, "pdf", nomes, log)) << log;
    if (const fs::path capturas = PastaCapturas(); !capturas.empty()) {
        for (int copia = 0; copia < kCopias; ++copia) {
            const std::string nome = "laudo" + std::to_string(copia) + ".pdf";
            fs::copy_file(pasta / nome, capturas / ("lucas_" + nome), fs::copy_options::overwrite_existing);
        }
    }
    // The titles of the blocks and a word of their last lines.
    const std::pair<std::string, std::string> blocos[] = {
        {"Intervalo de confiança, por unidade de área", "Máximo:"},
        {"Intervalo de confiança, valor total do imóvel", "Amplitude:"},
        {"Intervalo de predição, valor total do imóvel", "Amplitude:"},
        {"Valor total do imóvel", "Amplitude:"},
        {"Na unidade da variável dependente", "fimdajustificativa"},
        {"Sobre o intervalo de confiança, por unidade de área", "Máximo:"},
        {"Sobre o intervalo de confiança, valor total do imóvel", "Amplitude:"},
        {"Sobre o intervalo de predição, valor total do imóvel", "Amplitude:"},
        {"Avaliação adotada:", "Máximo:"}};
    std::set<int> paginas;
    for (int copia = 0; copia < kCopias; ++copia) {
        SCOPED_TRACE(copia);
        const auto linhas = LinhasPorPagina(pasta / ("laudo" + std::to_string(copia) + ".pdf"));
        ASSERT_FALSE(linhas.empty()) << log;
        // The page of the last line is that copy's page count. Together the copies must reach a
        // second page.
        paginas.insert(linhas.back().first);
        auto contendo = [&](auto de, const std::string& trecho) {
            return std::find_if(de, linhas.end(), [&](const auto& l) { return l.second.find(trecho) != std::string::npos; });
        };
        for (const auto& [titulo, ultima] : blocos) {
            // A block title must start its line, so a longer title that merely contains it, such
            // as the "Sobre o …" titles, is not taken.
            auto t = std::find_if(linhas.begin(), linhas.end(), [&](const auto& l) { return l.second.rfind(titulo, 0) == 0; });
            ASSERT_NE(t, linhas.end()) << titulo;
            // The block's last word is looked for only after its title, so an earlier line with
            // the same word cannot match.
            auto u = contendo(t + 1, ultima);
            ASSERT_NE(u, linhas.end()) << titulo;
            // Title and last line on one page: the block was not split by a page end.
            EXPECT_EQ(t->first, u->first) << titulo << " on page " << t->first << ", its " << ultima << " on page "
                                          << u->first;
        }
        // Only the long copies fill the scales justifications, so the table rows are checked for
        // those alone.
        if (copia < kCurtas) continue;
        // The scales table: each row from its justification's first word to its last on one
        // page, and the title row on the first row's page.
        const auto titulo = contendo(linhas.begin(), "Justificativa para a");
        ASSERT_NE(titulo, linhas.end());
        for (int r = 0; r < dialogo.sgJustificativas->rowCount(); ++r) {
            const std::string n = std::to_string(r);
            // Searching from the table's title keeps words of earlier chapters from matching a
            // row.
            const auto primeira = contendo(titulo, "e" + n + "p0 ");
            const auto ultima = contendo(titulo, "fimdaescala" + n);
            ASSERT_NE(primeira, linhas.end()) << r;
            ASSERT_NE(ultima, linhas.end()) << r;
            EXPECT_EQ(primeira->first, ultima->first) << "row " << r << " from page " << primeira->first << " to "
                                                      << ultima->first;
            // The title row must not be left alone at the bottom of a page with the first row on
            // the next.
            if (r == 0) {
                EXPECT_EQ(titulo->first, primeira->first) << "the title row left alone";
            }
        }
    }
    // At least one copy spans two pages, so the page-end checks above were really exercised.
    EXPECT_GE(*paginas.rbegin(), 2);
}

TEST_F(Baltimore, DialogoPreenchidoDoModeloEDevolvidoAoFechar) {
    modelo->dadosAvaliacao.endereco = "Rua B, 1";
    // The model holds eleven justification entries, while the grid shows ten rows.
    modelo->dadosAvaliacao.justificativas = std::vector<std::string>(11);
    modelo->dadosAvaliacao.justificativas[2] = "escala";
    // Cleared so that the checks below show whether the dialog marks the model as changed.
    modelo->modificado = false;
    // Unchanged data: nothing marked.
    EXPECT_FALSE(Executar([](TfmPreRelatorioAvaliacao& d) {
        EXPECT_EQ(d.edEndereco->text().toStdString(), "Rua B, 1");
        EXPECT_EQ(d.sgJustificativas->rowCount(), 10);
        EXPECT_EQ(d.sgJustificativas->item(2, 1)->text().toStdString(), "escala");
        EXPECT_EQ(d.cbVariavelArea->currentIndex(), 0);
        EXPECT_EQ(d.cbVariavelArea->count(), 11);
        d.btnCancelar->click();
    }));
    EXPECT_FALSE(modelo->modificado);

    // "Cancelar" keeps what was typed, in the dialog and in the model.
    EXPECT_FALSE(Executar([](TfmPreRelatorioAvaliacao& d) {
        d.edEndereco->setText("Rua C, 2");
        d.btnCancelar->click();
    }));
    EXPECT_EQ(dialogo->GetEndereco(), "Rua C, 2");
    EXPECT_EQ(modelo->dadosAvaliacao.endereco, "Rua C, 2");
    EXPECT_TRUE(modelo->modificado);

    // Clearing the dialog leaves the model's data; they survive a save and a reopen.
    dialogo->Limpar();
    EXPECT_EQ(modelo->dadosAvaliacao.endereco, "Rua C, 2");
    const fs::path arquivo = PastaNova("avaliacao_modelo") / "m.kvr";
    // Saving and reopening returns the same appraisal data.
    ASSERT_TRUE(modelo->Gravar(arquivo.string()));
    TModelo relido;
    ASSERT_TRUE(relido.Carregar(arquivo.string()));
    EXPECT_EQ(relido.dadosAvaliacao, modelo->dadosAvaliacao);

    // Another model keeps its own.
    auto outro = apoio::ModeloBaltimoreLn();
    Projetar(*outro);
    projetar->CarregarModelo(outro.get(), false);
    // With the dialog moved to another model, it shows that model's empty address. What is typed
    // there stays with that model.
    dialogo->SetModelo(outro.get());
    EXPECT_FALSE(Executar([](TfmPreRelatorioAvaliacao& d) {
        EXPECT_TRUE(d.edEndereco->text().isEmpty());
        d.edEndereco->setText("Outra rua");
        d.btnCancelar->click();
    }));
    EXPECT_EQ(outro->dadosAvaliacao.endereco, "Outra rua");
    EXPECT_EQ(modelo->dadosAvaliacao.endereco, "Rua C, 2");
}

TEST_F(Baltimore, ValorDigitadoContraOCalculado) {
    // A calculated value of 1000: arbitrated 1000 in "Valor Total".
    projetar->valorArbitrado = 1000;
    struct Caso {
        const char* texto;
        bool pergunta;
    };
    const Caso casos[] = {{"990", false}, {"1010", false}, {"989", true}, {"1011", true}};
    for (const Caso& c : casos) {
        respostas.Limpar();
        // Answering "Não" to the question keeps the dialog open, which the step detects.
        respostas.Planejar(RespostaMensagem::Nao);
        bool aberto = false;
        Executar([&](TfmPreRelatorioAvaliacao& d) {
            // The result is reset first, so after Ok a result still Rejected means the dialog
            // stayed open. The step then closes it with Cancelar.
            d.setResult(QDialog::Rejected);
            d.rbValorTotal->click();
            d.edValorAvaliacao->setText(c.texto);
            d.btnOk->click();
            aberto = d.result() == QDialog::Rejected;
            if (aberto) d.btnCancelar->click();
        });
        EXPECT_EQ(respostas.Ultimo() == kExcede, c.pergunta) << c.texto;
        EXPECT_EQ(aberto, c.pergunta) << c.texto;
        // Clears any answers not used, so a case without a question leaves nothing for the next
        // case.
        respostas.planejadas.clear();
    }

    // Not a number: the message once, the dialog stays open; value 0 then.
    respostas.Limpar();
    int mensagensAntesDeFechar = -1;
    EXPECT_FALSE(Executar([&](TfmPreRelatorioAvaliacao& d) {
        d.rbValorTotal->click();
        d.edValorAvaliacao->setText("abc");
        d.btnOk->click();
        // Counted right after Ok and before Cancelar, so only the message caused by Ok is seen.
        mensagensAntesDeFechar = static_cast<int>(respostas.mostradas.size());
        d.btnCancelar->click();
    }));
    EXPECT_EQ(mensagensAntesDeFechar, 1);
    EXPECT_EQ(respostas.Textos(), std::vector<std::string>{kInvalido});

    // Empty: the computed value.
    EXPECT_TRUE(Executar([](TfmPreRelatorioAvaliacao& d) {
        d.rbValorTotal->click();
        d.edValorAvaliacao->clear();
        d.btnOk->click();
    }));
    // With the field empty, the dialog reports the computed 1000, while the model stores 0 for no
    // typed value.
    EXPECT_EQ(dialogo->GetValorAvaliacao(), 1000);
    EXPECT_EQ(modelo->dadosAvaliacao.valorAvaliacao, 0);

    // "Valor Unitário" without an area stays open with a message.
    respostas.Limpar();
    // A unit value needs an area. "Outro valor" left empty brings one message mentioning the area,
    // and Ok does not close the dialog.
    EXPECT_FALSE(Executar([](TfmPreRelatorioAvaliacao& d) {
        d.rbValorUnitario->click();
        d.cbVariavelArea->setCurrentIndex(d.cbVariavelArea->count() - 1);  // "Outro valor", left empty
        d.btnOk->click();
        d.btnCancelar->click();
    }));
    ASSERT_EQ(respostas.mostradas.size(), 1u);
    EXPECT_NE(respostas.Ultimo().find("área"), std::string::npos);
}

TEST_F(Baltimore, GradeDeJustificativasEJustificativaAoAlternarVariavel) {
    Executar([](TfmPreRelatorioAvaliacao& d) {
        auto* g = d.sgJustificativas;
        // Return moves down one row: from row 8 to row 9. On row 9, the last of the ten rows, it
        // stays put.
        g->setCurrentCell(8, 1);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(g, &enter);
        EXPECT_EQ(g->currentRow(), 9);
        QApplication::sendEvent(g, &enter);
        EXPECT_EQ(g->currentRow(), 9);  // the last row stays
        // The first column is read-only; only the justification column can be edited.
        EXPECT_FALSE(g->item(0, 0)->flags() & Qt::ItemIsEditable);
        g->item(1, 1)->setText("banheiros");
        d.btnCancelar->click();
    });
    auto& lista = modelo->dadosAvaliacao.justificativas;
    ASSERT_EQ(lista.size(), 11u);
    // Grid row r holds justification r. Taking variable 0 out removes entry 0, so "banheiros",
    // typed in row 1, moves to entry 0.
    modelo->AlternarVariavel(0);  // NROOM out: its justification goes
    ASSERT_EQ(lista.size(), 10u);
    EXPECT_EQ(lista[0], "banheiros");
    // Putting it back inserts an empty entry at 0 and pushes "banheiros" back to entry 1.
    modelo->AlternarVariavel(0);  // back in: an empty one at its place
    ASSERT_EQ(lista.size(), 11u);
    EXPECT_EQ(lista[0], "");
    EXPECT_EQ(lista[1], "banheiros");
}

// The chooser's road: the two refusals, then the dialog, the save dialog and the file.
TEST_F(Baltimore, CaminhoDoEscolhedor) {
    InstalarRelatorioAvaliacao(nullptr);
    ArquivosRoteirizados arquivos;
    AberturasRegistradas aberturas;
    TModelo* atual = nullptr;
    // The chooser asks the lambda for the current model each time, so changing atual switches the
    // model the next report uses.
    TfmEscolherRelatorio escolha([&] { return atual; }, nullptr, nullptr);

    // A model with no equation chosen is refused first. The logarithmic model that is not
    // projected is refused next, and neither opens a dialog.
    auto sem = apoio::ModeloBaltimore(apoio::VariaveisBaltimore());
    atual = sem.get();
    escolha.GerarRelatorio(TipoRelatorio::Avaliacao);
    EXPECT_EQ(respostas.Ultimo(), "Você deve selecionar uma equação para fazer este tipo de relatório.");
    auto semValores = apoio::ModeloBaltimoreLn();
    atual = semValores.get();
    escolha.GerarRelatorio(TipoRelatorio::Avaliacao);
    EXPECT_EQ(respostas.Ultimo(), "Você deve projetar um valor para fazer este tipo de relatório.");
    EXPECT_TRUE(roteiro.executados.empty());

    // A value that is no number: no file.
    atual = modelo.get();
    modelo->nomeArquivo = (PastaNova("avaliacao_escolha") / "Baltimore.kvr").string();
    // A value that is not a number shows its message and keeps the dialog open. Cancelar then ends
    // the road before any save dialog is asked.
    roteiro.Planejar([](QDialog& d) {
        auto& p = dynamic_cast<TfmPreRelatorioAvaliacao&>(d);
        p.edValorAvaliacao->setText("x");
        p.btnOk->click();
        p.btnCancelar->click();
        return d.result();
    });
    escolha.GerarRelatorio(TipoRelatorio::Avaliacao);
    EXPECT_TRUE(arquivos.pedidos.empty());

    // A limit that is not a number: the report is refused with a message, nothing written.
    roteiro.Planejar([](QDialog& d) {
        // The prediction limit is made NaN inside the step, so the report is refused with a
        // message. No .rtf is written and nothing is opened.
        fmProjetar->yMaxPredicao = std::nan("");
        ValorTotalComSqft(dynamic_cast<TfmPreRelatorioAvaliacao&>(d));
        return d.result();
    });
    const fs::path recusado = fs::path(modelo->nomeArquivo).parent_path() / "recusado";
    arquivos.Planejar(recusado.string());
    respostas.Limpar();
    escolha.GerarRelatorio(TipoRelatorio::Avaliacao);
    EXPECT_NE(respostas.Ultimo().find("não é um número finito"), std::string::npos) << respostas.Ultimo();
    EXPECT_FALSE(fs::exists(recusado.string() + ".rtf"));
    EXPECT_TRUE(aberturas.abertos.empty());
    // Cleared so the good road below is checked for exactly one save request.
    arquivos.pedidos.clear();

    roteiro.Planejar([](QDialog& d) {
        ValorTotalComSqft(dynamic_cast<TfmPreRelatorioAvaliacao&>(d));
        return d.result();
    });
    const fs::path destino = fs::path(modelo->nomeArquivo).parent_path() / "laudo";
    arquivos.Planejar(destino.string());
    // The save dialog proposes the model's base name followed by " (Avaliação).rtf". The chosen
    // name gets .rtf added, and the finished file is opened once.
    escolha.GerarRelatorio(TipoRelatorio::Avaliacao);
    ASSERT_EQ(arquivos.pedidos.size(), 1u);
    EXPECT_EQ(fs::path(arquivos.pedidos[0].nomeInicial).filename().string(), "Baltimore (Avaliação).rtf");
    ASSERT_EQ(aberturas.abertos.size(), 1u);
    const std::string rtf = LerArquivo(destino.string() + ".rtf");
    EXPECT_EQ(VerificarRtf(rtf), "");
    EXPECT_NE(rtf.find("setenta e cinco reais com cinquenta e cinco centavos"), std::string::npos);

    // Resets the report operation, the pre-report service and the global windows, so later tests
    // start without them.
    DefinirOperacaoRelatorio(TipoRelatorio::Avaliacao, nullptr);
    Servicos().limparPreRelatorio = nullptr;
    delete fmProjetar;
    fmProjetar = nullptr;
    delete fmPreRelatorioAvaliacao();
}

}  // namespace

namespace {

// The "&Relatórios" entry of the main window reaches the appraisal road.
TEST(ComandosAvaliacao, EntradaDoMenuRelatorios) {
    JanelasDoPrograma janelas;
    apoio::ServicosProjecao servicos;
    // The report windows read the main window's current model each time they are used.
    InstalarJanelasRelatorios([] { return MainForm->modeloAtual; });
    RespostasRoteirizadas mensagens;
    RoteiroModal roteiro;
    ArquivosRoteirizados arquivos;
    const fs::path arquivo = PastaNova("avaliacao_menu") / "Baltimore.kvr";
    {
        auto m = apoio::ModeloBaltimoreLn();
        Baltimore::Projetar(*m);
        ASSERT_TRUE(m->Gravar(arquivo.string()));
    }
    ASSERT_TRUE(MainForm->AbrirModelo(arquivo.string(), false));
    ASSERT_TRUE(MainForm->modeloAtual->Calculado());
    // Triggers the action named "Avaliao1". The pre-report dialog is the only modal run, and no
    // save dialog is asked.
    MainForm->Acao("Avaliao1")->trigger();
    EXPECT_EQ(roteiro.executados, std::vector<std::string>{"fmPreRelatorioAvaliacao"}) << mensagens.Ultimo();
    EXPECT_TRUE(arquivos.pedidos.empty());
    // Restores the default services, the report operations and the projection window, so later
    // tests start without them.
    Servicos() = ServicosVizinhos();
    DefinirOperacaoRelatorio(TipoRelatorio::Dados, nullptr);
    DefinirOperacaoRelatorio(TipoRelatorio::Avaliacao, nullptr);
    delete fmProjetar;
    fmProjetar = nullptr;
}

}  // namespace
