/*
 * Builds the plain-text forms of the Sintético, Projetar and Correlações reports as a
 * RelatorioTexto: a title and a list of lines, each with a style, a text and optional tab stops.
 * Columns inside a line are separated by tab characters, and tab stops are set on the first line
 * of each tabbed block. Most figures arrive already formatted from the caller. Small helpers read
 * missing table cells as empty texts. EquacaoEmUmaLinha flattens a multi-line equation for the
 * last line of two of the reports.
 */
#include "reports/other/RelatoriosTexto.h"

#include <string_view>

#include "model/TextoNumeros.h"
#include "reports/engine/GrauPrecisao.h"

namespace {

void Linha(RelatorioTexto& r, EstiloLinha estilo, std::string texto, std::vector<double> tabs = {}) {
    r.linhas.push_back({estilo, std::move(texto), std::move(tabs)});
}

// A row shorter than the requested column yields an empty text, so short or ragged rows never
// throw.
std::string Celula(const std::vector<std::string>& linha, size_t coluna) {
    return coluna < linha.size() ? linha[coluna] : std::string();
}

std::string Celula(const std::vector<std::vector<std::string>>& grade, size_t linha, size_t coluna) {
    return linha < grade.size() ? Celula(grade[linha], coluna) : std::string();
}

// Controls, the space and DEL are trimmed.
bool Aparavel(unsigned char c) { return c <= ' ' || c == 0x7F; }

// A variable named by the form the equation gives it: "1/x" and "NROOM" give "1/NROOM",
// "ln(y)" and "PRICE" give "ln(PRICE)"; a form without its letter leaves the name alone.
std::string NomeNaForma(const std::string& forma, const std::string& nome) {
    // Only the first 'x' or 'y' in the form is replaced by the name.
    const size_t p = forma.find_first_of("xy");
    if (p == std::string::npos) return nome;
    return forma.substr(0, p) + nome + forma.substr(p + 1);
}

}  // namespace

std::string EquacaoEmUmaLinha(const std::string& equacao) {
    std::string saida;
    size_t inicio = 0;
    // The loop runs while inicio ≤ size, so a trailing segment after the last line break is also
    // read, even when it is empty. Reaching the end sets inicio to size+1 and stops the loop.
    // Segments are joined with no separator: "y = 3\r\n + 2x" gives "y = 3+ 2x".
    while (inicio <= equacao.size()) {
        size_t fim = equacao.find_first_of("\r\n", inicio);
        if (fim == std::string::npos) fim = equacao.size();
        size_t a = inicio, b = fim;
        while (a < b && Aparavel(static_cast<unsigned char>(equacao[a]))) ++a;
        while (b > a && Aparavel(static_cast<unsigned char>(equacao[b - 1]))) --b;
        saida.append(equacao, a, b - a);
        inicio = fim + 1;
    }
    // A negative coefficient is subtracted: "− 24,86", not "+-24,86".
    for (const char* mais : {"+ -", "+-"})
        for (size_t p; (p = saida.find(mais)) != std::string::npos;) saida.replace(p, std::string_view(mais).size(), "\u2212 ");
    return saida;
}

RelatorioTexto RelatorioSinteticoTexto(const FontesSintetico& f) {
    RelatorioTexto r;
    r.titulo = "Sintético";
    Linha(r, EstiloLinha::Titulo, "Data de referência:");
    Linha(r, EstiloLinha::Simples, f.dataHora);
    Linha(r, EstiloLinha::Titulo, "Informações complementares:");
    Linha(r, EstiloLinha::Item, "Número de variáveis: " + std::to_string(f.numVariaveis));
    Linha(r, EstiloLinha::Item, "Número de variáveis consideradas: " + std::to_string(f.numVariaveisConsideradas));
    Linha(r, EstiloLinha::Item, "Número de dados: " + std::to_string(f.numDados));
    Linha(r, EstiloLinha::Item, "Número de dados considerados: " + std::to_string(f.numDadosConsiderados));
    Linha(r, EstiloLinha::Titulo, "Resultados Estatísticos:");
    Linha(r, EstiloLinha::Subtitulo, "Linear");
    Linha(r, EstiloLinha::Item, "Coeficiente de correlação: " + f.correlacao);
    Linha(r, EstiloLinha::Item, "Coeficiente de determinação: " + f.determinacao);
    Linha(r, EstiloLinha::Item, "Coeficiente de determinação ajustado: " + f.determinacaoAjustada);
    Linha(r, EstiloLinha::Item, "Fisher-Snedecor: " + f.fisher);
    // The F test's level is a fraction and a bound; the t tests' column is in percent.
    Linha(r, EstiloLinha::Item,
          "Nível de significância (teste F): " + (f.significancia.empty() ? std::string() : "< " + f.significancia));
    Linha(r, EstiloLinha::Subtitulo, "Não-Linear");
    Linha(r, EstiloLinha::Item, "Coeficiente de determinação: " + f.determinacaoNaoLinear);
    Linha(r, EstiloLinha::Titulo, "Normalidade dos resíduos");
    Linha(r, EstiloLinha::Item, std::to_string(f.faixas[0]) + "% dos resíduos situados entre -1 e +1 s");
    Linha(r, EstiloLinha::Item, std::to_string(f.faixas[1]) + "% dos resíduos situados entre -1,64 e +1,64 s");
    Linha(r, EstiloLinha::Item, std::to_string(f.faixas[2]) + "% dos resíduos situados entre -1,96 e +1,96 s");
    Linha(r, EstiloLinha::Titulo, "Outliers do Modelo: " + std::to_string(f.outliers));
    Linha(r, EstiloLinha::Titulo, "Equação");
    // Four tab stops for the five columns of the table that follows.
    Linha(r, EstiloLinha::Simples, "Regressores\tEquação\tT-Observado\tSignificância (%)\tCrescimento Não-Linear",
          {150, 200, 250, 300});
    size_t pulados = 0;
    for (size_t i = 0; i < f.variaveis.size(); ++i) {
        const auto& v = f.variaveis[i];
        // Rows marked "*" in their first cell are left out. Growth texts are indexed by position
        // among the printed rows: if row 1 is marked, row 2 takes crescimentos[1].
        if (Celula(v, 0) == "*") {
            ++pulados;
            continue;
        }
        Linha(r, EstiloLinha::Item,
              Celula(v, 1) + "\t" + Celula(v, 2) + "\t" + Celula(v, 3) + "\t" + Celula(v, 4) + "\t" +
                  (i - pulados < f.crescimentos.size() ? f.crescimentos[i - pulados] : std::string()));
    }
    Linha(r, EstiloLinha::Simples, "");
    Linha(r, EstiloLinha::Destaque, f.textoResultado);
    Linha(r, EstiloLinha::Simples, EquacaoEmUmaLinha(f.equacaoProjetada));
    return r;
}

std::string GrauPrecisao(double amplitude) {
    const int grau = GrauDaAmplitude(amplitude);
    // Grade 0 prints nothing, and the caller then adds no line.
    return grau == 0 ? std::string() : std::string("Precisão: Grau ") + TextoGrauPrecisao(grau);
}

RelatorioTexto RelatorioProjetarTexto(const FontesProjetar& f) {
    RelatorioTexto r;
    r.titulo = "Projetar";
    Linha(r, EstiloLinha::Titulo, "Data de referência:");
    Linha(r, EstiloLinha::Simples, f.dataHora);
    Linha(r, EstiloLinha::Titulo, "Informações complementares:");
    Linha(r, EstiloLinha::Simples, "Identificador: " + f.identificador);
    // The address typed for this projection, else the appraisal data's; the town as the
    // appraisal data hold it. No label is printed without its value.
    const std::string& endereco = f.endereco.empty() ? f.enderecoAvaliacao : f.endereco;
    if (!endereco.empty()) Linha(r, EstiloLinha::Simples, "Endereço: " + endereco);
    if (!f.municipio.empty()) Linha(r, EstiloLinha::Simples, "Município: " + f.municipio);
    Linha(r, EstiloLinha::Titulo, "Dados do imóvel avaliado:");
    bool primeira = true;
    for (const VariavelProjetada& v : f.variaveis) {
        std::string texto = v.nome + "\t" + v.valor;
        // Only a nonzero percentage adds a third column. noMinimo chooses which bound of the
        // sample it is measured against.
        if (v.percentualExtrapolacao != 0)
            texto += "\tExtrapolação: " + FormatarGeral(v.percentualExtrapolacao) +
                     (v.noMinimo ? " % do valor mínimo da amostra" : " % do valor máximo da amostra");
        // Tab stops are set only on the first variable line. When there are no variables, the
        // heading below carries them instead.
        Linha(r, EstiloLinha::Item, texto, primeira ? std::vector<double>{150, 250} : std::vector<double>{});
        primeira = false;
    }
    Linha(r, EstiloLinha::Titulo, "Valores da " + f.estatistica + " para " + f.confianca + " de confiança",
          primeira ? std::vector<double>{150, 250} : std::vector<double>{});
    // The estimate is named by the statistic shown: the mean's "Médio", else "Moda" or "Mediana".
    const std::string estimativa = f.estatistica.empty() || f.estatistica == "Média" ? "Médio" : f.estatistica;
    Linha(r, EstiloLinha::Item, f.dependente + " " + estimativa + ": " + f.medio);
    Linha(r, EstiloLinha::Item, f.dependente + " Mínimo: " + f.minimo);
    Linha(r, EstiloLinha::Item, f.dependente + " Máximo: " + f.maximo);
    if (f.extrapolacaoFronteira) {
        Linha(r, EstiloLinha::Simples, "");
        Linha(r, EstiloLinha::Simples,
              "Extrapolação: " + FormatarGeral(f.percentualFronteira) + "% do resultado na fronteira.");
    }
    Linha(r, EstiloLinha::Simples, "");
    // Without an amplitude no grade line is printed, and the blank lines around it remain.
    if (f.amplitude) {
        const std::string grau = GrauPrecisao(*f.amplitude);
        if (!grau.empty()) Linha(r, EstiloLinha::Simples, grau);
    }
    Linha(r, EstiloLinha::Simples, "");
    Linha(r, EstiloLinha::Destaque, f.textoResultado);
    Linha(r, EstiloLinha::Simples, EquacaoEmUmaLinha(f.equacaoProjetada));
    return r;
}

RelatorioTexto RelatorioCorrelacoesTexto(const std::vector<std::vector<std::string>>& g) {
    RelatorioTexto r;
    r.titulo = "Correlações";
    // The figures are correlations of the variables as the equation transforms them.
    Linha(r, EstiloLinha::Titulo, "Correlações entre variáveis (%)\tIsoladas\tParciais", {150, 200});
    const size_t linhas = g.size();
    auto nome = [&g](size_t linha) { return NomeNaForma(Celula(g, linha, 1), Celula(g, linha, 0)); };
    // The test is written as i + 2 < linhas so the unsigned size cannot underflow for small grids.
    // Each variable is paired only with later ones, so the last variable gets no section of its
    // own. With 3 variables (4 rows), row 1 is paired with rows 2 and 3, row 2 with row 3, and
    // then the loop stops.
    for (size_t i = 0; i + 2 < linhas; ++i) {
        Linha(r, EstiloLinha::Simples, "");
        Linha(r, EstiloLinha::Subtitulo, nome(i + 1));
        for (size_t j = i + 1; j + 1 < linhas; ++j)
            Linha(r, EstiloLinha::Item, nome(j + 1) + "\t" + Celula(g, j + 1, i + 2) + "\t" + Celula(g, i + 1, j + 2));
    }
    return r;
}
