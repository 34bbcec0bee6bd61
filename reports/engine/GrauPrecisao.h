#pragma once
// The precision grade of an appraisal, one rule wherever a grade is printed: the width of
// the 80 % confidence interval in percent of the estimate, as printed (rounded to
// hundredths), up to 30 grade III, up to 40 grade II, up to 50 grade I, above 50 none.

// 3, 2 or 1; 0 for none (above 50, negative, or not finite).
int GrauDaAmplitude(double amplitude);
// "III", "II", "I" or "".
const char* TextoGrauPrecisao(int grau);
