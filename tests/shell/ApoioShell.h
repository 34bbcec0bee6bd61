#pragma once
// Fixtures of the shell's widget tests.
#include <QCoreApplication>
#include <QEvent>

#include <string>
#include <vector>

#include "AmbienteQt.h"
#include "model/Modelo.h"
#include "shell/Main.h"

// Runs what the event loop would: posted events and deferred deletions.
inline void Processar() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The application's windows for one test, without the first-show sequence.
struct JanelasDoPrograma {
    JanelasDoPrograma() {
        AplicacaoTeste();
        CriarJanelasAplicacao();
        MainForm->primeiroResize = false;
    }
    ~JanelasDoPrograma() {
        DestruirJanelasAplicacao();
        Processar();
    }
};

// A small model: AREA, QUARTOS and the dependent PRECO with four rows.
inline TModelo* ModeloPequeno(const std::string& nome = "Pequeno") {
    auto* m = new TModelo();
    m->nomeModelo = nome;
    const char* nomes[] = {"AREA", "QUARTOS", "PRECO"};
    for (const char* n : nomes) {
        Variavel v;
        v.nome = n;
        v.tipo = 3;
        v.crescimento = "Positivo";
        v.habilitada = true;
        m->variaveis.push_back(v);
    }
    m->variaveis.back().dependente = "S";
    const double valores[4][3] = {{50, 1, 100}, {70, 2, 150}, {90, 2, 180}, {120, 3, 260}};
    for (const auto& linha : valores) {
        Dado d(3, 0.0);
        for (int i = 0; i < 3; ++i) d.valores[static_cast<size_t>(i)] = linha[i];
        m->dados.push_back(d);
    }
    return m;
}
