#pragma once
// The desktop session ending (the user logs out, the machine shuts down), with a seam for
// tests.
//
// Before the session ends the desktop asks the program to commit its data: whoever listens
// (AoFimDaSessao) may ask the user, when the session manager allows it, and may keep the
// session from ending. The desktop's request reaches the listeners through PedirFimSessao,
// which tests call with a stand-in of their own.
#include <functional>

class QObject;

// What the session asks of the program as it ends.
class PedidoFimSessao {
public:
    virtual ~PedidoFimSessao() = default;
    // Whether the user may be asked now (the session manager may refuse it).
    virtual bool PermiteInteracao() = 0;
    // Keeps the session from ending.
    virtual void Cancelar() = 0;
};

using RespostaFimSessao = std::function<void(PedidoFimSessao&)>;

// Calls the response each time the session asks, for as long as `contexto` lives.
void AoFimDaSessao(QObject* contexto, RespostaFimSessao resposta);

// Hands the request to every listener, in the order they came.
void PedirFimSessao(PedidoFimSessao& pedido);
