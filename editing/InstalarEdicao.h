#pragma once
// Puts the editing windows into the neighbour services (called once at start-up).
void InstalarJanelasEdicao();
