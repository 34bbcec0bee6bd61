/*
 * Runs a one-thread HTTPS server on a loopback port that the system chooses, for tests of the
 * program's network exchanges. The constructor makes a self-signed certificate and writes it to a
 * file a client can trust. It then binds and listens, and starts the thread last; the destructor
 * sets the stop flag and joins before freeing what the thread uses. The thread serves one
 * connection at a time: it reads one request, records it under the mutex and sends back a copy of
 * the reply last planned, or holds the connection until stop. Tests plan with Planejar and read
 * what arrived through Pedidos and Conexoes.
 */
#pragma once
// A small HTTPS server on 127.0.0.1 for the tests of the network exchanges: a self-signed
// certificate made on the spot (for "127.0.0.1"), every request recorded, each answered with
// the reply planned, or held open without an answer.
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class ServidorTeste {
public:
    // One recorded request, split at its first CR LF and at the blank line that ends the headers.
    struct Pedido {
        std::string linha;  // "POST /caminho HTTP/1.1"
        std::string cabecalhos;
        std::string corpo;
    };
    // The reply for requests read from now on; a copy is taken as each request is recorded.
    struct Resposta {
        int status = 200;
        std::string corpo;
        bool responder = true;  // false: accept, read, never answer
        bool semTamanho = false;  // no Content-Length: the body runs until the connection closes
    };

    explicit ServidorTeste(const std::filesystem::path& pasta) {
        // A client that hangs up in the middle of a long reply must not end the test.
        std::signal(SIGPIPE, SIG_IGN);
        CriarCertificado(pasta);
        ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(ctx, certificado);
        SSL_CTX_use_PrivateKey(ctx, chave);
        escuta = ::socket(AF_INET, SOCK_STREAM, 0);
        int um = 1;
        setsockopt(escuta, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The zeroed port in endereco lets bind take any free port; getsockname then reads which
        // one it got.
        if (::bind(escuta, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 || ::listen(escuta, 8) != 0)
            throw std::runtime_error("servidor de teste: porta indisponível");
        socklen_t tamanho = sizeof endereco;
        getsockname(escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
        porta = ntohs(endereco.sin_port);
        // The thread starts only once the socket and TLS context it uses exist.
        linha = std::thread([this] { Atender(); });
    }

    ~ServidorTeste() {
        // Atender sees the flag within its 50 ms poll and a held connection within 10 ms; an
        // SSL_read in progress can wait up to the 2 s receive limit.
        parar = true;
        // Joining before closing and freeing keeps the thread from touching the socket, context,
        // certificate or key after they are gone.
        linha.join();
        ::close(escuta);
        SSL_CTX_free(ctx);
        X509_free(certificado);
        EVP_PKEY_free(chave);
    }

    std::string Host() const { return "127.0.0.1:" + std::to_string(porta); }
    const std::string& ArquivoCertificado() const { return arquivoCertificado; }

    void Planejar(Resposta r) {
        std::lock_guard<std::mutex> trava(m);
        planejada = std::move(r);
    }
    std::vector<Pedido> Pedidos() {
        std::lock_guard<std::mutex> trava(m);
        return pedidos;
    }
    // Connections accepted, whether or not they became requests.
    int Conexoes() const { return conexoes; }

private:
    void CriarCertificado(const std::filesystem::path& pasta) {
        chave = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        certificado = X509_new();
        X509_set_version(certificado, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificado), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificado), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificado), 3600L * 24);
        X509_set_pubkey(certificado, chave);
        X509_NAME* nome = X509_get_subject_name(certificado);
        X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(certificado, nome);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, certificado, certificado, nullptr, nullptr, 0);
        for (auto [id, valor] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                 std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, id, valor);
            X509_add_ext(certificado, ext, -1);
            X509_EXTENSION_free(ext);
        }
        X509_sign(certificado, chave, EVP_sha256());
        // The process id in the name keeps test processes running at the same time from writing
        // the same file.
        arquivoCertificado = (pasta / ("servidor-" + std::to_string(::getpid()) + ".pem")).string();
        FILE* f = std::fopen(arquivoCertificado.c_str(), "w");
        PEM_write_X509(f, certificado);
        std::fclose(f);
    }

    void Atender() {
        while (!parar) {
            pollfd p{escuta, POLLIN, 0};
            // Waiting at most 50 ms for a connection makes the loop check the stop flag often.
            if (::poll(&p, 1, 50) <= 0) continue;
            const int conexao = ::accept(escuta, nullptr, nullptr);
            if (conexao < 0) continue;
            // The count goes up before the handshake, so a client that fails TLS still counts.
            ++conexoes;
            timeval limite{2, 0};  // a client that goes silent never holds the server
            setsockopt(conexao, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
            SSL* ssl = SSL_new(ctx);
            SSL_set_fd(ssl, conexao);
            if (SSL_accept(ssl) == 1) Conversar(ssl);
            SSL_shutdown(ssl);
            SSL_free(ssl);
            ::close(conexao);
        }
    }

    // Reads until the headers are complete and then Content-Length more bytes. With headers ending
    // at index 100 and "Content-Length: 20", reading stops once 124 bytes are held, the 4 being
    // the blank line. Without that exact header the body is whatever arrived with the headers.
    void Conversar(SSL* ssl) {
        std::string dados;
        char bloco[4096];
        size_t fimCabecalhos = std::string::npos;
        size_t tamanhoCorpo = 0;
        while (!parar) {
            if (fimCabecalhos != std::string::npos && dados.size() >= fimCabecalhos + 4 + tamanhoCorpo) break;
            const int n = SSL_read(ssl, bloco, sizeof bloco);
            // A close, error or timeout before the end leaves no request recorded.
            if (n <= 0) return;
            dados.append(bloco, static_cast<size_t>(n));
            if (fimCabecalhos == std::string::npos && (fimCabecalhos = dados.find("\r\n\r\n")) != std::string::npos) {
                const std::string cab = dados.substr(0, fimCabecalhos);
                const size_t cl = cab.find("Content-Length: ");
                if (cl != std::string::npos) tamanhoCorpo = std::stoul(cab.substr(cl + 16));
            }
        }
        Pedido pedido;
        const size_t fimLinha = dados.find("\r\n");
        pedido.linha = dados.substr(0, fimLinha);
        // The headers exclude the request line and the final blank line.
        pedido.cabecalhos = dados.substr(fimLinha + 2, fimCabecalhos - fimLinha - 2);
        pedido.corpo = dados.substr(fimCabecalhos + 4);
        Resposta r;
        {
            std::lock_guard<std::mutex> trava(m);
            pedidos.push_back(pedido);
            r = planejada;
        }
        // The connection is held until stop, so this single thread accepts nothing else meanwhile;
        // new clients wait in the listen backlog of 8.
        if (!r.responder) {
            while (!parar) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        const std::string tamanho =
            r.semTamanho ? std::string() : "Content-Length: " + std::to_string(r.corpo.size()) + "\r\n";
        const std::string texto =
            "HTTP/1.1 " + std::to_string(r.status) + " X\r\n" + tamanho + "Connection: close\r\n\r\n" + r.corpo;
        SSL_write(ssl, texto.data(), static_cast<int>(texto.size()));
    }

    EVP_PKEY* chave = nullptr;
    X509* certificado = nullptr;
    SSL_CTX* ctx = nullptr;
    std::string arquivoCertificado;
    int escuta = -1;
    int porta = 0;
    // parar and conexoes are atomic because the test thread and the server thread both use them; m
    // guards planejada and pedidos.
    std::atomic<bool> parar{false};
    std::atomic<int> conexoes{0};
    std::thread linha;
    std::mutex m;
    Resposta planejada;
    std::vector<Pedido> pedidos;
};
