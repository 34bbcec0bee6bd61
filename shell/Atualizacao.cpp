/*
 * Decides whether the update server offers a newer version. Consultar fetches the version file
 * over HTTPS, and its first line becomes numbers through PrimeiraLinha and NumerosVersao.
 * InterpretarResposta then compares those numbers with VersaoPrograma and sets respostaValida and
 * novaVersao. The atomic consultando flag lets one request run at a time, and VerificarNovaVersao
 * turns a thrown parse error into a cleared state and an error text. The static helpers read the
 * installer marker, hash a file with OpenSSL and scan a process folder.
 */
#include "shell/Atualizacao.h"

#include <openssl/evp.h>

#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "shell/Versao.h"

std::vector<int> NumerosVersao(const std::string& linha) {
    std::vector<int> numeros;
    size_t inicio = 0;
    // Pieces are cut at each dot and empty ones are skipped: "4.10.2" gives {4, 10, 2}, "1..2."
    // gives {1, 2} and an empty text gives an empty vector. A leading sign is allowed, so "-1"
    // gives {-1}, but a lone sign is refused.
    while (inicio <= linha.size()) {
        size_t fim = linha.find('.', inicio);
        if (fim == std::string::npos) fim = linha.size();
        const std::string peca = linha.substr(inicio, fim - inicio);
        inicio = fim + 1;
        if (peca.empty()) continue;
        size_t i = (peca[0] == '+' || peca[0] == '-') ? 1 : 0;
        bool valida = i < peca.size();
        for (size_t j = i; j < peca.size(); ++j) valida = valida && peca[j] >= '0' && peca[j] <= '9';
        if (!valida) throw std::invalid_argument("'" + peca + "' não é um número inteiro válido");
        long long v = 0;
        try {
            v = std::stoll(peca);
        } catch (const std::exception&) {
            throw std::invalid_argument("'" + peca + "' não é um número inteiro válido");
        }
        // stoll accepts values past 32 bits, so the range is checked before narrowing to int;
        // "3000000000" is refused.
        if (v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument("'" + peca + "' não é um número inteiro válido");
        numeros.push_back(static_cast<int>(v));
    }
    return numeros;
}

std::string PrimeiraLinha(const std::string& texto) {
    std::string linha = texto.substr(0, texto.find('\n'));
    // The CR is removed only when a LF followed it, so a text with no LF keeps its final CR.
    if (!linha.empty() && linha.back() == '\r' && linha.size() < texto.size()) linha.pop_back();
    return linha;
}

bool VersaoMaisNova(const std::vector<int>& versao) {
    for (int i = 0; i < 3; ++i) {
        const int v = i < static_cast<int>(versao.size()) ? versao[i] : 0;
        // The first number that differs decides. Against a running 2.4.1, {2, 5} is newer because
        // 5 > 4, and {2, 4, 1, 9} is not, since the fourth number is ignored.
        if (v != VersaoPrograma[i]) return v > VersaoPrograma[i];
    }
    return false;
}

TAtualizacao::TAtualizacao(KVConnectionData conexao) : conexao(std::move(conexao)) {}

void TAtualizacao::LimparEstado() {
    respostaValida = false;
    consultando = false;
}

void TAtualizacao::MarcarNovaVersao() {
    respostaValida = true;
    consultando = false;
    novaVersao = true;
}

void TAtualizacao::MarcarAtualizado() {
    respostaValida = true;
    consultando = false;
    novaVersao = false;
}

void TAtualizacao::InterpretarResposta(const std::string& texto) {
    const std::vector<int> numeros = NumerosVersao(PrimeiraLinha(texto));
    // An answer with fewer than three numbers is taken as up to date, not as a failure.
    if (numeros.size() >= 3 && VersaoMaisNova(numeros))
        MarcarNovaVersao();
    else
        MarcarAtualizado();
}

bool TAtualizacao::Consultar() {
    // exchange tests and sets the flag in one step. A second caller arriving while a request runs
    // gets false at once and leaves that request's state alone.
    if (consultando.exchange(true)) return false;
    respostaValida = false;
    novaVersao = false;
    erro.clear();
    // Fim clears consultando on every return and also when InterpretarResposta throws, so a failed
    // check never blocks the next one.
    struct Fim {
        std::atomic<bool>& f;
        ~Fim() { f = false; }
    } fim{consultando};

    // With no server configured nothing is asked.
    if (conexao.site.empty() || conexao.arquivoVersao.empty()) {
        erro = "Servidor de atualização não configurado";
        return false;
    }
    OpcoesHttp o = opcoes;
    // The general reply limit is narrowed for the version file, so an oversized reply fails as a
    // transfer error before any parsing.
    o.tamanhoMaximoResposta = TamanhoMaximoArquivoVersao;
    if (!ProxyDe(conexao.proxyEndereco, conexao.proxyPorta, o.proxy)) {
        erro = "Porta do proxy inválida: " + conexao.proxyPorta;
        return false;
    }
    const RespostaHttp r = HttpGet(EnderecoHttps(conexao.site, conexao.arquivoVersao), o);
    if (!r.Sucesso()) {
        erro = r.transferiu ? "O servidor respondeu " + std::to_string(r.status) : r.erro;
        return false;
    }
    InterpretarResposta(r.corpo);
    return novaVersao;
}

bool TAtualizacao::VerificarNovaVersao() {
    bool nova = false;
    try {
        nova = Consultar();
    } catch (const std::exception& e) {
        erro = e.what();
        // LimparEstado leaves respostaValida false, so Verificado() reports no answer after a
        // parse error.
        LimparEstado();
        return false;
    }
    return respostaValida && nova;
}

bool TAtualizacao::ProcessoEmExecucao(const std::string& nome, const std::string& pastaProcessos) {
    struct FecharPasta {
        void operator()(DIR* d) const { closedir(d); }
    };
    std::unique_ptr<DIR, FecharPasta> pasta(opendir(pastaProcessos.c_str()));
    if (!pasta) return false;
    while (const dirent* e = readdir(pasta.get())) {
        const std::string pid = e->d_name;
        // Only entries made of digits are process folders; entries such as "self" are skipped.
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        // The command's first word, as started ("/usr/bin/dpkg" → "dpkg").
        std::ifstream cmdline(pastaProcessos + "/" + pid + "/cmdline", std::ios::binary);
        std::string comando;
        // cmdline holds the arguments separated by NUL bytes, so reading up to the first NUL gives
        // the command as started. A file that cannot be read gives an empty string.
        std::getline(cmdline, comando, '\0');
        const size_t barra = comando.rfind('/');
        if (barra != std::string::npos) comando.erase(0, barra + 1);
        if (comando == nome) return true;
    }
    return false;
}

MarcadorInstalador TAtualizacao::LerMarcador(const std::string& pasta) {
    MarcadorInstalador m;
    std::ifstream arquivo(pasta + "/instalador.txt", std::ios::binary);
    if (!arquivo) return m;
    m.presente = true;
    const std::string texto((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
    try {
        m.versao = NumerosVersao(PrimeiraLinha(texto));
    } catch (const std::invalid_argument&) {
        m.versao.clear();  // not a version: the marker is ignored
    }
    const size_t quebra = texto.find('\n');
    if (quebra != std::string::npos) {
        std::string segunda = PrimeiraLinha(texto.substr(quebra + 1));
        while (!segunda.empty() && (segunda.back() == ' ' || segunda.back() == '\t')) segunda.pop_back();
        // Upper-case hex digits are lowered to match the lower-case text that Sha256Arquivo
        // produces.
        for (char& c : segunda)
            if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        m.sha256 = segunda;
    }
    return m;
}

bool TAtualizacao::VerificarInstalador(const std::string& pasta) { return !LerMarcador(pasta).versao.empty(); }

std::string TAtualizacao::Sha256Arquivo(const std::string& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    if (!arquivo) return {};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return {};
    char bloco[65536];
    // The last read is usually short and sets failbit, yet its gcount bytes are still hashed
    // before the loop ends.
    while (arquivo) {
        arquivo.read(bloco, sizeof bloco);
        if (arquivo.gcount() > 0 && EVP_DigestUpdate(ctx.get(), bloco, static_cast<size_t>(arquivo.gcount())) != 1)
            return {};
    }
    if (arquivo.bad()) return {};
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    if (EVP_DigestFinal_ex(ctx.get(), resumo, &tamanho) != 1) return {};
    static const char* hex = "0123456789abcdef";
    std::string texto;
    for (unsigned int i = 0; i < tamanho; ++i) {
        // Each byte gives two digits, high half first: 0x3c becomes "3c". A SHA-256 digest has 32
        // bytes, so the text has 64 characters.
        texto += hex[resumo[i] >> 4];
        texto += hex[resumo[i] & 15];
    }
    return texto;
}
