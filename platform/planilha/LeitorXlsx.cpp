// .xlsx: the package's parts found through their relationships, as the packaging rules
// define part names (absolute from the package root, or relative to the part that names
// them), the shared strings in one table, the styles' date formats and the worksheets' cells.
#include <charconv>
#include <cmath>
#include <map>

#include "platform/planilha/LivroLido.h"
#include "platform/planilha/Pacote.h"

namespace planilha {

namespace {

// Same damage error as the .xls reader throws, with a short reason.
[[noreturn]] void Danificado(const std::string& porque) {
    throw ErroPlanilha(ErroPlanilha::Motivo::Corrompida, porque);
}

// Folder of a part with its trailing slash: "xl/workbook.xml" gives "xl/", and a part at the root
// gives "".
std::string Pasta(const std::string& parte) {
    const size_t barra = parte.rfind('/');
    return barra == std::string::npos ? std::string() : parte.substr(0, barra + 1);
}

// The part a relationship names, from the folder of the part that holds it.
std::string ResolverParte(const std::string& base, std::string alvo) {
    // A target is a URI: "%20" and the like stand for their bytes.
    std::string decodificado;
    for (size_t i = 0; i < alvo.size(); ++i) {
        if (alvo[i] == '%' && i + 2 < alvo.size() && std::isxdigit(static_cast<unsigned char>(alvo[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(alvo[i + 2]))) {
            // Two hex digits after '%' become one byte, so "%20" becomes a space; a '%' not
            // followed by two hex digits is kept as it is.
            unsigned byte = 0;
            std::from_chars(alvo.data() + i + 1, alvo.data() + i + 3, byte, 16);
            decodificado += static_cast<char>(byte);
            i += 2;
        } else {
            decodificado += alvo[i];
        }
    }
    alvo = decodificado;
    // A leading '/' makes the target absolute from the package root; otherwise it is appended to
    // the folder of the part holding the relationship.
    std::string caminho = !alvo.empty() && alvo[0] == '/' ? alvo.substr(1) : base + alvo;
    std::vector<std::string> partes;
    size_t i = 0;
    // Splits on '/', dropping empty and "." segments and letting ".." remove the segment before
    // it. For example, base "xl/" with "../media/a.png" gives "media/a.png". A ".." at the root is
    // dropped rather than failing, and capping j at the size takes the last segment, then ends the
    // loop at size + 1.
    while (i <= caminho.size()) {
        const size_t j = std::min(caminho.find('/', i), caminho.size());
        const std::string seg = caminho.substr(i, j - i);
        if (seg == "..") {
            if (!partes.empty()) partes.pop_back();
        } else if (!seg.empty() && seg != ".") {
            partes.push_back(seg);
        }
        i = j + 1;
    }
    std::string r;
    // Joined without a leading slash, like the default part name "xl/workbook.xml" used below.
    for (const auto& p : partes) r += (r.empty() ? "" : "/") + p;
    return r;
}

// Target part name, already resolved, and the relationship's type URI.
struct Relacao {
    std::string alvo, tipo;
};

// Relationship id → target part, of the part given.
std::map<std::string, Relacao> Relacoes(PacoteZip& zip, const std::string& parte, std::uint64_t limite) {
    std::map<std::string, Relacao> r;
    const std::string pasta = Pasta(parte);
    std::string xml;
    if (!zip.Ler(pasta + "_rels/" + parte.substr(pasta.size()) + ".rels", xml, limite)) return r;
    LeitorXml x(xml);
    for (NoXml n = x.Proximo(); n.tipo != NoXml::Fim; n = x.Proximo()) {
        if (n.tipo != NoXml::Abre || NomeLocal(n.nome) != "Relationship") continue;
        if (Atributo(n.atributos, "TargetMode") == "External") continue;
        r[Atributo(n.atributos, "Id")] = {ResolverParte(pasta, Atributo(n.atributos, "Target")), Atributo(n.atributos, "Type")};
    }
    return r;
}

// Relationship types are compared by their ending only, so any namespace before the final segment
// matches.
bool TipoTermina(const std::string& tipo, std::string_view fim) {
    return tipo.size() >= fim.size() && tipo.compare(tipo.size() - fim.size(), fim.size(), fim) == 0;
}

// Surrounding whitespace and one leading '+' are removed, since from_chars accepts neither, and
// the whole rest must parse as a finite number. For example, " +1.5 " gives 1.5, while "1e400" or
// "inf" fail.
bool LerNumero(std::string_view t, double& v) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v);
}

// The text of a string item (<si>, <is>): every <t> but those of phonetic runs, joined.
std::string TextoItem(LeitorXml& x, std::string_view fecho) {
    // Reads from just after the item's opening tag up to the closing tag named fecho, leaving x
    // after that tag.
    std::string texto;
    bool emT = false;
    // Depth of open rPh elements, whose text is skipped; emT is set only between an open <t> and
    // its close.
    int fonetica = 0;
    for (NoXml n = x.Proximo(); n.tipo != NoXml::Fim; n = x.Proximo()) {
        if (n.tipo == NoXml::Abre) {
            const auto nome = NomeLocal(n.nome);
            if (nome == "rPh") fonetica += n.vazio ? 0 : 1;
            else if (nome == "t" && !n.vazio) emT = true;
        } else if (n.tipo == NoXml::Fecha) {
            const auto nome = NomeLocal(n.nome);
            if (nome == fecho) break;
            if (nome == "rPh" && fonetica > 0) --fonetica;
            if (nome == "t") emT = false;
        } else if (emT && fonetica == 0) {
            // CDATA is taken as it is; other text goes through TextoXml.
            texto += n.cdata ? std::string(n.texto) : TextoXml(n.texto);
        }
    }
    return texto;
}

// Reads in a fixed order: the workbook part, then shared strings and styles, then each worksheet.
// All texts go into livro.textos, shared ones first.
class LeitorXlsxInterno {
public:
    LeitorXlsxInterno(const std::string& caminho, std::uint64_t limite, Orcamento& orcamento)
        : zip(caminho), limite(limite), orcamento(orcamento) {}

    LivroLido Ler() {
        if (!zip.Valido()) Danificado("zip inválido");
        // Used when the root relationships name no main document; when several are named, the last
        // in id order wins.
        std::string livroParte = "xl/workbook.xml";
        for (const auto& [id, r] : Relacoes(zip, "", limite))
            if (TipoTermina(r.tipo, "/officeDocument")) livroParte = r.alvo;
        std::string xml;
        if (!zip.Ler(livroParte, xml, limite)) Danificado("sem a parte " + livroParte);
        const auto relacoes = Relacoes(zip, livroParte, limite);
        struct Folha {
            std::string nome, id;
        };
        std::vector<Folha> folhas;
        {
            LeitorXml x(xml);
            for (NoXml n = x.Proximo(); n.tipo != NoXml::Fim; n = x.Proximo()) {
                if (n.tipo != NoXml::Abre) continue;
                const auto nome = NomeLocal(n.nome);
                // Each sheet's name and relationship id are kept in workbook order.
                if (nome == "sheet") folhas.push_back({Atributo(n.atributos, "name"), Atributo(n.atributos, "id")});
                else if (nome == "workbookPr") {
                    const std::string v = Atributo(n.atributos, "date1904");
                    livro.sistema1904 = v == "1" || v == "true";
                } else if (nome == "calcPr") {
                    const std::string v = Atributo(n.atributos, "fullCalcOnLoad");
                    // Kept for LerCelula, where a zero stored with a formula then counts as never
                    // calculated.
                    calcularAoAbrir = v == "1" || v == "true";
                }
            }
        }
        // Relationships are visited in id order; a second shared-strings part would be appended
        // after the first.
        for (const auto& [id, r] : relacoes) {
            if (TipoTermina(r.tipo, "/sharedStrings")) LerTextos(r.alvo);
            else if (TipoTermina(r.tipo, "/styles")) LerEstilos(r.alvo);
        }
        // Count of shared strings, the bound on the indices of t="s" cells; texts added by cells
        // come after it.
        primeiroEmLinha = livro.textos.size();
        std::map<std::string, int> blocoDaParte;
        for (const auto& f : folhas) {
            const auto r = relacoes.find(f.id);
            // Chart sheets and dialog sheets hold no cells: only worksheets are listed.
            if (r == relacoes.end() || !TipoTermina(r->second.tipo, "/worksheet")) continue;
            FolhaLida folha;
            folha.nome = f.nome;
            orcamento.Gastar(f.nome.size() + sizeof(FolhaLida));
            // Sheets that name one part share its cells: read once, held once.
            const auto ja = blocoDaParte.find(r->second.alvo);
            if (ja != blocoDaParte.end()) {
                folha.bloco = ja->second;
                // The merged ranges are copied from the first sheet that read this part, found
                // through primeiraFolha.
                folha.mescladas = livro.folhas[static_cast<size_t>(primeiraFolha[ja->second])].mescladas;
            } else if (zip.Ler(r->second.alvo, xml, limite)) {
                auto bloco = std::make_shared<BlocoCelulas>();
                LerFolha(xml, *bloco, folha.mescladas);
                // Releases each sheet's text before the next is read, so only one sheet's XML is
                // held at a time.
                xml.clear();
                xml.shrink_to_fit();
                folha.bloco = static_cast<int>(livro.blocos.size());
                blocoDaParte[r->second.alvo] = folha.bloco;
                primeiraFolha[folha.bloco] = static_cast<int>(livro.folhas.size());
                livro.blocos.push_back(std::move(bloco));
            }
            livro.folhas.push_back(std::move(folha));
        }
        return std::move(livro);
    }

private:
    // Each <si> becomes one entry, an empty one for <si/>, so positions match the indices cells
    // use; a missing part adds nothing.
    void LerTextos(const std::string& parte) {
        std::string xml;
        if (!zip.Ler(parte, xml, limite)) return;
        LeitorXml x(xml);
        for (NoXml n = x.Proximo(); n.tipo != NoXml::Fim; n = x.Proximo()) {
            if (n.tipo != NoXml::Abre || NomeLocal(n.nome) != "si") continue;
            std::string t = n.vazio ? std::string() : TextoItem(x, "si");
            orcamento.Gastar(t.size() + sizeof(std::string));
            livro.textos.push_back(std::move(t));
        }
    }

    void LerEstilos(const std::string& parte) {
        std::string xml;
        if (!zip.Ler(parte, xml, limite)) return;
        // An xf is classed with the numFmt entries read so far; ids not among them go to
        // FormatoDeData with an empty code.
        std::map<std::size_t, bool> formatos;  // custom number formats: shows a date
        LeitorXml x(xml);
        bool emXfs = false;
        for (NoXml n = x.Proximo(); n.tipo != NoXml::Fim; n = x.Proximo()) {
            const auto nome = NomeLocal(n.nome);
            if (n.tipo == NoXml::Abre && nome == "numFmt") {
                const auto id = static_cast<std::size_t>(std::strtoul(Atributo(n.atributos, "numFmtId").c_str(), nullptr, 10));
                formatos[id] = FormatoDeData(id, Atributo(n.atributos, "formatCode"));
            } else if (n.tipo == NoXml::Abre && nome == "cellXfs") {
                // Only xf elements inside cellXfs count, in order, so estiloData[s] answers for a
                // cell's s attribute; a missing numFmtId reads as 0.
                emXfs = !n.vazio;
            } else if (n.tipo == NoXml::Fecha && nome == "cellXfs") {
                emXfs = false;
            } else if (n.tipo == NoXml::Abre && nome == "xf" && emXfs) {
                const auto id = static_cast<std::size_t>(std::strtoul(Atributo(n.atributos, "numFmtId").c_str(), nullptr, 10));
                const auto f = formatos.find(id);
                estiloData.push_back(f != formatos.end() ? f->second : FormatoDeData(id, {}));
            }
        }
    }

    void LerFolha(const std::string& xml, BlocoCelulas& bloco, std::vector<IntervaloPlanilha>& mescladas) {
        LeitorXml x(xml);
        // Current row and column, -1 before the first; a row or cell with no r takes the next one.
        int linha = -1, coluna = -1;
        for (NoXml n = x.Proximo(); n.tipo != NoXml::Fim; n = x.Proximo()) {
            if (n.tipo != NoXml::Abre) continue;
            const auto nome = NomeLocal(n.nome);
            if (nome == "row") {
                const std::string r = Atributo(n.atributos, "r");
                long numero = 0;  // rows from 1 in the file
                if (!r.empty()) std::from_chars(r.data(), r.data() + r.size(), numero);
                const long l = r.empty() ? linha + 1 : numero - 1;
                // A row outside the sheet becomes MaxLinhas, so its cells fail the range test and
                // are skipped; r="3" gives row 2.
                linha = l < 0 || l >= MaxLinhas ? MaxLinhas : static_cast<int>(l);
                coluna = -1;
            } else if (nome == "c") {
                const std::string r = Atributo(n.atributos, "r");
                int l = linha, c = coluna + 1;
                // A cell whose r does not parse is skipped without moving the column.
                if (!r.empty() && !Referencia(r, l, c)) continue;
                // A cell with no r seen before any <row> goes to row 0.
                if (r.empty() && linha < 0) l = linha = 0;
                // The column advances even for cells dropped below, so the next cell with no r
                // follows this one.
                coluna = c;
                if (l < 0 || l >= MaxLinhas || c < 0 || c >= MaxColunas) continue;
                // A self-closed <c/> has no value, so nothing is stored.
                if (n.vazio) continue;
                LerCelula(x, n, l, c, bloco);
            } else if (nome == "mergeCell") {
                const std::string ref = Atributo(n.atributos, "ref");
                const size_t dois = ref.find(':');
                IntervaloPlanilha a;
                // Both corners of the reference must parse, and the first must not pass the last;
                // any other range is dropped.
                if (dois != std::string::npos && Referencia(std::string_view(ref).substr(0, dois), a.primeiraLinha, a.primeiraColuna) &&
                    Referencia(std::string_view(ref).substr(dois + 1), a.ultimaLinha, a.ultimaColuna) &&
                    a.primeiraLinha <= a.ultimaLinha && a.primeiraColuna <= a.ultimaColuna) {
                    a.vazio = false;
                    orcamento.Gastar(sizeof a);
                    mescladas.push_back(a);
                }
            }
        }
        bloco.Ordenar();
    }

    // Reads the cell's children up to </c>; an <is> goes to TextoItem, which consumes it through
    // </is>.
    void LerCelula(LeitorXml& x, const NoXml& tag, int linha, int coluna, BlocoCelulas& bloco) {
        const std::string t = Atributo(tag.atributos, "t");
        const std::string s = Atributo(tag.atributos, "s");
        bool formula = false, temValor = false, emV = false, emF = false;
        std::string valor, emLinha, textoFormula;
        bool temEmLinha = false;
        for (NoXml n = x.Proximo(); n.tipo != NoXml::Fim; n = x.Proximo()) {
            const auto nome = NomeLocal(n.nome);
            if (n.tipo == NoXml::Abre) {
                if (nome == "f") {
                    formula = true;
                    emF = !n.vazio;
                } else if (nome == "v") {
                    temValor = true;
                    emV = !n.vazio;
                } else if (nome == "is" && !n.vazio) {
                    emLinha = TextoItem(x, "is");
                    temEmLinha = true;
                }
            } else if (n.tipo == NoXml::Fecha) {
                if (nome == "c") break;
                if (nome == "v") emV = false;
                if (nome == "f") emF = false;
            } else if (emV) {
                valor += n.cdata ? std::string(n.texto) : TextoXml(n.texto);
            } else if (emF) {
                textoFormula += n.cdata ? std::string(n.texto) : TextoXml(n.texto);
            }
        }
        CelulaLida c;
        c.linha = linha;
        c.coluna = static_cast<std::uint16_t>(coluna);
        // Stores v as a new entry of livro.textos, charged to the budget, and points the cell at
        // it.
        auto texto = [&](std::string v, TipoCelula tipo) {
            orcamento.Gastar(v.size() + sizeof(std::string));
            c.tipo = static_cast<std::uint8_t>(tipo);
            c.texto = static_cast<std::uint32_t>(livro.textos.size());
            livro.textos.push_back(std::move(v));
        };
        // A formula saved without its value. A workbook that asks to be calculated when opened
        // comes from a writer that computes nothing: the 0 it stores with a formula stands in
        // for a value nobody computed.
        auto semValor = [&] {
            texto(textoFormula.empty() ? std::string() : "=" + textoFormula, TipoCelula::Formula);
        };
        // Starts at 1, so it reads as zero only when LerNumero actually parsed a zero.
        double zero = 1;
        if (t == "inlineStr") {
            // No text at all (as some writers leave missing values) is an empty cell.
            if (!temEmLinha || emLinha.empty()) {
                if (!formula) return;
                semValor();
            } else {
                texto(std::move(emLinha), TipoCelula::Texto);
            }
        } else if (formula && (!temValor || (valor.empty() && t != "str") ||
                               (calcularAoAbrir && (t.empty() || t == "n") && LerNumero(valor, zero) && zero == 0))) {
            // Reached for a formula with no <v>, or an empty one on a cell not typed "str", or a
            // numeric 0 in a workbook set to calculate on open. For example, <f>A1+1</f><v>0</v>
            // with fullCalcOnLoad stores "=A1+1".
            semValor();
        } else if (!temValor) {
            return;  // formatting alone
        } else if (t == "s") {
            double i = 0;
            // The index must be a whole number below the shared-string count; "2.5", "-1" or an
            // index past the table give "#REF!".
            if (!LerNumero(valor, i) || i < 0 || i >= static_cast<double>(primeiroEmLinha) || i != std::floor(i)) {
                texto("#REF!", TipoCelula::Erro);
            } else {
                c.tipo = static_cast<std::uint8_t>(TipoCelula::Texto);
                c.texto = static_cast<std::uint32_t>(i);
            }
        } else if (t == "str") {
            // An empty string value is kept only as a formula's result.
            if (valor.empty() && !formula) return;
            texto(std::move(valor), TipoCelula::Texto);
        } else if (t == "e") {
            texto(std::move(valor), TipoCelula::Erro);
        } else if (t == "b") {
            c.tipo = static_cast<std::uint8_t>(TipoCelula::Booleano);
            // Only "1" or "true" count as true.
            c.numero = valor == "1" || valor == "true" ? 1 : 0;
        } else if (t == "d") {
            double serial = 0;
            // A date value that does not parse as ISO is kept as text.
            if (!SerialIso(valor, serial)) {
                texto(std::move(valor), TipoCelula::Texto);
            } else {
                c.tipo = static_cast<std::uint8_t>(TipoCelula::Numero);
                c.numero = serial;
                c.data = 1;
            }
        } else {
            double v = 0;
            // An empty value stores nothing, and a value that is not a number becomes "#VALOR!".
            if (valor.empty()) return;
            if (!LerNumero(valor, v)) {
                texto("#VALOR!", TipoCelula::Erro);
            } else {
                c.tipo = static_cast<std::uint8_t>(TipoCelula::Numero);
                c.numero = v;
                // The style index comes from s, 0 when absent; the number is a date when that
                // style's format shows one.
                const unsigned long estilo = s.empty() ? 0 : std::strtoul(s.c_str(), nullptr, 10);
                c.data = estilo < estiloData.size() && estiloData[estilo] ? 1 : 0;
            }
        }
        orcamento.Gastar(sizeof(CelulaLida));
        bloco.celulas.push_back(c);
    }

    // The opened package; limite is passed to every read from it.
    PacoteZip zip;
    std::uint64_t limite;
    Orcamento& orcamento;
    LivroLido livro;
    std::vector<bool> estiloData;
    // Shared-string count, set before the sheets are read.
    size_t primeiroEmLinha = 0;
    bool calcularAoAbrir = false;  // the workbook's calcPr fullCalcOnLoad
    // Block index → index in livro.folhas of the first sheet that read that block.
    std::map<int, int> primeiraFolha;
};

}  // namespace

LivroLido LerXlsx(const std::string& caminho, std::uint64_t limite, Orcamento& orcamento) {
    // One reader per call, and its result is moved out.
    LeitorXlsxInterno leitor(caminho, limite, orcamento);
    return leitor.Ler();
}

// "2014-01-01" or "2014-01-01T10:30:00": the serial day with its time.
bool SerialIso(std::string_view t, double& serial) {
    int a = 0, m = 0, d = 0;
    auto numero = [&t](size_t i, size_t n, int& v) {
        // True only when an integer fills exactly n characters from i.
        if (t.size() < i + n) return false;
        return std::from_chars(t.data() + i, t.data() + i + n, v).ptr == t.data() + i + n;
    };
    // Year, month and day are read at fixed places, and the day is only checked to lie in 1–31.
    if (!numero(0, 4, a) || t.size() < 10 || t[4] != '-' || !numero(5, 2, m) || t[7] != '-' || !numero(8, 2, d) || m < 1 ||
        m > 12 || d < 1 || d > 31)
        return false;
    serial = SerialDeData(a, m, d);
    int hh = 0, mm = 0;
    double ss = 0;
    // The time is added only when "THH:MM" follows the date, and the seconds, with any fraction,
    // only when a ':' follows at 16. Anything after the seconds is ignored. For example,
    // "2014-01-01T12:00:00" adds 0.5 to the day's serial.
    if (t.size() >= 16 && t[10] == 'T' && numero(11, 2, hh) && t[13] == ':' && numero(14, 2, mm)) {
        if (t.size() >= 19 && t[16] == ':') {
            size_t fim = 17;
            while (fim < t.size() && (std::isdigit(static_cast<unsigned char>(t[fim])) || t[fim] == '.')) ++fim;
            std::from_chars(t.data() + 17, t.data() + fim, ss);
        }
        serial += (hh * 3600 + mm * 60 + ss) / 86400.0;
    }
    return true;
}


}  // namespace planilha
