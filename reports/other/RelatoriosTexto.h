#pragma once
// The three short text reports ("Sintético", "Projetar", "Correlações") as styled lines,
// built from what the windows show; the rich-text report window writes them.
#include <optional>
#include <string>
#include <vector>

enum class EstiloLinha { Simples, Titulo, Item, Subtitulo, Destaque };

struct LinhaRelatorio {
    EstiloLinha estilo = EstiloLinha::Simples;
    std::string texto;
    // Tab stops in points that apply from this line on (empty: unchanged).
    std::vector<double> tabulacoes;
    bool operator==(const LinhaRelatorio&) const = default;
};

struct RelatorioTexto {
    std::string titulo;
    std::vector<LinhaRelatorio> linhas;
};

// The projected equation on one line: its lines trimmed of blanks and control characters
// and joined with nothing between them.
std::string EquacaoEmUmaLinha(const std::string& equacao);

// What the summary reads: the document window's variable grid and captions, the model's
// counts, the hypothesis tests' growth column and the projection window's texts.
struct FontesSintetico {
    std::string dataHora;
    int numVariaveis = 0, numVariaveisConsideradas = 0, numDados = 0, numDadosConsiderados = 0;
    std::string correlacao, determinacao, determinacaoAjustada, fisher, significancia, determinacaoNaoLinear;
    int faixas[3] = {0, 0, 0};
    int outliers = 0;
    // Rows of the document window's variable grid, columns 0 to 4 (header row left out).
    std::vector<std::vector<std::string>> variaveis;
    // Growth column of the hypothesis tests, one per considered variable (header left out).
    std::vector<std::string> crescimentos;
    std::string textoResultado;
    std::string equacaoProjetada;
};
RelatorioTexto RelatorioSinteticoTexto(const FontesSintetico& f);

struct VariavelProjetada {
    std::string nome, valor;
    double percentualExtrapolacao = 0.0;
    bool noMinimo = false;
};

struct FontesProjetar {
    std::string dataHora;
    std::string identificador, endereco;
    // Of the appraisal data; "" when none was typed. Their address stands in for an empty
    // one of the projection window.
    std::string enderecoAvaliacao, municipio;
    std::vector<VariavelProjetada> variaveis;  // the independent variables
    std::string estatistica, confianca;        // as the combo boxes show them
    std::string dependente, medio, minimo, maximo;
    // Read at 80 % confidence.
    bool extrapolacaoFronteira = false;
    double percentualFronteira = 0.0;
    std::optional<double> amplitude;  // of the projected value's interval, in percent
    std::string textoResultado;
    std::string equacaoProjetada;
};
RelatorioTexto RelatorioProjetarTexto(const FontesProjetar& f);

// "Precisão: Grau III", "II" or "I" by the appraisal report's rule (GrauPrecisao.h), "" for none.
std::string GrauPrecisao(double amplitude);

// The correlations grid as shown: row 0 and column 1 headings, column 0 the names.
RelatorioTexto RelatorioCorrelacoesTexto(const std::vector<std::vector<std::string>>& grade);
