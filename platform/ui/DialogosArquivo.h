#pragma once
// Choosing a file to open or save, with a seam for tests.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

struct PedidoArquivo {
    enum class Tipo { Abrir, Salvar };
    Tipo tipo = Tipo::Abrir;
    std::string titulo;
    // Filter pairs "description|patterns|description|patterns..." (patterns separated by ';').
    std::string filtro;
    std::string nomeInicial;     // proposed file name, with or without a folder
    std::string extensaoPadrao;  // added when the name typed has none (without the dot)
    bool confirmarSobrescrita = true;
};

using RespondedorArquivos = std::function<std::optional<std::string>(const PedidoArquivo&)>;

// The chosen file's full path; nothing when the user cancelled.
std::optional<std::string> EscolherArquivo(QWidget* pai, const PedidoArquivo& pedido);

// The filter pairs as a file dialog's filter list ("description (patterns);;...").
std::string FiltroDialogo(const std::string& filtro);

// Replaces the file dialogs by the responder; an empty one brings them back.
RespondedorArquivos DefinirRespondedorArquivos(RespondedorArquivos respondedor);

// Scripted file choices for tests: each request is recorded and answered with the next
// planned answer (nothing = cancelled); with none planned the request is cancelled and
// counted in semResposta.
class ArquivosRoteirizados {
public:
    ArquivosRoteirizados();
    ~ArquivosRoteirizados();
    ArquivosRoteirizados(const ArquivosRoteirizados&) = delete;
    ArquivosRoteirizados& operator=(const ArquivosRoteirizados&) = delete;

    void Planejar(std::optional<std::string> resposta) { planejadas.push_back(std::move(resposta)); }

    std::vector<PedidoArquivo> pedidos;
    std::deque<std::optional<std::string>> planejadas;
    int semResposta = 0;

private:
    RespondedorArquivos anterior_;
};
