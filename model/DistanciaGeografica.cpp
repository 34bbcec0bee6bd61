/*
 * Converts degrees to radians and measures great-circle distance with the haversine formula.
 */
#include "model/DistanciaGeografica.h"

#include <algorithm>
#include <cmath>

// Multiplies by π/180; for example 90 degrees gives about 1.5708.
double GrausParaRadianos(double graus) { return 3.141592653589793 * (1.0 / 180.0) * graus; }

double DistanciaEntreCoordenadas(const TPosicao& p, const TPosicao& q) {
    const double dPhi = GrausParaRadianos(p.GetLatitude() - q.GetLatitude());
    const double dLambda = GrausParaRadianos(p.GetLongitude() - q.GetLongitude());
    const double phiP = GrausParaRadianos(p.GetLatitude());
    const double phiQ = GrausParaRadianos(q.GetLatitude());
    const double sPhi = std::sin(dPhi / 2.0);
    const double sLambda = std::sin(dLambda / 2.0);
    // Rounding can push the term just outside [0, 1] for antipodal points.
    const double a = std::clamp(sPhi * sPhi + sLambda * sLambda * std::cos(phiQ) * std::cos(phiP), 0.0, 1.0);
    // atan2 of √a and √(1 − a) gives the central angle, stable near 0 and π.
    const double c = 2.0 * std::atan2(std::sqrt(a), std::sqrt(1.0 - a));
    // Earth radius 6371 km, times 1000 for metres.
    return 6371.0 * c * 1000.0;
}
