/*
 * Routes every message through MostrarMensagem. A non-empty responder held in a static answers
 * instead of a box, otherwise MostrarCaixa builds a QMessageBox over the active window and turns
 * the button clicked into a RespostaMensagem. RespostasRoteirizadas installs a responder bound to
 * itself and reinstates the one it found when it ends. Nested instances must therefore end in
 * reverse order of creation.
 */
#include "platform/ui/Mensagens.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
RespondedorMensagens& Respondedor() {
    static RespondedorMensagens r;
    return r;
}

// The answer for a box left without a button: Não for Sim/Não, Ok for a lone Ok, and Cancelar for
// both sets that have a cancel button.
RespostaMensagem RespostaDeCancelar(BotoesMensagem botoes) {
    switch (botoes) {
    case BotoesMensagem::Ok: return RespostaMensagem::Ok;
    case BotoesMensagem::SimNao: return RespostaMensagem::Nao;
    default: return RespostaMensagem::Cancelar;
    }
}

RespostaMensagem MostrarCaixa(const Mensagem& m) {
    QMessageBox caixa(QApplication::activeWindow());
    caixa.setWindowTitle(QString::fromStdString(m.titulo));
    caixa.setText(QString::fromStdString(m.texto));
    switch (m.tipo) {
    case TipoMensagem::Informacao: caixa.setIcon(QMessageBox::Information); break;
    case TipoMensagem::Aviso: caixa.setIcon(QMessageBox::Warning); break;
    case TipoMensagem::Erro: caixa.setIcon(QMessageBox::Critical); break;
    case TipoMensagem::Pergunta: caixa.setIcon(QMessageBox::Question); break;
    }
    QPushButton* sim = nullptr;
    QPushButton* nao = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancelar = nullptr;
    // Sim/Não sets default to Sim; Ok and Ok/Cancelar default to OK.
    if (m.botoes == BotoesMensagem::SimNao || m.botoes == BotoesMensagem::SimNaoCancelar) {
        sim = caixa.addButton("&Sim", QMessageBox::YesRole);
        nao = caixa.addButton("&Não", QMessageBox::NoRole);
        caixa.setDefaultButton(sim);
    } else {
        ok = caixa.addButton("OK", QMessageBox::AcceptRole);
        caixa.setDefaultButton(ok);
    }
    if (m.botoes == BotoesMensagem::OkCancelar || m.botoes == BotoesMensagem::SimNaoCancelar)
        cancelar = caixa.addButton("Cancelar", QMessageBox::RejectRole);
    // Escape takes the cancel button when there is one, else Não, else OK, matching
    // RespostaDeCancelar.
    caixa.setEscapeButton(cancelar ? cancelar : (nao ? nao : ok));
    caixa.exec();
    QAbstractButton* escolhido = caixa.clickedButton();
    // The clicked button is matched by pointer against the buttons added above.
    if (escolhido == sim) return RespostaMensagem::Sim;
    if (escolhido == nao) return RespostaMensagem::Nao;
    if (escolhido == ok) return RespostaMensagem::Ok;
    if (escolhido == cancelar) return RespostaMensagem::Cancelar;
    return RespostaDeCancelar(m.botoes);
}
}  // namespace

RespostaMensagem MostrarMensagem(const Mensagem& mensagem) {
    // An installed responder replaces the box entirely, so no dialog opens.
    if (Respondedor()) return Respondedor()(mensagem);
    return MostrarCaixa(mensagem);
}

void Avisar(const std::string& texto, const std::string& titulo, TipoMensagem tipo) {
    MostrarMensagem(Mensagem{texto, titulo, BotoesMensagem::Ok, tipo});
}

RespostaMensagem Perguntar(const std::string& texto, BotoesMensagem botoes, const std::string& titulo) {
    return MostrarMensagem(Mensagem{texto, titulo, botoes, TipoMensagem::Pergunta});
}

RespondedorMensagens DefinirRespondedorMensagens(RespondedorMensagens respondedor) {
    // The old responder is moved out before the new one goes in, so it can be handed back to the
    // caller.
    RespondedorMensagens anterior = std::move(Respondedor());
    Respondedor() = std::move(respondedor);
    return anterior;
}

RespostasRoteirizadas::RespostasRoteirizadas() {
    // The lambda captures this; the class cannot be copied, so the pointer stays the object's own
    // while it lives.
    anterior_ = DefinirRespondedorMensagens([this](const Mensagem& m) {
        mostradas.push_back(m);
        // Ok-only notices leave the queue alone: with Sim planned, an Avisar then a Perguntar
        // gives the Perguntar its Sim.
        if (m.botoes == BotoesMensagem::Ok) return RespostaMensagem::Ok;
        // An unplanned question is counted and answered as if the box were closed.
        if (planejadas.empty()) {
            ++semResposta;
            return RespostaDeCancelar(m.botoes);
        }
        const RespostaMensagem r = planejadas.front();
        planejadas.pop_front();
        return r;
    });
}

// Puts back the responder found at construction, empty when boxes were in use.
RespostasRoteirizadas::~RespostasRoteirizadas() { DefinirRespondedorMensagens(std::move(anterior_)); }

// Texts in the order the messages were shown since the last Limpar.
std::vector<std::string> RespostasRoteirizadas::Textos() const {
    std::vector<std::string> textos;
    for (const Mensagem& m : mostradas) textos.push_back(m.texto);
    return textos;
}
