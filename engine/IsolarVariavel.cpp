// The isolated-variable analysis: for each independent variable, the dependent freed of
// what the other variables explain, and the transformations of the variable that explain
// the rest best.
#include <stdexcept>

#include "engine/ModeloCalculo.h"
#include "model/Transformacoes.h"

// Fits all the engine's variables with the dependent last, then gives each row the transformed
// dependent's mean plus its residual in the transformed scale.
void TModuloCalculo::DependenteAjustado(std::vector<double>& valores) {
    const int k = numVariaveis, n = numDados;
    for (int p = 0; p < k; ++p) {
        const Variavel& var = modelo->variaveis[indicesVariaveis[p]];
        codigos[p] = var.transformacao;
        parametros[p] = var.parametro;
    }
    MinimosQuadrados(n, k, codigos, coeficientes);
    SomarColunas(somas, k, n);
    double f = 0.0;
    // Run for its side effect: it puts the intercept into coeficientes[k - 1], which the estimates
    // below add.
    CoeficienteDeterminacao(somas, coeficientes, residuos, k - 1, 0, &f, n, k);

    double media = 0.0;
    for (int r = 0; r < n; ++r)
        media += Transformar(codigos[k - 1], linhasOriginais[r][k - 1], parametros[k - 1]);
    media /= n;
    valores.reserve(valores.size() + n);
    for (int r = 0; r < n; ++r) {
        const double* x = linhasTransformadas[r];
        double estimado = coeficientes[k - 1];
        for (int m = 0; m < k - 1; ++m) estimado += coeficientes[m] * x[m];
        // With mean 10, transformed dependent 12 and estimate 11.5, the row gets 10.5.
        valores.push_back(media + (x[k - 1] - estimado));
    }
}

void TModuloCalculo::IsolarVariavel(std::vector<STRUCT_MELHORES_EQUACOES>& equacoes, PontosIsolados& pontos) {
    // Leaving out one of two variables would leave only the dependent, and the engine's
    // constructor throws for fewer than two.
    if (numVariaveis <= 2) return;
    TestesTransformacao todos;
    todos.fill(true);

    // A working copy under the current equation's transformations.
    TModelo copia(modelo);
    {
        // p counts only enabled variables, matching the positions the model's current equation
        // uses.
        int p = 0;
        for (Variavel& v : copia.variaveis) {
            if (!v.habilitada) continue;
            v.transformacao = modelo->TransformacaoVariavel(p);
            v.parametro = modelo->ParametroVariavel(p);
            ++p;
        }
    }
    // The dependent is taken to be the copy's last variable; only the ones before it are isolated.
    const int dependente = copia.NumVariaveis() - 1;
    std::vector<double> ajustado;
    for (int i = 0; i < dependente; ++i) {
        Variavel& isolada = copia.variaveis[i];
        if (!isolada.habilitada) continue;

        // Disabled so that the engine built below, which takes only enabled variables, leaves it
        // out; it is enabled again at the end of each pass.
        isolada.habilitada = false;
        ajustado.clear();
        {
            // This engine takes only the considered rows, so ajustado holds one value per
            // considered row, in the copy's order.
            TModuloCalculo sem(&copia, false, false);
            sem.servicos = servicos;
            sem.DependenteAjustado(ajustado);
        }

        // The isolated variable (free) against the adjusted dependent (fixed as it is), one
        // row per considered row of the copy. An internal model: no training thread.
        TModelo dois{TModelo::SemTreinamento{}};
        Variavel x;
        x.nome = isolada.nome;
        x.tipo = 9;
        x.transformacao = TransfAuto;
        x.decimaisProprios = isolada.decimaisProprios;
        Variavel y;
        y.nome = copia.variaveis[dependente].nome;
        y.dependente = "S";
        y.tipo = 9;
        y.transformacao = TransfX;
        y.decimaisProprios = copia.variaveis[dependente].decimaisProprios;
        dois.variaveis = {x, y};
        dois.dados.resize(ajustado.size(), Dado(2, 0.0));

        // pontos and equacoes each get one entry per isolated variable, in the same order, so
        // their indices match.
        pontos.emplace_back();
        size_t b = 0;
        for (const Dado& d : copia.dados) {
            // Pairs the k-th considered row with the k-th adjusted value; b also guards against
            // rows beyond ajustado.
            if (!d.considerado || b >= ajustado.size()) continue;
            const double valor = d.valores[i];
            dois.dados[b].valores = {valor, ajustado[b]};
            pontos.back().push_back({valor, ajustado[b]});
            ++b;
        }

        equacoes.emplace_back();
        {
            TModuloCalculo busca(&dois, false, false);
            busca.servicos = servicos;
            busca.tarefasBusca = tarefasBusca;
            // Searches the isolated variable's transformations with every transformation test
            // enabled.
            busca.CalcularEquacoes(1, 100, 0, false, equacoes.back().equacoes, todos, false, false);
        }
        isolada.habilitada = true;
    }
}
