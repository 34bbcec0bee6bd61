#pragma once
// The refits the model file asks for, which the model cannot do without the engine: the
// program installs them into the file's services at start-up (InstalarRecalculosArquivo).
class TModelo;

// Refits every equation of a calculated model in place over its considered rows and enabled
// variables (the model's criterion, Durbin-Watson wanted, no choice), as a save does when
// the statistics are not current. The current equation and the variables' copies of its
// results stay as they are. Throws the engine's errors, the records then as they were.
void AtualizarEstatisticasEquacoes(TModelo& modelo);

// Refits each equation of a calculated model read from a file older than 1.3.2, in list
// order under a progress window "Recalculando resultados..." (one step per equation), and
// then applies the current equation to the variables. Throws the engine's errors.
void RecalcularResultadosCarregados(TModelo& modelo);

// Installs the two into ServicosArquivo(): AtualizarEstatisticasEquacoes before a save,
// RecalcularResultadosCarregados after reading an old file.
void InstalarRecalculosArquivo();
