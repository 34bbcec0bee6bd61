#pragma once
// One window of a kind for the whole program, made on first use as a child of the main
// window (and made again should it have gone with its parent).
#include <QPointer>

#include "services/ServicosVizinhos.h"

template <typename Janela>
Janela* JanelaUnica() {
    static QPointer<Janela> janela;
    if (!janela) janela = new Janela(Principal().janela());
    return janela;
}
