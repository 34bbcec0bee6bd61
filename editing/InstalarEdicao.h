#pragma once
// Puts the editing windows into the program's neighbour services. Called once at start-up.
void InstalarJanelasEdicao();
