// The appraisal report's computations without windows: amounts in words, the precision
// grade, the interval and amplitude tags, the appraisal value, the date and the scales table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Apoio.h"
#include "model/TextoNumeros.h"
#include "reports/appraisal/NumeroPorExtenso.h"
#include "reports/appraisal/RelatorioAvaliacao.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The report with its maps open to the tests.
struct Relatorio : KVRelatorioAvaliacao {
    const std::string& operator[](const std::string& tag) const {
        static const std::string nada = "<ausente>";
        auto i = Valores().find(tag);
        if (i != Valores().end()) return i->second;
        // A member of a block written once: its one value.
        auto g = Grupos().find(tag);
        return g == Grupos().end() || g->second.size() != 1 ? nada : g->second[0];
    }
};

// Current formatters with a given number of general decimals, for one test.
struct CasasGerais {
    explicit CasasGerais(int casas) {
        f.SetCasasDecimaisGeral(casas);
        DefinirFormatadoresAtuais(&f);
    }
    ~CasasGerais() { DefinirFormatadoresAtuais(nullptr); }
    KVFormatters f;
};

TEST(ValorPorExtenso, TabelaDeValores) {
    struct Caso {
        double valor;
        const char* texto;
    };
    const Caso casos[] = {
        {0, ""},
        {0.004, ""},
        {0.01, "um centavo"},
        {0.5, "cinquenta centavos"},
        {1, "um real"},
        {1.01, "um real com um centavo"},
        {1.999, "dois reais"},
        {21, "vinte e um reais"},
        {100, "cem reais"},
        {110, "cento e dez reais"},
        {999, "novecentos e noventa e nove reais"},
        {1000, "um mil reais"},
        {1000.99, "um mil reais com noventa e nove centavos"},
        {1001, "um mil e um reais"},
        {1100, "um mil e cem reais"},
        {1105, "um mil, cento e cinco reais"},
        {1000000, "um milhão de reais"},
        {1000001, "um milhão e um reais"},
        {1001000, "um milhão e um mil reais"},
        {1001000.99, "um milhão e um mil reais com noventa e nove centavos"},
        {1250000, "um milhão, duzentos e cinquenta mil reais"},
        {250000.01, "duzentos e cinquenta mil reais com um centavo"},
        {2000000.5, "dois milhões de reais com cinquenta centavos"},
        {2000021, "dois milhões, vinte e um reais"},
        {1000000000, "um bilhão de reais"},
        {1500000000, "um bilhão e quinhentos milhões de reais"},
        {123456789.12, "cento e vinte e três milhões, quatrocentos e cinquenta e seis mil, setecentos e oitenta e "
                       "nove reais com doze centavos"},
        {999999999999.99, "novecentos e noventa e nove bilhões, novecentos e noventa e nove milhões, novecentos e "
                          "noventa e nove mil, novecentos e noventa e nove reais com noventa e nove centavos"},
        {1e12, ""},
        {-5, ""},
        {kNaN, ""},
        {kInf, ""},
        {-kInf, ""},
    };
    KVNumeroPorExtenso extenso;
    for (const Caso& c : casos) EXPECT_EQ(extenso.ValorPorExtenso(c.valor), c.texto) << c.valor;
    EXPECT_EQ(extenso.CentenaPorExtenso(115), "cento e quinze");
    EXPECT_EQ(extenso.CentenaPorExtenso(0), "");
}

TEST(GrauPrecisao, LimitesArredondadosAoCentesimo) {
    struct Caso {
        double amplitude;
        const char* grau;
    };
    const Caso casos[] = {{0, "III"},    {30, "III"}, {30.004, "III"}, {30.006, "II"}, {40, "II"},
                          {40.01, "I"},  {50, "I"},   {50.01, ""},     {1500, ""},     {kNaN, ""}};
    for (const Caso& c : casos) EXPECT_STREQ(TextoGrauPrecisao(GrauDaAmplitude(c.amplitude)), c.grau) << c.amplitude;

    // From the interval: 100 ± 18,235 gives 36,47 and grade II; no positive estimate, no grade.
    const PrecisaoIntervalo p = CalcularPrecisao(100, 81.765, 118.235);
    EXPECT_TRUE(p.valida);
    EXPECT_NEAR(p.amplitude, 36.47, 1e-9);
    EXPECT_EQ(p.grau, 2);
    for (double e : {0.0, -3.0, kNaN, kInf}) EXPECT_FALSE(CalcularPrecisao(e, 1, 2).valida) << e;

    Relatorio r;
    ValoresProjecao v;
    v.valorEstimado = 0;
    r.ClassificarPrecisao(v);
    EXPECT_EQ(r["ra_classificacao_precisao"], "");
}

// Unrounded estimate 0,996 and confidence 0,506 … 1,496: widths from the unrounded values,
// limits from the rounded ones.
ValoresProjecao ProjecaoPequena() {
    ValoresProjecao v;
    v.valorEstimado = 0.996;
    v.yMinConfianca = 0.506;
    v.yMaxConfianca = 1.496;
    v.yMinPredicao = 0.2;
    v.yMaxPredicao = 1.8;
    v.minimoArbitrado = 0.85;
    v.maximoArbitrado = 1.15;
    v.valorArbitrado = 1;
    v.yMinIntervalarConfianca = v.yMinIntervalarPredicao = 0.85;
    v.yMaxIntervalarConfianca = v.yMaxIntervalarPredicao = 1.15;
    return v;
}

TEST(PreencherIntervalos, UnitarioETotalComEComArea) {
    Relatorio r;
    ValoresProjecao v = ProjecaoPequena();
    r.PreencherIntervalos(v, 0, 100);
    EXPECT_EQ(r["ra_amp_c"], "99,40");
    EXPECT_EQ(r["ra_mic"], "0,51");
    EXPECT_EQ(r["ra_mac"], "1,50");
    EXPECT_EQ(r["ra_amp_ca"], "30,00");
    EXPECT_EQ(r["ra_mic_tot"], "51,00");
    EXPECT_EQ(r["ra_midc"], "-49,00");  // (0,51 − 1,00) × 100 / 1,00

    // "Valor Total" with area 100 and a rounded upper limit of 123456,78.
    v.valorEstimado = 100000;
    v.yMaxConfianca = 123456.78;
    r.PreencherIntervalos(v, 1, 100);
    EXPECT_EQ(r["ra_mac_tot"], "123.456,78");
    EXPECT_EQ(r["ra_mac"], "1.234,57");
    EXPECT_EQ(r["ra_madc"], "23,46");

    for (const char* bloco : {"ra_grupo_unidade_intervalos", "ra_grupo_unidade_arbitrio", "ra_grupo_unidade_intervalar"})
        EXPECT_EQ(r.Grupos().at(bloco).size(), 1u) << bloco;

    // No positive area: the other form is not defined: the blocks per unit of area of a total
    // are left out, and the totals of a unit value read "-", never a 0 that a reader takes for
    // a figure; the own form stays, and so do the deviations, which need no area.
    for (double area : {0.0, -2.0, kNaN}) {
        r.PreencherIntervalos(v, 1, area);
        for (const char* bloco : {"ra_grupo_unidade_intervalos", "ra_grupo_unidade_arbitrio", "ra_grupo_unidade_intervalar"})
            EXPECT_TRUE(r.Grupos().at(bloco).empty()) << bloco << " " << area;
        for (const char* tag : {"ra_mac", "ra_mic", "ra_map", "ra_mip", "ra_mica", "ra_maca"})
            EXPECT_TRUE(r.Grupos().at(tag).empty()) << tag << " " << area;
        EXPECT_EQ(r["ra_madc"], "23,46");
        EXPECT_EQ(r["ra_mac_tot"], "123.456,78");
        r.PreencherIntervalos(v, 0, area);
        EXPECT_EQ(r["ra_mac_tot"], "-");
        EXPECT_EQ(r["ra_esc_totav"], "-");
        EXPECT_EQ(r["ra_mac"], "123.456,78");
        EXPECT_EQ(r["ra_madc"], "23,46");
    }

    // An estimate that is not positive: no widths, no deviations, no division.
    v.valorEstimado = 0.004;  // rounds to 0,00
    r.PreencherIntervalos(v, 0, 1);
    for (const char* tag : {"ra_midc", "ra_madc", "ra_midp", "ra_madp", "ra_midca", "ra_madca"})
        EXPECT_EQ(r[tag], "-") << tag;
    v.valorEstimado = -1;
    r.PreencherIntervalos(v, 1, 1);
    for (const char* tag : {"ra_amp_c", "ra_amp_p", "ra_amcav", "ra_apcav"}) EXPECT_EQ(r[tag], "-") << tag;
    EXPECT_EQ(r["ra_amp_ca"], "30,00");

    // A limit that is not finite refuses the report.
    v = ProjecaoPequena();
    v.yMaxPredicao = kInf;
    EXPECT_THROW(r.PreencherIntervalos(v, 0, 1), ErroRelatorio);
}

TEST(ValorDeAvaliacao, FigurasComDuasCasasEPorExtenso) {
    EXPECT_EQ(TextoValorDeAvaliacao(1234.5),
              "R$ 1.234,50 (um mil, duzentos e trinta e quatro reais com cinquenta centavos)");
    EXPECT_EQ(TextoValorDeAvaliacao(0), "R$ 0,00 ");
    EXPECT_EQ(TextoValorDeAvaliacao(1e12), "R$ 1.000.000.000.000,00 ");
    {
        CasasGerais zero(0);
        EXPECT_EQ(TextoValorDeAvaliacao(1234.5),
                  "R$ 1.234,50 (um mil, duzentos e trinta e quatro reais com cinquenta centavos)");
    }
    EXPECT_THROW(TextoValorDeAvaliacao(kNaN), ErroRelatorio);

    Relatorio r;
    r.DataReferencia("05/03/2024", true);
    EXPECT_EQ(r["ra_data_referencia"], "Data de refer\\'eancia: 05/03/2024\\par\\par");
    r.DataReferencia("05/03/2024", false);
    EXPECT_EQ(r["ra_data_referencia"], "");
}

TEST(TabelaEscalasImovel, ExtrapolacaoAparadoEListasCurtas) {
    auto m = apoio::ModeloDeColunas({{1, 2}, {3, 4}, {5, 6}, {7, 8}}, {"A", "B", "C", "PRECO"});
    m->variaveis[1].habilitada = false;  // B not used: A, C and the dependent
    ValoresProjecao v;
    v.variaveis = {{"A", "25", "50", "100"}, {"C", "150", "50", "100"}, {"PRECO", "", "7", "8"}};
    v.percentuaisExtrapolacao = {50, 50};
    v.abaixoDoMinimo = {true, false};
    Relatorio r;
    r.TabelaEscalasImovel(*m, v, {"  junto ao mercado \r\n", "", "", ""});
    const KVTabelaRtf& t = r.TabelaEscalas();
    ASSERT_EQ(t.Linhas(), 3);
    const std::string rtf = r["ra_tabela_escalas_imovel"];
    EXPECT_NE(rtf.find("-50,00 \\cell"), std::string::npos);
    EXPECT_NE(rtf.find("\\ql 50,00 \\cell"), std::string::npos);
    EXPECT_NE(rtf.find("junto ao mercado \\cell"), std::string::npos);
    EXPECT_NE(rtf.find("\\b PRECO \\b0"), std::string::npos);
    EXPECT_NE(rtf.find("\\cellx6237"), std::string::npos);
    EXPECT_EQ(rtf.find("\\b C \\b0"), std::string::npos);
    EXPECT_EQ(rtf.substr(rtf.size() - 5), "\\pard");

    // Lists shorter than the rows (the check has not run): empty cells, nothing read past.
    v.percentuaisExtrapolacao.clear();
    v.abaixoDoMinimo.clear();
    v.variaveis.resize(1);
    r.TabelaEscalasImovel(*m, v, {});
    EXPECT_EQ(r["ra_tabela_escalas_imovel"].find("50,00"), std::string::npos);
    EXPECT_NE(r["ra_tabela_escalas_imovel"].find("\\b PRECO \\b0"), std::string::npos);
}

// The cells of each row of a run of RTF table rows, their alignment and bold marks left out.
std::vector<std::vector<std::string>> CelulasDasLinhas(const std::string& rtf) {
    std::vector<std::vector<std::string>> linhas;
    for (size_t inicio = 0, fim; (fim = rtf.find("\\row", inicio)) != std::string::npos; inicio = fim + 4) {
        std::string linha = rtf.substr(inicio, fim - inicio);
        // The cells begin after the last cell edge's paragraph settings.
        size_t p = linha.find(' ', linha.rfind("\\cellx"));
        std::vector<std::string>& celulas = linhas.emplace_back();
        for (size_t q; (q = linha.find(" \\cell ", p)) != std::string::npos; p = q + 7) {
            std::string celula = linha.substr(p, q - p);
            for (const char* marca : {"\\ql ", "\\qr ", "\\b ", " \\b0", "\\b0"})
                for (size_t k; (k = celula.find(marca)) != std::string::npos;) celula.erase(k, std::string(marca).size());
            while (!celula.empty() && celula.front() == ' ') celula.erase(0, 1);
            celulas.push_back(celula);
        }
    }
    return linhas;
}

// The "%" column always stands, under its title: a value outside its sample gives its
// percentage, one inside it (or with no percentage known) an empty cell; every row has its
// six cells.
TEST(TabelaEscalasImovel, ColunaDoPercentualSempreComSeisCelulas) {
    auto m = apoio::ModeloDeColunas({{1, 2}, {3, 4}, {5, 6}}, {"A", "C", "PRECO"});
    struct Caso {
        std::vector<double> percentuais;
        std::vector<std::string> celulas;  // of the "%" column: the title row, the variables
    };
    const Caso casos[] = {{{0, 25}, {"%", "", "25,00", ""}}, {{0, 0}, {"%", "", "", ""}}, {{}, {"%", "", "", ""}}};
    for (const Caso& c : casos) {
        ValoresProjecao v;
        v.variaveis = {{"A", "75", "50", "100"}, {"C", "125", "50", "100"}, {"PRECO", "", "7", "8"}};
        v.percentuaisExtrapolacao = c.percentuais;
        v.abaixoDoMinimo = std::vector<bool>(c.percentuais.size(), false);
        Relatorio r;
        r.TabelaEscalasImovel(*m, v, {"perto", "longe", ""});
        const std::string rtf = r["ra_tabela_escalas_imovel"];
        EXPECT_EQ(r.TabelaEscalas().Colunas(), 6) << rtf;
        const auto linhas = CelulasDasLinhas(rtf);
        ASSERT_EQ(linhas.size(), 4u) << rtf;
        std::vector<std::string> percentuais;
        for (const auto& linha : linhas) {
            ASSERT_EQ(linha.size(), 6u) << rtf;
            percentuais.push_back(linha[3]);
        }
        EXPECT_EQ(percentuais, c.celulas) << rtf;
        EXPECT_EQ(linhas[1], (std::vector<std::string>{"A", "75", "perto", "", "50", "100"})) << rtf;
        EXPECT_EQ(linhas[3], (std::vector<std::string>{"PRECO", "", "", "", "7", "8"})) << rtf;
    }
}

TEST(RelatorioAvaliacao, NomeEGruposDasEscolhas) {
    Relatorio r;
    EXPECT_EQ(r.Nome(), "Avaliação");
    auto m = apoio::ModeloDeColunas({{1, 2}, {3, 4}, {5, 6}}, {"A", "B", "PRECO"});
    EscolhasAvaliacao e;
    e.avaliacaoIntervalar = true;
    e.graficos = true;
    FonteGraficos g;
    std::vector<int> pedidos;
    int terminou = 0;
    g.projecao = [&](int i) {
        pedidos.push_back(i);
        return "{\\pict " + std::to_string(i) + "}";
    };
    g.aoTerminarProjecoes = [&] { ++terminou; };
    r.Preencher(*m, ProjecaoPequena(), e, ConfiguracaoRelatorio(), "", g);
    EXPECT_EQ(pedidos, (std::vector<int>{0, 1}));
    EXPECT_EQ(terminou, 1);
    EXPECT_EQ(r.Grupos().at("ra_grupo_graficos").size(), 2u);
    EXPECT_EQ(r.Grupos().at("ra_grupo_avaliacao_intervalar").size(), 1u);
    EXPECT_EQ(r["ra_moda"], r["ra_moda_tot"]);
    EXPECT_EQ(r["ra_confianca"], "Confian\\'e7a");
    EXPECT_EQ(r["ra_me_ocor"], "M\\'c9DIA");

    e.avaliacaoIntervalar = e.graficos = false;
    ValoresProjecao p = ProjecaoPequena();
    p.escolhaIntervalar = 1;
    r.Preencher(*m, p, e, ConfiguracaoRelatorio(), "", g);
    EXPECT_EQ(r.Grupos().count("ra_grupo_graficos"), 0u);
    EXPECT_EQ(r.Grupos().count("ra_grupo_avaliacao_intervalar"), 0u);
    EXPECT_EQ(r["ra_titulo_comportamento"], "");
    EXPECT_EQ(r["ra_me_ocor"], "OCORR\\'caNCIAS");

    // No estimate: no precision and no grade.
    p.valorEstimado = 0;
    r.Preencher(*m, p, e, ConfiguracaoRelatorio(), "", g);
    EXPECT_EQ(r["ra_precisao_confiabilidade"], "-");
    EXPECT_EQ(r["ra_classificacao_precisao"], "");
}

}  // namespace
