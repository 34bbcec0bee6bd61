/*
 * Decides which transformation codes a variable may take from three facts gathered over the
 * considered rows: whether it holds a zero, a negative value, or at most two distinct values.
 * CarregarVariaveisCalculo gathers those facts while it resets each enabled variable's code, and
 * the option, validation and hint functions read them. The identity is always allowed, and a
 * two-valued variable gets nothing else. VerificarTreinamento checks a model's settings before a
 * network run.
 */
#include "calculation/RegrasTransformacao.h"

#include <cmath>

#include "model/Modelo.h"
#include "model/Transformacoes.h"

// Items in "Todas" order; CodigoItemTodas maps their indices to codes.
const char* const ItensTodas[8] = {"x", "1/x", "ln(x)", "x²", "x½", "1/x²", "1/x½", "Auto"};

// Inverse codes need no zero; ln and 1/x½ need neither zero nor negatives; x½ needs no negatives.
// Unknown codes are refused.
bool CodigoPermitido(int codigo, const FatosVariavel& f) {
    if (codigo == TransfX) return true;
    if (f.doisValores) return false;
    switch (codigo) {
    case TransfAuto:
    case TransfQuadrado: return true;
    case TransfInverso:
    case TransfInversoQuadrado: return !f.zero;
    case TransfLn:
    case TransfInversoRaiz: return !f.zero && !f.negativo;
    case TransfRaiz: return !f.negativo;
    default: return false;
    }
}

// Unlike a variable's own list, x½ is always allowed, and 1/x½ only needs no zero.
bool CodigoPermitidoTodas(int codigo, const FatosVariavel& f) {
    if (codigo == TransfX) return true;
    if (f.doisValores) return false;
    switch (codigo) {
    case TransfAuto:
    case TransfQuadrado:
    case TransfRaiz: return true;
    case TransfInverso:
    case TransfInversoQuadrado:
    case TransfInversoRaiz: return !f.zero;
    case TransfLn: return !f.zero && !f.negativo;
    default: return false;
    }
}

// Items 0 to 6 become codes 1 to 7; item 7 and any out-of-range item become TransfAuto.
int CodigoItemTodas(int item) { return item >= 0 && item < 7 ? item + 1 : TransfAuto; }

std::string NomeCodigo(int codigo, bool dependente) {
    return dependente ? NomeTransformacaoY(codigo) : NomeTransformacaoX(codigo);
}

int CodigoTexto(const std::string& texto, bool dependente) {
    return dependente ? TipoTransformacaoY(texto) : TipoTransformacaoX(texto);
}

std::vector<std::string> OpcoesTransformacao(const FatosVariavel& f, bool dependente) {
    std::vector<std::string> opcoes;
    // Walks every code from 0, so options come in code order.
    for (int c = 0; c < NumTransformacoes; ++c)
        if (CodigoPermitido(c, f)) opcoes.push_back(NomeCodigo(c, dependente));
    return opcoes;
}

std::string ValidarTextoTransformacao(const std::string& texto, const FatosVariavel& f, bool dependente) {
    // A two-valued variable ends with the identity name whatever was typed.
    if (f.doisValores) return NomeCodigo(TransfX, dependente);
    const int codigo = CodigoTexto(texto, dependente);
    // "Auto" and unknown texts are refused for a variable with zero or negative values.
    if (codigo == TransfAuto && (f.zero || f.negativo)) return NomeCodigo(TransfAuto, dependente);
    if (!CodigoPermitido(codigo, f)) return NomeCodigo(TransfAuto, dependente);
    return texto;
}

// Reasons are checked as two-valued, then zero, then negative, so only the first that applies is
// shown.
std::string DicaVariavel(const std::string& chave, const FatosVariavel& f) {
    if (f.doisValores) return "A variável " + chave + " é dicotômica, portanto não será transformada";
    if (f.zero)
        return "A variável " + chave + " possui valor nulo (zero) e portanto não pode utilizar transformações inversa e logarítmica";
    if (f.negativo) return "A variável " + chave + " possui valor negativo e portanto não pode utilizar transformação logarítmica";
    return "";
}

std::string TrocarIgualPorDoisPontos(std::string texto) {
    for (char& c : texto)
        if (c == '=') c = ':';
    return texto;
}

// Saves every variable's previous code and parameter, disabled ones included, before resetting the
// enabled ones.
CargaCalculo CarregarVariaveisCalculo(TModelo& modelo) {
    CargaCalculo carga;
    const size_t nv = static_cast<size_t>(modelo.NumVariaveis());
    carga.fatos.resize(nv);
    std::vector<size_t> habilitadas;
    for (size_t i = 0; i < nv; ++i) {
        const Variavel& v = modelo.variaveis[i];
        carga.codigosAnteriores.push_back(v.transformacao);
        carga.parametrosAnteriores.push_back(v.parametro);
        if (v.habilitada) habilitadas.push_back(i);
    }
    // One pass over the considered rows: zeros, negatives and the first two distinct values
    // of each enabled variable (a third one means it is not two-valued).
    std::vector<double> primeiro(nv), segundo(nv);
    std::vector<int> distintos(nv, 0);
    for (const Dado& d : modelo.dados) {
        if (!d.considerado) continue;
        for (size_t i : habilitadas) {
            const double x = d.valores[i];
            FatosVariavel& f = carga.fatos[i];
            if (x == 0.0) f.zero = true;
            if (x < 0.0) f.negativo = true;
            int& n = distintos[i];
            // Counting stops at three: the values 3, 3, 5, 3, 7 move n to 1, then 2 at the 5, then
            // 3 at the 7.
            if (n == 0) {
                primeiro[i] = x;
                n = 1;
            } else if (x != primeiro[i]) {
                if (n == 1) {
                    segundo[i] = x;
                    n = 2;
                } else if (x != segundo[i]) {
                    n = 3;
                }
            }
        }
    }
    for (size_t i : habilitadas) {
        Variavel& v = modelo.variaveis[i];
        FatosVariavel& f = carga.fatos[i];
        // A variable with no considered rows keeps a count of 0, counts as two-valued and takes
        // the identity.
        f.doisValores = distintos[i] <= 2;
        carga.zeroOuNegativo = carga.zeroOuNegativo || f.zero || f.negativo;
        // Only the code is reset; the parameter keeps its value.
        v.transformacao = f.doisValores ? TransfX : TransfAuto;
        carga.linhas.push_back(static_cast<int>(i));
    }
    return carga;
}

// Checks run in order and return the first failing message; an empty result accepts the settings.
std::string VerificarTreinamento(const TModelo& modelo) {
    if (modelo.NumVariaveisHabilitadas() < 2)
        return "A rede neural precisa de pelo menos duas variáveis consideradas (a dependente e uma independente).";
    if (modelo.neuroniosOcultos < 1) return "O número de neurônios deve ser maior que zero.";
    // The negated comparison also rejects NaN, which fails every comparison.
    if (!(modelo.razaoTempoTreino > 0.0) || !std::isfinite(modelo.razaoTempoTreino))
        return "A razão de tempo de treinamento deve ser maior que zero.";
    if (modelo.NumDadosHabilitados() < 1) return "A rede neural precisa de pelo menos um dado considerado.";
    for (int i = 0; i < modelo.NumVariaveis(); ++i) {
        if (!modelo.variaveis[static_cast<size_t>(i)].habilitada) continue;
        // A variable whose minimum equals its maximum over the considered data is refused.
        if (modelo.MinimoVariavel(i) == modelo.MaximoVariavel(i))
            return "A variável " + modelo.variaveis[static_cast<size_t>(i)].nome +
                   " tem o mesmo valor em todos os dados considerados e não pode ser usada pela rede neural.";
    }
    return "";
}
