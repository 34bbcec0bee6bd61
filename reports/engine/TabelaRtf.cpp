/*
 * Holds a table's cells as parallel vectors, one entry per cell, and writes them as RTF rows.
 * Redimensionar sizes every vector and resets it, so it comes before the setters, which ignore
 * cells outside the table. GerarRtf emits each row with GerarLinhaRtf and ends with \pard.
 */
#include "reports/engine/TabelaRtf.h"

#include <charconv>
#include <climits>
#include <string_view>

bool KVTabelaRtf::Redimensionar(int novasColunas, int novasLinhas) {
    // Rejects sizes whose cell count would overflow int; with zero columns any row count passes,
    // since there are no cells.
    if (novasColunas < 0 || novasLinhas < 0) return false;
    if (novasColunas > 0 && novasLinhas > INT_MAX / novasColunas) return false;
    colunas = novasColunas;
    linhas = novasLinhas;
    // Every cell loses its text and formatting; colour index -1 means no colour and emits nothing.
    posicoesColunas.assign(static_cast<size_t>(colunas), 0);
    ColunasIguais();
    const size_t n = static_cast<size_t>(colunas) * static_cast<size_t>(linhas);
    negrito.assign(n, false);
    alinhamentos.assign(n, alEsquerda);
    alinhamentosVerticais.assign(n, alvTopo);
    coresBorda.assign(n, -1);
    coresFundo.assign(n, -1);
    textos.assign(n, std::string());
    return true;
}

void KVTabelaRtf::ColunasIguais() {
    if (colunas <= 0) return;
    // Integer division: a largura of 1000 over 3 columns gives right edges 333, 666 and 999,
    // leaving the remainder after the last column.
    for (int i = 0; i < colunas; ++i) DefinirPosicaoColuna(i, (largura / colunas) * (i + 1));
}

void KVTabelaRtf::DefinirPosicaoColuna(int coluna, int posicao) {
    if (coluna < 0 || coluna >= colunas) return;
    // Positions beyond largura are clamped to it, and columns out of range are ignored.
    posicoesColunas[static_cast<size_t>(coluna)] = posicao > largura ? largura : posicao;
}

void KVTabelaRtf::DefinirTexto(int coluna, int linha, const std::string& texto) {
    // Each setter writes only when Dentro(coluna, linha) holds.
    if (Dentro(coluna, linha)) textos[Celula(coluna, linha)] = texto;
}
void KVTabelaRtf::DefinirNegrito(int coluna, int linha) {
    if (Dentro(coluna, linha)) negrito[Celula(coluna, linha)] = true;
}
void KVTabelaRtf::DefinirAlinhamento(int coluna, int linha, alinhamentoCelula alinhamento) {
    if (Dentro(coluna, linha)) alinhamentos[Celula(coluna, linha)] = alinhamento;
}
void KVTabelaRtf::DefinirAlinhamentoVertical(int coluna, int linha, alinhamentoVerticalCelula alinhamento) {
    if (Dentro(coluna, linha)) alinhamentosVerticais[Celula(coluna, linha)] = alinhamento;
}
void KVTabelaRtf::DefinirCorBorda(int coluna, int linha, int indice) {
    if (Dentro(coluna, linha)) coresBorda[Celula(coluna, linha)] = indice;
}
void KVTabelaRtf::DefinirCorFundo(int coluna, int linha, int indice) {
    if (Dentro(coluna, linha)) coresFundo[Celula(coluna, linha)] = indice;
}

namespace {

std::string_view BordasCelula(int estiloBordas) {
    switch (estiloBordas) {
        // Style 1 draws all four sides, 3 the top and bottom, 4 the bottom only, and any other
        // style nothing; each border is single and 10 twips wide.
        case 1: return "\\clbrdrl\\brdrw10\\brdrs\\clbrdrt\\brdrw10\\brdrs\\clbrdrr\\brdrw10\\brdrs\\clbrdrb\\brdrw10\\brdrs";
        case 3: return "\\clbrdrt\\brdrw10\\brdrs\\clbrdrb\\brdrw10\\brdrs";
        case 4: return "\\clbrdrb\\brdrw10\\brdrs";
        default: return "";
    }
}

}  // namespace

void KVTabelaRtf::GerarLinhaRtf(int r, std::string& saida) const {
    using namespace std::string_view_literals;
    if (r < 0 || r >= linhas) return;
    static constexpr std::string_view bordasLinha =
        "\\trbrdrl\\brdrs\\brdrw10 \\trbrdrt\\brdrs\\brdrw10 \\trbrdrr\\brdrs\\brdrw10 \\trbrdrb\\brdrs\\brdrw10 "
        "\\trrh293\\trpaddl70\\trpaddr70\\trpaddfl3\\trpaddfr3"sv;
    const std::string_view bordasCelula = BordasCelula(estiloBordas);
    // A whole number without a string of its own: a table's rows are many.
    auto numero = [&saida](int valor) {
        // 16 characters hold any int, which needs at most 11.
        char digitos[16];
        saida.append(digitos, std::to_chars(digitos, digitos + sizeof digitos, valor).ptr);
    };
    saida += "\\trowd\\trgaph70\\trleft-70"sv;
    // An alinhamentoTabela of 2 centres the row; linhasInteiras keeps the row together.
    if (alinhamentoTabela == 2) saida += "\\trqc"sv;
    if (linhasInteiras) saida += "\\trkeep"sv;
    saida += bordasLinha;
    // RTF needs every cell's definition, each ending in \cellx with its right edge (2250 gives
    // "\cellx2250"), before the row's contents. The cells' paragraph properties follow the last
    // definition, with \keepn when presaASeguinte.
    for (int c = 0; c < colunas; ++c) {
        const size_t k = Celula(c, r);
        if (alinhamentosVerticais[k] == alvBase) saida += "\\clvertalb"sv;
        else if (alinhamentosVerticais[k] == alvCentro) saida += "\\clvertalc"sv;
        if (coresFundo[k] >= 0) {
            saida += "\\clcbpat"sv;
            numero(coresFundo[k]);
        }
        saida += bordasCelula;
        if (coresBorda[k] >= 0) {
            saida += "\\brdrcf"sv;
            numero(coresBorda[k]);
        }
        saida += "\\cellx"sv;
        numero(posicoesColunas[static_cast<size_t>(c)]);
        if (c == colunas - 1) {
            saida += "\\pard\\intbl\\f1\\fs20\\sb40\\sa40\\sl276"sv;
            if (presaASeguinte) saida += "\\keepn"sv;
        }
    }
    saida += ' ';
    for (int c = 0; c < colunas; ++c) {
        const size_t k = Celula(c, r);
        switch (alinhamentos[k]) {
            case alEsquerda: saida += "\\ql "sv; break;
            case alDireita: saida += "\\qr "sv; break;
            case alCentro: saida += "\\qc "sv; break;
            case alJustificado: saida += "\\qj "sv; break;
            default: break;
        }
        if (negrito[k]) saida += "\\b "sv;
        // The text goes in as stored, so any RTF control words it holds take effect.
        saida += textos[k];
        if (negrito[k]) saida += " \\b0"sv;
        saida += " \\cell "sv;
    }
    saida += "\\row"sv;
}

std::string KVTabelaRtf::GerarRtf() const {
    std::string saida;
    size_t tamanhoTextos = 0;
    for (const auto& t : textos) tamanhoTextos += t.size();
    // Reserves the texts plus about 300 bytes a row, 140 a cell and 8 for the closing \pard, so
    // the appends rarely reallocate.
    saida.reserve(tamanhoTextos + static_cast<size_t>(linhas) * (300 + static_cast<size_t>(colunas) * 140) + 8);
    for (int r = 0; r < linhas; ++r) GerarLinhaRtf(r, saida);
    // \pard resets the paragraph properties, ending \intbl so that what follows lies outside the
    // table.
    saida += "\\pard";
    return saida;
}
