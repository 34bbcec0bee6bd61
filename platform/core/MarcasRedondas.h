#pragma once
// Where a value axis puts its ticks: on round values (1, 2, 2,5 or 5 times a power of ten),
// a handful of them, whatever the range the data gives the axis. No Qt here, so that the
// windows' charts and the report pictures tick alike.
#include <vector>

struct EscalaRedonda {
    double passo = 0.0;            // distance between ticks; 0 when no tick could be placed
    double primeira = 0.0;         // first tick at or above the range's start
    int casas = 0;                 // decimals a label needs to show the step whole
    std::vector<double> marcas;    // the ticks inside the range, ascending
};

// The round ticks of [minimo, maximo] (ends in either order): the smallest round step that
// leaves no more than maximoMarcas ticks inside the range. A range of zero width gets one
// tick at its value; a range with an end that is not finite, or so narrow for its values
// that its ticks cannot be told apart in a double, gets none.
EscalaRedonda CalcularEscalaRedonda(double minimo, double maximo, int maximoMarcas = 6);
