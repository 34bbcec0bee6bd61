#pragma once
// The message service: every notice and question of the program goes through here.
//
// By default a standard message box is shown. Tests install a responder (see
// RespostasRoteirizadas below) that records every message and answers as planned,
// so that no box ever opens under a test.
#include <deque>
#include <functional>
#include <string>
#include <vector>

enum class BotoesMensagem { Ok, OkCancelar, SimNao, SimNaoCancelar };
enum class RespostaMensagem { Ok, Cancelar, Sim, Nao };
enum class TipoMensagem { Informacao, Aviso, Erro, Pergunta };

struct Mensagem {
    std::string texto;
    std::string titulo;
    BotoesMensagem botoes = BotoesMensagem::Ok;
    TipoMensagem tipo = TipoMensagem::Informacao;
};

using RespondedorMensagens = std::function<RespostaMensagem(const Mensagem&)>;

// Shows the message and returns the button chosen. Closing the box without a button
// counts as the cancel button of its set (Não for Yes/No, Ok for a lone Ok).
RespostaMensagem MostrarMensagem(const Mensagem& mensagem);

// A notice with an Ok button, captioned with the program's name unless told otherwise.
void Avisar(const std::string& texto, const std::string& titulo = "KV-Norvex",
            TipoMensagem tipo = TipoMensagem::Informacao);
// A question; the caption defaults to "Confirmação".
RespostaMensagem Perguntar(const std::string& texto, BotoesMensagem botoes,
                           const std::string& titulo = "Confirmação");

// Replaces the message boxes by the responder; an empty one brings the boxes back.
// Returns the responder that was installed before.
RespondedorMensagens DefinirRespondedorMensagens(RespondedorMensagens respondedor);

// Scripted answers for tests: while it lives, every message is recorded and answered
// with the next planned answer. A notice with only an Ok button takes no planned answer.
// A question met with no answer planned is answered with the cancel button of its set
// and counted in semResposta.
class RespostasRoteirizadas {
public:
    RespostasRoteirizadas();
    ~RespostasRoteirizadas();
    RespostasRoteirizadas(const RespostasRoteirizadas&) = delete;
    RespostasRoteirizadas& operator=(const RespostasRoteirizadas&) = delete;

    void Planejar(RespostaMensagem resposta) { planejadas.push_back(resposta); }
    std::vector<std::string> Textos() const;
    // The last message's text; empty when none was shown.
    std::string Ultimo() const { return mostradas.empty() ? std::string() : mostradas.back().texto; }
    void Limpar() { mostradas.clear(); }

    std::vector<Mensagem> mostradas;
    std::deque<RespostaMensagem> planejadas;
    int semResposta = 0;

private:
    RespondedorMensagens anterior_;
};
