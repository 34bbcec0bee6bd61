#pragma once
// Puts the editing windows into the neighbour services, once, at start-up.
void InstalarJanelasEdicao();
