#include "reports/engine/MetarquivoWmf.h"

#include <QChart>
#include <QFontInfo>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStringEncoder>
#include <QTextItem>
#include <QXYSeries>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ui/Graficos.h"

namespace {

// Record functions of the metafile format.
enum : uint16_t {
    kEof = 0x0000,
    kSetBkMode = 0x0102,
    kSetMapMode = 0x0103,
    kSetPolyFillMode = 0x0106,
    kSetTextAlign = 0x012E,
    kSelectObject = 0x012D,
    kDeleteObject = 0x01F0,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kCreatePen = 0x02FA,
    kCreateFont = 0x02FB,
    kCreateBrush = 0x02FC,
    kEllipse = 0x0418,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kTextOut = 0x0521,
    kStretchDib = 0x0F43,
};

// The colours a large cloud's series are drawn in for the engine to know their points from
// every other circle (the first series the first colour, and so on); the engine gives each its
// series' own colour back.
QRgb CorMarcadaNuvem(size_t serie) { return qRgb(0x01, 0xFE, 0x02 + static_cast<int>(serie % 200)); }

class MotorWmf : public QPaintEngine {
public:
    MotorWmf() : QPaintEngine(QPaintEngine::PainterPaths | QPaintEngine::PrimitiveTransform) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& estado) override {
        if (estado.state() & DirtyPen) {
            caneta = estado.pen();
            QColor cor = caneta.color();
            if (CorDaNuvem(cor)) caneta.setColor(cor);
        }
        if (estado.state() & DirtyBrush) {
            pincel = estado.brush();
            QColor cor = pincel.color();
            pincelNuvem = pincel.style() == Qt::SolidPattern && CorDaNuvem(cor);
            if (pincelNuvem) pincel.setColor(cor);
        }
        if (estado.state() & DirtyTransform) transformacao = estado.transform();
        if (estado.state() & DirtyFont) fonte = estado.font();
        if (estado.state() & (DirtyClipEnabled | DirtyClipPath | DirtyClipRegion)) recorteSujo = true;
    }

    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

    void drawPath(const QPainterPath& caminho) override {
        if (pincel.style() != Qt::NoBrush && pincel.color().alpha() > 0) {
            for (const QPolygonF& p : caminho.toFillPolygons(transformacao)) Poligono(p, true);
        }
        if (caneta.style() != Qt::NoPen && caneta.color().alpha() > 0) {
            for (const QPolygonF& p : caminho.toSubpathPolygons(transformacao)) Poligono(p, false);
        }
    }
    void drawPolygon(const QPointF* pontos, int n, PolygonDrawMode modo) override {
        QPolygonF p;
        for (int i = 0; i < n; ++i) p << transformacao.map(pontos[i]);
        if (modo == PolylineMode) {
            if (caneta.style() != Qt::NoPen) Poligono(p, false);
            return;
        }
        if (pincel.style() != Qt::NoBrush && pincel.color().alpha() > 0) Poligono(p, true);
        if (caneta.style() != Qt::NoPen && caneta.color().alpha() > 0) {
            p << p.first();
            Poligono(p, false);
        }
    }
    // A sample's point: one record of its box, under the pen and brush selected once for all
    // the points of its series. A point drawn again on the very same spot in the same colours
    // changes nothing on the page and is left out.
    void drawEllipse(const QRectF& caixa) override {
        if (pincelNuvem) {
            Nuvem(caixa);
            return;
        }
        if (transformacao.isRotating() || transformacao.type() > QTransform::TxScale) {
            QPainterPath caminho;
            caminho.addEllipse(caixa);
            drawPath(caminho);
            return;
        }
        const bool preencher = pincel.style() != Qt::NoBrush && pincel.color().alpha() > 0;
        const bool contornar = caneta.style() != Qt::NoPen && caneta.color().alpha() > 0;
        if (!preencher && !contornar) return;
        const QRectF r = transformacao.mapRect(caixa);
        Selecionar(contornar ? Caneta() : CanetaNula(), preencher ? Pincel(pincel.color()) : PincelVazio());
        const auto esquerda = static_cast<uint16_t>(Unidades(r.left())), topo = static_cast<uint16_t>(Unidades(r.top()));
        const auto direita = static_cast<uint16_t>(Unidades(r.right())), base = static_cast<uint16_t>(Unidades(r.bottom()));
        const uint64_t chave = uint64_t{esquerda} | uint64_t{topo} << 16 | uint64_t{direita} << 32 | uint64_t{base} << 48;
        if (!elipses.insert(chave).second) return;
        Registro(kEllipse, {base, direita, topo, esquerda});
    }
    void drawEllipse(const QRect& caixa) override { drawEllipse(QRectF(caixa)); }

    void drawTextItem(const QPointF& origem, const QTextItem& item) override {
        const QString texto = item.text();
        if (texto.trimmed().isEmpty()) return;
        const QPointF p = transformacao.map(origem);
        const double escala = std::hypot(transformacao.m11(), transformacao.m12());
        const double angulo = std::atan2(transformacao.m12(), transformacao.m11()) * 180.0 / M_PI;
        const QFont f = item.font();
        Liberar();
        const double pixels = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
        // The font: height as the character's em, negative; angle in tenths of a degree.
        std::vector<uint16_t> r;
        r.push_back(static_cast<uint16_t>(-Unidades(pixels * escala)));
        r.push_back(0);
        const int16_t escapamento = static_cast<int16_t>(std::lround(-angulo * 10.0));
        r.push_back(static_cast<uint16_t>(escapamento));
        r.push_back(static_cast<uint16_t>(escapamento));
        r.push_back(static_cast<uint16_t>(f.bold() ? 700 : 400));
        r.push_back(static_cast<uint16_t>((f.italic() ? 1 : 0) | (f.underline() ? 1 : 0) << 8));
        r.push_back(0);       // strike-out, charset ANSI
        r.push_back(0);       // output and clip precision
        r.push_back(0x2200);  // default quality; variable pitch, swiss family
        QByteArray nome = QFontInfo(f).family().toLatin1().left(31);
        nome.append('\0');
        if (nome.size() % 2) nome.append('\0');
        for (int i = 0; i < nome.size(); i += 2)
            r.push_back(static_cast<uint16_t>(static_cast<uint8_t>(nome[i]) | static_cast<uint8_t>(nome[i + 1]) << 8));
        Registro(kCreateFont, r);
        Registro(kSelectObject, {0});
        Registro(kSetTextColor, Cor(caneta.color()));
        QStringEncoder cp1252("windows-1252");
        QByteArray bytes = cp1252.isValid() ? QByteArray(cp1252(texto)) : texto.toLatin1();
        std::vector<uint16_t> t{static_cast<uint16_t>(bytes.size())};
        if (bytes.size() % 2) bytes.append('\0');
        for (int i = 0; i < bytes.size(); i += 2)
            t.push_back(static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
        t.push_back(static_cast<uint16_t>(Unidades(p.y())));
        t.push_back(static_cast<uint16_t>(Unidades(p.x())));
        Registro(kTextOut, t);
        Registro(kDeleteObject, {0});
    }

    void Registro(uint16_t funcao, const std::vector<uint16_t>& parametros) {
        const uint32_t tamanho = static_cast<uint32_t>(3 + parametros.size());
        palavras.push_back(static_cast<uint16_t>(tamanho & 0xFFFF));
        palavras.push_back(static_cast<uint16_t>(tamanho >> 16));
        palavras.push_back(funcao);
        palavras.insert(palavras.end(), parametros.begin(), parametros.end());
        maiorRegistro = std::max(maiorRegistro, tamanho);
    }

    static std::vector<uint16_t> Cor(const QColor& c) {
        return {static_cast<uint16_t>(c.red() | c.green() << 8), static_cast<uint16_t>(c.blue())};
    }
    static int Unidades(double pixels) {
        return std::clamp(static_cast<int>(std::lround(pixels * unidadesPorPixel)), -32768, 32767);
    }
    // Fewer units a pixel for a picture wider or taller than 32767 / kUnidadesWmfPorPixel
    // pixels, whose coordinates would not fit the metafile's 16 bits and be cut.
    static inline thread_local double unidadesPorPixel = kUnidadesWmfPorPixel;

    std::vector<uint16_t> palavras;
    uint32_t maiorRegistro = 0;

    // A large cloud of points (those of the series marked in coresNuvem), gathered instead of
    // written, to be drawn as one picture where the first of them would have been.
    struct PontoNuvem {
        QRectF caixa;  // in the picture's pixels
        QRgb cor;
    };
    bool juntarNuvem = false;
    std::vector<std::pair<QRgb, QColor>> coresNuvem;  // marked colour, the series' own
    std::vector<PontoNuvem> nuvem;
    size_t inicioNuvem = 0;  // where the first point would have been written
    QRectF areaNuvem;  // the plot area the points are clipped to

private:
    using Parametros = std::vector<uint16_t>;

    Parametros Caneta() const {
        const double largura = caneta.isCosmetic() ? caneta.widthF()
                                                   : caneta.widthF() * std::hypot(transformacao.m11(), transformacao.m12());
        Parametros c{static_cast<uint16_t>(caneta.style() == Qt::SolidLine ? 0 : 2),
                     static_cast<uint16_t>(std::max(1, Unidades(std::max(largura, 1.0)))), 0};
        const auto cor = Cor(caneta.color());
        c.insert(c.end(), cor.begin(), cor.end());
        return c;
    }
    static Parametros CanetaNula() { return {5, 0, 0, 0, 0}; }
    static Parametros Pincel(const QColor& c) {
        Parametros b{0};  // solid
        const auto cor = Cor(c);
        b.insert(b.end(), cor.begin(), cor.end());
        b.push_back(0);
        return b;
    }
    static Parametros PincelVazio() { return {1, 0, 0, 0}; }  // hollow

    // The pen (slot 0) and brush (slot 1) the next drawings use, made and selected only when
    // they differ from the ones selected: a series' thousands of points share one pair.
    void Selecionar(const Parametros& novaCaneta, const Parametros& novoPincel) {
        if (selecionados && novaCaneta == canetaSelecionada && novoPincel == pincelSelecionado) return;
        Liberar();
        Registro(kCreatePen, novaCaneta);
        Registro(kSelectObject, {0});
        Registro(kCreateBrush, novoPincel);
        Registro(kSelectObject, {1});
        canetaSelecionada = novaCaneta;
        pincelSelecionado = novoPincel;
        selecionados = true;
    }

public:
    // The pen and brush given up (before a font takes a slot, and at the end).
    void Liberar() {
        elipses.clear();
        if (!selecionados) return;
        Registro(kDeleteObject, {0});
        Registro(kDeleteObject, {1});
        selecionados = false;
    }

private:
    // A filled polygon with no outline, or a line.
    void Poligono(const QPolygonF& p, bool preencher) {
        if (p.size() < 2 || p.size() > 8000) return;
        if (preencher) Selecionar(CanetaNula(), Pincel(pincel.color()));
        else Selecionar(Caneta(), PincelVazio());
        elipses.clear();  // a point drawn again after this would cover it
        std::vector<uint16_t> pontos{static_cast<uint16_t>(p.size())};
        for (const QPointF& q : p) {
            pontos.push_back(static_cast<uint16_t>(Unidades(q.x())));
            pontos.push_back(static_cast<uint16_t>(Unidades(q.y())));
        }
        Registro(preencher ? kPolygon : kPolyline, pontos);
    }

    void Nuvem(const QRectF& caixa) {
        if (recorteSujo) {
            recorteSujo = false;
            const QPainter* p = painter();
            recorte = p && p->hasClipping() ? p->combinedTransform().mapRect(p->clipBoundingRect()) : QRectF();
        }
        if (nuvem.empty()) {
            areaNuvem = recorte;
            inicioNuvem = palavras.size();
        }
        nuvem.push_back({transformacao.mapRect(caixa), pincel.color().rgb()});
    }
    // A colour a cloud's series was marked with, given back as the series' own.
    bool CorDaNuvem(QColor& cor) const {
        if (!juntarNuvem || cor.alpha() != 255) return false;
        for (const auto& [marcada, propria] : coresNuvem)
            if (cor.rgb() == marcada) {
                cor = propria;
                return true;
            }
        return false;
    }
    bool pincelNuvem = false;
    bool recorteSujo = true;
    QRectF recorte;

    bool selecionados = false;
    Parametros canetaSelecionada, pincelSelecionado;
    // The boxes of the points drawn under the current pen and brush since the last other drawing.
    std::unordered_set<uint64_t> elipses;

    QPen caneta;
    QBrush pincel;
    QFont fonte;
    QTransform transformacao;
};

class DispositivoWmf : public QPaintDevice {
public:
    DispositivoWmf(int largura, int altura) : largura_(largura), altura_(altura) {}
    QPaintEngine* paintEngine() const override { return &motor; }
    mutable MotorWmf motor;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return largura_;
            case PdmHeight: return altura_;
            case PdmWidthMM: return largura_ * 254 / 960;
            case PdmHeightMM: return altura_ * 254 / 960;
            case PdmNumColors: return 0x7FFFFFFF;
            case PdmDepth: return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
            default: return 0;
        }
    }

private:
    int largura_, altura_;
};

// Above this many points the sample's cloud is drawn as one picture: a record per point
// would make the file grow with the sample, a picture grows only with the chart's size.
constexpr size_t kPontosNuvem = 5000;

// A record's words, as MotorWmf::Registro writes them.
std::vector<uint16_t> PalavrasRegistro(uint16_t funcao, const std::vector<uint16_t>& parametros) {
    const uint32_t tamanho = static_cast<uint32_t>(3 + parametros.size());
    std::vector<uint16_t> r{static_cast<uint16_t>(tamanho & 0xFFFF), static_cast<uint16_t>(tamanho >> 16), funcao};
    r.insert(r.end(), parametros.begin(), parametros.end());
    return r;
}

// The gathered cloud drawn into an 8-bit bitmap of `escala` pixels a pixel of the picture
// (white and the points' own colours, in the order they were drawn; a pixel at least half
// covered by a point takes its colour), run-length coded where that is shorter, as a stretch
// record over the points' box inside `area`, and'ed with what lies beneath: white leaves the
// grid and lines drawn before as they are. No words when no point falls inside.
std::vector<uint16_t> RegistroNuvem(const std::vector<MotorWmf::PontoNuvem>& nuvem, const QRectF& area, double escala) {
    const QRgb fundo = qRgb(255, 255, 255);
    QRectF caixa;
    for (const auto& p : nuvem) caixa |= p.caixa;
    caixa &= area;
    if (caixa.isEmpty()) return {};
    const int esquerda = static_cast<int>(std::floor(caixa.left())), topo = static_cast<int>(std::floor(caixa.top()));
    const int larguraNoGrafico = static_cast<int>(std::ceil(caixa.right())) - esquerda;
    const int alturaNoGrafico = static_cast<int>(std::ceil(caixa.bottom())) - topo;
    const int largura = std::max(1, static_cast<int>(std::lround(larguraNoGrafico * escala)));
    const int altura = std::max(1, static_cast<int>(std::lround(alturaNoGrafico * escala)));
    if (larguraNoGrafico <= 0 || alturaNoGrafico <= 0 || largura > 32767 || altura > 32767) return {};

    std::vector<QRgb> paleta{fundo & 0xFFFFFF};
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(fundo);
    {
        QPainter pintor(&imagem);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.scale(static_cast<double>(largura) / larguraNoGrafico, static_cast<double>(altura) / alturaNoGrafico);
        pintor.translate(-esquerda, -topo);
        pintor.setClipRect(area);
        QRgb atual = 0;
        bool primeiro = true;
        for (const auto& p : nuvem) {
            if (primeiro || p.cor != atual) {
                atual = p.cor;
                primeiro = false;
                pintor.setBrush(QColor::fromRgb(atual));
                if (std::find(paleta.begin(), paleta.end(), atual & 0xFFFFFF) == paleta.end() && paleta.size() < 256)
                    paleta.push_back(atual & 0xFFFFFF);
            }
            pintor.drawEllipse(p.caixa);
        }
    }
    // Each pixel's colour in the palette: the nearest there (an edge's blend, the colour of
    // what covers it most).
    std::unordered_map<QRgb, uint8_t> indices;
    auto indice = [&paleta, &indices](QRgb cor) {
        cor &= 0xFFFFFF;
        if (const auto i = indices.find(cor); i != indices.end()) return i->second;
        size_t melhor = 0;
        int distancia = INT_MAX;
        for (size_t i = 0; i < paleta.size(); ++i) {
            const int d = std::abs(qRed(paleta[i]) - qRed(cor)) + std::abs(qGreen(paleta[i]) - qGreen(cor)) +
                          std::abs(qBlue(paleta[i]) - qBlue(cor));
            if (d < distancia) distancia = d, melhor = i;
        }
        return indices[cor] = static_cast<uint8_t>(melhor);
    };
    // Rows from the bottom up. Runs: a count and a palette index, each row ended by 0 0, the
    // last by 0 1.
    const size_t linhaCrua = (static_cast<size_t>(largura) + 3) / 4 * 4;
    std::string crus(linhaCrua * static_cast<size_t>(altura), '\0'), corridas;
    for (int y = altura - 1, k = 0; y >= 0; --y, ++k) {
        const auto* linha = reinterpret_cast<const QRgb*>(imagem.constScanLine(y));
        char* cru = crus.data() + linhaCrua * static_cast<size_t>(k);
        QRgb anterior = linha[0];
        uint8_t i = indice(anterior);
        int corrida = 0;
        for (int x = 0; x < largura; ++x) {
            if (linha[x] != anterior) {
                anterior = linha[x];
                const uint8_t j = indice(anterior);
                if (j != i) {
                    corridas += {static_cast<char>(corrida), static_cast<char>(i)};
                    corrida = 0;
                    i = j;
                }
            }
            if (corrida == 255) {
                corridas += {static_cast<char>(corrida), static_cast<char>(i)};
                corrida = 0;
            }
            ++corrida;
            cru[x] = static_cast<char>(i);
        }
        corridas += {static_cast<char>(corrida), static_cast<char>(i), '\0', static_cast<char>(y == 0 ? 1 : 0)};
    }
    const bool comprimido = corridas.size() < crus.size();
    const std::string& bits = comprimido ? corridas : crus;

    // The bitmap: its header, palette (blue, green, red, 0) and bits.
    std::string dib;
    auto u16 = [&dib](uint32_t v) { dib.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}); };
    auto u32 = [&u16](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    u32(40);
    u32(static_cast<uint32_t>(largura));
    u32(static_cast<uint32_t>(altura));
    u16(1);  // planes
    u16(8);  // bits a pixel
    u32(comprimido ? 1 : 0);  // 8-bit runs, or none
    u32(static_cast<uint32_t>(bits.size()));
    u32(0);
    u32(0);
    u32(static_cast<uint32_t>(paleta.size()));
    u32(0);
    for (QRgb c : paleta) dib.append({static_cast<char>(qBlue(c)), static_cast<char>(qGreen(c)), static_cast<char>(qRed(c)), '\0'});
    dib += bits;
    if (dib.size() % 2) dib.push_back('\0');

    std::vector<uint16_t> parametros{0x00C6, 0x0088,  // source and destination
                                     0,               // the palette holds colours
                                     static_cast<uint16_t>(altura), static_cast<uint16_t>(largura), 0, 0,
                                     static_cast<uint16_t>(MotorWmf::Unidades(alturaNoGrafico)),
                                     static_cast<uint16_t>(MotorWmf::Unidades(larguraNoGrafico)),
                                     static_cast<uint16_t>(MotorWmf::Unidades(topo)),
                                     static_cast<uint16_t>(MotorWmf::Unidades(esquerda))};
    for (size_t i = 0; i < dib.size(); i += 2)
        parametros.push_back(static_cast<uint16_t>(static_cast<uint8_t>(dib[i]) | static_cast<uint8_t>(dib[i + 1]) << 8));
    return PalavrasRegistro(kStretchDib, parametros);
}

// The chart drawn into a metafile; with `nuvem`, the points stamped as pictures go into one
// bitmap of escalaNuvem pixels a pixel of the chart.
std::string Desenhar(QChart* grafico, int largura, int altura, bool nuvem, double escalaNuvem) {
    DispositivoWmf dispositivo(largura, altura);
    MotorWmf& motor = dispositivo.motor;
    motor.juntarNuvem = nuvem;
    motor.Registro(kSetMapMode, {8});  // anisotropic
    motor.Registro(kSetWindowOrg, {0, 0});
    motor.Registro(kSetWindowExt, {static_cast<uint16_t>(MotorWmf::Unidades(altura)),
                                   static_cast<uint16_t>(MotorWmf::Unidades(largura))});
    motor.Registro(kSetBkMode, {1});          // transparent
    motor.Registro(kSetPolyFillMode, {1});    // alternate
    motor.Registro(kSetTextAlign, {24});      // baseline, left

    // A metafile keeps no pictures: points stamped as a picture on the screen (light markers)
    // are drawn as the series' own circles of the same size, in its colour, and stamped again
    // afterwards. Those of a large cloud are marked by their colour for the engine to gather.
    struct Estampa {
        QXYSeries* serie;
        QImage imagem;
        qreal tamanho;
        bool pontos;
        QPen caneta;
    };
    std::vector<Estampa> estampas;
    for (QAbstractSeries* s : grafico->series()) {
        auto* xy = qobject_cast<QXYSeries*>(s);
        if (!xy || xy->lightMarker().isNull()) continue;
        estampas.push_back({xy, xy->lightMarker(), xy->markerSize(), xy->pointsVisible(), xy->pen()});
        xy->setLightMarker(QImage());
        xy->setMarkerSize(estampas.back().imagem.width() / 2.0);  // a point's radius
        xy->setPointsVisible(true);
        if (nuvem) {
            const QRgb marcada = CorMarcadaNuvem(motor.coresNuvem.size());
            motor.coresNuvem.emplace_back(marcada, xy->color());
            xy->setColor(QColor::fromRgb(marcada));
        }
    }
    bool desenhado = false;
    {
        QPainter pintor;
        if (pintor.begin(&dispositivo)) {
            DesenharGraficoNoTamanho(grafico, pintor, largura, altura);
            pintor.end();
            desenhado = true;
        }
    }
    for (const Estampa& e : estampas) {
        if (nuvem) e.serie->setPen(e.caneta);
        e.serie->setPointsVisible(e.pontos);
        e.serie->setMarkerSize(e.tamanho);
        e.serie->setLightMarker(e.imagem);
    }
    if (!desenhado) return {};

    if (!motor.nuvem.empty()) {
        // The points are clipped to the plot area (their box when nothing clips them).
        QRectF area = motor.areaNuvem;
        if (area.isEmpty())
            for (const auto& p : motor.nuvem) area |= p.caixa;
        const std::vector<uint16_t> figura = RegistroNuvem(motor.nuvem, area, escalaNuvem);
        motor.palavras.insert(motor.palavras.begin() + static_cast<std::ptrdiff_t>(motor.inicioNuvem), figura.begin(),
                              figura.end());
        if (!figura.empty())
            motor.maiorRegistro = std::max(motor.maiorRegistro, static_cast<uint32_t>(figura[0] | uint32_t{figura[1]} << 16));
    }

    motor.Liberar();
    motor.Registro(kEof, {});
    std::vector<uint16_t> cabecalho(9, 0);
    const uint32_t total = static_cast<uint32_t>(cabecalho.size() + motor.palavras.size());
    cabecalho[0] = 1;       // in memory
    cabecalho[1] = 9;       // header words
    cabecalho[2] = 0x0300;  // version
    cabecalho[3] = static_cast<uint16_t>(total & 0xFFFF);
    cabecalho[4] = static_cast<uint16_t>(total >> 16);
    cabecalho[5] = 2;  // objects at once: a pen and a brush, or a font
    cabecalho[6] = static_cast<uint16_t>(motor.maiorRegistro & 0xFFFF);
    cabecalho[7] = static_cast<uint16_t>(motor.maiorRegistro >> 16);
    std::string bytes;
    bytes.reserve(total * 2);
    for (const auto* v : {&cabecalho, &motor.palavras})
        for (uint16_t w : *v) {
            bytes.push_back(static_cast<char>(w & 0xFF));
            bytes.push_back(static_cast<char>(w >> 8));
        }
    return bytes;
}

}  // namespace

std::string GraficoParaWmf(QChart* grafico, int largura, int altura, double pixelsNuvem) {
    if (!grafico || largura <= 0 || altura <= 0) return {};
    struct Escala {
        explicit Escala(int maior) { MotorWmf::unidadesPorPixel = std::min<double>(kUnidadesWmfPorPixel, 32767.0 / maior); }
        ~Escala() { MotorWmf::unidadesPorPixel = kUnidadesWmfPorPixel; }
    } escala(std::max(largura, altura));
    size_t estampados = 0;
    for (QAbstractSeries* s : grafico->series())
        if (auto* xy = qobject_cast<QXYSeries*>(s); xy && !xy->lightMarker().isNull()) estampados += static_cast<size_t>(xy->count());
    return Desenhar(grafico, largura, altura, estampados > kPontosNuvem, std::clamp(pixelsNuvem, 0.1, 1.0));
}
