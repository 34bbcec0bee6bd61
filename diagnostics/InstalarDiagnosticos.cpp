/*
 * Puts one entry per diagnostic window into the shared neighbour services. Each entry hands the
 * model to that window's instance and runs inside ExecutarProtegido. The variable charts open only
 * for a non-null model. The Durbin-Watson window is cleared and shown even with no model.
 */
#include "diagnostics/InstalarDiagnosticos.h"

#include "diagnostics/Aderencia.h"
#include "diagnostics/Correlacoes.h"
#include "diagnostics/GraficosVariaveis.h"
#include "diagnostics/IsolarVariavel.h"
#include "diagnostics/DurbinWatson.h"
#include "diagnostics/ErrosJanela.h"
#include "diagnostics/Outliers.h"
#include "diagnostics/Residuos.h"
#include "model/Modelo.h"
#include "services/ServicosVizinhos.h"
#include "services/SumarioConteudo.h"

void InstalarJanelasDiagnosticos() {
    ServicosVizinhos& s = Servicos();
    s.residuos = [](TModelo* m) { ExecutarProtegido([&] { fmResiduos()->CarregarModelo(m, true); }); };
    s.outliers = [](TModelo* m) { ExecutarProtegido([&] { fmOutliers()->Executar(m); }); };
    s.graficosVariaveis = [](TModelo* m) { ExecutarProtegido([&] { if (m) fmVariaveis()->Exibir(m); }); };
    s.isolarVariavel = [](TModelo* m) { ExecutarProtegido([&] { fmIsolarVariavel()->Executar(m); }); };
    s.correlacoes = [](TModelo* m) { ExecutarProtegido([&] { fmCorrelacoes()->Calcular(m, true); }); };
    s.aderencia = [](TModelo* m) { ExecutarProtegido([&] { fmAderencia()->Mostrar(m, true); }); };
    // The equation chooser forgets the residual window's Cook's distances.
    s.recalcularCookResiduos = [] {
        // Unlike the other entries, this one is not wrapped in ExecutarProtegido; the flag is set
        // only after the stored calculations are discarded.
        fmResiduos()->DescartarCalculos();
        fmResiduos()->calcularCook = true;
    };
    s.mostrarDurbinWatson = [](TModelo* m) {
        // Limpar runs before the rows are added and Mostrar after them, for any model or none.
        ExecutarProtegido([&] {
            TfrmDWatson* janela = frmDWatson();
            janela->Limpar();
            if (m)
                for (const LinhaDurbinWatson& l : LinhasDurbinWatson(*m)) janela->AdicionarLinha(l.nome, l.valor, l.veredicto);
            janela->Mostrar();
        });
    };
}
