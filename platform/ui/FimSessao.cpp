/*
 * Keeps a process-wide list of listeners tied to QObject contexts and, on the first registration,
 * hooks the application's commitDataRequest so the desktop's request is wrapped in PedidoDesktop
 * and handed to every listener whose context still lives. Listeners whose context is gone are
 * dropped the next time a request is handed out.
 */
#include "platform/ui/FimSessao.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>

#include <utility>
#include <vector>

namespace {
struct Ouvinte {
    QPointer<QObject> contexto;
    RespostaFimSessao resposta;
};

std::vector<Ouvinte>& Ouvintes() {
    static std::vector<Ouvinte> ouvintes;
    return ouvintes;
}

// The desktop's session manager behind the request.
class PedidoDesktop : public PedidoFimSessao {
public:
    explicit PedidoDesktop(QSessionManager& gerente) : gerente_(gerente) {}
    // Remembers whether interaction was granted, since Liberar calls release() only after it was.
    bool PermiteInteracao() override { return interagiu_ = gerente_.allowsInteraction(); }
    void Cancelar() override { gerente_.cancel(); }
    // Lets the other programs of the session ask their users in turn.
    void Liberar() {
        if (interagiu_) gerente_.release();
    }

private:
    QSessionManager& gerente_;
    bool interagiu_ = false;
};
}  // namespace

void AoFimDaSessao(QObject* contexto, RespostaFimSessao resposta) {
    // The connection is made once, on the first call; without a QGuiApplication it is never made,
    // though listeners are still stored.
    static const bool ligado = [] {
        auto* aplicacao = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!aplicacao) return false;
        QObject::connect(aplicacao, &QGuiApplication::commitDataRequest, aplicacao, [](QSessionManager& gerente) {
            PedidoDesktop pedido(gerente);
            PedirFimSessao(pedido);
            pedido.Liberar();
        });
        return true;
    }();
    (void)ligado;
    Ouvintes().push_back({contexto, std::move(resposta)});
}

void PedirFimSessao(PedidoFimSessao& pedido) {
    std::vector<Ouvinte>& ouvintes = Ouvintes();
    std::erase_if(ouvintes, [](const Ouvinte& o) { return o.contexto.isNull(); });
    // A copy: a response may add or end listeners.
    const std::vector<Ouvinte> agora = ouvintes;
    for (const Ouvinte& o : agora)
        if (o.contexto) o.resposta(pedido);
}
