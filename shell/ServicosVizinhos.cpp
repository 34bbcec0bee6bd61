/*
 * Keeps one ServicosVizinhos for the whole program, created on first use, and tells the user that
 * a command cannot be used yet.
 */
#include "shell/ServicosVizinhos.h"

#include "platform/ui/Mensagens.h"

ServicosVizinhos& Servicos() {
    static ServicosVizinhos servicos;
    return servicos;
}

void AvisarIndisponivel(const std::string& comando) {
    std::string nome;
    for (char c : comando)
        if (c != '&') nome += c;
    while (!nome.empty() && (nome.back() == '.' || nome.back() == ' ')) nome.pop_back();
    Avisar("\"" + nome + "\" ainda não está disponível nesta versão do KV-Norvex.");
}
