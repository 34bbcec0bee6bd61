#pragma once
// Where a point of a chart drawn in depth lands on the screen. No Qt here: the chart's 3D
// painter and the clicks on its points use the same rule, and it is tested on its own.
//
// The box. A chart's plot area, as the flat chart lays it out (left, top, width, height in
// screen pixels, y growing downward), becomes the front face of a box; the box goes back
// `profundidade` % of that width into the screen. A point is given as its flat screen position
// (x, y) and its depth z, 0 at the front face and the box's depth at the back wall.
//
// The view.
// - Oblique ("ortogonal"): the depth runs up and to the right at 45 degrees, one pixel of
//   depth moving a point cos 45 to the right and sin 45 up; no perspective, no turning.
// - Turned: about the box's centre, first by the rotation about the vertical axis, then by the
//   elevation about the horizontal axis. Both angles are in degrees from 270 to 360; 360 faces
//   the viewer, and each degree below 360 turns the box one degree further: by the rotation its
//   left wall goes back and its right wall comes forward (at 270 the left wall faces the viewer),
//   by the elevation its back goes up, so that the floor is seen from above (at 270 the floor
//   faces the viewer). The perspective p (0 to 100) puts the eye at 100 / p times the box's
//   larger side in front of its centre; a point d pixels nearer than the centre is drawn scaled
//   by distance / (distance − d) about the centre. p = 0 is a parallel view.
// - Fitting: the eight corners of the box, so projected, have a bounding rectangle; it is scaled
//   (across and down separately) and moved so that it fills the plot area exactly. So a facing
//   view (360, 360) puts the front face where the flat chart has its plot area: every point of
//   the front face lands on its flat position, and the back wall, made smaller by the
//   perspective, sits inside it.
// - Zoom: last, the picture is scaled by zoom / 100 about the plot area's centre.
struct Vista3D {
    bool ligado = false;     // drawn in depth at all
    bool ortogonal = false;  // oblique view (no turning)
    int elevacao = 360;      // 270 to 360
    int rotacao = 338;       // 270 to 360
    int perspectiva = 20;    // 0 to 100
    int zoom = 100;          // percent, 1 to 500
    int profundidade = 10;   // the box's depth, percent of the plot's width

    bool operator==(const Vista3D&) const = default;
};

struct Ponto2D {
    double x = 0.0;
    double y = 0.0;
};

class Projecao3D {
public:
    // The plot area of the flat chart and the view (its `ligado` is not read).
    Projecao3D(double esquerda, double topo, double largura, double altura, const Vista3D& vista);

    // The screen position of the point at flat position (x, y) and depth z.
    Ponto2D operator()(double x, double y, double z) const;
    // How far (in pixels) a point is in front of the box's centre after turning; larger is
    // nearer the viewer. Only comparisons are meaningful.
    double Proximidade(double x, double y, double z) const;
    // The box's depth in pixels.
    double Profundidade() const { return profundidade_; }

private:
    // The point turned (or sheared) about the box's centre and seen with the perspective,
    // before fitting.
    Ponto2D Bruto(double x, double y, double z) const;

    double esquerda_, topo_, largura_, altura_, profundidade_;
    bool ortogonal_;
    double cosRot_, senRot_, cosEle_, senEle_;
    double distancia_;  // the eye's distance from the centre; 0 for a parallel view
    double escalaX_ = 1.0, escalaY_ = 1.0, centroBrutoX_ = 0.0, centroBrutoY_ = 0.0, zoom_ = 1.0;
};
