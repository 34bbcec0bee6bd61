/*
 * Fills the tags and repeating groups of the complete report's RTF template from a calculated
 * model and from texts already read from the analysis windows. Preencher sets the single-value
 * tags first, then calls PreencherGrupoVariaveis (one block per shown variable),
 * PreencherGrupoVarInd (one block per regressor) and TabelaCorrelacoesRtf, which sizes the table
 * and has CoeficientesCorrelacoes fill its cells before turning it into RTF. The equation passes
 * through EquacaoRelatorioCompleto, which joins it into one line, converts it to RTF and keeps
 * line breaks out of its exponents. Throughout, the model's last variable is treated as the
 * dependent.
 */
#include "reports/other/RelatorioCompleto.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/TabelasEstatisticas.h"
#include "model/Modelo.h"
#include "model/Transformacoes.h"
#include "platform/core/Separadores.h"
#include "reports/engine/TextoRtf.h"

namespace {

std::string Real(double v, int largura, int precisao) { return RealParaStdStringRtf(v, largura, precisao); }
std::string Inteiro(int v) { return InteiroParaStdStringRtf(v); }

// The dependent is the last variable by index among all variables, enabled or not.
bool Dependente(const TModelo* m, int indice) { return indice == m->NumVariaveis() - 1; }

// A line of the equation ends only between its terms: inside an exponent every blank but
// the one that closes it is a non-breaking blank and every minus a non-breaking hyphen, so
// that "X6^-0,008588" or "2,718^(0,000039 * X11)" is never cut in two.
std::string SemQuebrasNosExpoentes(const std::string& t) {
    // A blank directly before this word is the one that closes an exponent, so it stays a plain
    // blank.
    static const std::string fim = "\\nosupersub";
    std::string saida;
    saida.reserve(t.size() + t.size() / 4);
    bool expoente = false;
    for (size_t i = 0; i < t.size();) {
        // A control word is the backslash, its letters, an optional signed number and one
        // delimiting blank. It is copied whole, so its letters, digits and blank are never
        // rewritten as exponent text.
        if (t[i] == '\\' && i + 1 < t.size() && std::isalpha(static_cast<unsigned char>(t[i + 1]))) {
            size_t j = i + 1;
            while (j < t.size() && std::isalpha(static_cast<unsigned char>(t[j]))) ++j;
            const std::string palavra = t.substr(i + 1, j - i - 1);
            if (j + 1 < t.size() && t[j] == '-' && std::isdigit(static_cast<unsigned char>(t[j + 1]))) ++j;
            while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
            if (j < t.size() && t[j] == ' ') ++j;  // the control word's own delimiter
            if (palavra == "u" && j < t.size() && t[j - 1] != ' ') ++j;  // a Unicode character's fallback
            saida.append(t, i, j - i);
            if (palavra == "super") expoente = true;
            if (palavra == "nosupersub") expoente = false;
            i = j;
            continue;
        }
        // The min keeps a lone backslash at the very end in range. Stepping i past the end simply
        // ends the loop.
        if (t[i] == '\\') {  // a control symbol: the backslash and what it escapes
            saida.append(t, i, std::min<size_t>(2, t.size() - i));
            i += 2;
            continue;
        }
        // For example, "\super -0,008588 \nosupersub" becomes "\super \_0,008588 \nosupersub": the
        // minus inside the exponent becomes non-breaking and the closing blank stays.
        if (expoente && t[i] == ' ' && t.compare(i + 1, fim.size(), fim) != 0) saida += "\\~";
        else if (expoente && t[i] == '-') saida += "\\_";
        else saida += t[i];
        ++i;
    }
    return saida;
}

}  // namespace

std::string EquacaoRelatorioCompleto(const std::string& equacaoRelatorio) {
    std::string t = equacaoRelatorio;
    // One line: every line end that a tab follows, with the tab, becomes one blank.
    for (size_t p; (p = t.find("\r\n\t")) != std::string::npos;) t.replace(p, 3, " ");
    for (size_t p; (p = t.find("\n\t")) != std::string::npos;) t.replace(p, 2, " ");
    t = EquacaoParaRtf(t);
    // The base of the natural logarithm as a number, with the system's separator.
    const std::string base = "2" + EscaparRtf(SeparadoresSistema().decimal) + "718";
    // Each "e" just before "\super" becomes the base. The search resumes after the inserted text,
    // so the base's own characters are not searched again.
    for (size_t p = 0; (p = t.find("e\\super", p)) != std::string::npos; p += base.size()) t.replace(p, 1, base);
    // A negative coefficient is subtracted: "− 24,86", not "+ -24,86".
    for (size_t p; (p = t.find("+ -")) != std::string::npos;) t.replace(p, 3, EscaparRtf("\u2212 "));
    // A subscript ends at its number: "ln(X₃)", with no blank before what closes it.
    static const std::string fim = " \\nosupersub";
    // Each " \nosupersub" is checked. When a "\sub " comes before it with at least one digit and
    // only digits in between, and a ")" or the end comes after it, the blank is erased. For
    // example, "ln(X\sub 3 \nosupersub )" becomes "ln(X\sub 3\nosupersub )".
    for (size_t p = t.find(fim); p != std::string::npos; p = t.find(fim, p + 1)) {
        const size_t sub = t.rfind("\\sub ", p);
        const bool numero = sub != std::string::npos && sub + 5 < p && t.find_first_not_of("0123456789", sub + 5) == p;
        size_t depois = p + fim.size();
        if (depois < t.size() && t[depois] == ' ') ++depois;  // the control word's own delimiter
        if (numero && (depois >= t.size() || t[depois] == ')')) t.erase(p, 1);
    }
    return SemQuebrasNosExpoentes(t);
}

// Returns n + 2 edges. For n = 4 and largura = 9000: w = min(450, 7800 / 4) = 450, so the edges
// are 350, 1200, 1650, 2100, 2550 and 3000. For n = 20, w = 7800 / 20 = 390. When n is 0, the
// divisor becomes 1 and only the two fixed edges are returned.
std::vector<int> ColunasCorrelacoes(int n, int largura) {
    // The form column holds its widest form ("ln(x)", "x^-0,5") on one line.
    constexpr int kFormas = 1200;
    std::vector<int> bordas{350, kFormas};
    const int w = std::min(450, (largura - kFormas) / (n > 0 ? n : 1));
    // Each edge is capped at the table's width.
    for (int j = 2; j <= n + 1; ++j) bordas.push_back(std::min(largura, kFormas + (j - 1) * w));
    return bordas;
}

KVRelatorioSintetico::KVRelatorioSintetico() : KVRelatorioRtf(TemplateCompleto, TagsRelatorioCompleto()) {}

void KVRelatorioSintetico::Preencher(const TModelo* m, const FontesRelatorioCompleto& f,
                                     const ConfiguracaoRelatorio& c, const std::string& imagemCabecalhoRtf,
                                     const std::string& dataHoje) {
    // The four colours are added in this order before any tag is filled.
    for (rtf_color_t cor : {rtf_color_t{221, 221, 221}, rtf_color_t{128, 0, 0}, rtf_color_t{187, 221, 255},
                            rtf_color_t{255, 255, 128}})
        AdicionarCor(cor);
    // May be null; the outlier count and the scale then fall back to the model's own values.
    const ResultadoEquacao* eq = m->EquacaoCorrente();

    Definir("rs_nome_relatorio", EscaparRtf(c.tituloSintetico));
    Definir("rs_imagem_cabecalho", c.figura ? imagemCabecalhoRtf : std::string());
    Definir("rs_nome_modelo", EscaparRtf(m->nomeModelo));
    // Without the setting, rs_date is never set.
    if (c.data) Definir("rs_date", EscaparRtf(dataHoje));
    // The note is shown only when the chosen statistic produced text, and it shows the statistic's
    // name in parentheses.
    Definir("rs_mod_n_linear", f.textoResultado.empty() ? std::string() : EscaparRtf("(" + f.nomeResultado + ")"));

    Definir("rs_dad_total", Inteiro(m->NumDados()));
    Definir("rs_dad_util", Inteiro(m->NumDadosHabilitados()));
    Definir("rs_dad_out", Inteiro(eq ? eq->numAcima2S : m->numAcima2S));
    Definir("rs_var_total", Inteiro(m->NumVariaveis()));
    Definir("rs_var_util", Inteiro(m->NumVariaveisHabilitadas()));
    Definir("rs_var_gl", Inteiro(m->GrausLiberdade()));
    Definir("rs_lvar_dp", Real(m->ErroPadrao(), 6, 5));
    Definir("rs_lvar_total", Real(m->SomaQuadradosTransformada(), 6, 5));
    Definir("rs_lvar_resid", Real(f.somaResiduosLinear, 6, 5));
    Definir("rs_mo_dp", Real(m->ErroPadraoOriginal(), 2, 2));
    Definir("rs_c_corre", Real(m->r, 6, 5));
    Definir("rs_c_det", Real(m->r2, 6, 5));
    Definir("rs_c_aj", Real(m->r2Ajustado, 6, 5));
    Definir("rs_fcal", Real(m->f, 6, 5));
    // Printed as a bound: a confidence of 0.99 gives "< " followed by 0.01.
    Definir("rs_sig", "< " + Real(1.0 - m->nivelConfiancaF, 6, 5));
    // The three residual-band counts, in the order faixasResiduos holds them.
    Definir("rs_m1", Inteiro(m->faixasResiduos[0]));
    Definir("rs_m6", Inteiro(m->faixasResiduos[1]));
    Definir("rs_m9", Inteiro(m->faixasResiduos[2]));
    // The scale's name comes from the current equation's last transformation, or from code 0 when
    // there is no equation or no transformation.
    Definir("rs_escala", EscaparRtf(NomeTransformacaoY(static_cast<CodigoTransformacao>(
                             eq && !eq->transformacoes.empty() ? eq->transformacoes.back() : 0))));
    // Requires at least one variable. The Durbin-Watson figures are read from the dependent.
    const Variavel& ultima = m->variaveis.back();
    Definir("rs_dcal", Real(ultima.durbinWatson, 6, 5));
    Definir("rs_auto_regress", EscaparRtf(ultima.veredictoDurbinWatson));
    Definir("rs_am_media", Real(m->MediaDependente(), 2, 2));
    Definir("rs_am_vtot", Real(m->SomaQuadradosDependente(), 2, 2));
    Definir("rs_am_var", Real(m->VarianciaDependente(), 2, 2));
    Definir("rs_am_dp", Real(m->DesvioPadraoDependente(), 2, 2));
    Definir("rs_mo_ca", Real(m->r2Original, 6, 5));
    const double sOriginal = m->ErroPadraoOriginal();
    // The original-scale variance is the square of its standard error.
    Definir("rs_mo_var", Real(sOriginal * sOriginal, 2, 2));
    Definir("rs_mo_vr", Real(f.somaResiduosNaoLinear, 2, 2));
    Definir("rs_equacao", EquacaoRelatorioCompleto(f.equacaoRelatorio));
    Definir("rs_bp_ga", QuebraPaginaRtf(true));
    Definir("rs_imagem_aderencia", f.imagemAderencia);
    Definir("rs_imagem_histograma", f.imagemHistograma);
    Definir("rs_imagem_distribuicao_valores", f.imagemDistribuicao);

    // The variable and regressor groups come after the single tags, and the correlation table
    // comes last.
    PreencherGrupoVariaveis(m, f, c.mostrarVariaveis);
    PreencherGrupoVarInd(m);
    Definir("rs_bp_mc", QuebraPaginaRtf(false));
    TabelaCorrelacoesRtf(m, f);
}

// --- variables ----------------------------------------------------------------------

void KVRelatorioSintetico::PreencherGrupoVariaveis(const TModelo* m, const FontesRelatorioCompleto& f, bool todas) {
    // With todas, k is the variable's index. Otherwise k is a position among enabled variables,
    // mapped by IndiceVariavel.
    const int n = todas ? m->NumVariaveis() : m->NumVariaveisHabilitadas();
    // The group's entry holds n strings, one per block. Each field tag receives its n values
    // through Adicionar.
    grupos["rs_grupo_variaveis"] = std::vector<std::string>(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const int indice = todas ? k : m->IndiceVariavel(k);
        const Variavel& v = m->variaveis[static_cast<size_t>(indice)];
        Adicionar("rs_micronumerosidade", MicronumerosidadeVar(m, indice, f));
        Adicionar("rs_nome_var", RotuloVar(m, indice));
        Adicionar("rs_descricao_var", EscaparRtf(v.descricao));
        Adicionar("rs_porcento", PorcentoVar(m, indice, f));
        Adicionar("rs_tipo_var", TipoVar(m, indice));
        Adicionar("rs_amplitude_var", AmplitudeVar(m, indice));
        Adicionar("rs_impacto_esperado", ImpactoVar(m, indice));
        std::string imagem;
        // A chart is drawn only for an enabled independent variable other than the last shown one,
        // and only when a drawer is supplied.
        if (k < n - 1 && v.habilitada && !Dependente(m, indice) && f.graficoVariavel)
            imagem = f.graficoVariavel(m->PosicaoVariavel(indice));
        // Added even when empty, so that every field list keeps n entries aligned by k.
        Adicionar("rs_imagem_var", imagem);
    }
}

std::string KVRelatorioSintetico::MicronumerosidadeVar(const TModelo* m, int indice,
                                                       const FontesRelatorioCompleto& f) const {
    // The dependent's line reports the whole sample's shortfall, not a finding of its own.
    if (Dependente(m, indice))
        return EscaparRtf(f.faltamDados ? "Micronumerosidade para o modelo: não atendida."
                                        : "Micronumerosidade para o modelo: atendida.");
    const Variavel& v = m->variaveis[static_cast<size_t>(indice)];
    // Variables of types 3 and 8 get an empty line.
    if (v.tipo == 3 || v.tipo == 8) return "";
    // A variable left out of the model was never examined: nothing can be said of it.
    if (!v.habilitada) return "";
    // A missing callback counts as no finding.
    const bool achado = f.temMicronumerosidade && f.temMicronumerosidade(indice);
    return EscaparRtf(achado ? "Micronumerosidade: não atendida." : "Micronumerosidade: atendida.");
}

std::string KVRelatorioSintetico::RotuloVar(const TModelo* m, int indice) const {
    const Variavel& v = m->variaveis[static_cast<size_t>(indice)];
    // The label is X with a subscript of position + 1 (position 2 gives X₃), or "*" when the
    // variable is disabled. The dependent always gets "Y".
    std::string prefixo = v.habilitada ? "X" + SubscritoRtf(m->PosicaoVariavel(indice) + 1) : "*";
    if (Dependente(m, indice)) prefixo = "Y";
    return prefixo + " " + EscaparRtf(v.nome);
}

std::string KVRelatorioSintetico::PorcentoVar(const TModelo* m, int indice, const FontesRelatorioCompleto& f) const {
    const Variavel& v = m->variaveis[static_cast<size_t>(indice)];
    if (!v.habilitada || Dependente(m, indice)) return "";
    const size_t p = static_cast<size_t>(m->PosicaoVariavel(indice));
    // Positions beyond the supplied lists count as not extremes and give an empty growth text.
    const bool extremos = p < f.extremos.size() && f.extremos[p];
    const std::string texto = p < f.crescimentos.size() ? f.crescimentos[p] : std::string();
    return EscaparRtf((extremos ? "Diferença entre extremos: " : "10% da amplitude na média: ") + texto +
                      " na estimativa");
}

std::string KVRelatorioSintetico::TipoVar(const TModelo* m, int indice) const {
    if (Dependente(m, indice)) return "Dependente";
    return EscaparRtf(m->DescricaoTipoVariavel(indice));
}

std::string KVRelatorioSintetico::AmplitudeVar(const TModelo* m, int indice) const {
    return Real(m->MinimoVariavel(indice), 2, 2) + " a " + Real(m->MaximoVariavel(indice), 2, 2);
}

std::string KVRelatorioSintetico::ImpactoVar(const TModelo* m, int indice) const {
    if (Dependente(m, indice)) return "";
    return "Impacto esperado na dependente: " + EscaparRtf(m->variaveis[static_cast<size_t>(indice)].crescimento);
}

// --- regressors ---------------------------------------------------------------------

void KVRelatorioSintetico::PreencherGrupoVarInd(const TModelo* m) {
    Definir("rs_p_in", Real(m->r2Ajustado, 6, 5));
    // The enabled variables other than the dependent. A negative count is clamped to zero for the
    // group's size.
    const int regressores = m->NumVariaveisHabilitadas() - 1;
    grupos["rs_grupo_var_ind"] = std::vector<std::string>(static_cast<size_t>(regressores > 0 ? regressores : 0));
    // Degrees of freedom: considered data minus enabled variables.
    const double gl = static_cast<double>(m->NumDadosHabilitados() - m->NumVariaveisHabilitadas());
    // Both adjusted R² values are compared at float precision, so differences below it do not mark
    // a regressor.
    const float ajustado = static_cast<float>(m->r2Ajustado);
    bool consistente = true;
    for (int k = 0; k < regressores; ++k) {
        const int v = m->IndiceVariavel(k);
        const Variavel& var = m->variaveis[static_cast<size_t>(v)];
        Adicionar("rs_var_name_in", "X" + SubscritoRtf(m->PosicaoVariavel(v) + 1) + " " + EscaparRtf(var.nome));
        Adicionar("rs_s_in", EscaparRtf(m->TextoTermo(v)));
        Adicionar("rs_t_in", Real(var.valorT, 2, 2));
        // Shown as a percentage, 100 − 100·p. For example, p = 0.95 gives 5,00.
        const double p = ProbabilidadeStudent(gl, var.valorT);
        // At the cap the figure is a bound, not a value (R gives 0,0036 % for AGE in the sample).
        Adicionar("rs_s_lin_in", p >= kTetoProbabilidadeStudent ? "< " + Real(100.0 - 100.0 * kTetoProbabilidadeStudent, 3, 2)
                                                                : Real(100.0 - 100.0 * p, 3, 2));
        const float sem = static_cast<float>(var.r2AjustadoSem);
        std::string texto = Real(static_cast<double>(sem), 6, 5);
        // A regressor whose removal would raise the adjusted R² gets a star and turns on the
        // footnote.
        if (sem > ajustado) {
            texto += " *";
            consistente = false;
        }
        Adicionar("rs_det_in", texto);
    }
    if (!consistente) Definir("rs_verif_cons", EscaparRtf("* Verificar Consistência"));
}

// --- correlations -------------------------------------------------------------------

void KVRelatorioSintetico::TabelaCorrelacoesRtf(const TModelo* m, const FontesRelatorioCompleto& f) {
    const int n = m->NumVariaveisHabilitadas();
    tabela.Centralizar(true);
    // Columns come first: the label, the form, then one column per variable. Rows are the header
    // plus one per enabled variable.
    tabela.Redimensionar(n + 2, n + 1);
    tabela.DefinirTexto(0, 0, TextoRtf(EscaparRtf(" Variável")));
    tabela.DefinirAlinhamentoVertical(0, 0, KVTabelaRtf::alvBase);
    tabela.DefinirTexto(1, 0, TextoRtf(" Forma Linear"));
    tabela.DefinirAlinhamentoVertical(1, 0, KVTabelaRtf::alvBase);
    // The table's width has to be known before the column edges are placed.
    const std::vector<int> bordas = ColunasCorrelacoes(n, tabela.Largura());
    for (size_t j = 0; j < bordas.size(); ++j) tabela.DefinirPosicaoColuna(static_cast<int>(j), bordas[j]);
    for (int k = 0; k < n; ++k) {
        const int v = m->IndiceVariavel(k);
        tabela.DefinirTexto(k + 2, 0, TextoRtf(" " + EscaparRtf(m->variaveis[static_cast<size_t>(v)].nome)));
        tabela.DefinirAlinhamentoVertical(k + 2, 0, KVTabelaRtf::alvBase);
        // Each row is labelled by position, X₁ to X₍ₙ₋₁₎, and the last row is Y.
        tabela.DefinirTexto(0, k + 1, k < n - 1 ? "X" + SubscritoRtf(k + 1) : std::string("Y"));
        tabela.DefinirTexto(1, k + 1, EscaparRtf(m->TextoTermo(v)));
        tabela.DefinirAlinhamento(1, k + 1, KVTabelaRtf::alCentro);
    }
    CoeficientesCorrelacoes(m, f);
    Definir("rs_tabela_correlacoes", tabela.GerarRtf());
}

void KVRelatorioSintetico::CoeficientesCorrelacoes(const TModelo* m, const FontesRelatorioCompleto& f) {
    const int n = m->NumVariaveisHabilitadas();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            std::string texto;
            // Cells the grid does not supply stay blank.
            if (static_cast<size_t>(r) < f.correlacoes.size() && static_cast<size_t>(c) < f.correlacoes[r].size())
                texto = f.correlacoes[static_cast<size_t>(r)][static_cast<size_t>(c)];
            tabela.DefinirTexto(c + 2, r + 1, EscaparRtf(texto));
            tabela.DefinirAlinhamento(c + 2, r + 1, KVTabelaRtf::alDireita);
            // The diagonal is tested first, so the dependent's own cell takes colour 5 rather than
            // 6 or 7.
            if (c == r) tabela.DefinirCorFundo(c + 2, r + 1, 5);
            else if (c == n - 1) tabela.DefinirCorFundo(c + 2, r + 1, 6);
            else if (r == n - 1) tabela.DefinirCorFundo(c + 2, r + 1, 7);
        }
}
