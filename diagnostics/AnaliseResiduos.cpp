/*
 * Computes the figures and texts behind the residual-analysis tables and charts of a calculated
 * model. CalcularAnaliseResiduos walks the considered data once for one enabled variable. For each
 * datum it finds the observed and estimated values, the residual, the relative residual and the
 * standardised residual of the dependent, then the shares of total, residual and explained
 * variation. The type picks the scale: Linear works in the transformed scale, NaoLinear and
 * RedeNeural in the original one, and Mista shows original values while its chart abscissas and
 * standardised residual use the transformed scale. For RedeNeural, EstimativasRede adds the
 * network's estimates. The cell, text and sort-key functions share one column numbering, from 2
 * (observed) to 9.
 */
#include "diagnostics/AnaliseResiduos.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "model/Transformacoes.h"

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

void ExigirCalculado(const TModelo& m) {
    if (!m.Calculado() || !m.EquacaoCorrente()) throw std::runtime_error(MsgModeloNaoCalculado);
}

// A zero divisor gives NaN, which the tables then print as "-".
double Dividir(double a, double b) { return b != 0.0 ? a / b : NaN; }

// Widens the range by 10% on each side, so 0..10 becomes -1..11. An empty range (min equal to max)
// stays as it is.
void Alargar(double& minimo, double& maximo) {
    const double d = (maximo - minimo) * 0.1;
    maximo += d;
    minimo -= d;
}

// The network's estimate for each considered row, the inputs scaled over the considered rows.
std::vector<double> EstimativasRede(TModelo& m) {
    // The enabled variables in order. The last of them is the dependent, so it is dropped and the
    // rest are the network inputs.
    std::vector<int> entradas;
    for (int i = 0; i < m.NumVariaveis(); ++i)
        if (m.variaveis[i].habilitada) entradas.push_back(i);
    if (!entradas.empty()) entradas.pop_back();
    std::vector<double> minimos, maximos;
    for (int v : entradas) {
        minimos.push_back(m.MinimoVariavel(v));
        maximos.push_back(m.MaximoVariavel(v));
    }
    m.VerificarAlteracaoSelecao();
    std::vector<double> resultado;
    classMatrix entrada(static_cast<unsigned>(entradas.size()), 1);
    for (const Dado& d : m.dados) {
        if (!d.considerado) continue;
        for (size_t r = 0; r < entradas.size(); ++r) {
            const double largura = maximos[r] - minimos[r];
            // An input whose considered values are all equal scales to 0.
            entrada.Element(static_cast<unsigned>(r), 0) =
                largura != 0.0 ? (d.valores[entradas[r]] - minimos[r]) / largura : 0.0;
        }
        // The lock is held for each row while the shared network is sized and propagated.
        std::lock_guard trava(m.mutexRede);
        unsigned ni = 0, nh = 0, no = 0;
        m.rede.GetNetworkSize(ni, nh, no);
        // An unusable network, or one whose input count differs, gives 0 for the row, so the
        // result still has one entry per considered row.
        if (m.redeInvalida || ni == 0 || ni != entrada.rows || no == 0) {
            resultado.push_back(0.0);
            continue;
        }
        m.rede.Propagate(entrada);
        resultado.push_back(m.DesescalarSaidaRede(m.rede.GetOutput().Data()[0]));
    }
    return resultado;
}
}  // namespace

namespace {
// A value that rounds to zero reads without a sign ("-0,00" is "0,00").
std::string SemSinalNoZero(std::string texto) {
    // Only the digits 1 to 9 count, so "-0,01" keeps its sign.
    if (!texto.empty() && texto[0] == '-' && texto.find_first_of("123456789") == std::string::npos) texto.erase(0, 1);
    return texto;
}
}  // namespace

std::string TextoNumeroDiagnostico(double valor) {
    return std::isfinite(valor) ? SemSinalNoZero(FormatarGeral(valor)) : "-";
}

std::string TextoCookDetalhado(double d) {
    if (!std::isfinite(d)) return "-";
    const int geral = FormatadoresAtuais()->CasasDecimaisGeral();
    // About three significant digits: 3 minus the decimal exponent, held between the general
    // number of decimals and 15. For example, 0.00042 has floor(log10) = -4, giving 7 decimals.
    // With 2 general decimals, 12.5 gives 3 - 1 = 2 decimals.
    const int casas = d == 0.0 ? geral : std::clamp(3 - static_cast<int>(std::floor(std::log10(std::fabs(d)))), geral, 15);
    return SemSinalNoZero(FormatarNumeroAtual(d, casas));
}

std::string RotuloEixoX(const TModelo& m, int posicao) {
    const int indice = m.IndiceVariavel(posicao);
    const ResultadoEquacao* e = m.EquacaoCorrente();
    // A position outside the current equation gets the variable's plain name.
    if (!e || posicao < 0 || posicao >= e->NumPosicoes()) return m.variaveis[indice].nome;
    std::string rotulo = RotuloTransformacaoX(e->transformacoes[posicao], FormatarGeral(e->parametros[posicao]));
    const size_t x = rotulo.find('x');
    // Only the first 'x' in the transformation's label is replaced by the name.
    if (x != std::string::npos) rotulo.replace(x, 1, m.variaveis[indice].nome);
    return rotulo;
}

AnaliseResiduos CalcularAnaliseResiduos(TModelo& m, TipoAnaliseResiduos tipo, int sel) {
    ExigirCalculado(m);
    const int k = m.NumVariaveisHabilitadas();
    const int dep = k - 1;
    // The network analysis always charts the dependent, whatever was selected; any other selection
    // must be an enabled position, or this throws.
    if (tipo == TipoAnaliseResiduos::RedeNeural) sel = dep;
    if (sel < 0 || sel >= k) throw std::out_of_range(MsgIndiceVariavelInvalido);
    const int iSel = m.IndiceVariavel(sel);
    const int iDep = m.NumVariaveis() - 1;
    const double s = m.ErroPadrao();
    const double sO = m.ErroPadraoOriginal();

    AnaliseResiduos a;
    a.tipo = tipo;
    a.posicaoSelecionada = sel;
    a.linhas.reserve(static_cast<size_t>(m.NumDadosHabilitados()));
    const bool naoLinear = tipo == TipoAnaliseResiduos::NaoLinear || tipo == TipoAnaliseResiduos::RedeNeural;
    const bool linear = tipo == TipoAnaliseResiduos::Linear;

    // The mean of the variation shares.
    double media = m.variaveis[iSel].media;
    // The variation shares use the mean of the values in the table's scale: the transformed mean
    // over considered rows for Linear, and the stored mean otherwise.
    if (linear) {
        double soma = 0.0;
        int n = 0;
        for (const Dado& d : m.dados)
            if (d.considerado) {
                soma += m.TransformarValorPosicao(d.valores[iSel], sel);
                ++n;
            }
        media = n ? soma / n : 0.0;
    }

    bool primeiro = true;
    double sst = 0.0, sse = 0.0;
    for (int i = 0; i < m.NumDados(); ++i) {
        const Dado& d = m.dados[i];
        if (!d.considerado) continue;
        LinhaResiduo l;
        l.numero = i + 1;
        const double bruto = d.valores[iSel];
        const double y = d.valores[iDep];
        // The row's estimates, each computed once (the dependent's are asked twice when it is
        // the variable charted).
        double estimativas[2][2];
        // Index [0] is the selected position and [1] the dependent. When the dependent is
        // selected, both map to [0], so its estimate is reused.
        bool feitas[2][2] = {{false, false}, {false, false}};
        auto estimativa = [&](int posicao, bool escalaOriginal) {
            const int qual = posicao == sel ? 0 : 1;
            if (!feitas[qual][escalaOriginal]) {
                estimativas[qual][escalaOriginal] = m.Estimativa(d, posicao, escalaOriginal);
                feitas[qual][escalaOriginal] = true;
            }
            return estimativas[qual][escalaOriginal];
        };
        l.observado = linear ? m.TransformarValorPosicao(bruto, sel) : bruto;
        l.calculado = estimativa(sel, !linear);
        l.residuo = l.observado - l.calculado;
        l.relativo = l.observado != 0.0 ? 100.0 * l.residuo / l.observado : 0.0;
        // The standardised residual is always that of the dependent. In the original scale it is
        // divided by ErroPadraoOriginal, and in the transformed scale by ErroPadrao.
        if (naoLinear)
            l.padronizado = Dividir(y - estimativa(dep, true), sO);
        else
            l.padronizado = Dividir(m.TransformarValorPosicao(y, dep) - estimativa(dep, false), s);
        l.abscissaObservado = naoLinear ? bruto : m.TransformarValorPosicao(bruto, sel);
        l.abscissaCalculado = estimativa(sel, naoLinear);
        // Infinities become NaN, so later code has one kind of missing value to handle.
        if (!std::isfinite(l.padronizado)) l.padronizado = NaN;
        // Only finite abscissas set the range, and the first one seeds both ends.
        if (std::isfinite(l.abscissaCalculado)) {
            if (primeiro) {
                a.minCalculado = a.maxCalculado = l.abscissaCalculado;
                primeiro = false;
            }
            a.minCalculado = std::min(a.minCalculado, l.abscissaCalculado);
            a.maxCalculado = std::max(a.maxCalculado, l.abscissaCalculado);
        }
        if (std::isfinite(l.padronizado)) {
            a.minResiduo = std::min(a.minResiduo, l.padronizado);
            a.maxResiduo = std::max(a.maxResiduo, l.padronizado);
        }
        sst += (l.observado - media) * (l.observado - media);
        sse += l.residuo * l.residuo;
        a.linhas.push_back(l);
    }
    // The shares are undefined for SST = 0, SSE = 0 or SST = SSE: "-" in the table.
    for (LinhaResiduo& l : a.linhas) {
        const double t = (l.observado - media) * (l.observado - media);
        l.variacaoTotal = Dividir(100.0 * t, sst);
        l.variacaoResidual = Dividir(100.0 * l.residuo * l.residuo, sse);
        // For example, t = 4, r² = 1, SST = 20 and SSE = 5 give 100 × 3 / 15 = 20%.
        l.variacaoExplicada = Dividir(100.0 * (t - l.residuo * l.residuo), sst - sse);
    }

    if (tipo == TipoAnaliseResiduos::RedeNeural) {
        const std::vector<double> rede = EstimativasRede(m);
        // Network results pair with rows by index, since both walk the considered data in the same
        // order.
        for (size_t j = 0; j < a.linhas.size() && j < rede.size(); ++j) {
            LinhaResiduo& l = a.linhas[j];
            l.estimativaRede = rede[j];
            l.residuoRede = l.observado - rede[j];
            l.relativoRede = l.observado != 0.0 ? 100.0 * l.residuoRede / l.observado : 0.0;
        }
    }

    const double mn = m.MinimoVariavel(iSel), mx = m.MaximoVariavel(iSel);
    if (naoLinear) {
        a.minObservado = mn;
        a.maxObservado = mx;
    } else {
        a.minObservado = m.TransformarValorPosicao(mn, sel);
        a.maxObservado = m.TransformarValorPosicao(mx, sel);
    }
    // A non-finite range falls back to 0..0, which Alargar leaves at 0..0.
    if (!std::isfinite(a.minObservado) || !std::isfinite(a.maxObservado)) a.minObservado = a.maxObservado = 0.0;
    Alargar(a.minResiduo, a.maxResiduo);
    Alargar(a.minCalculado, a.maxCalculado);
    Alargar(a.minObservado, a.maxObservado);

    switch (tipo) {
        case TipoAnaliseResiduos::Mista: a.tituloAnalise = "Análise Mista"; break;
        case TipoAnaliseResiduos::Linear: a.tituloAnalise = "Análise Linear"; break;
        case TipoAnaliseResiduos::NaoLinear: a.tituloAnalise = "Análise Não Linear"; break;
        case TipoAnaliseResiduos::RedeNeural: a.tituloAnalise = "Rede Neural"; break;
    }
    a.tituloEixoX = naoLinear ? m.variaveis[iSel].nome : RotuloEixoX(m, sel);
    return a;
}

// Columns 2 to 5 are observed, calculated, residual and relative. Columns 6 to 9 are standardised
// residual and the three shares, except that the network reuses 6 to 8 for its estimate, residual
// and relative, and leaves 9 empty.
double ValorCelulaResiduo(const LinhaResiduo& l, TipoAnaliseResiduos tipo, int coluna) {
    const bool rede = tipo == TipoAnaliseResiduos::RedeNeural;
    switch (coluna) {
        case 2: return l.observado;
        case 3: return l.calculado;
        case 4: return l.residuo;
        case 5: return l.relativo;
        case 6: return rede ? l.estimativaRede : l.padronizado;
        case 7: return rede ? l.residuoRede : l.variacaoTotal;
        case 8: return rede ? l.relativoRede : l.variacaoResidual;
        case 9: return rede ? std::numeric_limits<double>::quiet_NaN() : l.variacaoExplicada;
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}

std::string CelulaResiduo(const LinhaResiduo& l, TipoAnaliseResiduos tipo, int coluna) {
    const bool rede = tipo == TipoAnaliseResiduos::RedeNeural;
    // Column 10 is outside this range and gives an empty string. So CelulasResiduo yields nine
    // cells, the last empty, for the other types, and seven for the network.
    if (coluna < 2 || coluna > (rede ? 8 : 9)) return std::string();
    const double v = ValorCelulaResiduo(l, tipo, coluna);
    // Percent columns: 5 always; for the network only 8, otherwise 7 to 9.
    const bool porcento = coluna == 5 || (rede ? coluna == 8 : coluna >= 7);
    if (!porcento) return TextoNumeroDiagnostico(v);
    return std::isfinite(v) ? SemSinalNoZero(FormatarGeral(v)) + " %" : std::string("-");
}

std::vector<std::string> CelulasResiduo(const LinhaResiduo& l, TipoAnaliseResiduos tipo) {
    std::vector<std::string> c;
    const int ultima = tipo == TipoAnaliseResiduos::RedeNeural ? 8 : 10;
    for (int coluna = 2; coluna <= ultima; ++coluna) c.push_back(CelulaResiduo(l, tipo, coluna));
    return c;
}

namespace {
// Sums the dependent's squared residuals over considered rows, in the original or the transformed
// scale, as the standardised residual does.
double SomaQuadrados(const TModelo& m, bool naoLinear) {
    ExigirCalculado(m);
    const int dep = m.NumVariaveisHabilitadas() - 1;
    const int iDep = m.NumVariaveis() - 1;
    double soma = 0.0;
    for (const Dado& d : m.dados) {
        if (!d.considerado) continue;
        const double y = d.valores[iDep];
        const double r = naoLinear ? y - m.Estimativa(d, dep, true)
                                   : m.TransformarValorPosicao(y, dep) - m.Estimativa(d, dep, false);
        soma += r * r;
    }
    return soma;
}
}  // namespace

double SomaQuadradosResiduosLinear(const TModelo& m) { return SomaQuadrados(m, false); }
double SomaQuadradosResiduosNaoLinear(const TModelo& m) { return SomaQuadrados(m, true); }

double ChaveOrdenacaoResiduos(const TModelo& m, const std::string& texto, int coluna, TipoAnaliseResiduos tipo) {
    constexpr double semNumero = std::numeric_limits<double>::lowest();
    if (coluna == 1) return 0.0;
    if (coluna == 0) {
        // The row number, read as far as it goes ("12 *" is 12).
        const auto ini = texto.find_first_not_of(" \t");
        if (ini == std::string::npos) return 0.0;
        const char* primeiro = texto.data() + ini;
        if (*primeiro == '+') ++primeiro;
        double v = 0.0;
        const auto [fim, erro] = std::from_chars(primeiro, texto.data() + texto.size(), v);
        return erro != std::errc() || fim == primeiro || !std::isfinite(v) ? 0.0 : v;
    }
    const bool rede = tipo == TipoAnaliseResiduos::RedeNeural;
    bool porcento = coluna == 5 || coluna == 7 || coluna == 8 || coluna == 9;
    // Residuals and percentages sort by magnitude, except the network's column 6, which is its
    // estimate.
    bool absoluto = coluna == 4 || coluna == 6 || porcento;
    if (rede && coluna == 6) absoluto = false;
    if (rede && coluna == 7) porcento = false;
    std::string t = texto;
    // This strips the two-character " %" suffix. A shorter text such as "-" sorts lowest.
    if (porcento) {
        if (t.size() < 2) return semNumero;
        t.resize(t.size() - 2);
    }
    try {
        // Column 10 is read as a plain number, and every other column through the model's
        // conversion for variable 0. Any text that fails to read sorts lowest.
        const double v = coluna == 10 ? LerNumeroAtual(t) : m.ConverterValor(0, t);
        if (!std::isfinite(v)) return semNumero;
        return absoluto ? std::fabs(v) : v;
    } catch (...) {
        return semNumero;
    }
}
