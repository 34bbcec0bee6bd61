#pragma once
// Puts the calculation and equation windows' entries into the neighbour services (called
// once at start-up).
void InstalarJanelasCalculo();
