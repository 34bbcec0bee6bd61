// .ods: the tables of content.xml, rows and cells with their repeat counts (only cells with
// a value are kept), typed by office:value-type; dates as dates, whatever their style.
#include <charconv>
#include <cmath>

#include "platform/planilha/LivroLido.h"
#include "platform/planilha/Pacote.h"

namespace planilha {

namespace {

// Marked [[noreturn]] so a reader can end with it after a loop that runs out of input, with no
// return value after it.
[[noreturn]] void Danificado(const std::string& porque) {
    throw ErroPlanilha(ErroPlanilha::Motivo::Corrompida, porque);
}

// Spaces at both ends and one leading '+' are dropped, because from_chars accepts neither. The
// rest must be consumed in full and give a finite value: " +2.5 " gives 2.5, while "2.5x", "inf"
// and "" are rejected.
bool Numero(std::string_view t, double& v) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v);
}

// A missing attribute counts as 1. A value that does not parse leaves n at 0 and becomes 1, as do
// zero and negative counts. Large counts are capped at MaxLinhas whatever the attribute, and
// callers clamp again against their own limit.
long Repeticao(std::string_view atributos, const char* nome) {
    const std::string r = Atributo(atributos, nome);
    if (r.empty()) return 1;
    long n = 0;
    std::from_chars(r.data(), r.data() + r.size(), n);
    return n < 1 ? 1 : std::min<long>(n, MaxLinhas);
}

// "PT12H30M15S" → the fraction of a day.
bool Duracao(std::string_view t, double& dias) {
    if (!t.starts_with("PT")) return false;
    t.remove_prefix(2);
    double total = 0;
    // Only the time part after "PT" is read. Each run of digits and dots must be followed by a
    // unit letter: H, M and S scale it, and any other letter adds nothing. PT12H30M15S is 43200 +
    // 1800 + 15 = 45015 seconds, about 0.521 of a day. A bare "PT" gives 0.
    while (!t.empty()) {
        size_t k = 0;
        while (k < t.size() && (std::isdigit(static_cast<unsigned char>(t[k])) || t[k] == '.')) ++k;
        // A letter with no digits before it, or digits with no unit after them, makes the whole
        // text invalid.
        if (k == 0 || k == t.size()) return false;
        double v = 0;
        std::from_chars(t.data(), t.data() + k, v);
        const char u = t[k];
        total += u == 'H' ? v * 3600 : u == 'M' ? v * 60 : u == 'S' ? v : 0;
        t.remove_prefix(k + 1);
    }
    dias = total / 86400.0;
    return true;
}

// Pulls nodes from one LeitorXml in a single forward pass. Each Ler method and Celula consumes
// nodes up to its own closing tag, so the caller's loop resumes right after it. Sheets, merges,
// cells and texts are charged to the Orcamento before they are kept.
class LeitorOdsInterno {
public:
    LeitorOdsInterno(LeitorXml& x, Orcamento& o, LivroLido& l) : x(x), orcamento(o), livro(l) {}

    // Each table:table becomes one FolhaLida and one BlocoCelulas. folha.bloco is the block's
    // index, taken before the push. Nodes outside tables are skipped.
    void Ler() {
        for (NoXml n = x.Proximo(); n.tipo != NoXml::Fim; n = x.Proximo()) {
            if (n.tipo == NoXml::Abre && n.nome == "table:table") {
                FolhaLida folha;
                folha.nome = Atributo(n.atributos, "table:name");
                orcamento.Gastar(folha.nome.size() + sizeof folha);
                auto bloco = std::make_shared<BlocoCelulas>();
                if (!n.vazio) LerTabela(*bloco, folha.mescladas);
                // Runs once the whole table is read, after the copies made for repeated rows have
                // been appended.
                bloco->Ordenar();
                folha.bloco = static_cast<int>(livro.blocos.size());
                livro.blocos.push_back(std::move(bloco));
                livro.folhas.push_back(std::move(folha));
            }
        }
    }

private:
    // linha advances by the repeat count of every row, empty or not, so later rows keep their
    // position. Reaching the end of the document before the table's closing tag is corruption.
    void LerTabela(BlocoCelulas& bloco, std::vector<IntervaloPlanilha>& mescladas) {
        long linha = 0;
        for (NoXml n = x.Proximo(); n.tipo != NoXml::Fim; n = x.Proximo()) {
            if (n.tipo == NoXml::Fecha && n.nome == "table:table") return;
            if (n.tipo != NoXml::Abre || n.nome != "table:table-row") continue;
            const long repete = Repeticao(n.atributos, "table:number-rows-repeated");
            // A self-closing row only moves the counter: an empty row with number-rows-repeated
            // 1000 skips 1000 rows and stores nothing.
            if (n.vazio) {
                linha += repete;
                continue;
            }
            const size_t inicio = bloco.celulas.size();
            // The index is clamped to MaxLinhas. LerLinha then stores no cells and no merges for
            // such a row, but it still consumes the row's nodes.
            LerLinha(static_cast<int>(std::min<long>(linha, MaxLinhas)), bloco, mescladas);
            const size_t fim = bloco.celulas.size();
            // A repeated row with values is that many rows with the same values.
            for (long r = 1; r < repete && fim > inicio && linha + r < MaxLinhas; ++r)
                for (size_t i = inicio; i < fim; ++i) {
                    // Row 3 holding 2 values with number-rows-repeated 4 appends 3 copies of both
                    // cells, at rows 4, 5 and 6. Copying stops at MaxLinhas, and a row with no
                    // values copies nothing.
                    orcamento.Gastar(sizeof(CelulaLida));
                    CelulaLida c = bloco.celulas[i];
                    c.linha = static_cast<std::int32_t>(linha + r);
                    bloco.celulas.push_back(c);
                }
            linha += repete;
        }
        Danificado("tabela sem fim");
    }

    // coluna advances by the repeat count of every cell, covered ones included, so the cells after
    // a merged area keep their columns.
    void LerLinha(int linha, BlocoCelulas& bloco, std::vector<IntervaloPlanilha>& mescladas) {
        long coluna = 0;
        for (NoXml n = x.Proximo(); n.tipo != NoXml::Fim; n = x.Proximo()) {
            if (n.tipo == NoXml::Fecha && n.nome == "table:table-row") return;
            if (n.tipo != NoXml::Abre || (n.nome != "table:table-cell" && n.nome != "table:covered-table-cell")) continue;
            const long repete = Repeticao(n.atributos, "table:number-columns-repeated");
            const long colunasUnidas = Repeticao(n.atributos, "table:number-columns-spanned");
            const long linhasUnidas = Repeticao(n.atributos, "table:number-rows-spanned");
            if ((colunasUnidas > 1 || linhasUnidas > 1) && linha < MaxLinhas && coluna < MaxColunas) {
                // A cell at row 2, column 1 spanning 3 columns and 2 rows records {false, 2, 1, 3,
                // 3}. The far edges are clamped to the last allowed row and column.
                IntervaloPlanilha a{false, linha, static_cast<int>(coluna),
                                    static_cast<int>(std::min<long>(linha + linhasUnidas - 1, MaxLinhas - 1)),
                                    static_cast<int>(std::min<long>(coluna + colunasUnidas - 1, MaxColunas - 1))};
                orcamento.Gastar(sizeof a);
                mescladas.push_back(a);
            }
            CelulaLida c;
            // Called even for a cell beyond the limits, because it is what consumes the cell's
            // child nodes.
            const bool valor = Celula(n, c);
            if (valor && linha < MaxLinhas) {
                std::uint32_t texto = c.texto;
                // Stores one cell per repeated column, each charged, and stops at MaxColunas.
                for (long k = 0; k < repete && coluna + k < MaxColunas; ++k) {
                    orcamento.Gastar(sizeof(CelulaLida));
                    c.linha = linha;
                    c.coluna = static_cast<std::uint16_t>(coluna + k);
                    if (c.tipo == static_cast<std::uint8_t>(TipoCelula::Texto) || c.tipo == static_cast<std::uint8_t>(TipoCelula::Erro))
                        c.texto = texto;  // repeated texts share one entry
                    bloco.celulas.push_back(c);
                }
            }
            // The clamp keeps a run of huge repeat counts from pushing coluna past the limit.
            coluna = std::min<long>(coluna + repete, MaxColunas);
        }
        Danificado("linha sem fim");
    }

    // The cell's value; false for an empty cell. Reads through the cell's end.
    bool Celula(const NoXml& tag, CelulaLida& c) {
        // Builds the shown text from the cell's paragraphs. Each paragraph after the first is
        // preceded by a newline. text:s adds its text:c count of spaces, at most 1024, while
        // text:tab adds a tab and text:line-break a newline. Character data counts only inside an
        // open paragraph: CDATA is taken as it is, other text goes through TextoXml. profundidade
        // counts open elements starting from the cell itself, so reaching 0 is the cell's closing
        // tag.
        std::string texto;
        bool algumParagrafo = false;
        if (!tag.vazio) {
            int profundidade = 1, anotacao = 0, paragrafo = 0;
            for (NoXml n = x.Proximo(); n.tipo != NoXml::Fim; n = x.Proximo()) {
                if (n.tipo == NoXml::Abre) {
                    if (n.nome == "office:annotation") anotacao += n.vazio ? 0 : 1;
                    if (anotacao > 0) {
                        if (!n.vazio && n.nome != "office:annotation") ++profundidade;
                        continue;
                    }
                    if (n.nome == "text:p" || n.nome == "text:h") {
                        if (algumParagrafo) texto += '\n';
                        algumParagrafo = true;
                        if (!n.vazio) ++paragrafo;
                    } else if (n.nome == "text:s") {
                        const long k = std::min<long>(Repeticao(n.atributos, "text:c"), 1024);
                        if (paragrafo > 0) texto.append(static_cast<size_t>(k), ' ');
                    } else if (n.nome == "text:tab") {
                        if (paragrafo > 0) texto += '\t';
                    } else if (n.nome == "text:line-break") {
                        if (paragrafo > 0) texto += '\n';
                    }
                    if (!n.vazio) ++profundidade;
                } else if (n.tipo == NoXml::Fecha) {
                    if (n.nome == "office:annotation" && anotacao > 0) --anotacao;
                    if ((n.nome == "text:p" || n.nome == "text:h") && paragrafo > 0) --paragrafo;
                    if (--profundidade == 0) break;
                } else if (paragrafo > 0 && anotacao == 0) {
                    texto += n.cdata ? std::string(n.texto) : TextoXml(n.texto);
                }
            }
            // Running out of document before the cell closes is corruption.
            if (profundidade != 0) Danificado("célula sem fim");
        }
        const std::string_view a = tag.atributos;
        const std::string tipo = Atributo(a, "office:value-type");
        const std::string textoFormula = Atributo(a, "table:formula");
        const bool formula = !textoFormula.empty();
        // Charges the budget, then stores the text in livro.textos and keeps its index in c.texto.
        auto guardarTexto = [&](std::string t, TipoCelula tp) {
            orcamento.Gastar(t.size() + sizeof(std::string));
            c.tipo = static_cast<std::uint8_t>(tp);
            c.texto = static_cast<std::uint32_t>(livro.textos.size());
            livro.textos.push_back(std::move(t));
            return true;
        };
        // Saved without its value: the formula as written, without its namespace ("of:=[.B4]*2" → "=[.B4]*2").
        auto semValor = [&] {
            // With no '=' in the attribute, the stored formula is empty.
            const size_t igual = textoFormula.find('=');
            return guardarTexto(igual == std::string::npos ? std::string() : textoFormula.substr(igual), TipoCelula::Formula);
        };
        // An error flag takes precedence over office:value-type. The shown text is kept, or
        // "#VALOR!" when the cell shows none.
        if (Atributo(a, "calcext:value-type") == "error") return guardarTexto(texto.empty() ? "#VALOR!" : texto, TipoCelula::Erro);
        double v = 0;
        if (tipo == "float" || tipo == "percentage" || tipo == "currency") {
            // float, percentage and currency all keep office:value as a plain number. Without a
            // readable value, a formula cell keeps its formula and any other cell counts as empty.
            if (!Numero(Atributo(a, "office:value"), v)) return formula ? semValor() : false;
            c.tipo = static_cast<std::uint8_t>(TipoCelula::Numero);
            c.numero = v;
            return true;
        }
        if (tipo == "date") {
            // c.data marks the serial as a date whatever the cell's style. An unreadable date
            // keeps the shown text instead.
            if (!SerialIso(Atributo(a, "office:date-value"), v)) return guardarTexto(texto, TipoCelula::Texto);
            c.tipo = static_cast<std::uint8_t>(TipoCelula::Numero);
            c.numero = v;
            c.data = 1;
            return true;
        }
        if (tipo == "time") {
            // A time becomes a plain fraction of a day, not marked as a date; PT06H gives 0.25.
            if (!Duracao(Atributo(a, "office:time-value"), v)) return guardarTexto(texto, TipoCelula::Texto);
            c.tipo = static_cast<std::uint8_t>(TipoCelula::Numero);
            c.numero = v;
            return true;
        }
        if (tipo == "boolean") {
            const std::string b = Atributo(a, "office:boolean-value");
            c.tipo = static_cast<std::uint8_t>(TipoCelula::Booleano);
            // Only "true" or "1" is true; anything else, a missing attribute included, is false.
            c.numero = b == "true" || b == "1" ? 1 : 0;
            return true;
        }
        if (tipo == "string") {
            std::string s;
            // office:string-value, when present, replaces the paragraph text. An empty string cell
            // is kept only when it carries a formula.
            if (Atributo(a, "office:string-value", s)) texto = std::move(s);
            if (texto.empty() && !formula) return false;
            return guardarTexto(std::move(texto), TipoCelula::Texto);
        }
        // With no value type, a formula keeps its formula text; otherwise the paragraph text, if
        // any, is the value.
        if (formula) return semValor();
        if (texto.empty()) return false;
        return guardarTexto(std::move(texto), TipoCelula::Texto);
    }

    LeitorXml& x;
    Orcamento& orcamento;
    LivroLido& livro;
};

}  // namespace

// The manifest is optional, and failing to read it is ignored. One that mentions encryption-data
// stops the read as Protegida. content.xml is required and is parsed in one pass into a fresh
// LivroLido, reusing the same xml buffer.
LivroLido LerOds(const std::string& caminho, std::uint64_t limite, Orcamento& orcamento) {
    PacoteZip zip(caminho);
    if (!zip.Valido()) Danificado("zip inválido");
    std::string xml;
    // A password leaves the parts encrypted; the manifest says so.
    if (zip.Ler("META-INF/manifest.xml", xml, limite) && xml.find("encryption-data") != std::string::npos)
        throw ErroPlanilha(ErroPlanilha::Motivo::Protegida, "A planilha está protegida por senha.");
    if (!zip.Ler("content.xml", xml, limite)) Danificado("sem a parte content.xml");
    LivroLido livro;
    LeitorXml x(xml);
    LeitorOdsInterno(x, orcamento, livro).Ler();
    return livro;
}

}  // namespace planilha
