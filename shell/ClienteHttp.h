#pragma once
// The program's HTTPS exchanges (the update check and the equation upload), over libcurl.
// Only HTTPS is spoken; certificates and host names are always verified; every request has a
// connect and a total time limit, a limit on the size of the reply, and can be abandoned
// from another thread.
#include <atomic>
#include <string>

struct OpcoesHttp {
    std::string proxy;                  // "host:port", empty for none
    long tempoConexaoMs = 10000;
    long tempoTotalMs = 30000;
    std::string certificadosConfiaveis; // PEM file trusted instead of the system's store (tests)
    const std::atomic<bool>* abandonar = nullptr;  // set from elsewhere: the request stops
    // A reply body longer than this ends the exchange with an error: nothing of it is kept.
    size_t tamanhoMaximoResposta = 1u << 20;
};

struct RespostaHttp {
    bool transferiu = false;  // a reply was received (any status)
    long status = 0;
    std::string corpo;
    std::string erro;         // what went wrong, in the library's words, when nothing came back
    bool grandeDemais = false; // the reply was longer than the limit

    bool Sucesso() const { return transferiu && status >= 200 && status < 300; }
};

// An address that is not "https://" is refused before anything is sent.
RespostaHttp HttpGet(const std::string& endereco, const OpcoesHttp& opcoes);
RespostaHttp HttpPost(const std::string& endereco, const std::string& corpo, const std::string& tipoConteudo,
                      const OpcoesHttp& opcoes);

// "https://" + host + "/" + path with exactly one "/" between host and path.
std::string EnderecoHttps(const std::string& host, const std::string& caminho);

// Every byte outside the unreserved characters (letters, digits, "-", ".", "_", "~") as %HH.
std::string CodificarParametro(const std::string& texto);

// The proxy as libcurl takes it; empty when there is none. False when the port is not a number.
bool ProxyDe(const std::string& endereco, const std::string& porta, std::string& proxy);
