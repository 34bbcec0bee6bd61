#pragma once
// Puts the calculation windows into the program's neighbour services and gives the engine
// its equation chooser. Called once at start-up.
void InstalarJanelasCalculo();
