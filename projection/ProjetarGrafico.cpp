// The projection window's chart and results table: the sweep of the estimate along the chart's
// variable, the sample's points with their numbers and clicks, the framing of the axes, the
// table of the sweep with its colour bands and its copy commands.
#include "projection/Projetar.h"

#include <QChart>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <tuple>

#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/Grades.h"
#include "platform/ui/Graficos.h"
#include "projection/ProjetorLinhas.h"

namespace {

QColor CorDaFaixa(FaixaAmplitude f) {
    switch (f) {
    case FaixaAmplitude::Vermelha: return QColor(255, 0, 0);
    case FaixaAmplitude::Laranja: return QColor(255, 99, 71);
    case FaixaAmplitude::Amarela: return QColor(255, 255, 0);
    case FaixaAmplitude::Verde: return QColor(152, 251, 152);
    default: return QColor(0, 0, 0);
    }
}

std::string LinhaComTabs(const QTableWidget* grade, int linha) {
    std::string texto;
    for (int c = 0; c < grade->columnCount(); ++c) {
        if (c) texto += '\t';
        const QTableWidgetItem* item = linha < 0 ? grade->horizontalHeaderItem(c) : grade->item(linha, c);
        if (item) texto += item->text().toStdString();
    }
    return texto;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Chart and table

// The axes' titles and the table's first column title, which names the chart's variable
// whether or not anything is drawn.
void TfmProjetar::TitulosEixos() {
    eixoX->setTitleText(cbVariavelGrafico->currentText() + " - Valor Estimado e Intervalo de Confiança");
    eixoY->setTitleText(cbResultado->currentText());
    if (QTableWidgetItem* titulo = sgTabela->horizontalHeaderItem(0)) titulo->setText(cbVariavelGrafico->currentText());
    else sgTabela->setHorizontalHeaderItem(0, new QTableWidgetItem(cbVariavelGrafico->currentText()));
}

void TfmProjetar::PintarTabela() {
    const bool projetado = Projetado();
    for (int r = 0; r < sgTabela->rowCount(); ++r)
        for (int c = 0; c < 7; ++c) {
            QTableWidgetItem* item = sgTabela->item(r, c);
            if (!item) continue;
            QFont f = sgTabela->font();
            QColor cor = Qt::black;
            if (projetado && r == linhaTabela) {
                f.setBold(true);
                if (c != 4) cor = Qt::blue;
            }
            item->setFont(f);
            item->setForeground(cor);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 4) {
                if (r < static_cast<int>(coresTabela.size()) && coresTabela[static_cast<size_t>(r)] != FaixaAmplitude::Nenhuma)
                    item->setBackground(CorDaFaixa(coresTabela[static_cast<size_t>(r)]));
                else
                    item->setBackground(QBrush());
            }
        }
    AjustarColunasNumericas(sgTabela);  // the projected row is bold
}

// The text as typed: the spin box's value stays the last valid count until the text is one.
bool TfmProjetar::PontosValidos() {
    bool inteiro = false;
    const int n = edPontos->cleanText().trimmed().toInt(&inteiro);
    return inteiro && n >= PontosMinimos;
}

void TfmProjetar::LinhaTabela(int linha, double x) {
    linhaTabela = linha;
    const int k = std::clamp(Estatistica(), 0, 2);
    const double* trio = &resultados[static_cast<size_t>(3 * k)];
    DefinirCelula(sgTabela, linha, 0, FormatarGeral(x));
    for (int c = 0; c < 3; ++c) DefinirCelula(sgTabela, linha, c + 1, FormatarGeral(trio[c]));
    PercentuaisTabela(trio, linha);
}

void TfmProjetar::PercentuaisTabela(const double* trio, int linha) {
    if (linha == 0) coresTabela.clear();
    if (static_cast<int>(coresTabela.size()) < linha + 1) coresTabela.resize(static_cast<size_t>(linha + 1));
    const PercentuaisIntervalo p = CalcularPercentuais(trio[0], trio[1], trio[2]);
    coresTabela[static_cast<size_t>(linha)] = p.faixa;
    if (p.estimativaZero) {
        for (int c = 4; c < 7; ++c) DefinirCelula(sgTabela, linha, c, "0 %");
        return;
    }
    DefinirCelula(sgTabela, linha, 4, FormatarGeral(p.amplitude) + " %");
    DefinirCelula(sgTabela, linha, 5, FormatarGeral(p.minimo) + " %");
    DefinirCelula(sgTabela, linha, 6, FormatarGeral(p.maximo) + " %");
}

void TfmProjetar::Grafico() {
    const int v = cbVariavelGrafico->currentIndex();
    if (v < 0 || v >= LinhaDependente()) return;
    const int tipo = cbTipoGrafico->currentIndex();
    const int k = std::clamp(Estatistica(), 0, 2);
    const int j = modelo->IndiceVariavel(v);
    const double x0 = modelo->ConverterValor(j, TextoCelula(sgVariaveis, v, 2));
    const double lo = Minimo(j), hi = Maximo(j);
    const std::vector<double> xs = PontosVarredura(lo, hi, x0, edPontos->value(), tipo);

    const Dado base = DadoProjetado(false);
    QList<QPointF> valores, minimos, maximos;
    sgTabela->setRowCount(static_cast<int>(xs.size()) + 1);
    linhaTabela = -1;
    int r = 0;
    for (const double x : xs) {
        if (x >= x0 && linhaTabela < 0) LinhaTabela(r++, x0);
        Dado linha = base;
        linha.valores[static_cast<size_t>(v)] = x;
        const ResultadoProjecao res = projetor_->Projetar(linha, false);
        const double* trio = &res[static_cast<size_t>(3 * k)];
        const double y = EscalarPorTipo(tipo, trio[0], x), yl = EscalarPorTipo(tipo, trio[1], x),
                     yu = EscalarPorTipo(tipo, trio[2], x);
        valores.append({x, y});
        minimos.append({x, yl});
        maximos.append({x, yu});
        DefinirCelula(sgTabela, r, 0, FormatarGeral(x));
        DefinirCelula(sgTabela, r, 1, FormatarGeral(y));
        DefinirCelula(sgTabela, r, 2, FormatarGeral(yl));
        DefinirCelula(sgTabela, r, 3, FormatarGeral(yu));
        PercentuaisTabela(trio, r);
        ++r;
    }
    sValores->replace(valores);
    sMinimo->replace(minimos);
    sMaximo->replace(maximos);
    EnquadrarGrafico();
    RolarParaLinhaProjetada();
}

void TfmProjetar::RolarParaLinhaProjetada() {
    if (linhaTabela < 0 || linhaTabela >= sgTabela->rowCount()) return;
    // The rows just added count in the scroll range only after the table's layout, which the
    // view would do later: done now, else the row stops short of the top.
    sgTabela->doItemsLayout();
    sgTabela->scrollToItem(sgTabela->item(linhaTabela, 0), QAbstractItemView::PositionAtTop);
}

void TfmProjetar::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // A table filled while the window was hidden is scrolled once its size is known.
    QTimer::singleShot(0, this, [this] { RolarParaLinhaProjetada(); });
}

void TfmProjetar::PontosAmostra(int v) {
    // Only the series shown is filled (choosing the other fills it then): one estimate per
    // row only while the calculated points are on the chart, so that a chart without them
    // (the reports draw fifteen) costs the same at any sample size.
    const int escolha = cbDados->currentIndex();
    std::vector<PontoNumerado> pontos;
    if ((escolha == 1 || escolha == 2) && modelo && v >= 0 && v < modelo->NumVariaveisHabilitadas() - 1) {
        const int j = modelo->IndiceVariavel(v);
        const int dep = modelo->NumVariaveis() - 1;
        const int tipo = cbTipoGrafico->currentIndex();
        pontos.reserve(modelo->dados.size());
        for (int i = 0; i < modelo->NumDados(); ++i) {
            const Dado& d = modelo->dados[static_cast<size_t>(i)];
            if (!d.considerado) continue;
            double x = d.valores[static_cast<size_t>(j)];
            double y = d.valores[static_cast<size_t>(dep)];
            if (escolha == 2) {
                try {
                    y = modelo->EstimativaDado(i);
                } catch (const std::exception&) {
                    y = std::numeric_limits<double>::quiet_NaN();
                }
            }
            if (x == 0.0) x = ZeroGrafico;
            pontos.push_back({x, EscalarPorTipo(tipo, y, x), i + 1, false});
        }
    }
    // The axes are set while the series are empty, so that the chart lays the points out
    // once, on the new axes.
    sDadosCalculados->Preencher({});
    sDadosObservados->Preencher({});
    EnquadrarGrafico(&pontos);
    (escolha == 2 ? sDadosCalculados : sDadosObservados)->Preencher(pontos);
    AtualizarRotulosAmostra();
}

void TfmProjetar::EnquadrarGrafico(const std::vector<PontoNumerado>* nuvem) {
    struct Faixa {
        double min = std::numeric_limits<double>::infinity(), max = -std::numeric_limits<double>::infinity();
        void Incluir(double v) {
            if (!std::isfinite(v)) return;
            min = std::min(min, v);
            max = std::max(max, v);
        }
        bool Vazia() const { return min > max; }
        // The range widened by 5 % of its width on each side (a single value by 5 % of itself,
        // at least 1).
        std::pair<double, double> ComFolga() const {
            const double folga = max > min ? (max - min) * 0.05 : std::max(1.0, std::fabs(max) * 0.05);
            return {min - folga, max + folga};
        }
    };
    // The sweep runs over the whole x range of the chart; its values and the sample's points
    // get a margin.
    Faixa xVarredura, xAmostra, y;
    for (const QXYSeries* s : {static_cast<QXYSeries*>(sValores), static_cast<QXYSeries*>(sMinimo), static_cast<QXYSeries*>(sMaximo)})
        for (const QPointF& p : s->points()) {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
            xVarredura.Incluir(p.x());
            y.Incluir(p.y());
        }
    const auto incluir = [&](double px, double py) {
        if (!std::isfinite(px) || !std::isfinite(py)) return;
        xAmostra.Incluir(px);
        y.Incluir(py);
    };
    if (nuvem) {
        for (const PontoNumerado& p : *nuvem) incluir(p.x, p.y);
    } else {
        for (const PontosNumerados* pontos : {sDadosCalculados, sDadosObservados}) {
            if (!pontos->Anexado()) continue;
            for (const QXYSeries* s : {pontos->Azuis(), pontos->Vermelhos()})
                for (const QPointF& p : s->points()) incluir(p.x(), p.y());
        }
    }
    if (xVarredura.Vazia() && xAmostra.Vazia()) {
        // An empty chart keeps nothing of what it showed (another model's ranges, say).
        DefinirFaixaEixo(eixoX, 0, 1);
        DefinirFaixaEixo(eixoY, 0, 1);
        cGrafico->DesfazerZoom();
        return;
    }
    // The arbitrated point (up to 15 % off the estimate) counts with the lines.
    const bool arbitrado = sValorCalculado->count() > 0 && std::isfinite(sValorCalculado->at(0).x()) &&
                           std::isfinite(sValorCalculado->at(0).y());
    if (arbitrado) y.Incluir(sValorCalculado->at(0).y());
    double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin;
    if (!xVarredura.Vazia()) {
        xMin = xVarredura.min;
        xMax = xVarredura.max > xVarredura.min ? xVarredura.max : xVarredura.min + 1;
    }
    if (!xAmostra.Vazia()) {
        const auto [a, b] = xAmostra.ComFolga();
        xMin = std::min(xMin, a);
        xMax = std::max(xMax, b);
    }
    double yMin = 0, yMax = 0;
    if (!y.Vazia()) std::tie(yMin, yMax) = y.ComFolga();
    if (arbitrado) {
        // Its diamond is drawn whole, and so is its value, which a click shows centred over it:
        // an end of an axis it comes near to (the sweep's end is the typed value's, say) leaves
        // it that room inside the plot, and at least 2 % of the axis. The room is kept while the
        // value is hidden too, so that the point stays where the click found it.
        const QRectF area = cGrafico->chart()->plotArea();
        const double meia = sValorCalculado->markerSize() / 2 + 2;
        const QFontMetricsF letras(sValorCalculado->pointLabelsFont());
        const double meiaLargura = std::max(meia, letras.horizontalAdvance(sValorCalculado->pointLabelsFormat()) / 2 + 4);
        // The value's baseline stands 2 pixels over the diamond and its pen.
        const double acima = std::max(meia, sValorCalculado->markerSize() / 2 + sValorCalculado->pen().widthF() + 2 +
                                                letras.ascent() + 3);
        // Pixels of room before and after v on an axis of that many pixels: the range grows on
        // the short side until v stands that far from its end in the grown range.
        const auto darEspaco = [](double& lo, double& hi, double v, double pixels, double antes, double depois) {
            double a = 0.02, d = 0.02;
            if (pixels > 2 * (antes + depois)) {
                a = std::max(a, antes / pixels);
                d = std::max(d, depois / pixels);
            }
            if (v - lo < a * (hi - lo)) lo = (v - a * hi) / (1 - a);
            if (hi - v < d * (hi - lo)) hi = (v - d * lo) / (1 - d);
        };
        darEspaco(xMin, xMax, sValorCalculado->at(0).x(), area.width(), meiaLargura, meiaLargura);
        if (!y.Vazia()) darEspaco(yMin, yMax, sValorCalculado->at(0).y(), area.height(), meia, acima);
    }
    DefinirFaixaEixo(eixoX, xMin, xMax);
    if (!y.Vazia()) DefinirFaixaEixo(eixoY, yMin, yMax);
    cGrafico->DesfazerZoom();
}

void TfmProjetar::AtualizarRotulosAmostra() {
    const auto numerado = [this](int numero) {
        return numero >= 1 && static_cast<size_t>(numero) <= pontosNumerados.size() &&
               pontosNumerados[static_cast<size_t>(numero - 1)];
    };
    sDadosCalculados->AtualizarRotulos(numerado);
    sDadosObservados->AtualizarRotulos(numerado);
}

void TfmProjetar::CliqueAmostra(int numero) {
    if (numero < 1 || static_cast<size_t>(numero) > pontosNumerados.size()) return;
    pontosNumerados[static_cast<size_t>(numero - 1)] = !pontosNumerados[static_cast<size_t>(numero - 1)];
    AtualizarRotulosAmostra();
}

void TfmProjetar::CliqueValorCalculado() { sValorCalculado->setPointLabelsVisible(!sValorCalculado->pointLabelsVisible()); }

void TfmProjetar::NumerarTodos(bool numerar) {
    std::fill(pontosNumerados.begin(), pontosNumerados.end(), numerar);
    AtualizarRotulosAmostra();
}

void TfmProjetar::cbDadosChange() {
    const int i = cbDados->currentIndex();
    sDadosCalculados->Anexar(i == 2);
    sDadosObservados->Anexar(i == 1);
    // The arbitrated point stays drawn over the sample's points.
    if (i == 1 || i == 2) {
        QChart* grafico = cGrafico->chart();
        grafico->removeSeries(sValorCalculado);
        grafico->addSeries(sValorCalculado);
        sValorCalculado->attachAxis(eixoX);
        sValorCalculado->attachAxis(eixoY);
        PontosAmostra(cbVariavelGrafico->currentIndex());
    } else {
        EnquadrarGrafico();
    }
}

QChart* TfmProjetar::GraficoDaVariavel(int indice) {
    {
        const QSignalBlocker b(cbVariavelGrafico);
        cbVariavelGrafico->setCurrentIndex(indice);
    }
    TitulosEixos();
    Recalcular();
    return cGrafico->chart();
}

// ---------------------------------------------------------------------------------------
// Copying

void TfmProjetar::CopiarTodaTabela() {
    std::string texto = LinhaComTabs(sgTabela, -1) + "\n";
    for (int r = 0; r < sgTabela->rowCount(); ++r) texto += LinhaComTabs(sgTabela, r) + "\n";
    CopiarTextoAreaTransferencia(texto);
}

void TfmProjetar::CopiarLinhaAtual() { CopiarTextoAreaTransferencia(LinhaComTabs(sgTabela, sgTabela->currentRow())); }

void TfmProjetar::CopiarLinhaAtualComCabecalhos() {
    CopiarTextoAreaTransferencia(LinhaComTabs(sgTabela, -1) + "\n" + LinhaComTabs(sgTabela, sgTabela->currentRow()));
}
