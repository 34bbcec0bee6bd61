/*
 * A dialog that shows a text report in an editable editor and lets the user print it or save it as
 * RTF. Escrever drives it: Iniciar clears the editor and the writing state, TabulacoesMedidas
 * works out tab stops for each group of lines, and each line goes through one Escrever* method,
 * which changes formatoAtual or itemAtual for one call and restores it, into Acrescentar, which
 * appends one paragraph. Acrescentar relies on vazio and listaAtual carried between calls, so
 * lines must follow Iniciar in order. Saving goes through DocumentoParaRtf with a page header from
 * Cabecalho.
 */
#include "reports/other/RelatorioAntigo.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "model/Modelo.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Impressao.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TeclasDialogos.h"
#include "reports/engine/ConfiguracaoRelatorio.h"
#include "reports/engine/GravacaoArquivo.h"
#include "reports/engine/TextoRtf.h"
#include "reports/other/DocumentoRtf.h"
#include "reports/other/RelatoriosTexto.h"

namespace {

// Pasting brings text only, never another document's formatting or objects.
class EditorTextoSimples : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    // Any source with text is accepted, and only its plain text is inserted, so pasted formatting,
    // pictures or HTML never enter the document that is saved.
    bool canInsertFromMimeData(const QMimeData* origem) const override { return origem->hasText(); }
    void insertFromMimeData(const QMimeData* origem) override {
        if (origem->hasText()) insertPlainText(origem->text());
    }
};

}  // namespace

TfmOldReport::TfmOldReport(QWidget* pai) : QDialog(pai) {
    setObjectName("fmOldReport");
    setWindowTitle("Relatorio");
    QFont fonte("Tahoma");
    // The size is set in pixels, not points: DocumentoParaRtf then takes 11 × 0.75 = 8.25 points,
    // written as \fs17 (16.5 half points rounded).
    fonte.setPixelSize(11);
    setFont(fonte);

    reRelatorio = new EditorTextoSimples(this);
    reRelatorio->setObjectName("reRelatorio");
    reRelatorio->setFont(fonte);
    // The document's default font is the one TabulacoesMedidas measures with and DocumentoParaRtf
    // writes, so it has to match the editor's.
    reRelatorio->document()->setDefaultFont(fonte);
    reRelatorio->setAcceptRichText(false);

    pnButtons = new QWidget(this);
    pnButtons->setObjectName("pnButtons");
    pnButtons->setFixedHeight(40);
    btImprimir = new QPushButton("Imprimir", pnButtons);
    btImprimir->setObjectName("btImprimir");
    btSalvar = new QPushButton("Salvar como", pnButtons);
    btSalvar->setObjectName("btSalvar");
    btCancelar = new QPushButton("Cancelar", pnButtons);
    MarcarBotaoCancelar(btCancelar);
    btCancelar->setObjectName("btCancelar");
    for (QPushButton* b : {btImprimir, btSalvar, btCancelar}) {
        b->setMinimumSize(97, 27);
        // No button becomes the default one when it takes focus, so Enter never presses one from
        // the keyboard.
        b->setAutoDefault(false);
    }
    auto* botoes = new QHBoxLayout(pnButtons);
    botoes->setContentsMargins(6, 6, 6, 6);
    botoes->addWidget(btImprimir);
    botoes->addStretch();
    botoes->addWidget(btSalvar);
    botoes->addWidget(btCancelar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(reRelatorio);
    layout->addWidget(pnButtons);

    connect(btImprimir, &QPushButton::clicked, this, [this] { btImprimirClick(); });
    connect(btSalvar, &QPushButton::clicked, this, [this] { btSalvarClick(); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { btCancelarClick(); });
    resize(680, 550);
}

// Must run before any line is written: it clears the editor and every piece of state Acrescentar
// carries between calls.
void TfmOldReport::Iniciar(const std::string& tituloRelatorio, const TModelo* modelo) {
    titulo = tituloRelatorio;
    arquivoModelo = modelo ? modelo->nomeArquivo : std::string();
    nomeModelo = modelo ? modelo->nomeModelo : std::string();
    reRelatorio->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reRelatorio->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reRelatorio->clear();
    formatoAtual = QTextCharFormat();
    itemAtual = false;
    // The editor was cleared, so any list the pointer referred to no longer holds blocks; the next
    // item starts a new one.
    listaAtual = nullptr;
    tabulacoes.clear();
    // A cleared document still holds one empty block; vazio makes the first line reuse it instead
    // of leaving a blank first paragraph.
    vazio = true;
}

// Stops in points; they hold for every following line until replaced.
void TfmOldReport::DefinirTabulacoes(const std::vector<double>& pontos) { tabulacoes = pontos; }

// Pixels of a 96-dpi screen: 72 points are 96 pixels, and 36 points are 48.
double PontosParaPixels(double pontos) { return pontos * 96.0 / 72.0; }
double PixelsParaPontos(double pixels) { return pixels * 72.0 / 96.0; }

std::vector<std::vector<double>> TabulacoesMedidas(const RelatorioTexto& relatorio, const QFont& fonte,
                                                   double recuoItem) {
    std::vector<std::vector<double>> saida(relatorio.linhas.size());
    QFont negrito = fonte;
    negrito.setBold(true);
    const QFontMetricsF normal(fonte), forte(negrito);
    const double folga = normal.horizontalAdvance(QStringLiteral("MM"));
    const auto& linhas = relatorio.linhas;
    // A line with stops of its own opens a group that runs up to the next such line; only the
    // group's first line gets stops in the result, every other entry stays empty.
    for (size_t inicio = 0; inicio < linhas.size(); ++inicio) {
        if (linhas[inicio].tabulacoes.empty()) continue;
        size_t fim = inicio + 1;
        while (fim < linhas.size() && linhas[fim].tabulacoes.empty()) ++fim;
        // Each column's widest text among the lines that go on past it, and where the first
        // column ends.
        std::vector<double> largura;
        for (size_t i = inicio; i < fim; ++i) {
            const LinhaRelatorio& l = linhas[i];
            const QStringList campos = QString::fromStdString(l.texto).split(QLatin1Char('\t'));
            // Titles and highlights are measured in bold, as EscreverTitulo and EscreverDestaque
            // write them.
            const bool emNegrito = l.estilo == EstiloLinha::Titulo || l.estilo == EstiloLinha::Destaque;
            const QFontMetricsF& medida = emNegrito ? forte : normal;
            // Only fields followed by a tab are measured; the last field ends the line and pushes
            // no stop.
            for (qsizetype k = 0; k + 1 < campos.size(); ++k) {
                double w = medida.horizontalAdvance(campos[k]);
                // An item's first field starts one list indent in, so its width counts from the
                // margin like the stops.
                if (k == 0) w += l.estilo == EstiloLinha::Item ? recuoItem : 0.0;
                if (static_cast<size_t>(k) >= largura.size()) largura.resize(static_cast<size_t>(k) + 1, 0.0);
                largura[static_cast<size_t>(k)] = std::max(largura[static_cast<size_t>(k)], w);
            }
        }
        // The stops asked for, moved right where a column's text would run past them.
        std::vector<double> paradas;
        // One stop per asked stop or per measured column, whichever is more; a stop past the asked
        // ones starts at 0 and is placed by width alone.
        const size_t n = std::max(linhas[inicio].tabulacoes.size(), largura.size());
        double anterior = 0;
        for (size_t k = 0; k < n; ++k) {
            double p = k < linhas[inicio].tabulacoes.size() ? PontosParaPixels(linhas[inicio].tabulacoes[k]) : 0.0;
            // Each stop clears its column's widest text plus a gap of "MM". Example, gap 20 px: an
            // asked 72 pt (96 px) stop over a 120 px column moves to 140 px, 105 pt; the next
            // asked 144 pt (192 px) over a 30 px column needs 190 px, so it stays at 192 px.
            if (k < largura.size()) p = std::max(p, anterior + largura[k] + folga);
            p = std::max(p, anterior + folga);
            paradas.push_back(PixelsParaPontos(p));
            anterior = p;
        }
        saida[inicio] = std::move(paradas);
        // The loop's increment then lands on the next group's first line.
        inicio = fim - 1;
    }
    return saida;
}

void TfmOldReport::Acrescentar(const std::string& texto, const QTextCharFormat& formato, bool item) {
    QTextBlockFormat bloco;
    // Tab stops count from the page's left edge, as in a plain line: a bulleted item's
    // text starts one indent further in, and its stops are measured from there.
    const qreal recuo = item ? reRelatorio->document()->indentWidth() : 0.0;
    QList<QTextOption::Tab> tabs;
    for (double p : tabulacoes)
        if (PontosParaPixels(p) > recuo) tabs.append(QTextOption::Tab(PontosParaPixels(p) - recuo, QTextOption::LeftTab));
    bloco.setTabPositions(tabs);
    QTextCursor cursor(reRelatorio->document());
    cursor.movePosition(QTextCursor::End);
    if (vazio) {
        cursor.setBlockFormat(bloco);
        cursor.setBlockCharFormat(formato);
        vazio = false;
    } else {
        // Every later line opens a new block carrying the stops and the character format.
        cursor.insertBlock(bloco, formato);
    }
    if (item) {
        if (listaAtual) {
            // Consecutive items join one bulleted list; any other line clears listaAtual, so the
            // next item starts a new list.
            listaAtual->add(cursor.block());
        } else {
            QTextListFormat lista;
            lista.setStyle(QTextListFormat::ListDisc);
            listaAtual = cursor.createList(lista);
        }
    } else {
        listaAtual = nullptr;
    }
    cursor.insertText(QString::fromStdString(texto), formato);
}

void TfmOldReport::EscreverLinha(const std::string& texto) { Acrescentar(texto, formatoAtual, itemAtual); }

void TfmOldReport::EscreverTitulo(const std::string& texto) {
    const QTextCharFormat lembrado = formatoAtual;
    // A title is preceded by an empty paragraph in the current format.
    Acrescentar("", formatoAtual, itemAtual);
    formatoAtual.setFontWeight(QFont::Bold);
    formatoAtual.setFontUnderline(true);
    Acrescentar(texto, formatoAtual, itemAtual);
    formatoAtual = lembrado;
}

void TfmOldReport::EscreverItem(const std::string& texto) {
    const bool lembrado = itemAtual;
    itemAtual = true;
    Acrescentar(texto, formatoAtual, itemAtual);
    itemAtual = lembrado;
}

void TfmOldReport::EscreverSubtitulo(const std::string& texto) {
    const QTextCharFormat lembrado = formatoAtual;
    // A subtitle is underlined in normal weight even when the current format is bold.
    formatoAtual.setFontWeight(QFont::Normal);
    formatoAtual.setFontUnderline(true);
    Acrescentar(texto, formatoAtual, itemAtual);
    formatoAtual = lembrado;
}

void TfmOldReport::EscreverDestaque(const std::string& texto) {
    const QTextCharFormat lembrado = formatoAtual;
    formatoAtual.setFontWeight(QFont::Bold);
    formatoAtual.setFontUnderline(true);
    // Same format as a title, without the empty paragraph before it.
    Acrescentar(texto, formatoAtual, itemAtual);
    formatoAtual = lembrado;
}

void TfmOldReport::Escrever(const RelatorioTexto& relatorio, const TModelo* modelo) {
    Iniciar(relatorio.titulo, modelo);
    const auto paradas =
        TabulacoesMedidas(relatorio, reRelatorio->document()->defaultFont(), reRelatorio->document()->indentWidth());
    for (size_t i = 0; i < relatorio.linhas.size(); ++i) {
        const LinhaRelatorio& l = relatorio.linhas[i];
        // Only a group's first line sets stops; the other lines of the group keep them.
        if (!paradas[i].empty()) DefinirTabulacoes(paradas[i]);
        switch (l.estilo) {
            case EstiloLinha::Simples: EscreverLinha(l.texto); break;
            case EstiloLinha::Titulo: EscreverTitulo(l.texto); break;
            case EstiloLinha::Item: EscreverItem(l.texto); break;
            case EstiloLinha::Subtitulo: EscreverSubtitulo(l.texto); break;
            case EstiloLinha::Destaque: EscreverDestaque(l.texto); break;
        }
    }
}

int TfmOldReport::Mostrar() {
    if (QWidget* dono = parentWidget()) {
        const QRect r = dono->window()->geometry();
        // Centred on the owner's window before being maximised.
        move(r.center() - rect().center());
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    setWindowTitle(QString::fromUtf8(LegendaRelatorioAntigo));
    return ExecutarModal(*this);
}

std::string TfmOldReport::NomeArquivoProposto() const { return NomeArquivoPadraoRelatorio(arquivoModelo, titulo); }

std::string TfmOldReport::Cabecalho() const {
    std::string modelo = nomeModelo;
    // Without a model name, the model file's name without folder or extension is used:
    // "dados/obra.kv" gives "obra".
    if (modelo.empty() && !arquivoModelo.empty()) modelo = std::filesystem::path(arquivoModelo).stem().string();
    std::string texto = "Relatório " + titulo;
    // With no model at all the header is only "Relatório " and the title.
    if (!modelo.empty()) texto += " — Modelo: " + modelo;
    return texto;
}

void TfmOldReport::btSalvarClick() {
    PedidoArquivo pedido;
    pedido.tipo = PedidoArquivo::Tipo::Salvar;
    pedido.titulo = "Salvar como";
    pedido.filtro = "RichText (*.rtf)|*.rtf";
    pedido.nomeInicial = NomeArquivoProposto();
    // The name is used as typed: no ".rtf" is added to a name chosen without it.
    pedido.confirmarSobrescrita = true;
    const auto nome = EscolherArquivo(this, pedido);
    // A cancelled save ends the report as a saved one does; the text stays in the editor
    // until the next report.
    if (!nome) return reject();
    std::string motivo;
    // DocumentoParaRtf ends lines with single LFs; they become CR LF before writing, and Cabecalho
    // heads every page.
    if (!GravarArquivoSeguro(*nome, ParaQuebrasCrLf(DocumentoParaRtf(*reRelatorio->document(), Cabecalho())), &motivo)) {
        Avisar(MensagemFalhaGravacao("o relatório", *nome, motivo), "KV-Norvex", TipoMensagem::Erro);
        return;  // the window stays with the edits, to be saved elsewhere
    }
    // The dialog closes as accepted only after a successful write.
    accept();
}

void TfmOldReport::btImprimirClick() {
    // The program's printer, as set up; the report's margins of one inch hold for this print only.
    if (!ConfirmarImpressao(this, "PrintDialog1")) return;
    QPrinter& impressora = ImpressoraPrograma();
    // The layout in use is kept so the one-inch margins can be undone at the end.
    const QPageLayout pagina = impressora.pageLayout();
    impressora.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    // The print job is named after the model's file path, which is empty when no model was given.
    impressora.setDocName(QString::fromStdString(arquivoModelo));
    // Printed at the size the window shows it: a copy of the text laid out in the window's
    // pixels on pages as large as the printable rectangle, which the print scales to the
    // printer's resolution. Left to itself the print would lay the text out in the printer's
    // own dots (the font is set in pixels) and add margins of its own inside the page's.
    const std::unique_ptr<QTextDocument> copia(reRelatorio->document()->clone());
    copia->documentLayout()->setPaintDevice(reRelatorio->viewport());
    // The printer's margins already frame the page, so the copy adds none of its own.
    copia->setDocumentMargin(0);
    const QWidget* tela = reRelatorio->viewport();
    const QRectF area = impressora.pageLayout().paintRect(QPageLayout::Point);
    // The printable rectangle is converted from points to the screen's pixels: an A4 page with
    // one-inch margins is about 451 × 698 points, so about 602 × 931 pixels at 96 dpi.
    copia->setPageSize(QSizeF(area.width() * tela->logicalDpiX() / 72.0, area.height() * tela->logicalDpiY() / 72.0));
    copia->print(&impressora);
    // Restores the layout kept above, whether or not anything was printed.
    impressora.setPageLayout(pagina);
}
