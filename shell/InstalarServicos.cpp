#include "shell/InstalarServicos.h"

#include "model/ModeloArquivo.h"
#include "model/Usenha.h"
#include "platform/ui/Mensagens.h"
#include "shell/Main.h"
#include "shell/uSenha.h"

void InstalarServicosPrograma() {
    ServicosArquivoModelo& arquivo = ServicosArquivo();
    arquivo.avisar = [](const std::string& mensagem) { Avisar(mensagem); };
    // Each protected model opened gets a fresh prompt; the typed text is checked against
    // the stored forms of the passwords.
    arquivo.pedirSenha = [](const std::string& cifradaLeitura, const std::string& cifradaCompleta) {
        TfmSenha senha(MainForm, [](const std::string& digitada, const std::string& cifrada) {
            return ConferirSenha(digitada, cifrada);
        });
        return senha.PedirSenha(cifradaLeitura, cifradaCompleta);
    };
}
