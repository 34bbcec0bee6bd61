#pragma once
// The appraisal report in the program: the chooser's "Avaliação" kind, the single
// appraisal-data dialog, and the plain values the report takes from the windows.
#include <functional>

#include "reports/appraisal/DadosRelatorioAvaliacao.h"
#include "reports/appraisal/PreRelatorioAvaliacao.h"

class TModelo;
class TfmConfigurarRelatorio;
class TfmEscolherRelatorio;
class TfmPreRelatorioAvaliacao;
class TfmProjetar;
class TfmResiduos;

TfmPreRelatorioAvaliacao* fmPreRelatorioAvaliacao();
// What the appraisal-data dialog reads of the projection window, read when it asks.
LeitorProjecao LeitorDaJanela(TfmProjetar* projetar);
// The projection window's results, texts and extrapolation lists as they stand.
ValoresProjecao LerProjecao(const TfmProjetar& projetar);
// The pictures drawn by the projection window and by the residual window bound to modelo.
FonteGraficos GraficosDasJanelas(TfmProjetar* projetar, TfmResiduos* residuos, const TModelo* modelo);
// The chooser's "Avaliação": the projection reloaded hidden, the dialog, the save dialog,
// the filling and the written file opened.
void GerarRelatorioAvaliacao(TfmEscolherRelatorio& escolha, TModelo* modelo);
// Puts the kind into the chooser and clears the dialog when the active model changes; the
// report settings are read from the window that `configuracoes` gives.
void InstalarRelatorioAvaliacao(std::function<TfmConfigurarRelatorio*()> configuracoes);
