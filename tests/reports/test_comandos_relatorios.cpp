// The report commands of the main window, with the report windows installed.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include <filesystem>
#include <string>

#include "ApoioRelatorios.h"
#include "platform/core/Pastas.h"
#include "platform/ui/AbrirExterno.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "reports/engine/ConfigurarRelatorio.h"
#include "reports/engine/EscolherRelatorio.h"
#include "app/InstalarRelatorios.h"
#include "shell/ApoioShell.h"
#include "services/ServicosVizinhos.h"

namespace fs = std::filesystem;

namespace {

TEST(ComandosRelatorios, MenusEDialogosLigados) {
    JanelasDoPrograma janelas;
    InstalarJanelasRelatorios([] { return MainForm->modeloAtual; });
    RespostasRoteirizadas mensagens;
    ArquivosRoteirizados arquivos;
    AberturasRegistradas aberturas;
    RoteiroModal roteiro;

    // Without a model the chooser is not offered.
    MainForm->Acao("relatoriosAction")->trigger();
    EXPECT_EQ(mensagens.Ultimo(), "Você precisa abrir um modelo para gerar relatórios !");

    const fs::path pasta = PastaNova("comandos");
    fs::copy_file(KV_EXEMPLO, pasta / "Baltimore.kvr");
    ASSERT_TRUE(MainForm->AbrirModelo((pasta / "Baltimore.kvr").string(), false));

    // "Configurar Relatórios..." shows the settings without a modal loop.
    MainForm->Acao("configurarRelatoriosAction")->trigger();
    EXPECT_TRUE(fmConfigurarRelatorio()->isVisible());
    EXPECT_TRUE(roteiro.executados.empty());
    fmConfigurarRelatorio()->btCancelar->click();

    // "Relatórios..." runs the chooser; its "Dados" writes the report beside the model.
    roteiro.Planejar([&](QDialog& d) {
        auto& escolha = dynamic_cast<TfmEscolherRelatorio&>(d);
        escolha.SelecionarItem(2);
        arquivos.Planejar(std::nullopt);
        escolha.btGerarRTFClick();  // the save dialog cancelled
        return d.result();
    });
    MainForm->Acao("relatoriosAction")->trigger();
    EXPECT_EQ(roteiro.executados, std::vector<std::string>{"fmEscolherRelatorio"});
    ASSERT_EQ(arquivos.pedidos.size(), 1u);
    EXPECT_EQ(arquivos.pedidos[0].nomeInicial, (pasta / "Baltimore (Dados).rtf").string());
    EXPECT_TRUE(aberturas.abertos.empty());

    // The "&Relatórios" menu entry of the same kind.
    arquivos.Planejar((pasta / "menu").string());
    MainForm->Acao("Dados2")->trigger();
    ASSERT_EQ(aberturas.abertos.size(), 1u);
    EXPECT_EQ(aberturas.abertos[0], (pasta / "menu.rtf").string());
    EXPECT_TRUE(fs::exists(pasta / "menu.rtf"));

    Servicos() = ServicosVizinhos();
    DefinirOperacaoRelatorio(TipoRelatorio::Dados, nullptr);
}

}  // namespace
