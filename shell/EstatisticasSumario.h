#pragma once
// The statistics of a calculated model that the document window shows and that the
// estimation engine computes.
class TModelo;

bool ModeloCalculadoSumario(const TModelo& modelo);
double ErroPadraoSumario(const TModelo& modelo);
double ErroPadraoOriginalSumario(const TModelo& modelo);
// Two-sided Student probability P(|T| <= |t|) for gl degrees of freedom.
double ProbabilidadeStudentSumario(int gl, double t);
