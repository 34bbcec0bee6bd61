/*
 * Projects chart points onto a turned box. The constructor clamps the view, precomputes the
 * rotation and elevation sines and cosines and the eye distance. It then passes the box's eight
 * corners through Bruto to find the scale and centre that map their bounding rectangle onto the
 * plot area. operator() applies Bruto, that fit and the zoom. Proximidade repeats only the
 * turning, for depth ordering.
 */
#include "platform/ui/Projecao3D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double Pi = 3.14159265358979323846;
constexpr double Radianos = Pi / 180.0;

// Clamps an int setting and hands it back as a double.
double Limitar(int valor, int minimo, int maximo) { return std::clamp(valor, minimo, maximo); }
}  // namespace

Projecao3D::Projecao3D(double esquerda, double topo, double largura, double altura, const Vista3D& vista)
    : esquerda_(esquerda),
      topo_(topo),
      largura_(std::max(0.0, largura)),
      altura_(std::max(0.0, altura)),
      profundidade_(std::max(0.0, largura) * Limitar(vista.profundidade, 0, 100) / 100.0),
      ortogonal_(vista.ortogonal) {
    // Angles are measured down from 360: 360 gives 0 radians (facing), the default rotation 338
    // gives 22 degrees.
    const double rot = (360.0 - Limitar(vista.rotacao, 270, 360)) * Radianos;
    const double ele = (360.0 - Limitar(vista.elevacao, 270, 360)) * Radianos;
    cosRot_ = std::cos(rot);
    senRot_ = std::sin(rot);
    cosEle_ = std::cos(ele);
    senEle_ = std::sin(ele);
    const double p = Limitar(vista.perspectiva, 0, 100);
    // For 400×300 with depth 40 and perspective 20, the distance is 400 × 100 / 20 = 2000 pixels;
    // perspective 0 gives 0, a parallel view.
    distancia_ = p > 0 ? std::max({largura_, altura_, profundidade_, 1.0}) * 100.0 / p : 0.0;
    // Zoom 100 becomes a factor of 1.0.
    zoom_ = Limitar(vista.zoom, 1, 500) / 100.0;

    // Fitting: the projected corners' bounding rectangle onto the plot area.
    double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin, yMin = xMin, yMax = -xMin;
    // Bit 0 picks the right side, bit 1 the bottom and bit 2 the back wall; i = 5 is the top right
    // back corner.
    for (int i = 0; i < 8; ++i) {
        const Ponto2D c = Bruto(esquerda_ + ((i & 1) ? largura_ : 0.0), topo_ + ((i & 2) ? altura_ : 0.0),
                                (i & 4) ? profundidade_ : 0.0);
        xMin = std::min(xMin, c.x);
        xMax = std::max(xMax, c.x);
        yMin = std::min(yMin, c.y);
        yMax = std::max(yMax, c.y);
    }
    // A box seen edge on (no width or no height left) keeps the scale of 1 on that side.
    constexpr double minimo = 1e-9;
    // Oblique, 400 wide, depth 40: x spans 400 + 40 × 0.707 ≈ 428.3 pixels, so escalaX_ ≈ 0.934.
    escalaX_ = xMax - xMin > minimo ? largura_ / (xMax - xMin) : 1.0;
    escalaY_ = yMax - yMin > minimo ? altura_ / (yMax - yMin) : 1.0;
    centroBrutoX_ = (xMin + xMax) / 2;
    centroBrutoY_ = (yMin + yMax) / 2;
}

Ponto2D Projecao3D::Bruto(double x, double y, double z) const {
    // About the box's centre.
    const double px = x - (esquerda_ + largura_ / 2);
    const double py = y - (topo_ + altura_ / 2);
    const double pz = z - profundidade_ / 2;
    if (ortogonal_) {
        // One pixel of depth moves cos 45 right and, with y growing downward, sin 45 up.
        const double c = std::sqrt(0.5);
        return {px + pz * c, py - pz * c};
    }
    // Rotation about the vertical axis: the left wall (x < 0) goes back (z grows).
    const double x1 = px * cosRot_ + pz * senRot_;
    const double z1 = -px * senRot_ + pz * cosRot_;
    // Elevation about the horizontal axis: the back (z > 0) goes up (y shrinks).
    const double y2 = py * cosEle_ - z1 * senEle_;
    const double z2 = py * senEle_ + z1 * cosEle_;
    // z2 grows away from the eye; with distance 2000 and z2 = 20, f ≈ 0.990. The floor at distance
    // × 1e-3 keeps the divisor positive.
    const double f = distancia_ > 0 ? distancia_ / std::max(distancia_ + z2, distancia_ * 1e-3) : 1.0;
    return {x1 * f, y2 * f};
}

double Projecao3D::Proximidade(double x, double y, double z) const {
    const double px = x - (esquerda_ + largura_ / 2);
    const double py = y - (topo_ + altura_ / 2);
    const double pz = z - profundidade_ / 2;
    // In the oblique view the front face (z = 0) is nearest, so less depth means nearer.
    if (ortogonal_) return -pz;
    const double z1 = -px * senRot_ + pz * cosRot_;
    // The same z2 as in Bruto, negated; perspective is left out since only ordering matters.
    return -(py * senEle_ + z1 * cosEle_);
}

Ponto2D Projecao3D::operator()(double x, double y, double z) const {
    const Ponto2D b = Bruto(x, y, z);
    const double cx = esquerda_ + largura_ / 2, cy = topo_ + altura_ / 2;
    // The fitted picture is centred on the plot area and scaled by the zoom about that centre.
    return {cx + zoom_ * escalaX_ * (b.x - centroBrutoX_), cy + zoom_ * escalaY_ * (b.y - centroBrutoY_)};
}
