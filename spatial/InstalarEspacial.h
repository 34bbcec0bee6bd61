#pragma once
// Puts the spatial regression window, the homogenisation and the listing import into the
// neighbour services (services/ServicosVizinhos.h). Called once at the program's start-up.
void InstalarJanelasEspaciais();

// The one spatial regression window, created on first use.
class TfmRegressaoEspacial;
TfmRegressaoEspacial* JanelaRegressaoEspacial();
