#pragma once
// Creates the projection window and puts "Projetar..." into the neighbour services.
void InstalarJanelasProjecao();
