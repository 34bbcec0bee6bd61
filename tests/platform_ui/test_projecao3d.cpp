#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Projecao3D.h"

namespace {
// A plot area 400 × 300 at (100, 50); at 10 % the box is 40 deep.
constexpr double L = 100, T = 50, W = 400, H = 300, R = L + W, B = T + H, D = 40;
const double C45 = std::sqrt(0.5);

Vista3D Vista(bool ortogonal, int elevacao, int rotacao, int perspectiva, int zoom = 100) {
    Vista3D v;
    v.ligado = true;
    v.ortogonal = ortogonal;
    v.elevacao = elevacao;
    v.rotacao = rotacao;
    v.perspectiva = perspectiva;
    v.zoom = zoom;
    return v;
}

struct Caso {
    const char* nome;
    Vista3D vista;
    double x, y, z;      // a point of the box
    double ex, ey;       // where the rule puts it
};
}  // namespace

TEST(Projecao3D, CantosOndeARegraOsPoe) {
    const Caso casos[] = {
        // Facing: the front face is the flat plot area, with or without perspective.
        {"de frente, canto", Vista(false, 360, 360, 20), L, T, 0, L, T},
        {"de frente, ponto interno", Vista(false, 360, 360, 20), 250, 120, 0, 250, 120},
        {"de frente, canto oposto", Vista(false, 360, 360, 0), R, B, 0, R, B},
        {"de frente sem perspectiva, fundo sobre a frente", Vista(false, 360, 360, 0), 250, 120, D, 250, 120},
        // Oblique: the sheared box fills the area; its front bottom-left and back top-right
        // corners are the area's own corners, whatever elevation and rotation say.
        {"oblíqua, frente embaixo à esquerda", Vista(true, 300, 290, 20), L, B, 0, L, B},
        {"oblíqua, fundo em cima à direita", Vista(true, 300, 290, 20), R, T, D, R, T},
        // Rotation 270: the left wall faces the viewer, its front edge on the left.
        {"rotação 270, frente da parede esquerda", Vista(false, 360, 270, 0), L, T, 0, L, T},
        {"rotação 270, fundo da parede esquerda", Vista(false, 360, 270, 0), L, B, D, R, B},
        // Elevation 270: the floor faces the viewer, its back edge at the top.
        {"elevação 270, fundo do piso", Vista(false, 270, 360, 0), L, B, D, L, T},
        {"elevação 270, frente do piso", Vista(false, 270, 360, 0), R, B, 0, R, B},
        // Zoom: about the area's centre (300, 200).
        {"zoom 200 de frente", Vista(false, 360, 360, 20, 200), L, T, 0, L - W / 2, T - H / 2},
        {"zoom 50 de frente", Vista(false, 360, 360, 0, 50), R, B, 0, 300 + W / 4, 200 + H / 4},
        {"zoom 200 no centro", Vista(false, 340, 300, 0, 200), 300, 200, D / 2, 300, 200},
    };
    for (const Caso& c : casos) {
        const Projecao3D proj(L, T, W, H, c.vista);
        const Ponto2D p = proj(c.x, c.y, c.z);
        EXPECT_NEAR(p.x, c.ex, 1e-9) << c.nome;
        EXPECT_NEAR(p.y, c.ey, 1e-9) << c.nome;
    }
}

TEST(Projecao3D, ProfundidadeDesviaNaObliquaEDiminuiNaPerspectiva) {
    // Oblique: the back of a point is up and to the right of its front by the depth at 45
    // degrees, in the fitted scale of each direction.
    const Projecao3D obliqua(L, T, W, H, Vista(true, 360, 338, 20));
    EXPECT_DOUBLE_EQ(obliqua.Profundidade(), D);
    for (const auto& [x, y] : {std::pair{L, T}, {250.0, 120.0}, {R, B}}) {
        const Ponto2D frente = obliqua(x, y, 0), fundo = obliqua(x, y, D);
        EXPECT_NEAR(fundo.x - frente.x, D * C45 * W / (W + D * C45), 1e-9);
        EXPECT_NEAR(fundo.y - frente.y, -D * C45 * H / (H + D * C45), 1e-9);
    }
    // Facing with perspective: the back wall is smaller, inside the front face, centred.
    const Projecao3D frente(L, T, W, H, Vista(false, 360, 360, 20));
    const Ponto2D a = frente(L, T, D), b = frente(R, B, D);
    EXPECT_GT(a.x, L);
    EXPECT_GT(a.y, T);
    EXPECT_LT(b.x, R);
    EXPECT_LT(b.y, B);
    EXPECT_NEAR((a.x + b.x) / 2, L + W / 2, 1e-9);
    // Turned a little (the design's view): the back goes up and to the right, so the left wall
    // and the floor are seen from inside, and nearer is what the turn brings forward.
    const Projecao3D girada(L, T, W, H, Vista(false, 345, 338, 20));
    EXPECT_GT(girada(L, T, D).x, girada(L, T, 0).x);
    EXPECT_LT(girada(L, B, D).y, girada(L, B, 0).y);
    EXPECT_GT(girada.Proximidade(R, T, 0), girada.Proximidade(L, T, 0));
    EXPECT_GT(girada.Proximidade(L, T, 0), girada.Proximidade(L, T, D));
}

TEST(Projecao3D, CaixaSemLarguraOuSemProfundidadeNaoDaNumerosInvalidos) {
    // Seen edge on (no depth, turned 90 degrees) or with no plot at all: every point is a
    // finite position, the collapsed side at the area's centre.
    Vista3D semProfundidade = Vista(false, 360, 270, 20);
    semProfundidade.profundidade = 0;
    const Projecao3D deLado(L, T, W, H, semProfundidade);
    const Ponto2D p = deLado(250, 120, 0);
    EXPECT_NEAR(p.x, L + W / 2, 1e-9);
    EXPECT_TRUE(std::isfinite(p.y));
    const Projecao3D vazia(L, T, 0, 0, Vista(false, 300, 300, 100, 500));
    const Ponto2D q = vazia(L, T, 0);
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
    // Values outside the controls' ranges are taken at the nearest end.
    Vista3D fora = Vista(false, 100, 1000, 300, 9000);
    const Projecao3D limitada(L, T, W, H, fora);
    const Projecao3D nosLimites(L, T, W, H, Vista(false, 270, 360, 100, 500));
    EXPECT_NEAR(limitada(L, T, 0).x, nosLimites(L, T, 0).x, 1e-9);
    EXPECT_NEAR(limitada(L, T, 0).y, nosLimites(L, T, 0).y, 1e-9);
}
