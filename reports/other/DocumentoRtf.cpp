#include "reports/other/DocumentoRtf.h"

#include <QFont>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include <algorithm>
#include <cmath>

#include "reports/engine/TextoRtf.h"

namespace {

std::string Fragmento(const QString& texto) {
    // A line break inside a paragraph is \line; everything else goes through the escaping.
    std::string saida;
    const QStringList partes = texto.split(QChar::LineSeparator);
    for (int i = 0; i < partes.size(); ++i) {
        if (i > 0) saida += "\\line ";
        saida += EscaparRtf(partes[i].toStdString());
    }
    return saida;
}

}  // namespace

std::string DocumentoParaRtf(const QTextDocument& documento, const std::string& cabecalho) {
    const QFont fonte = documento.defaultFont();
    const double pontos = fonte.pointSizeF() > 0 ? fonte.pointSizeF() : fonte.pixelSize() * 0.75;
    const int meiosPontos = std::max(2, static_cast<int>(std::lround(pontos * 2)));

    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    // The family actually used, so that the word processor finds a font of this desktop.
    rtf += "{\\fonttbl{\\f0\\fswiss\\fcharset0 " + EscaparRtf(QFontInfo(fonte).family().toStdString()) + ";}}\n";
    // A4, as every other report of the program, whatever the word processor's own default.
    rtf += "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440\\headery720\n";
    rtf += "\\f0\\fs" + std::to_string(meiosPontos) + "\n";
    if (!cabecalho.empty())
        rtf += "{\\header\\pard\\plain\\qr\\f0\\fs" + std::to_string(std::max(2, meiosPontos - 2)) + " " +
               Fragmento(QString::fromStdString(cabecalho)) + "\\par}\n";
    for (QTextBlock bloco = documento.begin(); bloco.isValid(); bloco = bloco.next()) {
        rtf += "\\pard\\plain\\f0\\fs" + std::to_string(meiosPontos);
        // A list item's stops count from its indented text; the document's from the margin.
        // Both in pixels of a 96-dpi screen, as the font's size above: 15 twips a pixel.
        const double recuo = bloco.textList() ? documento.indentWidth() : 0.0;
        for (const auto& tab : bloco.blockFormat().tabPositions())
            rtf += "\\tx" + std::to_string(static_cast<long>(std::lround((tab.position + recuo) * 15)));
        if (const QTextList* lista = bloco.textList(); lista && lista->format().style() == QTextListFormat::ListDisc)
            rtf += "\\fi-360\\li360 {\\pntext\\bullet\\tab}{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\bullet}}";
        else if (bloco.textList())
            rtf += "\\fi-360\\li360 {\\pntext\\bullet\\tab}";
        rtf += ' ';
        for (auto it = bloco.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid()) continue;
            const QTextCharFormat formato = f.charFormat();
            std::string abertura;
            if (formato.fontWeight() >= QFont::Bold) abertura += "\\b";
            if (formato.fontItalic()) abertura += "\\i";
            if (formato.fontUnderline()) abertura += "\\ul";
            if (abertura.empty()) {
                rtf += Fragmento(f.text());
            } else {
                rtf += "{" + abertura + " " + Fragmento(f.text()) + "}";
            }
        }
        rtf += "\\par\n";
    }
    rtf += "}\n";
    return rtf;
}
