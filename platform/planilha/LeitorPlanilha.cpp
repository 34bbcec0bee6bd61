#include "platform/planilha/LeitorPlanilha.h"

#include <freexl.h>
#include <ixion/cell.hpp>
#include <ixion/formula_result.hpp>
#include <ixion/model_context.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <orcus/spreadsheet/styles.hpp>

#include "platform/core/Codificacao.h"
#include "platform/core/NumeroTexto.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <tuple>

namespace ss = orcus::spreadsheet;

namespace {

constexpr int MaxLinhas = 1048576;
constexpr int MaxColunas = 16384;

std::string LerBytes(std::ifstream& f, std::uint64_t inicio, size_t n) {
    std::string b(n, '\0');
    f.clear();
    f.seekg(static_cast<std::streamoff>(inicio));
    f.read(b.data(), static_cast<std::streamsize>(n));
    b.resize(static_cast<size_t>(f.gcount()));
    return b;
}

std::uint32_t U16(const std::string& b, size_t i) {
    return static_cast<unsigned char>(b[i]) | (static_cast<unsigned char>(b[i + 1]) << 8);
}
std::uint32_t U32(const std::string& b, size_t i) { return U16(b, i) | (U16(b, i + 2) << 16); }
std::uint64_t U64(const std::string& b, size_t i) { return U32(b, i) | (static_cast<std::uint64_t>(U32(b, i + 4)) << 32); }

// What a zip's central directory says: entry names and the sum of the sizes it announces.
// Only those fixed records are read; the parser never sees a file past the limit.
struct DiretorioZip {
    bool valido = false;
    std::vector<std::string> nomes;
    std::uint64_t totalDescompactado = 0;
};

DiretorioZip LerDiretorioZip(const std::string& caminho) {
    DiretorioZip d;
    std::ifstream f(caminho, std::ios::binary);
    f.seekg(0, std::ios::end);
    const std::uint64_t tamanho = static_cast<std::uint64_t>(f.tellg());
    if (tamanho < 22) return d;
    const std::uint64_t cauda = std::min<std::uint64_t>(tamanho, 65535 + 22);
    const std::string fim = LerBytes(f, tamanho - cauda, static_cast<size_t>(cauda));
    size_t eocd = std::string::npos;
    for (size_t i = fim.size() - 22 + 1; i-- > 0;)
        if (U32(fim, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd == std::string::npos) return d;
    std::uint64_t entradas = U16(fim, eocd + 10);
    std::uint64_t tamanhoCd = U32(fim, eocd + 12);
    std::uint64_t inicioCd = U32(fim, eocd + 16);
    // Zip64: the end record's locator sits just before it.
    if ((entradas == 0xFFFF || tamanhoCd == 0xFFFFFFFF || inicioCd == 0xFFFFFFFF) && eocd >= 20 &&
        U32(fim, eocd - 20) == 0x07064b50) {
        const std::string r = LerBytes(f, U64(fim, eocd - 20 + 8), 56);
        if (r.size() < 56 || U32(r, 0) != 0x06064b50) return d;
        entradas = U64(r, 32);
        tamanhoCd = U64(r, 40);
        inicioCd = U64(r, 48);
    }
    if (inicioCd + tamanhoCd > tamanho || tamanhoCd > (256u << 20)) return d;
    const std::string cd = LerBytes(f, inicioCd, static_cast<size_t>(tamanhoCd));
    if (cd.size() != tamanhoCd) return d;
    size_t p = 0;
    for (std::uint64_t e = 0; e < entradas; ++e) {
        if (p + 46 > cd.size() || U32(cd, p) != 0x02014b50) return d;
        std::uint64_t descompactado = U32(cd, p + 24), compactado = U32(cd, p + 20), local = U32(cd, p + 42);
        const size_t nome = U16(cd, p + 28), extra = U16(cd, p + 30), comentario = U16(cd, p + 32);
        if (p + 46 + nome + extra + comentario > cd.size()) return d;
        d.nomes.push_back(cd.substr(p + 46, nome));
        // Sizes and offset marked 0xFFFFFFFF are in the zip64 extra field, in this order;
        // a mark without its value is damage.
        if (descompactado == 0xFFFFFFFF || compactado == 0xFFFFFFFF || local == 0xFFFFFFFF) {
            size_t x = p + 46 + nome;
            const size_t fimExtra = x + extra;
            bool achado = false;
            while (x + 4 <= fimExtra && !achado) {
                const std::uint32_t id = U16(cd, x), n = U16(cd, x + 2);
                if (id == 1 && x + 4 + n <= fimExtra) {
                    size_t v = x + 4;
                    const size_t fimCampo = x + 4 + n;
                    for (std::uint64_t* campo : {&descompactado, &compactado, &local}) {
                        if (*campo != 0xFFFFFFFF) continue;
                        if (v + 8 > fimCampo) return DiretorioZip{};
                        *campo = U64(cd, v);
                        v += 8;
                    }
                    achado = true;
                }
                x += 4 + n;
            }
            if (!achado) return DiretorioZip{};
        }
        // The entry's own header may claim other sizes, and readers size their buffers by
        // them: those count too, and the data announced must lie inside the file.
        if (local > tamanho || compactado > tamanho - std::min(tamanho, local + 30)) return DiretorioZip{};
        const std::string cabecalho = LerBytes(f, local, 30);
        if (cabecalho.size() < 30 || U32(cabecalho, 0) != 0x04034b50) return DiretorioZip{};
        const std::uint64_t compactadoLocal = U32(cabecalho, 18), descompactadoLocal = U32(cabecalho, 22);
        if (compactadoLocal != 0xFFFFFFFF && compactadoLocal > tamanho - std::min(tamanho, local + 30))
            return DiretorioZip{};
        auto somar = [&d](std::uint64_t v) {
            d.totalDescompactado = v > UINT64_MAX - d.totalDescompactado ? UINT64_MAX : d.totalDescompactado + v;
        };
        somar(descompactado);
        if (descompactadoLocal != 0xFFFFFFFF) somar(descompactadoLocal);
        p += 46 + nome + extra + comentario;
    }
    d.valido = true;
    return d;
}

bool ContemUtf16(const std::string& caminho, const char* ascii) {
    std::string padrao;
    for (const char* c = ascii; *c; ++c) {
        padrao += *c;
        padrao += '\0';
    }
    std::ifstream f(caminho, std::ios::binary);
    std::string anterior;
    std::array<char, 1 << 16> bloco{};
    while (f) {
        f.read(bloco.data(), bloco.size());
        std::string atual = anterior + std::string(bloco.data(), static_cast<size_t>(f.gcount()));
        if (atual.find(padrao) != std::string::npos) return true;
        anterior = atual.size() > padrao.size() ? atual.substr(atual.size() - padrao.size()) : atual;
    }
    return false;
}

// Widens the box to hold the cell.
void Incluir(IntervaloPlanilha& r, int linha, int coluna) {
    if (r.vazio) {
        r = {false, linha, coluna, linha, coluna};
        return;
    }
    r.primeiraLinha = std::min(r.primeiraLinha, linha);
    r.ultimaLinha = std::max(r.ultimaLinha, linha);
    r.primeiraColuna = std::min(r.primeiraColuna, coluna);
    r.ultimaColuna = std::max(r.ultimaColuna, coluna);
}

// Days from 1899-12-30 (the 1900 system's day 0 as spreadsheets count it).
long DiasCivis(int a, int m, int d) {
    a -= m <= 2;
    const long era = (a >= 0 ? a : a - 399) / 400;
    const unsigned ano = static_cast<unsigned>(a - era * 400);
    const unsigned diaAno = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned diaEra = ano * 365 + ano / 4 - ano / 100 + diaAno;
    return era * 146097 + static_cast<long>(diaEra) - 719468;  // days since 1970-01-01
}

// "dd/mm/aaaa" of a serial day of the 1900 system, which counts a 29 February 1900 that never
// was: serial 1 is 01/01/1900, serial 61 is 01/03/1900.
std::string DataDeSerial(double serial) {
    long dia = static_cast<long>(std::floor(serial));
    if (dia < 61) ++dia;
    long z = dia - 25569 + 719468;  // 1970-01-01 is serial 25569
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
    char texto[32];
    std::snprintf(texto, sizeof texto, "%02u/%02u/%04ld", d, m, y);
    return texto;
}

// Whether a number format shows a date: the built-in date formats, or a code with day,
// month or year letters outside quotes and brackets.
bool FormatoDeData(std::size_t id, std::string_view codigo) {
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58)) return true;
    bool aspas = false, colchete = false;
    for (size_t i = 0; i < codigo.size(); ++i) {
        const char c = codigo[i];
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '"') aspas = !aspas;
        if (aspas) continue;
        if (c == '[') colchete = true;
        if (c == ']') colchete = false;
        if (colchete) continue;
        const char l = static_cast<char>(c | 0x20);
        if (l == 'd' || l == 'y' || l == 'm' || l == 'a') {
            // "AM/PM" and "a/p" alone do not make a date; "m" with "d" or "y" around does.
            if (l == 'a' && (codigo.substr(i, 5) == "AM/PM" || codigo.substr(i, 5) == "am/pm" || codigo.substr(i, 3) == "a/p"))
                continue;
            if (l != 'a') return true;
        }
    }
    return false;
}

// --- inline strings of .xlsx ----------------------------------------------------------------

// XML text with its entities replaced.
std::string TextoXml(std::string_view t) {
    std::string s;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '&') {
            s += t[i];
            continue;
        }
        const size_t fim = t.find(';', i);
        if (fim == std::string_view::npos) {
            s += t.substr(i);
            break;
        }
        const std::string_view e = t.substr(i + 1, fim - i - 1);
        unsigned long c = 0;
        if (e == "lt") s += '<';
        else if (e == "gt") s += '>';
        else if (e == "amp") s += '&';
        else if (e == "quot") s += '"';
        else if (e == "apos") s += '\'';
        else if (!e.empty() && e[0] == '#') {
            const bool hex = e.size() > 1 && (e[1] == 'x' || e[1] == 'X');
            const std::string numero(e.substr(hex ? 2 : 1));
            c = std::strtoul(numero.c_str(), nullptr, hex ? 16 : 10);
            s += WideParaUtf8(std::wstring(1, static_cast<wchar_t>(c)));
        } else {
            s += t.substr(i, fim - i + 1);
        }
        i = fim;
    }
    return s;
}

// The value of an attribute inside one tag's text ("" when absent).
std::string Atributo(std::string_view tag, std::string_view nome) {
    for (size_t p = tag.find(nome); p != std::string_view::npos; p = tag.find(nome, p + 1)) {
        const bool inicio = p > 0 && (tag[p - 1] == ' ' || tag[p - 1] == ':' || tag[p - 1] == '\t' || tag[p - 1] == '\n');
        size_t q = p + nome.size();
        while (q < tag.size() && tag[q] == ' ') ++q;
        if (!inicio || q >= tag.size() || tag[q] != '=') continue;
        ++q;
        while (q < tag.size() && tag[q] == ' ') ++q;
        if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) continue;
        const size_t fim = tag.find(tag[q], q + 1);
        if (fim == std::string_view::npos) return {};
        return TextoXml(tag.substr(q + 1, fim - q - 1));
    }
    return {};
}

// "AB12" → row 11, column 27; false when it is no cell reference.
bool Referencia(const std::string& r, int& linha, int& coluna) {
    size_t i = 0;
    long c = 0, l = 0;
    while (i < r.size() && r[i] >= 'A' && r[i] <= 'Z' && c <= MaxColunas) c = c * 26 + (r[i++] - 'A' + 1);
    const size_t letras = i;
    while (i < r.size() && r[i] >= '0' && r[i] <= '9' && l <= MaxLinhas) l = l * 10 + (r[i++] - '0');
    if (letras == 0 || i == letras || i != r.size() || c < 1 || c > MaxColunas || l < 1 || l > MaxLinhas) return false;
    linha = static_cast<int>(l - 1);
    coluna = static_cast<int>(c - 1);
    return true;
}

using TextosEmLinha = std::map<std::tuple<int, int, int>, std::string>;

// Cells written as inline strings (t="inlineStr", as many exporters write text), which the
// spreadsheet model leaves empty: read from the worksheets' XML, by sheet name.
TextosEmLinha LerTextosEmLinha(const std::string& caminho, const ss::document& documento) {
    TextosEmLinha textos;
    orcus::zip_archive_stream_fd fluxo(caminho.c_str());
    orcus::zip_archive zip(&fluxo);
    zip.load();
    std::vector<unsigned char> buf;
    auto ler = [&](const std::string& nome, std::string& destino) {
        buf.clear();
        if (!zip.read_file_entry(nome, buf)) return false;
        destino.assign(buf.begin(), buf.end());
        return true;
    };
    std::string livro, relacoes;
    if (!ler("xl/workbook.xml", livro) || !ler("xl/_rels/workbook.xml.rels", relacoes)) return textos;
    std::map<std::string, std::string> alvos;  // relationship id → part
    for (size_t p = relacoes.find("<Relationship "); p != std::string::npos; p = relacoes.find("<Relationship ", p + 1)) {
        const size_t fim = relacoes.find('>', p);
        if (fim == std::string::npos) break;
        const std::string_view tag(relacoes.data() + p, fim - p);
        std::string alvo = Atributo(tag, "Target");
        alvo = !alvo.empty() && alvo[0] == '/' ? alvo.substr(1) : "xl/" + alvo;
        alvos[Atributo(tag, "Id")] = alvo;
    }
    for (size_t p = livro.find("<sheet "); p != std::string::npos; p = livro.find("<sheet ", p + 1)) {
        const size_t fim = livro.find('>', p);
        if (fim == std::string::npos) break;
        const std::string_view tag(livro.data() + p, fim - p);
        const std::string nome = Atributo(tag, "name");
        const auto alvo = alvos.find(Atributo(tag, "id"));
        if (alvo == alvos.end()) continue;
        const ss::sheet_t indice = documento.get_sheet_index(nome);
        if (indice < 0) continue;
        // The sheet's XML is searched where it was unpacked, without a copy.
        buf.clear();
        if (!zip.read_file_entry(alvo->second, buf)) continue;
        const std::string_view xml(reinterpret_cast<const char*>(buf.data()), buf.size());
        if (xml.find("inlineStr") == std::string_view::npos) continue;
        for (size_t c = xml.find("<c "); c != std::string_view::npos; c = xml.find("<c ", c + 1)) {
            const size_t fimTag = xml.find('>', c);
            if (fimTag == std::string_view::npos) break;
            const std::string_view tag(xml.data() + c, fimTag - c);
            if (Atributo(tag, "t") != "inlineStr" || tag.back() == '/') continue;
            const size_t fimCelula = xml.find("</c>", fimTag);
            if (fimCelula == std::string_view::npos) break;
            int linha = 0, coluna = 0;
            if (!Referencia(Atributo(tag, "r"), linha, coluna)) continue;
            // Every <t> of the cell's <is> (plain or rich text), joined.
            std::string texto;
            const std::string_view corpo(xml.data() + fimTag + 1, fimCelula - fimTag - 1);
            for (size_t t = corpo.find("<t"); t != std::string_view::npos; t = corpo.find("<t", t + 1)) {
                if (t + 2 < corpo.size() && corpo[t + 2] != '>' && corpo[t + 2] != ' ') continue;
                const size_t abre = corpo.find('>', t);
                const size_t fecha = corpo.find("</t>", abre);
                if (abre == std::string_view::npos || fecha == std::string_view::npos) break;
                if (corpo[abre - 1] != '/') texto += TextoXml(corpo.substr(abre + 1, fecha - abre - 1));
                t = fecha;
            }
            textos[{static_cast<int>(indice), linha, coluna}] = texto;
            c = fimCelula;
        }
    }
    return textos;
}

// --- .xlsx and .ods -----------------------------------------------------------------------

class LeitorOrcus : public LeitorPlanilha {
public:
    LeitorOrcus(const std::string& caminho, bool ods) : documento(ss::range_size_t{MaxLinhas, MaxColunas}) {
        // The library reads some of the sheet's numbers with the C library's conversions:
        // "." is their decimal point whatever the desktop's locale.
        const LocaleCNaThread localeC;
        ss::import_factory fabrica(documento);
        fabrica.set_recalc_formula_cells(false);
        if (ods) {
            orcus::orcus_ods leitor(&fabrica);
            leitor.read_file(caminho);
        } else {
            orcus::orcus_xlsx leitor(&fabrica);
            leitor.read_file(caminho);
            emLinha = LerTextosEmLinha(caminho, documento);
        }
    }

    std::vector<std::string> Planilhas() const override {
        std::vector<std::string> nomes;
        for (size_t i = 0; i < documento.get_sheet_count(); ++i)
            nomes.emplace_back(documento.get_sheet_name(static_cast<ss::sheet_t>(i)));
        return nomes;
    }

    IntervaloPlanilha Intervalo(int planilha) const override {
        std::lock_guard<std::mutex> trava(m);
        auto it = intervalos.find(planilha);
        if (it != intervalos.end()) return it->second;
        IntervaloPlanilha r;
        const ss::sheet* folha = documento.get_sheet(static_cast<ss::sheet_t>(planilha));
        if (folha) {
            const ixion::abs_range_t dados = folha->get_data_range();
            if (dados.valid()) {
                const auto& cx = documento.get_model_context();
                for (int l = dados.first.row; l <= dados.last.row; ++l)
                    for (int c = dados.first.column; c <= dados.last.column; ++c) {
                        const auto tipo = cx.get_celltype(ixion::abs_address_t(planilha, l, c));
                        if (tipo == ixion::celltype_t::empty || tipo == ixion::celltype_t::unknown) continue;
                        Incluir(r, l, c);
                    }
            }
        }
        for (auto it = emLinha.lower_bound({planilha, 0, 0}); it != emLinha.end() && std::get<0>(it->first) == planilha;
             ++it)
            Incluir(r, std::get<1>(it->first), std::get<2>(it->first));
        intervalos[planilha] = r;
        return r;
    }

    CelulaPlanilha Celula(int planilha, int linha, int coluna) const override {
        CelulaPlanilha celula;
        if (const auto it = emLinha.find({planilha, linha, coluna}); it != emLinha.end()) {
            celula.tipo = TipoCelula::Texto;
            celula.texto = it->second;
            return celula;
        }
        if (planilha < 0 || planilha >= static_cast<int>(documento.get_sheet_count()) || linha < 0 ||
            linha >= MaxLinhas || coluna < 0 || coluna >= MaxColunas)
            return celula;
        const auto& cx = documento.get_model_context();
        const ixion::abs_address_t a(planilha, linha, coluna);
        switch (cx.get_celltype(a)) {
        case ixion::celltype_t::numeric:
            celula.tipo = TipoCelula::Numero;
            celula.numero = cx.get_numeric_value(a);
            celula.data = EData(planilha, linha, coluna);
            break;
        case ixion::celltype_t::string:
            celula.tipo = TipoCelula::Texto;
            celula.texto = std::string(cx.get_string_value(a));
            break;
        case ixion::celltype_t::boolean:
            celula.tipo = TipoCelula::Booleano;
            celula.numero = cx.get_boolean_value(a) ? 1 : 0;
            break;
        case ixion::celltype_t::formula: {
            // The value stored with the formula; nothing is recalculated.
            const ixion::formula_cell* f = cx.get_formula_cell(a);
            if (!f) break;
            try {
                const ixion::formula_result r = f->get_result_cache(ixion::formula_result_wait_policy_t::throw_exception);
                switch (r.get_type()) {
                case ixion::formula_result::result_type::value:
                    celula.tipo = TipoCelula::Numero;
                    celula.numero = r.get_value();
                    celula.data = EData(planilha, linha, coluna);
                    break;
                case ixion::formula_result::result_type::string:
                    celula.tipo = TipoCelula::Texto;
                    celula.texto = r.get_string();
                    break;
                case ixion::formula_result::result_type::error:
                    celula.tipo = TipoCelula::Erro;
                    celula.texto = std::string(ixion::get_formula_error_name(r.get_error()));
                    break;
                default:
                    celula.tipo = TipoCelula::Erro;
                    celula.texto = "#VALOR!";
                }
            } catch (const std::exception&) {
                celula.tipo = TipoCelula::Erro;  // a formula saved without its value
                celula.texto = "#N/D";
            }
            break;
        }
        default:
            break;
        }
        return celula;
    }

    std::vector<IntervaloPlanilha> Mescladas(int planilha, const IntervaloPlanilha& caixa) const override {
        std::vector<IntervaloPlanilha> areas;
        const ss::sheet* folha = documento.get_sheet(static_cast<ss::sheet_t>(planilha));
        if (!folha || caixa.vazio) return areas;
        // An area that meets the box starts above-left of its end; areas are found by their
        // upper-left cell.
        for (int l = 0; l <= caixa.ultimaLinha; ++l)
            for (int c = 0; c <= caixa.ultimaColuna; ++c) {
                const ss::range_t r = folha->get_merge_cell_range(l, c);
                if (r.first.row != l || r.first.column != c) continue;
                if (r.last.row == r.first.row && r.last.column == r.first.column) continue;
                if (r.last.row < caixa.primeiraLinha || r.last.column < caixa.primeiraColuna) continue;
                areas.push_back({false, r.first.row, r.first.column, r.last.row, r.last.column});
            }
        return areas;
    }

private:
    bool EData(int planilha, int linha, int coluna) const {
        const ss::sheet* folha = documento.get_sheet(static_cast<ss::sheet_t>(planilha));
        if (!folha) return false;
        const ss::styles& estilos = documento.get_styles();
        const ss::cell_format_t* formato = estilos.get_cell_format(folha->get_cell_format(linha, coluna));
        if (!formato) return false;
        // The cell format names its number format by identifier (built-in ones have no entry).
        const std::size_t id = formato->number_format;
        for (std::size_t i = 0; i < estilos.get_number_format_count(); ++i) {
            const ss::number_format_t* numero = estilos.get_number_format(i);
            if (numero && numero->identifier == id) return FormatoDeData(id, numero->format_string);
        }
        return FormatoDeData(id, {});
    }

    ss::document documento;
    TextosEmLinha emLinha;
    mutable std::mutex m;
    mutable std::map<int, IntervaloPlanilha> intervalos;
};

// --- .xls -----------------------------------------------------------------------------------

class LeitorXls : public LeitorPlanilha {
public:
    explicit LeitorXls(const std::string& caminho) {
        const int r = freexl_open(caminho.c_str(), &h);
        if (r != FREEXL_OK) {
            if (h) freexl_close(h);
            h = nullptr;
            if (r == FREEXL_CRAFTED_FILE)
                throw ErroPlanilha(ErroPlanilha::Motivo::Corrompida,
                                   "O arquivo parece adulterado e não será lido (estrutura interna inválida).");
            if (r == FREEXL_BIFF_WORKBOOK_NOT_FOUND && ContemUtf16(caminho, "EncryptedPackage"))
                throw ErroPlanilha(ErroPlanilha::Motivo::Protegida, "A planilha está protegida por senha.");
            throw ErroPlanilha(ErroPlanilha::Motivo::Corrompida,
                               "O arquivo está corrompido ou não é uma planilha do Excel (código " + std::to_string(r) + ").");
        }
        unsigned int v = 0;
        if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &v) == FREEXL_OK && v == FREEXL_BIFF_OBFUSCATED) {
            freexl_close(h);
            h = nullptr;
            throw ErroPlanilha(ErroPlanilha::Motivo::Protegida, "A planilha está protegida por senha.");
        }
        if (freexl_get_info(h, FREEXL_BIFF_DATEMODE, &v) == FREEXL_OK) sistema1904 = v == FREEXL_BIFF_DATEMODE_1904;
        unsigned int folhas = 0;
        freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &folhas);
        for (unsigned int i = 0; i < folhas; ++i) {
            const char* nome = nullptr;
            if (freexl_get_worksheet_name(h, static_cast<unsigned short>(i), &nome) != FREEXL_OK) nome = "";
            nomes.emplace_back(nome ? nome : "");
        }
    }
    ~LeitorXls() override {
        if (h) freexl_close(h);
    }

    std::vector<std::string> Planilhas() const override { return nomes; }

    IntervaloPlanilha Intervalo(int planilha) const override {
        std::lock_guard<std::mutex> trava(m);
        auto it = intervalos.find(planilha);
        if (it != intervalos.end()) return it->second;
        IntervaloPlanilha r;
        unsigned int linhas = 0;
        unsigned short colunas = 0;
        if (Selecionar(planilha) && freexl_worksheet_dimensions(h, &linhas, &colunas) == FREEXL_OK) {
            for (unsigned int l = 0; l < linhas; ++l)
                for (unsigned short c = 0; c < colunas; ++c) {
                    FreeXL_CellValue v;
                    if (freexl_get_cell_value(h, l, c, &v) != FREEXL_OK || v.type == FREEXL_CELL_NULL) continue;
                    Incluir(r, static_cast<int>(l), c);
                }
        }
        intervalos[planilha] = r;
        return r;
    }

    CelulaPlanilha Celula(int planilha, int linha, int coluna) const override {
        std::lock_guard<std::mutex> trava(m);
        CelulaPlanilha celula;
        FreeXL_CellValue v;
        if (linha < 0 || coluna < 0 || coluna > 65535 || !Selecionar(planilha) ||
            freexl_get_cell_value(h, static_cast<unsigned>(linha), static_cast<unsigned short>(coluna), &v) != FREEXL_OK)
            return celula;
        switch (v.type) {
        case FREEXL_CELL_INT:
            celula.tipo = TipoCelula::Numero;
            celula.numero = v.value.int_value;
            break;
        case FREEXL_CELL_DOUBLE:
            celula.tipo = TipoCelula::Numero;
            celula.numero = v.value.double_value;
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            celula.tipo = TipoCelula::Texto;
            celula.texto = v.value.text_value ? v.value.text_value : "";
            break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            celula.tipo = TipoCelula::Numero;
            celula.data = v.type != FREEXL_CELL_TIME;
            celula.numero = SerialDeTexto(v.value.text_value ? v.value.text_value : "", v.type);
            break;
        default:
            break;
        }
        return celula;
    }

    std::vector<IntervaloPlanilha> Mescladas(int, const IntervaloPlanilha&) const override {
        return {};  // the .xls reader does not report merged areas
    }

private:
    bool Selecionar(int planilha) const {
        if (planilha < 0 || planilha >= static_cast<int>(nomes.size())) return false;
        if (ativa == planilha) return true;
        if (freexl_select_active_worksheet(h, static_cast<unsigned short>(planilha)) != FREEXL_OK) return false;
        ativa = planilha;
        return true;
    }

    // FreeXL hands dates as text; they become serial days again, in the workbook's system.
    double SerialDeTexto(const std::string& t, int tipo) const {
        int a = 1899, me = 12, d = 30, hh = 0, mm = 0, sg = 0;
        if (tipo == FREEXL_CELL_TIME)
            std::sscanf(t.c_str(), "%d:%d:%d", &hh, &mm, &sg);
        else
            std::sscanf(t.c_str(), "%d-%d-%d %d:%d:%d", &a, &me, &d, &hh, &mm, &sg);
        double serial = tipo == FREEXL_CELL_TIME ? 0.0 : static_cast<double>(DiasCivis(a, me, d) - DiasCivis(1899, 12, 30));
        // The 1900 system counts a 29 February 1900 that never was.
        if (tipo != FREEXL_CELL_TIME && serial < 61 && serial > 0) serial -= 1;
        if (sistema1904 && tipo != FREEXL_CELL_TIME) serial -= 1462;
        return serial + (hh * 3600 + mm * 60 + sg) / 86400.0;
    }

    const void* h = nullptr;
    bool sistema1904 = false;
    std::vector<std::string> nomes;
    mutable int ativa = -1;
    mutable std::mutex m;
    mutable std::map<int, IntervaloPlanilha> intervalos;
};

}  // namespace

FormatoPlanilha DetectarFormato(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    char magia[8] = {};
    f.read(magia, 8);
    if (f.gcount() >= 4 && std::memcmp(magia, "PK\x03\x04", 4) == 0) {
        const DiretorioZip d = LerDiretorioZip(caminho);
        for (const auto& n : d.nomes) {
            if (n == "xl/workbook.xml") return FormatoPlanilha::Xlsx;
            if (n == "content.xml") return FormatoPlanilha::Ods;
        }
        return FormatoPlanilha::Desconhecido;
    }
    if (f.gcount() == 8 && std::memcmp(magia, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0)
        return ContemUtf16(caminho, "EncryptedPackage") ? FormatoPlanilha::OfficeCriptografado : FormatoPlanilha::Xls;
    return FormatoPlanilha::Desconhecido;
}

std::unique_ptr<LeitorPlanilha> LeitorPlanilha::Abrir(const std::string& caminho, std::uint64_t limiteDescompactado) {
    std::ifstream existe(caminho, std::ios::binary);
    if (!existe) throw ErroPlanilha(ErroPlanilha::Motivo::NaoEncontrada, "Não foi possível abrir o arquivo " + caminho);
    char magia[4] = {};
    existe.read(magia, 4);
    const bool zip = existe.gcount() == 4 && std::memcmp(magia, "PK\x03\x04", 4) == 0;
    if (zip) {
        const DiretorioZip d = LerDiretorioZip(caminho);
        if (!d.valido)
            throw ErroPlanilha(ErroPlanilha::Motivo::Corrompida, "O arquivo está corrompido ou incompleto (zip inválido).");
        if (d.totalDescompactado > limiteDescompactado)
            throw ErroPlanilha(ErroPlanilha::Motivo::GrandeDemais,
                               "A planilha é grande demais para ser importada (" +
                                   std::to_string(d.totalDescompactado >> 20) + " MiB descompactados).");
    }
    switch (DetectarFormato(caminho)) {
    case FormatoPlanilha::Xlsx:
    case FormatoPlanilha::Ods:
        try {
            return std::make_unique<LeitorOrcus>(caminho, DetectarFormato(caminho) == FormatoPlanilha::Ods);
        } catch (const std::exception& e) {
            throw ErroPlanilha(ErroPlanilha::Motivo::Corrompida,
                               std::string("O arquivo está corrompido e não pôde ser lido:\n") + e.what());
        }
    case FormatoPlanilha::OfficeCriptografado:
        throw ErroPlanilha(ErroPlanilha::Motivo::Protegida, "A planilha está protegida por senha.");
    case FormatoPlanilha::Xls:
        return std::make_unique<LeitorXls>(caminho);
    default:
        if (zip) throw ErroPlanilha(ErroPlanilha::Motivo::NaoEPlanilha, "O arquivo não é uma planilha (.xlsx, .ods).");
        throw ErroPlanilha(ErroPlanilha::Motivo::NaoEPlanilha, "O arquivo não é uma planilha (.xls, .xlsx, .ods).");
    }
}

std::string TextoCelula(const CelulaPlanilha& celula, const std::string& separadorDecimal) {
    switch (celula.tipo) {
    case TipoCelula::Vazia:
        return {};
    case TipoCelula::Texto:
    case TipoCelula::Erro:
        return celula.texto;
    case TipoCelula::Booleano:
        return celula.numero != 0 ? "VERDADEIRO" : "FALSO";
    case TipoCelula::Numero:
        break;
    }
    if (celula.data && std::isfinite(celula.numero)) return DataDeSerial(celula.numero);
    // Shortest text that reads back, never more than 15 significant digits.
    // The shortest text that reads back, or 15 significant digits when that needs more
    // (to_chars ignores the locale the toolkit sets).
    char texto[64] = {};
    char* fim = std::to_chars(texto, texto + sizeof texto, celula.numero).ptr;
    int significativos = 0;
    bool inicio = true;
    for (const char* c = texto; c < fim && *c != 'e'; ++c) {
        if (*c < '0' || *c > '9') continue;
        if (inicio && *c == '0') continue;
        inicio = false;
        ++significativos;
    }
    if (significativos > 15)
        fim = std::to_chars(texto, texto + sizeof texto, celula.numero, std::chars_format::general, 15).ptr;
    std::string s(texto, fim);
    const size_t ponto = s.find('.');
    if (ponto != std::string::npos) s.replace(ponto, 1, separadorDecimal);
    return s;
}

std::string EnderecoCelula(int linha, int coluna) {
    std::string letras;
    for (int c = coluna + 1; c > 0; c = (c - 1) / 26) letras.insert(letras.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letras + std::to_string(linha + 1);
}
