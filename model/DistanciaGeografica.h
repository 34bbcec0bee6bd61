#pragma once
#include "model/Posicao.h"

double GrausParaRadianos(double graus);

// Great-circle distance in metres between two positions (haversine on a sphere of
// radius 6371 km).
double DistanciaEntreCoordenadas(const TPosicao& p, const TPosicao& q);
