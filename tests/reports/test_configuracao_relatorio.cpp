// The report settings: the file's bytes and the settings dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <string>

#include "ApoioRelatorios.h"
#include "PipeTeste.h"
#include "platform/core/Pastas.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/Mensagens.h"
#include "reports/engine/ConfiguracaoRelatorio.h"
#include "reports/engine/ConfigurarRelatorio.h"

namespace fs = std::filesystem;

namespace {

// Builds a byte string from small integers so the expected file contents can mix raw flag bytes
// and zero terminators with text.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += static_cast<char>(c);
    return s;
}

TEST(ArquivoConfiguracaoRelatorio, BytesDoArquivo) {
    ConfiguracaoRelatorio c;
    c.figura = true;
    c.mostrarVariaveis = true;
    c.arquivoFigura = "/f/logo.png";
    c.tituloDados = "D";
    c.tituloSintetico = "Sín";
    c.tituloAderencia = "";
    c.tituloCorrelacoes = "C";
    c.tituloResultados = "R";
    c.tituloProjetar = "P";
    c.data = true;
    c.renumerar = true;
    c.tituloAvaliacao = "Avaliação €";
    // The expected layout is three flag bytes, seven texts each ended by a zero byte, three more
    // flag bytes, then the appraisal title and its zero. Each text takes one byte per character,
    // so "Sín" becomes three bytes and "Avaliação €" ends in one byte for the euro sign. An empty
    // title, such as the goodness-of-fit one here, is just its terminating zero, which is why two
    // zeros follow "Sín".
    const std::string esperado = Bytes({1, 0, 1}) + "/f/logo.png" + Bytes({0}) + "D" + Bytes({0}) + "S\xedn" +
                                 Bytes({0, 0}) + "C" + Bytes({0}) + "R" + Bytes({0}) + "P" + Bytes({0, 0, 1, 1}) +
                                 "Avalia\xe7\xe3o \x80" + Bytes({0});
    EXPECT_EQ(CodificarConfiguracaoRelatorio(c), esperado);

    // Bytes after the last text are ignored on reading. Encoding what was read gives the same
    // bytes back, and the accented title comes back as the UTF-8 text it started as.
    const ConfiguracaoRelatorio lida = DecodificarConfiguracaoRelatorio(esperado + "lixo depois");
    EXPECT_EQ(CodificarConfiguracaoRelatorio(lida), esperado);
    EXPECT_EQ(lida.tituloAvaliacao, "Avaliação €");

    // Only the three flags 1, 1, 0: every text empty, the rest unchecked.
    const ConfiguracaoRelatorio curta = DecodificarConfiguracaoRelatorio(Bytes({1, 1, 0}));
    // The second flag byte is the one read into mostrarDados, which the full example wrote as 0.
    EXPECT_TRUE(curta.figura);
    EXPECT_TRUE(curta.mostrarDados);
    EXPECT_FALSE(curta.mostrarVariaveis || curta.data || curta.renumerar);
    for (const std::string* t : {&curta.arquivoFigura, &curta.tituloDados, &curta.tituloSintetico,
                                 &curta.tituloAderencia, &curta.tituloCorrelacoes, &curta.tituloResultados,
                                 &curta.tituloProjetar, &curta.tituloAvaliacao})
        EXPECT_EQ(*t, "");
    // A flag byte of 2 reads as unchecked.
    EXPECT_FALSE(DecodificarConfiguracaoRelatorio(Bytes({2, 2, 2})).figura);
}

TEST(ArquivoConfiguracaoRelatorio, NomesPropostos) {
    // Each case pairs a model file and a report kind with the proposed name. A final ".kvr" is
    // dropped whatever its case, but any other extension stays, and so does ".kvr" in a folder's
    // name. With no model file, the name is the kind alone.
    const std::pair<std::pair<const char*, const char*>, const char*> casos[] = {
        {{"/m/Centro.kvr", "Completo"}, "/m/Centro (Completo).rtf"},
        {{"/m/Centro.KVR", "Completo"}, "/m/Centro (Completo).rtf"},
        {{"", "Avaliação"}, "Avaliação.rtf"},
        {{"", "Dados"}, "Dados.rtf"},
        {{"a.kvr", "Correlações"}, "a (Correlações).rtf"},
        {{"/m/Casa123", "Sintético"}, "/m/Casa123 (Sintético).rtf"},
        {{"Casa123", "Sintético"}, "Casa123 (Sintético).rtf"},
        {{"/m/casa.dados", "Dados"}, "/m/casa.dados (Dados).rtf"},
        {{"/m.kvr/x", "Dados"}, "/m.kvr/x (Dados).rtf"},
    };
    for (const auto& [entrada, esperado] : casos)
        EXPECT_EQ(NomeArquivoPadraoRelatorio(entrada.first, entrada.second), esperado) << entrada.first;
}

// Every test starts with the user data folder deleted and made again, so no settings file is left
// over from an earlier test. arquivo is the path where the dialog reads and writes its settings.
class DialogoConfiguracao : public ::testing::Test {
protected:
    void SetUp() override {
        AplicacaoTeste();
        std::error_code ec;
        fs::remove_all(PastaDadosUsuario(), ec);
        fs::create_directories(PastaDadosUsuario());
        arquivo = PastaDadosUsuario() + "/kv-norvex.conf";
    }
    std::string arquivo;
    RespostasRoteirizadas mensagens;
};

// With no settings file, loading gives empty data and summary titles and the default appraisal
// title. The default header picture is 412 × 118 pixels. No RTF picture is produced while the
// picture box is unchecked, "Procurar..." stays disabled, and no message is shown.
TEST_F(DialogoConfiguracao, PrimeiraCargaSemArquivo) {
    TfmConfigurarRelatorio d;
    d.lbTituloResultados->setText("editado");
    d.CarregarConfiguracao();
    EXPECT_EQ(d.lbTituloDados->text(), "");
    EXPECT_EQ(d.lbTituloSintetico->text(), "");
    EXPECT_EQ(d.lbTituloResultados->text(), "editado");
    EXPECT_EQ(d.lbTituloAvaliacao->text(), QString::fromUtf8("Avaliação"));
    EXPECT_FALSE(d.chkFigura->isChecked() || d.chkData->isChecked() || d.chkRenumerar->isChecked());
    EXPECT_EQ(d.FiguraCabecalho().size(), QSize(412, 118));
    EXPECT_EQ(d.ImagemCabecalhoRtf(), "");
    EXPECT_FALSE(d.btProcurar->isEnabled());
    EXPECT_TRUE(mensagens.mostradas.empty());
}

// The first dialog lives only inside the inner block, so the second one can learn the choices only
// from the file written by OK.
TEST_F(DialogoConfiguracao, SalvarECarregarReproduzemCadaControle) {
    const fs::path figura = PastaNova("figuras") / "logo.png";
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(QString::fromStdString(figura.string())));
    {
        TfmConfigurarRelatorio d;
        d.chkFigura->setChecked(true);
        d.chkDadosMostrarDados->setChecked(true);
        d.chkRenumerar->setChecked(true);  // kept while disabled
        d.chkData->setChecked(true);
        d.lbTituloDados->setText(QString::fromUtf8("Dados – Ação"));
        ArquivosRoteirizados arquivos;
        // The next file dialog answers with the PNG just saved, so "Procurar..." loads a 40 × 20
        // red picture.
        arquivos.Planejar(figura.string());
        d.btProcurar->click();
        EXPECT_EQ(d.arquivoFigura, figura.string());
        EXPECT_EQ(d.FiguraCabecalho().size(), QSize(40, 20));
        d.btOK->click();
    }
    ASSERT_TRUE(fs::exists(arquivo));
    TfmConfigurarRelatorio d;
    d.CarregarConfiguracao();
    EXPECT_TRUE(d.chkFigura->isChecked());
    EXPECT_TRUE(d.chkRenumerar->isChecked());
    // Checking the data box disables "Renumerar", yet its checked state is still saved and
    // restored.
    EXPECT_FALSE(d.chkRenumerar->isEnabled());
    EXPECT_TRUE(d.chkData->isChecked());
    EXPECT_TRUE(d.btProcurar->isEnabled() && d.btPadrao->isEnabled());
    EXPECT_EQ(d.lbTituloDados->text(), QString::fromUtf8("Dados – Ação"));
    EXPECT_EQ(d.arquivoFigura, figura.string());
    EXPECT_EQ(d.FiguraCabecalho().pixelColor(5, 5), QColor(Qt::red));
    // With the picture box checked, the header picture goes into the report as a PNG picture
    // group.
    EXPECT_EQ(d.ImagemCabecalhoRtf().rfind("\n{\\pict\\pngblip", 0), 0u);

    // "Padrão" brings the default picture back and forgets the file.
    d.btPadrao->click();
    EXPECT_EQ(d.arquivoFigura, "");
    EXPECT_EQ(d.FiguraCabecalho().size(), QSize(412, 118));
    // Unchecking the data box enables "Renumerar" again without changing it.
    d.chkDadosMostrarDados->setChecked(false);
    EXPECT_TRUE(d.chkRenumerar->isEnabled());
    EXPECT_TRUE(d.chkRenumerar->isChecked());
}

// A saved picture path that no longer exists brings exactly one warning and the default picture.
// The path itself is kept, so saving again does not lose it.
TEST_F(DialogoConfiguracao, FiguraQueNaoCarregaUsaAPadraoComAviso) {
    ConfiguracaoRelatorio c;
    c.figura = true;
    c.arquivoFigura = (PastaTemporariaTeste() / "sumiu.jpg").string();
    ASSERT_TRUE(GravarConfiguracaoRelatorio(arquivo, c));
    TfmConfigurarRelatorio d;
    d.CarregarConfiguracao();
    ASSERT_EQ(mensagens.mostradas.size(), 1u);
    EXPECT_EQ(mensagens.Ultimo(), "Figura especificada para o cabeçalho não encontrada:\n" + c.arquivoFigura +
                                      "\nUsando figura padrão !");
    EXPECT_EQ(d.FiguraCabecalho().size(), QSize(412, 118));
    EXPECT_EQ(d.arquivoFigura, c.arquivoFigura);

    // A file that is no picture, chosen with "Procurar...", gets the same notice.
    const fs::path falsa = PastaNova("falsa") / "texto.png";
    // A file that does not load as an image is refused, and the chosen path is cleared rather than
    // kept.
    GravarArquivo(falsa, "não sou uma figura");
    ArquivosRoteirizados arquivos;
    arquivos.Planejar(falsa.string());
    d.btProcurar->click();
    EXPECT_EQ(mensagens.mostradas.size(), 2u);
    EXPECT_EQ(d.arquivoFigura, "");
    // Cancelling the file dialog changes nothing.
    d.btProcurar->click();
    // The second click finds no planned answer left, which is counted here and treated like a
    // cancelled dialog.
    EXPECT_EQ(arquivos.semResposta, 1);
}

// Cancel writes nothing, even after a title was edited.
TEST_F(DialogoConfiguracao, CancelarNaoGravaEErroDeGravacaoAvisa) {
    TfmConfigurarRelatorio d;
    d.lbTituloDados->setText("novo");
    d.btCancelar->click();
    EXPECT_FALSE(fs::exists(arquivo));
    // A folder where the file should be: the save fails with the notice, the dialog closes.
    fs::create_directories(arquivo);
    // The dialog is shown first so that the check below proves OK closes it even when the save
    // fails.
    d.show();
    d.btOK->click();
    EXPECT_EQ(mensagens.Ultimo(), "Erro salvando configuração !\nNão é possível guardar as configurações em \"" +
                                      arquivo + "\": o nome não é de um arquivo comum.");
    EXPECT_FALSE(d.isVisible());
    // The folder is removed so the settings path is free again after the test.
    fs::remove_all(arquivo);
}

// The settings file as a link to a named pipe: the dialog opens at once with the defaults,
// and saving leaves the pipe a pipe (no regular file takes its place through the link).
TEST_F(DialogoConfiguracao, LinkParaPipeNemLidoNemSubstituido) {
    PipeTeste pipe(fs::path(PastaDadosUsuario()) / "fila");
    fs::create_symlink(pipe.Caminho(), arquivo);
    TfmConfigurarRelatorio d;
    d.lbTituloDados->setText("novo");
    d.show();  // reads the settings
    // The title typed before showing is replaced by the default, so the dialog read nothing
    // through the link and fell back to its defaults.
    EXPECT_EQ(d.lbTituloDados->text(), "");
    d.btOK->click();
    // The pipe was never opened. Opening a named pipe waits for the other end, so opening it would
    // have hung the dialog.
    EXPECT_FALSE(pipe.Liberado());
    EXPECT_EQ(mensagens.Ultimo().rfind("Erro salvando configuração !\nNão é possível guardar", 0), 0u);
    EXPECT_TRUE(fs::is_symlink(arquivo));
    EXPECT_TRUE(fs::is_fifo(pipe.Caminho()));
}

}  // namespace
