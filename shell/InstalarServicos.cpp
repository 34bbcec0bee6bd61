#include "shell/InstalarServicos.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/RecalculoArquivo.h"
#include "engine/ServicosCalculo.h"
#include "model/ModeloArquivo.h"
#include "model/Senha.h"
#include "platform/ui/Mensagens.h"
#include "shell/Main.h"
#include "shell/Progresso.h"
#include "shell/JanelaSenha.h"

namespace {
// A long computation of the engine drives the program's progress window.
class ProgressoJanela : public ProgressoCalculo {
public:
    ProgressoJanela(const std::string& mensagem, int minimo, int maximo, bool oculto)
        : janela_(std::make_unique<TfmProgresso>(MainForm, mensagem, minimo, maximo, oculto)) {}
    void Avancar(int delta) override { janela_->Avancar(delta); }
    bool Cancelado() const override { return janela_->cancelado; }

private:
    std::unique_ptr<TfmProgresso> janela_;
};
}  // namespace

void InstalarServicosPrograma() {
    ServicosArquivoModelo& arquivo = ServicosArquivo();
    arquivo.avisar = [](const std::string& mensagem) { Avisar(mensagem); };
    // Each protected model opened gets a fresh prompt; the typed text is checked against
    // the stored forms of the passwords (an empty text opens a password never set).
    arquivo.pedirSenha = [](const std::string& cifradaLeitura, const std::string& cifradaCompleta) {
        TfmSenha senha(MainForm, SenhaAbre);
        return senha.PedirSenha(cifradaLeitura, cifradaCompleta);
    };
    // Texts that the file's code page cannot hold are listed before the save writes anything;
    // "Não" leaves the model unsaved, so they can be changed.
    arquivo.confirmarTextosForaDaPagina = [](const std::vector<std::string>& textos) {
        return Perguntar(PerguntaTextosForaDaPagina(textos), BotoesMensagem::SimNao) == RespostaMensagem::Sim;
    };
    // Saving refreshes stale equation statistics, and old files are refitted on load.
    InstalarRecalculosArquivo();

    ServicosCalculo calculo = ServicosCalculoInstalados();
    calculo.criarProgresso = [](const std::string& mensagem, int minimo, int maximo,
                                bool oculto) -> std::unique_ptr<ProgressoCalculo> {
        return std::make_unique<ProgressoJanela>(mensagem, minimo, maximo, oculto);
    };
    InstalarServicosCalculo(std::move(calculo));
}
