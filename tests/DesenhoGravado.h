#pragma once
// What a chart draws, read back from the drawing itself: a paint device whose engine keeps,
// in order, every text drawn (with the rectangle it takes on the device) and every filled
// shape, so that a test sees which labels overprint one another and which a later wall or
// ribbon covers, whatever item drew them (Qt Charts' own axes, a series' labels, the chart
// drawn in depth).
#include <QChart>
#include <QGuiApplication>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTextItem>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Graficos.h"

struct TextoDesenhado {
    QString texto;
    QRectF caixa;  // on the device
    int ordem = 0;
};

struct FormaPreenchida {
    QPainterPath forma;  // on the device
    int ordem = 0;
};

class DesenhoGravado : public QPaintDevice {
public:
    DesenhoGravado(int largura, int altura) : largura_(largura), altura_(altura), motor_(this) {}
    ~DesenhoGravado() override = default;

    QPaintEngine* paintEngine() const override { return const_cast<Motor*>(&motor_); }

    std::vector<TextoDesenhado> textos;
    std::vector<FormaPreenchida> formas;
    int largura() const { return largura_; }
    int altura() const { return altura_; }

protected:
    int metric(PaintDeviceMetric m) const override {
        const QScreen* tela = QGuiApplication::primaryScreen();
        const int dpi = tela ? qRound(tela->logicalDotsPerInch()) : 96;
        switch (m) {
            case PdmWidth: return largura_;
            case PdmHeight: return altura_;
            case PdmWidthMM: return largura_ * 254 / (10 * dpi);
            case PdmHeightMM: return altura_ * 254 / (10 * dpi);
            case PdmNumColors: return 0x7fffffff;
            case PdmDepth: return 32;
            case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return dpi;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            default: return 0;
        }
    }

private:
    class Motor : public QPaintEngine {
    public:
        explicit Motor(DesenhoGravado* d) : QPaintEngine(QPaintEngine::AllFeatures), d_(d) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& estado) override {
            if (estado.state() & DirtyTransform) matriz_ = estado.transform();
            if (estado.state() & DirtyBrush) pincel_ = estado.brush();
        }
        Type type() const override { return QPaintEngine::User; }

        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            if (item.text().trimmed().isEmpty()) return;
            const QRectF r = matriz_.mapRect(
                QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
            // A text item may reach the engine twice in a row in one place; it is one text on
            // the drawing.
            if (!d_->textos.empty()) {
                const TextoDesenhado& t = d_->textos.back();
                if (t.texto == item.text() && QLineF(t.caixa.topLeft(), r.topLeft()).length() < 0.5 &&
                    std::abs(t.caixa.width() - r.width()) < 0.5)
                    return;
            }
            d_->textos.push_back({item.text(), r, ordem_++});
        }
        void drawPolygon(const QPointF* pontos, int n, PolygonDrawMode modo) override {
            if (modo == PolylineMode || pincel_.style() == Qt::NoBrush || n < 3) return;
            QPolygonF poligono;
            for (int i = 0; i < n; ++i) poligono << pontos[i];
            QPainterPath c;
            c.addPolygon(poligono);
            Preenchida(c);
        }
        void drawPath(const QPainterPath& c) override {
            if (pincel_.style() != Qt::NoBrush) Preenchida(c);
        }
        void drawRects(const QRectF* r, int n) override {
            if (pincel_.style() == Qt::NoBrush) return;
            for (int i = 0; i < n; ++i) {
                QPainterPath c;
                c.addRect(r[i]);
                Preenchida(c);
            }
        }
        void drawRects(const QRect* r, int n) override {
            for (int i = 0; i < n; ++i) {
                const QRectF f(r[i]);
                drawRects(&f, 1);
            }
        }
        void drawEllipse(const QRectF& r) override {
            QPainterPath c;
            c.addEllipse(r);
            drawPath(c);
        }
        void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { Imagem(r); }
        void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { Imagem(r); }
        void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override { Imagem(r); }

    private:
        void Preenchida(const QPainterPath& c) { d_->formas.push_back({matriz_.map(c), ordem_++}); }
        void Imagem(const QRectF& r) {
            QPainterPath c;
            c.addRect(r);
            d_->formas.push_back({matriz_.map(c), ordem_++});
        }
        DesenhoGravado* d_;
        QTransform matriz_;
        QBrush pincel_;
        int ordem_ = 0;
    };

    int largura_, altura_;
    Motor motor_;
};

// The chart drawn at largura × altura as the windows and the reports draw it.
inline std::unique_ptr<DesenhoGravado> GravarGrafico(QChart* grafico, int largura, int altura) {
    auto d = std::make_unique<DesenhoGravado>(largura, altura);
    QPainter pintor(d.get());
    DesenharGraficoNoTamanho(grafico, pintor, largura, altura);
    return d;
}

// The texts that end up on the drawing: those after the last fill that covers nearly all of it
// (a chart drawn in depth paints its whole picture over the flat one).
inline std::vector<TextoDesenhado> TextosVisiveis(const DesenhoGravado& d) {
    int desde = -1;
    const double area = double(d.largura()) * d.altura();
    for (const FormaPreenchida& f : d.formas) {
        const QRectF r = f.forma.boundingRect().intersected(QRectF(0, 0, d.largura(), d.altura()));
        if (r.width() * r.height() > 0.95 * area) desde = std::max(desde, f.ordem);
    }
    std::vector<TextoDesenhado> v;
    for (const TextoDesenhado& t : d.textos)
        if (t.ordem > desde) v.push_back(t);
    return v;
}

// Every pair of texts whose rectangles overlap by more than a pixel's edge, as "a | b" ("" for
// none).
inline std::string Sobrepostos(const std::vector<TextoDesenhado>& textos) {
    QStringList pares;
    for (size_t i = 0; i < textos.size(); ++i)
        for (size_t j = i + 1; j < textos.size(); ++j) {
            const QRectF a = textos[i].caixa.adjusted(1, 1, -1, -1), b = textos[j].caixa.adjusted(1, 1, -1, -1);
            if (a.intersects(b)) pares << textos[i].texto + " | " + textos[j].texto;
        }
    return pares.join(" ; ").toStdString();
}

// The texts that a shape filled after them covers in part.
inline std::string Encobertos(const DesenhoGravado& d, const std::vector<TextoDesenhado>& textos) {
    QStringList cobertos;
    for (const TextoDesenhado& t : textos)
        for (const FormaPreenchida& f : d.formas)
            if (f.ordem > t.ordem && f.forma.intersects(t.caixa.adjusted(1, 1, -1, -1))) {
                cobertos << t.texto;
                break;
            }
    return cobertos.join(" ; ").toStdString();
}

// The texts that pass the drawing's edges.
inline std::string ForaDoDesenho(const DesenhoGravado& d, const std::vector<TextoDesenhado>& textos) {
    QStringList fora;
    const QRectF tela = QRectF(0, 0, d.largura(), d.altura()).adjusted(-1, -1, 1, 1);
    for (const TextoDesenhado& t : textos)
        if (!tela.contains(t.caixa)) fora << t.texto;
    return fora.join(" ; ").toStdString();
}

inline QStringList Textos(const std::vector<TextoDesenhado>& textos) {
    QStringList l;
    for (const TextoDesenhado& t : textos) l << t.texto;
    return l;
}
