#pragma once
// A rich-text document written as RTF by our own writer: paragraphs, bold, italic,
// underline, bulleted items, tab stops and every text escaped.
#include <string>

class QTextDocument;

// The whole document as an RTF file's text (7-bit ASCII, single line feeds), on A4 paper
// with margins of one inch; `cabecalho`, when given, heads every page.
std::string DocumentoParaRtf(const QTextDocument& documento, const std::string& cabecalho = {});
