#pragma once
// What the program put on the clipboard, read back by a test.
//
// On a shared display (a test program run by hand on a desktop; under ctest each program has
// an X server of its own) the clipboard is the X server's, shared with every program on it,
// and two things can go wrong between a copy and its reading: another program copies
// in between (the reading is then that program's), or the server refuses the copy without a
// word. The second comes from the copy's time: Qt asks for the clipboard with the server time
// of the last event it received, the clicks and keys of a test are sent by QTest and never
// reach the server, and a time older than another program's copy is refused.
//
// TextoCopiadoPor and ImagemCopiadaPor run the copy and read it only while this program holds
// the clipboard (the reading of another program's copy would wait on that program), keeping
// the reading when the program still holds it afterwards; otherwise they take a fresh server
// time and copy again.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <utility>

#include <xcb/xcb.h>

#include "platform/ui/AreaTransferencia.h"

// True when the clipboard's owner is a window of this program (always, off the X server: the
// clipboard is then the program's own).
inline bool AreaTransferenciaDesteTeste() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return true;
    xcb_connection_t* conexao = x11->connection();
    static const char nome[] = "CLIPBOARD";
    xcb_intern_atom_reply_t* atomo =
        xcb_intern_atom_reply(conexao, xcb_intern_atom(conexao, 1, sizeof nome - 1, nome), nullptr);
    if (!atomo) return false;
    xcb_get_selection_owner_reply_t* dono =
        xcb_get_selection_owner_reply(conexao, xcb_get_selection_owner(conexao, atomo->atom), nullptr);
    std::free(atomo);
    if (!dono) return false;
    // Every window this program creates has an identifier in the range the server gave its connection.
    const xcb_setup_t* setup = xcb_get_setup(conexao);
    const bool nosso = dono->owner != XCB_NONE && (dono->owner & ~setup->resource_id_mask) == setup->resource_id_base;
    std::free(dono);
    return nosso;
}

// A property written on a window of this program comes back with the server's time, which Qt
// keeps for its next copy.
inline void RenovarHoraServidorX() {
    QWidget janela;
    janela.winId();
    janela.setWindowTitle(QStringLiteral("hora"));
    QTest::qWait(20);
}

// Runs `copiar` until this program holds what it copied, and returns `ler()` read meanwhile.
template <class Copiar, class Ler>
auto CopiadoPor(Copiar&& copiar, Ler&& ler) -> decltype(ler()) {
    decltype(ler()) lido{};
    for (int tentativa = 0; tentativa < 50; ++tentativa) {
        if (tentativa > 0) RenovarHoraServidorX();
        copiar();
        if (!AreaTransferenciaDesteTeste()) continue;
        lido = ler();
        if (AreaTransferenciaDesteTeste()) return lido;
    }
    ADD_FAILURE() << "o servidor X não deu a área de transferência a este programa";
    return lido;
}

template <class Copiar>
std::string TextoCopiadoPor(Copiar&& copiar) {
    return CopiadoPor(std::forward<Copiar>(copiar), [] { return TextoAreaTransferencia(); });
}

// A null picture when the clipboard holds none.
template <class Copiar>
QImage ImagemCopiadaPor(Copiar&& copiar) {
    return CopiadoPor(std::forward<Copiar>(copiar), [] {
        QImage imagem;
        if (!ImagemAreaTransferencia(imagem)) imagem = QImage();
        return imagem;
    });
}

// Puts a text on the clipboard as the user's copy in another program would, held by this
// program when it returns (a paste that follows reads it).
inline void TextoNaAreaTransferencia(const std::string& texto) {
    CopiadoPor([&] { CopiarTextoAreaTransferencia(texto); }, [] { return true; });
}
