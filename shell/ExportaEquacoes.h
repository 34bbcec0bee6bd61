#pragma once
// Sending a model's equation to the registry of equations: a JSON document in the form field
// "equacoes" of an HTTPS POST; the reply's "message" is what the registry has to say.
#include <json/value.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/ClienteHttp.h"

class KVExportaOstria {
public:
    // endereco: the registry's full address ("https://host/cadastro-equacoes").
    explicit KVExportaOstria(std::string endereco);

    bool AdicionarSimuladora(const std::vector<std::string>& nomes, const std::vector<double>& coeficientes,
                             const std::vector<std::string>& formas);
    bool AdicionarHomogeneizadora(const std::vector<std::string>& nomes, const std::vector<double>& coeficientes,
                                  const std::vector<std::string>& formas);
    // False, leaving the target as it was, when the lists differ in length.
    bool AdicionarElementos(const std::vector<std::string>& nomes, const std::vector<double>& coeficientes,
                            const std::vector<std::string>& formas, Json::Value& alvo);
    bool AdicionarLimites(const std::vector<std::pair<double, double>>& limites);
    void DefinirValor(double media);

    // Fixed notation with `precisao` decimals, "." as separator, whatever the locale.
    static std::string NumeroParaTexto(double valor, int largura, int precisao);
    std::string GerarJson() const;
    // The reply's "message" as the JSON writer renders it (a string keeps its quotes); the
    // parser's messages when the reply is not JSON. Empty when the reply has no message.
    static std::string LerMensagem(const std::string& resposta);

    // Builds, sends, reads. True when the registry took the document: a 2xx status and a
    // reply with a "message", which goes into `resposta`. Otherwise false, with the reason
    // in `resposta`.
    bool Enviar(std::string& resposta);

    const std::string& Json() const { return json; }
    const std::string& Endereco() const { return endereco; }
    OpcoesHttp opcoes;

private:
    std::string endereco;
    std::string json;
    Json::Value homogeneizadora;
    Json::Value simuladora;
    std::string media;
};

// The registry's address for a host: "https://" + host + "/cadastro-equacoes".
std::string EnderecoRegistroEquacoes(const std::string& host);
