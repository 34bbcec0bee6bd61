/*
 * Fills the appraisal report's two tables from the model, the projection values, the dialog's
 * choices, the configuration and the graph sources: `valores` maps a tag to ready RTF text, and
 * `grupos` maps a block or block member to its copies (no copies removes it). `Preencher` is the
 * entry point; it clears both tables and then calls the other members in a fixed order, several of
 * which write the same kind of figure per unit of area or for the whole property depending on the
 * dependent. Plain text goes through `Texto`, which escapes it. Numbers go through
 * `NumeroRelatorio`, so a value that is not finite stops the report with `ErroRelatorio`.
 */
#include "reports/appraisal/RelatorioAvaliacao.h"

#include <algorithm>
#include <cmath>

#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "reports/appraisal/NumeroPorExtenso.h"
#include "reports/engine/EtiquetasRtf.h"
#include "reports/engine/TextoRtf.h"

namespace {

// Strips bytes with code 32 or below (space and control characters) from both ends; bytes of
// multibyte UTF-8 characters are above 127 and stay. An empty or all-blank text gives "".
std::string Aparado(const std::string& texto) {
    size_t inicio = 0, fim = texto.size();
    while (inicio < fim && static_cast<unsigned char>(texto[inicio]) <= 32) ++inicio;
    while (fim > inicio && static_cast<unsigned char>(texto[fim - 1]) <= 32) --fim;
    return texto.substr(inicio, fim - inicio);
}

// The right edges of the scales table's columns, in twips: name, value, justification, "%",
// sample minimum and maximum. The "%" column holds a percentage such as "-128,77" on one line.
constexpr int kBordasEscalas[6] = {1560, 3119, 5237, 6237, 7797, 9356};

// What the report prints where a figure is not defined (no area, no positive estimate).
constexpr const char* kSemValor = "-";

// The template's blocks of values per unit of area.
constexpr const char* kBlocosPorUnidade[] = {"ra_grupo_unidade_intervalos", "ra_grupo_unidade_arbitrio",
                                             "ra_grupo_unidade_intervalar"};

}  // namespace

// Raising here instead of formatting keeps NaN or infinity from ever being printed; every figure
// that reaches the report passes through this check or an explicit call to it.
std::string NumeroRelatorio(double valor) {
    if (!std::isfinite(valor))
        throw ErroRelatorio(
            "O relatório de avaliação não pode ser gerado: um dos valores calculados não é um número finito.");
    return FormatarGeral(valor);
}

// Rounds first, so the check, the figure and the words all use the same value. When the words come
// back empty, the result still ends with the space after the number.
std::string TextoValorDeAvaliacao(double valor) {
    const double arredondado = ArredondarCentavos(valor);
    if (!std::isfinite(arredondado))
        throw ErroRelatorio(
            "O relatório de avaliação não pode ser gerado: o valor de avaliação não é um número finito.");
    const std::string extenso = KVNumeroPorExtenso().ValorPorExtenso(arredondado);
    return "R$ " + FormatarNumeroAtual(arredondado, 2) + " " + (extenso.empty() ? "" : "(" + extenso + ")");
}

KVRelatorioAvaliacao::KVRelatorioAvaliacao() : KVRelatorioRtf(TemplateAvaliacao, TagsRelatorioAvaliacao()) {}

// Every plain text is escaped here; the places that write `valores` directly store text that is
// already RTF.
void KVRelatorioAvaliacao::Texto(const std::string& tag, const std::string& texto) { valores[tag] = EscaparRtf(texto); }

// Both tags receive the same text, so the statistic's name appears wherever the template uses
// either tag.
void KVRelatorioAvaliacao::NomeEstatistica(const std::string& texto) {
    Texto("ra_moda", texto);
    Texto("ra_moda_tot", texto);
}

void KVRelatorioAvaliacao::Estimativas(const std::string& texto) {
    Texto("ra_estc", texto);
    Texto("ra_estp", texto);
    Texto("ra_estca", texto);
}

// When the date is not wanted, the tag is emptied, so both the line and its two paragraph ends
// disappear.
void KVRelatorioAvaliacao::DataReferencia(const std::string& data, bool colocarData) {
    valores["ra_data_referencia"] = colocarData ? EscaparRtf("Data de referência: " + data) + "\\par\\par" : "";
}

void KVRelatorioAvaliacao::ValorDeAvaliacao(double valor) { Texto("ra_valor_de_avaliacao", TextoValorDeAvaliacao(valor)); }

// The table has `n` enabled variables, and its last row (r = n-1) is the dependent. `extrapolada`
// accepts only independent rows whose percentage is present and nonzero.
void KVRelatorioAvaliacao::TabelaEscalasImovel(const TModelo& modelo, const ValoresProjecao& projecao,
                                               const std::vector<std::string>& justificativas) {
    const int n = modelo.NumVariaveisHabilitadas();
    const auto linhas = projecao.variaveis.size();
    const auto& percentuais = projecao.percentuaisExtrapolacao;
    auto extrapolada = [&](int r) {
        return r < n - 1 && static_cast<size_t>(r) < percentuais.size() && percentuais[static_cast<size_t>(r)] != 0;
    };

    // A title row on the same column edges, kept on the page of the first variable's row.
    KVTabelaRtf titulos;
    // Six columns and a single row; `PresaASeguinte` keeps the titles on the same page as the
    // first body row.
    titulos.Redimensionar(6, 1);
    titulos.BordaInferior(true);
    titulos.LinhasInteiras(true);
    titulos.PresaASeguinte(true);
    static const char* const nomes[6] = {"Variável", "Valor", "Justificativa para a escala adotada", "%",
                                         "Mínimo da amostra", "Máximo da amostra"};
    for (int c = 0; c < 6; ++c) {
        titulos.DefinirPosicaoColuna(c, kBordasEscalas[c]);
        titulos.DefinirTexto(c, 0, EscaparRtf(nomes[c]));
        titulos.DefinirNegrito(c, 0);
        titulos.DefinirCorBorda(c, 0, 3);
        if (c == 1 || c >= 4) titulos.DefinirAlinhamento(c, 0, KVTabelaRtf::alDireita);
    }

    // One row per enabled variable, none broken across a page end. The "%" cell is filled
    // only for a value outside its sample.
    tabelaEscalas.Redimensionar(6, n);
    tabelaEscalas.SemBordas(true);
    for (int c = 0; c < 6; ++c) tabelaEscalas.DefinirPosicaoColuna(c, kBordasEscalas[c]);
    tabelaEscalas.BordaInferior(true);
    tabelaEscalas.LinhasInteiras(true);
    // Row r shows model variable `IndiceVariavel(r)`, while projection rows and justifications are
    // indexed by r itself. Cells whose index lies beyond those vectors stay empty.
    for (int r = 0; r < n; ++r) {
        const size_t i = static_cast<size_t>(r);
        const int k = modelo.IndiceVariavel(r);
        for (int c = 0; c < 6; ++c) tabelaEscalas.DefinirCorBorda(c, r, 3);
        tabelaEscalas.DefinirTexto(0, r, EscaparRtf(modelo.variaveis[static_cast<size_t>(k)].nome));
        if (i < linhas) {
            // The dependent has no typed value (the window shows its estimate there).
            if (r < n - 1) tabelaEscalas.DefinirTexto(1, r, EscaparRtf(projecao.variaveis[i].valor));
            tabelaEscalas.DefinirTexto(4, r, EscaparRtf(projecao.variaveis[i].minimo));
            tabelaEscalas.DefinirTexto(5, r, EscaparRtf(projecao.variaveis[i].maximo));
        }
        if (i < justificativas.size()) tabelaEscalas.DefinirTexto(2, r, EscaparRtf(Aparado(justificativas[i])));
        if (extrapolada(r)) {
            const bool abaixo = i < projecao.abaixoDoMinimo.size() && projecao.abaixoDoMinimo[i];
            // The sign comes from `abaixoDoMinimo`, not from the percentage. For example, 28.77 on
            // a row below its minimum prints "-" followed by the formatted 28.77.
            tabelaEscalas.DefinirTexto(3, r, EscaparRtf((abaixo ? "-" : "") + NumeroRelatorio(percentuais[i])));
        }
        // Only the dependent's name and value cells are bold.
        if (r == n - 1) {
            tabelaEscalas.DefinirNegrito(0, r);
            tabelaEscalas.DefinirNegrito(1, r);
        }
        tabelaEscalas.DefinirAlinhamento(1, r, KVTabelaRtf::alDireita);
        tabelaEscalas.DefinirAlinhamento(2, r, KVTabelaRtf::alEsquerda);
        tabelaEscalas.DefinirAlinhamento(4, r, KVTabelaRtf::alDireita);
        tabelaEscalas.DefinirAlinhamento(5, r, KVTabelaRtf::alDireita);
    }
    // The title table's RTF comes first, followed by the body's, so they read as one table with a
    // header.
    valores["ra_tabela_escalas_imovel"] = titulos.GerarRtf() + tabelaEscalas.GerarRtf();
}

// For example, an estimate of 200 with a confidence interval from 180 to 230 gives
// (230-180)/200*100 = 25 for ra_amp_c.
void KVRelatorioAvaliacao::PreencherIntervalos(const ValoresProjecao& p, int dependente, double area) {
    // Widths in percent of the unrounded estimate; without a positive estimate they are not
    // defined, and a figure that is not defined reads "-" (a 0 would be taken for one).
    const double er = p.valorEstimado;
    const bool estimativaPositiva = std::isfinite(er) && er > 0;
    auto amplitude = [&](const char* tag, double inferior, double superior) {
        Texto(tag, estimativaPositiva ? NumeroRelatorio((superior - inferior) / er * 100) : std::string(kSemValor));
    };
    amplitude("ra_amp_c", p.yMinConfianca, p.yMaxConfianca);
    amplitude("ra_amp_p", p.yMinPredicao, p.yMaxPredicao);
    amplitude("ra_amcav", p.yMinIntervalarConfianca, p.yMaxIntervalarConfianca);
    amplitude("ra_apcav", p.yMinIntervalarPredicao, p.yMaxIntervalarPredicao);
    // This amplitude is a fixed text and does not depend on the projection.
    Texto("ra_amp_ca", "30,00");

    struct Linha {
        const char* tag;
        double valor;
    };
    // The four arrays differ in how their values are written: `unitarias` go into `grupos` as
    // block members, while the others are plain tags in `valores`.
    const Linha unitarias[] = {{"ra_mac", p.GetYMaxConfianca()},
                               {"ra_map", p.GetYMaxPredicao()},
                               {"ra_mip", p.GetYMinPredicao()},
                               {"ra_mic", p.GetYMinConfianca()},
                               {"ra_mica", p.GetMinimoArbitrado()},
                               {"ra_maca", p.GetMaximoArbitrado()}};
    const Linha desvios[] = {{"ra_midc", p.GetYMinConfianca()},  {"ra_madc", p.GetYMaxConfianca()},
                             {"ra_midp", p.GetYMinPredicao()},   {"ra_madp", p.GetYMaxPredicao()},
                             {"ra_midca", p.GetMinimoArbitrado()}, {"ra_madca", p.GetMaximoArbitrado()}};
    const Linha intervalares[] = {{"ra_micav", p.GetYMinIntervalarConfianca()},
                                  {"ra_macav", p.GetYMaxIntervalarConfianca()},
                                  {"ra_mapav", p.GetYMaxIntervalarPredicao()},
                                  {"ra_mipav", p.GetYMinIntervalarPredicao()}};
    const Linha totais[] = {{"ra_mac_tot", p.GetYMaxConfianca()},
                            {"ra_map_tot", p.GetYMaxPredicao()},
                            {"ra_mip_tot", p.GetYMinPredicao()},
                            {"ra_mic_tot", p.GetYMinConfianca()},
                            {"ra_mica_tot", p.GetMinimoArbitrado()},
                            {"ra_maca_tot", p.GetMaximoArbitrado()},
                            {"ra_esc_tot", p.GetValorEstimado()},
                            {"ra_esp_tot", p.GetValorEstimado()},
                            {"ra_esca_tot", p.GetValorEstimado()},
                            {"ra_esp_totav", p.GetValorArbitrado()},
                            {"ra_esc_totav", p.GetValorArbitrado()},
                            {"ra_mic_totav", p.GetYMinIntervalarConfianca()},
                            {"ra_mac_totav", p.GetYMaxIntervalarConfianca()},
                            {"ra_map_totav", p.GetYMaxIntervalarPredicao()},
                            {"ra_mip_totav", p.GetYMinIntervalarPredicao()}};
    // An area counts only when it is finite and positive; zero, a negative value or NaN all count
    // as having no area.
    const bool areaPositiva = std::isfinite(area) && area > 0;

    // Deviations in percent of the estimate; the same whether taken per unit of area or on
    // the whole property, so they need no area.
    auto preencherDesvios = [&](double divisor) {
        // For example, an estimate of 200 and a lower confidence limit of 180 give
        // (180-200)*100/200 = -10. Dividing both values by the area leaves the ratio unchanged. An
        // estimate that rounds to 0 cents prints "-", which avoids dividing by zero.
        const double e = p.GetValorEstimado() / divisor;
        for (const Linha& l : desvios)
            Texto(l.tag, ArredondarCentavos(e) == 0 ? std::string(kSemValor)
                                                     : NumeroRelatorio((l.valor / divisor - e) * 100 / e));
    };
    // Per unit of area: the values divided by `divisor` (1 when the dependent is already a
    // unit value), in blocks of their own written once; the limits of the intervals and of the
    // arbitrage field are members of their blocks (one value each).
    auto preencherUnitarias = [&](double divisor) {
        // A single empty copy writes each block exactly once, and each limit is a single-element
        // member.
        for (const char* bloco : kBlocosPorUnidade) grupos[bloco] = {std::string()};
        for (const Linha& l : unitarias) grupos[l.tag] = {EscaparRtf(NumeroRelatorio(l.valor / divisor))};
        for (const Linha& l : intervalares) Texto(l.tag, NumeroRelatorio(l.valor / divisor));
    };
    // Without an area a total cannot be divided: the blocks per unit of area are left out.
    auto semUnitarias = [&] {
        // Empty vectors remove the blocks and their members from the output.
        for (const char* bloco : kBlocosPorUnidade) grupos[bloco] = {};
        for (const Linha& l : unitarias) grupos[l.tag] = {};
        for (const Linha& l : intervalares) Texto(l.tag, kSemValor);
    };
    auto semValor = [&](const auto& linhas) {
        for (const Linha& l : linhas) Texto(l.tag, kSemValor);
    };

    // Dependent 0 is a unit value: the unit figures are printed as they are, and the totals are
    // multiplied by the area. Otherwise the dependent is a total: the totals are printed as they
    // are, and the unit figures are divided by the area. For example, 500000 over an area of 250
    // gives 2000. Without an area, the side that needs it prints "-" or is removed.
    if (dependente == 0) {
        preencherUnitarias(1.0);
        preencherDesvios(1.0);
        if (areaPositiva) {
            for (const Linha& l : totais) Texto(l.tag, NumeroRelatorio(l.valor * area));
        } else {
            semValor(totais);
        }
    } else {
        for (const Linha& l : totais) Texto(l.tag, NumeroRelatorio(l.valor));
        if (areaPositiva) {
            preencherUnitarias(area);
            preencherDesvios(area);
        } else {
            semUnitarias();
            preencherDesvios(1.0);
        }
    }
}

// An `escolhaIntervalar` of 0 selects confidence; any other value selects prediction. The same
// rule applies at 366 and 416.
void KVRelatorioAvaliacao::TipoIntervalo(const ValoresProjecao& p) {
    Texto("ra_confianca", p.escolhaIntervalar == 0 ? "Confiança" : "Predição");
}

void KVRelatorioAvaliacao::MediaOuOcorrencias(const ValoresProjecao& p) {
    Texto("ra_me_ocor", p.escolhaIntervalar == 0 ? "MÉDIA" : "OCORRÊNCIAS");
}

void KVRelatorioAvaliacao::ClassificarPrecisao(const ValoresProjecao& p) {
    const PrecisaoIntervalo precisao = CalcularPrecisao(p.valorEstimado, p.yMinConfianca, p.yMaxConfianca);
    // An invalid precision is graded as 0.
    Texto("ra_classificacao_precisao", TextoGrauPrecisao(precisao.valida ? precisao.grau : 0));
}

void KVRelatorioAvaliacao::GraficosProjecao(const FonteGraficos& graficos, int numVariaveis) {
    // Adds one graph per independent variable (the dependent is last). When there is no source, an
    // empty string is added, so the count still matches the copies of ra_grupo_graficos.
    for (int i = 0; i < numVariaveis - 1; ++i) AdicionarGraficoProjecao(graficos.projecao ? graficos.projecao(i) : "");
    if (graficos.aoTerminarProjecoes) graficos.aoTerminarProjecoes();
}

void KVRelatorioAvaliacao::GraficoEstimativaLinear(const ValoresProjecao& p, const FonteGraficos& graficos) {
    valores["ra_grafico_estimativa_linear"] =
        graficos.estimativaLinear ? graficos.estimativaLinear(p.yMinConfianca, p.yMaxConfianca, p.valorEstimado) : "";
}

void KVRelatorioAvaliacao::Preencher(const TModelo& modelo, const ValoresProjecao& p, const EscolhasAvaliacao& e,
                                     const ConfiguracaoRelatorio& configuracao, const std::string& imagemCabecalho,
                                     const FonteGraficos& graficos) {
    // Clearing both tables first means no tag or block from an earlier report survives into this
    // one.
    valores.clear();
    grupos.clear();
    Texto("ra_nome_relatorio", configuracao.tituloAvaliacao);
    valores["ra_imagem_cabecalho"] = configuracao.figura ? imagemCabecalho : std::string();
    DataReferencia(e.dataReferencia, configuracao.data);
    Texto("ra_endereco", e.endereco);
    Texto("ra_municipio", e.municipio);
    TabelaEscalasImovel(modelo, p, e.justificativas);
    // Always two decimals, whatever the general decimals (already RTF text).
    if (!std::isfinite(p.valorArbitrado)) NumeroRelatorio(p.valorArbitrado);
    valores["ra_valor_arb"] = RealParaStdStringRtf(p.valorArbitrado, 2, 2);
    Texto("ra_justificativa", e.justificativaValorArbitrado);
    // A value of several lines goes on in the value column: its lines are breaks inside the
    // paragraph, whose hanging indent holds them there (a new paragraph would start back
    // under the labels).
    for (const char* tag : {"ra_endereco", "ra_municipio", "ra_justificativa"}) {
        std::string& v = valores[tag];
        // Each replacement puts "\line " at position p, which does not match "\par ", so the
        // search resumes there without looping.
        for (size_t p = v.find("\\par "); p != std::string::npos; p = v.find("\\par ", p)) v.replace(p, 5, "\\line ");
    }
    ValorDeAvaliacao(e.valorAvaliacao);
    NomeEstatistica(p.nomeEstatistica);
    PreencherIntervalos(p, e.dependente, e.area);
    TipoIntervalo(p);
    Texto("ra_escatotav", NumeroRelatorio(e.valorAvaliacao));
    MediaOuOcorrencias(p);
    // For a total dependent, the window's own texts for the limits are used unchanged. For a unit
    // dependent with an area, the chosen interval's limits are multiplied by the area; with no
    // area, both limits read "-".
    if (e.dependente != 0) {
        Texto("ra_mica_totav", p.textoYminIntervalar);
        Texto("ra_macatotav", p.textoYmaxIntervalar);
    } else if (std::isfinite(e.area) && e.area > 0) {
        const bool predicao = p.escolhaIntervalar != 0;
        Texto("ra_mica_totav",
              NumeroRelatorio((predicao ? p.GetYMinIntervalarPredicao() : p.GetYMinIntervalarConfianca()) * e.area));
        Texto("ra_macatotav",
              NumeroRelatorio((predicao ? p.GetYMaxIntervalarPredicao() : p.GetYMaxIntervalarConfianca()) * e.area));
    } else {
        Texto("ra_mica_totav", kSemValor);
        Texto("ra_macatotav", kSemValor);
    }
    Estimativas(NumeroRelatorio(p.GetValorEstimado()));
    // Precision is computed here for its amplitude, and `ClassificarPrecisao` computes it again
    // for the grade; both use the same three values.
    const PrecisaoIntervalo precisao = CalcularPrecisao(p.valorEstimado, p.yMinConfianca, p.yMaxConfianca);
    Texto("ra_precisao_confiabilidade", precisao.valida ? NumeroRelatorio(precisao.amplitude) : kSemValor);
    ClassificarPrecisao(p);
    // The interval valuation's block is written once when asked for, else removed.
    if (e.avaliacaoIntervalar) grupos["ra_grupo_avaliacao_intervalar"] = {std::string()};
    if (e.graficos) {
        const int n = modelo.NumVariaveisHabilitadas();
        // Creates n-1 empty copies of the graph block, one per independent variable. `std::max`
        // keeps the count at zero when n is 0.
        grupos["ra_grupo_graficos"] = std::vector<std::string>(static_cast<size_t>(std::max(0, n - 1)));
        Texto("ra_titulo_comportamento", "8. COMPORTAMENTO DO MODELO NO PONTO DE ESTIMAÇÃO");
        GraficosProjecao(graficos, n);
        Texto("ra_tit_contx_amo", "9. VALOR ESTIMADO PARA O IMÓVEL NO CONTEXTO DA AMOSTRA");
        GraficoEstimativaLinear(p, graficos);
    } else {
        // Without graphs, only the section title is blanked; ra_grupo_graficos is absent from
        // `grupos`.
        Texto("ra_titulo_comportamento", "");
    }
}
