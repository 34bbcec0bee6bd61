// The report chooser: selection, preconditions, proposed names and the RTF flow.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <memory>
#include <string>

#include "ApoioRelatorios.h"
#include "model/Modelo.h"
#include "platform/ui/AbrirExterno.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/Mensagens.h"
#include "reports/engine/EscolherRelatorio.h"

namespace fs = std::filesystem;

namespace {

// The one tag the test template fills: the model's name.
const std::vector<rtf_tags> kTags = {{1, "rs_nome_modelo", 0}};

// Each test gets its own folder holding a one-line template with a single tag. The model has a
// file name but is not calculated. The chooser is built with no settings callback and a callback
// that counts in recargas.
class EscolhaDeRelatorio : public ::testing::Test {
protected:
    void SetUp() override {
        AplicacaoTeste();
        pasta = PastaNova(::testing::UnitTest::GetInstance()->current_test_info()->name());
        GravarArquivo(pasta / "modelo.rtf", "{\\rtf1{\\colortbl ;}\nModelo: $$rs_nome_modelo\\par\n}\n");
        modelo = std::make_unique<TModelo>();
        modelo->nomeArquivo = (pasta / "Centro.kvr").string();
        escolha = std::make_unique<TfmEscolherRelatorio>([this] { return modelo.get(); }, nullptr,
                                                         [this] { ++recargas; });
        // A stand-in for the complete report: fills its one tag from the model's name.
        DefinirOperacaoRelatorio(TipoRelatorio::Completo, [this](TfmEscolherRelatorio& e, TModelo* m) {
            RelatorioTeste r("modelo.rtf", kTags);
            r.nome = "Completo";
            r.pastaTemplates = pasta.string();
            e.GerarRelatorioRtf(r, [&] {
                ++preenchimentos;
                r.valores["rs_nome_modelo"] = m->nomeModelo;
            });
        });
    }
    // Without this reset, the replaced operation would stay in place for every later test.
    void TearDown() override { DefinirOperacaoRelatorio(TipoRelatorio::Completo, nullptr); }

    // Selects a report kind by index and presses the RTF button, the path every test takes.
    void Escolher(int item) {
        escolha->SelecionarItem(item);
        escolha->btGerarRTF->click();
    }

    fs::path pasta;
    std::unique_ptr<TModelo> modelo;
    std::unique_ptr<TfmEscolherRelatorio> escolha;
    int recargas = 0;
    int preenchimentos = 0;
    RespostasRoteirizadas mensagens;
    ArquivosRoteirizados arquivos;
    AberturasRegistradas aberturas;
};

TEST_F(EscolhaDeRelatorio, ItensETituloDoDialogo) {
    EXPECT_EQ(escolha->windowTitle(), QString::fromUtf8("Gerar Relatório"));
    const char* itens[] = {"Completo", "Avaliação", "Dados", "Dados Excel", "Sintético", "Projetar", "Correlações", "Aderência"};
    // The eight kinds, in button order; the first one is selected at the start.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(escolha->itens->button(i)->text(), QString::fromUtf8(itens[i]));
    EXPECT_EQ(escolha->ItemSelecionado(), 0);
}

TEST_F(EscolhaDeRelatorio, PrecondicoesEAvisosDeIndisponivel) {
    const std::string semEquacao = "Você deve selecionar uma equação para fazer este tipo de relatório.";
    // A model without an equation: the five kinds that need one say so, and nothing is asked.
    for (int item : {0, 1, 5, 6, 7}) {
        mensagens.Limpar();
        Escolher(item);
        EXPECT_EQ(mensagens.Ultimo(), semEquacao) << item;
    }
    EXPECT_TRUE(arquivos.pedidos.empty());
    // The chooser's third callback ran once for each of the five refused kinds.
    EXPECT_EQ(recargas, 5);
    // The kinds still to come say plainly they are not available.
    mensagens.Limpar();
    Escolher(3);
    EXPECT_EQ(mensagens.Ultimo(), "\"Relatório Dados Excel\" ainda não está disponível nesta versão do KV-Norvex.");
    modelo->calculado = true;
    mensagens.Limpar();
    Escolher(1);
    EXPECT_EQ(mensagens.Ultimo(), "\"Relatório Avaliação\" ainda não está disponível nesta versão do KV-Norvex.");
    // The chooser keeps the kind last chosen.
    EXPECT_EQ(escolha->ItemSelecionado(), 1);
    // The projection check refuses with its own message until the model is in projection mode.
    EXPECT_FALSE(ExigirProjecao(modelo.get()));
    EXPECT_EQ(mensagens.Ultimo(), "Você deve projetar um valor para fazer este tipo de relatório.");
    modelo->modoProjecao = true;
    EXPECT_TRUE(ExigirProjecao(modelo.get()));
}

TEST_F(EscolhaDeRelatorio, FluxoRtfEscreveEAbreOArquivoVerificado) {
    modelo->calculado = true;
    modelo->nomeModelo = "Centro {$$}";
    arquivos.Planejar((pasta / "saida").string());
    Escolher(0);
    ASSERT_EQ(arquivos.pedidos.size(), 1u);
    const PedidoArquivo& pedido = arquivos.pedidos[0];
    // The proposed name is the model file's base name plus the kind, placed in the model's folder.
    // Writing is confirmed before an existing file is overwritten.
    EXPECT_EQ(pedido.nomeInicial, (pasta / "Centro (Completo).rtf").string());
    EXPECT_EQ(pedido.filtro, "Rich Text Format (*.rtf)|*.rtf");
    EXPECT_TRUE(pedido.confirmarSobrescrita);
    EXPECT_EQ(preenchimentos, 1);
    ASSERT_EQ(aberturas.abertos.size(), 1u);
    // The answer "saida" had no extension, so ".rtf" was added before writing and opening.
    EXPECT_EQ(aberturas.abertos[0], (pasta / "saida.rtf").string());
    // The "$$" inside the model's name is written as plain text and not taken as another tag.
    EXPECT_NE(LerArquivo(pasta / "saida.rtf").find("Modelo: Centro {$$}"), std::string::npos);
    EXPECT_TRUE(mensagens.mostradas.empty());

    // A model without a file proposes the bare name.
    modelo->nomeArquivo.clear();
    arquivos.Planejar(std::nullopt);
    Escolher(0);
    EXPECT_EQ(arquivos.pedidos.back().nomeInicial, "Completo.rtf");
}

TEST_F(EscolhaDeRelatorio, CancelarNaoEscreveNemAbre) {
    modelo->calculado = true;
    arquivos.Planejar(std::nullopt);
    escolha->show();
    Escolher(0);
    // When the save is cancelled, the values are never filled, and the chooser closes anyway.
    EXPECT_EQ(preenchimentos, 0);
    EXPECT_TRUE(aberturas.abertos.empty());
    EXPECT_FALSE(fs::exists(pasta / "Centro (Completo).rtf"));
    EXPECT_FALSE(escolha->isVisible());
}

TEST_F(EscolhaDeRelatorio, FalhaDeGravacaoNaoAbreNadaEOEscolhedorFicaAberto) {
    modelo->calculado = true;
    // An older report of the same name stays as it was and is not opened.
    GravarArquivo(pasta / "velho.rtf", "relatório antigo");
    // Deleting the template makes the report fail after the name has been chosen. The old file of
    // that name must stay untouched and unopened, and the error names the missing template.
    fs::remove(pasta / "modelo.rtf");
    arquivos.Planejar((pasta / "velho.rtf").string());
    escolha->show();
    Escolher(0);
    EXPECT_TRUE(aberturas.abertos.empty());
    EXPECT_EQ(LerArquivo(pasta / "velho.rtf"), "relatório antigo");
    ASSERT_EQ(mensagens.mostradas.size(), 1u);
    EXPECT_NE(mensagens.Ultimo().find("modelo.rtf"), std::string::npos);
    // After a failure the chooser stays open, so another kind or name can be tried.
    EXPECT_TRUE(escolha->isVisible());

    // A folder that cannot be written.
    GravarArquivo(pasta / "modelo.rtf", "{\\rtf1{\\colortbl ;}\n$$rs_nome_modelo}\n");
    // The template is back, but the target folder does not exist, so the failure now comes from
    // writing the output.
    arquivos.Planejar((pasta / "nao-existe" / "r.rtf").string());
    Escolher(0);
    EXPECT_TRUE(aberturas.abertos.empty());
    EXPECT_NE(mensagens.Ultimo().find("Não foi possível gravar o relatório"), std::string::npos);
    EXPECT_NE(mensagens.Ultimo().find("A pasta não existe."), std::string::npos) << mensagens.Ultimo();
}

TEST_F(EscolhaDeRelatorio, ConfigurarAbreAConfiguracaoComOEscolhedorComoPai) {
    QWidget* pai = nullptr;
    // The settings callback receives the chooser itself as the parent widget.
    TfmEscolherRelatorio e([this] { return modelo.get(); }, [&](QWidget* w) { pai = w; }, nullptr);
    e.btConfigurar->click();
    EXPECT_EQ(pai, &e);
}

}  // namespace
