#include "engine/AjusteRapido.h"

#include <algorithm>

#include "engine/ModeloCalculo.h"
#include "engine/NucleoAjuste.h"
#include "model/Utransformacoes.h"

TabelaAjusteRapido::TabelaAjusteRapido(const TModuloCalculo& motor,
                                       const std::vector<std::vector<int>>& codigosPorVariavel, int criterioBusca)
    : k(motor.numVariaveis), n(motor.numDados), criterio(criterioBusca), codigos(codigosPorVariavel) {
    base.resize(k);
    for (int v = 0; v < k; ++v) {
        base[v] = numColunas;
        numColunas += static_cast<int>(codigos[v].size());
    }
    const size_t nc = numColunas;
    x.assign(nc * n, 0.0);
    totais.assign(nc, 0.0);
    centrados.assign(nc * nc, 0.0);
    somaQuadrados.assign(nc, 0.0);
    valida.assign(nc, 1);
    erro.assign(nc, TipoErroMatematico::Singularidade);
    codigoColuna.assign(nc, 0);
    std::vector<int> variavelColuna(nc, 0);

    // Columns and totals, summed over the rows in order as the kernel sums them.
    if (HouveErroMatematico()) LimparErroMatematico();
    for (int v = 0; v < k; ++v) {
        for (size_t d = 0; d < codigos[v].size(); ++d) {
            const int c = base[v] + static_cast<int>(d);
            const int codigo = codigos[v][d];
            codigoColuna[c] = codigo;
            variavelColuna[c] = v;
            double* col = &x[static_cast<size_t>(c) * n];
            for (int r = 0; r < n; ++r)
                col[r] = Transformar(codigo, motor.linhasOriginais[r].valores[v], motor.parametros[v]);
            if (HouveErroMatematico()) {
                valida[c] = 0;
                erro[c] = PrimeiroErroMatematico();
                LimparErroMatematico();
            }
            double total = 0.0;
            for (int r = 0; r < n; ++r) total += col[r];
            totais[c] = total;
            somaQuadrados[c] = nucleo::SomaQuadradosTotal([col](int r) { return col[r]; }, total, n);
        }
    }

    // Cross products of every pair of columns of different variables, and of each column
    // with itself, accumulated row by row.
    for (int a = 0; a < numColunas; ++a) {
        const double* xa = &x[static_cast<size_t>(a) * n];
        for (int b = a; b < numColunas; ++b) {
            if (b != a && variavelColuna[b] == variavelColuna[a]) continue;
            const double* xb = &x[static_cast<size_t>(b) * n];
            double produto = 0.0;
            for (int r = 0; r < n; ++r) produto += xa[r] * xb[r];
            const double s = nucleo::Centrado(produto, totais[a], totais[b], n);
            centrados[a * nc + b] = s;
            centrados[b * nc + a] = s;
        }
    }

    dependente.resize(n);
    double total = 0.0;
    for (int r = 0; r < n; ++r) {
        dependente[r] = motor.linhasOriginais[r].valores[k - 1];
        total += dependente[r];
    }
    somaQuadradosDependente = nucleo::SomaQuadradosTotal([this](int r) { return dependente[r]; }, total, n);
    parametroDependente = motor.parametros[k - 1];
}

AjustadorRapido::AjustadorRapido(const TabelaAjusteRapido& tabela)
    : t_(tabela), coluna_(tabela.k), w_(static_cast<size_t>(tabela.k) * tabela.k), b_(tabela.k),
      totais_(tabela.k), estimados_(tabela.n) {}

bool AjustadorRapido::Ajustar(const int* digitos, double& valor) {
    const int k = t_.k, n = t_.n;
    const size_t nc = t_.numColunas;
    for (int v = 0; v < k; ++v) {
        const int c = t_.base[v] + digitos[v];
        if (!t_.valida[c]) {
            falha = t_.erro[c];
            return false;
        }
        coluna_[v] = c;
    }
    const int dep = coluna_[k - 1];
    const double sst = t_.criterio == 0 ? t_.somaQuadrados[dep] : t_.somaQuadradosDependente;
    falha = TipoErroMatematico::Singularidade;
    if (sst == 0.0) return false;

    for (int i = 0; i < k; ++i) {
        const double* s = &t_.centrados[coluna_[i] * nc];
        double* w = &w_[static_cast<size_t>(i) * k];
        for (int j = 0; j < k; ++j) w[j] = s[coluna_[j]];
    }
    nucleo::MatrizPlana m{w_.data(), k};
    double* b = b_.data();
    if (!nucleo::EliminarESubstituir(m, k, b)) return false;
    for (int j = 0; j < k; ++j) totais_[j] = t_.totais[coluna_[j]];
    b[k - 1] = nucleo::Intercepto(b, totais_.data(), k, n);

    // Estimates row by row in the kernel's order (intercept, then each slope term), here
    // computed a column at a time.
    double* est = estimados_.data();
    std::fill(est, est + n, b[k - 1]);
    for (int j = 0; j < k - 1; ++j) {
        const double bj = b[j];
        const double* xj = &t_.x[static_cast<size_t>(coluna_[j]) * n];
        for (int r = 0; r < n; ++r) est[r] = est[r] + bj * xj[r];
    }
    double sse = 0.0;
    if (t_.criterio == 0) {
        const double* y = &t_.x[static_cast<size_t>(dep) * n];
        for (int r = 0; r < n; ++r) {
            const double e = y[r] - est[r];
            sse += e * e;
        }
        if (sse / (n - k) == 0.0) return false;  // the kernel's F would divide by zero
    } else {
        const long antes = ContagemErrosMatematicos();
        const int codigo = t_.codigoColuna[dep];
        const double p = t_.parametroDependente;
        const double* y = t_.dependente.data();
        for (int r = 0; r < n; ++r) {
            const double e = Destransformar(codigo, est[r], p) - y[r];
            sse += e * e;
        }
        if (ContagemErrosMatematicos() != antes) {
            falha = PrimeiroErroMatematico();
            return false;
        }
    }
    const double ssr = sst - sse;
    const double r2 = ssr / sst;
    if (!nucleo::AjusteUtil(sst, sse, r2)) return false;
    valor = nucleo::RaizComSinal(r2);
    return true;
}
