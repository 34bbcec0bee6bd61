/*
 * Sends HTTPS requests using one libcurl easy handle per call. Executar sets verification, time
 * limits, the proxy and the reply limit. It collects the body through Receber and lets Progresso
 * abandon the transfer when the caller's flag turns true. The library's global setup runs once,
 * before the first handle or escape. The remaining functions build an address, an escaped
 * parameter and the proxy text.
 */
#include "shell/ClienteHttp.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>

namespace {

void IniciarBiblioteca() {
    static std::once_flag pronto;
    // call_once runs the global initialisation once, even when requests start on several threads
    // at the same time.
    std::call_once(pronto, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Recepcao {
    std::string* corpo;
    size_t limite;
    bool excedeu = false;
};

// Keeps the reply up to the limit; past it, answering short makes libcurl stop the transfer.
size_t Receber(char* dados, size_t tamanho, size_t quantidade, void* destino) {
    auto* r = static_cast<Recepcao*>(destino);
    const size_t n = tamanho * quantidade;
    // The chunk is compared with the room left rather than with a sum. With a 64 KiB limit and 60
    // KiB already received, a 5 KiB chunk is refused.
    if (n > r->limite - r->corpo->size()) {
        r->excedeu = true;
        // excedeu lets Executar report the resulting write error as an oversized reply rather than
        // in libcurl's words.
        return 0;
    }
    r->corpo->append(dados, n);
    return n;
}

int Progresso(void* abandonar, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* flag = static_cast<const std::atomic<bool>*>(abandonar);
    // A non-zero return makes libcurl abort the transfer. With no flag given, the request ends
    // only on its own or at its time limits.
    return flag && flag->load() ? 1 : 0;
}

RespostaHttp Executar(const std::string& endereco, const std::string* corpo, const std::string& tipo,
                      const OpcoesHttp& opcoes) {
    IniciarBiblioteca();
    RespostaHttp resposta;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        resposta.erro = "Não foi possível iniciar a conexão";
        return resposta;
    }
    CURL* c = curl.get();
    char erro[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_URL, endereco.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // Value 2 requires the certificate to match the host name. Together with VERIFYPEER, a check
    // that fails ends the request with an error.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!opcoes.certificadosConfiaveis.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, opcoes.certificadosConfiaveis.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, opcoes.tempoConexaoMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, opcoes.tempoTotalMs);
    // An empty proxy text turns off the proxies of the environment as well: only the
    // program's own setting counts.
    curl_easy_setopt(c, CURLOPT_PROXY, opcoes.proxy.c_str());
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    Recepcao recepcao{&resposta.corpo, opcoes.tamanhoMaximoResposta};
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Receber);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &recepcao);
    // A reply that announces its length is refused before any of it is read.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(opcoes.tamanhoMaximoResposta));
    // libcurl calls the progress callback set below only while NOPROGRESS is off.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progresso);
    // libcurl's data pointer is non-const; Progresso only loads the flag through it.
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(opcoes.abandonar));
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> cabecalhos(nullptr, &curl_slist_free_all);
    if (corpo) {
        cabecalhos.reset(curl_slist_append(nullptr, ("Content-Type: " + tipo).c_str()));
        // No "Expect: 100-continue" round trip.
        cabecalhos.reset(curl_slist_append(cabecalhos.release(), "Expect:"));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // POSTFIELDS keeps a pointer without copying, so corpo must outlive curl_easy_perform, as
        // the reference passed in does.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, corpo->data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo->size()));
    }
    const CURLcode codigo = curl_easy_perform(c);
    if (codigo != CURLE_OK) {
        resposta.corpo.clear();
        // A failed exchange returns no partial body, and shrink_to_fit also releases what was
        // buffered.
        resposta.corpo.shrink_to_fit();
        if (recepcao.excedeu || codigo == CURLE_FILESIZE_EXCEEDED) {
            resposta.grandeDemais = true;
            const size_t limite = opcoes.tamanhoMaximoResposta;
            resposta.erro = "A resposta do servidor passa do tamanho aceito (" +
                            (limite % (1u << 20) == 0 ? std::to_string(limite >> 20) + " MiB)."
                                                      : std::to_string(limite >> 10) + " KiB).");
        } else {
            resposta.erro = erro[0] ? erro : curl_easy_strerror(codigo);
        }
        return resposta;
    }
    resposta.transferiu = true;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta.status);
    return resposta;
}

}  // namespace

RespostaHttp HttpGet(const std::string& endereco, const OpcoesHttp& opcoes) {
    return Executar(endereco, nullptr, {}, opcoes);
}

RespostaHttp HttpPost(const std::string& endereco, const std::string& corpo, const std::string& tipoConteudo,
                      const OpcoesHttp& opcoes) {
    return Executar(endereco, &corpo, tipoConteudo, opcoes);
}

std::string EnderecoHttps(const std::string& host, const std::string& caminho) {
    std::string h = host;
    while (!h.empty() && h.back() == '/') h.pop_back();
    size_t inicio = 0;
    while (inicio < caminho.size() && caminho[inicio] == '/') ++inicio;
    return "https://" + h + "/" + caminho.substr(inicio);
}

std::string CodificarParametro(const std::string& texto) {
    IniciarBiblioteca();
    char* codificado = curl_easy_escape(nullptr, texto.data(), static_cast<int>(texto.size()));
    // A null return means libcurl could not allocate, which is reported as bad_alloc. The text
    // libcurl returns belongs to it and must be released through curl_free.
    if (!codificado) throw std::bad_alloc();
    std::string saida(codificado);
    curl_free(codificado);
    return saida;
}

bool ProxyDe(const std::string& endereco, const std::string& porta, std::string& proxy) {
    proxy.clear();
    if (endereco.empty()) return true;
    if (porta.empty()) return false;
    size_t i = (porta[0] == '+' || porta[0] == '-') ? 1 : 0;
    if (i == porta.size()) return false;
    for (size_t j = i; j < porta.size(); ++j)
        if (porta[j] < '0' || porta[j] > '9') return false;
    long numero = 0;
    try {
        // stol throws out_of_range for digits beyond a long, and that counts as an invalid port.
        numero = std::stol(porta);
    } catch (...) {
        return false;
    }
    // A port of zero or below gives the address alone. "proxy" with the stored default "0" gives
    // "proxy", and "080" gives "proxy:80".
    proxy = numero > 0 ? endereco + ":" + std::to_string(numero) : endereco;
    return true;
}
