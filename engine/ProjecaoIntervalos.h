#pragma once
// An estimate and its interval brought back from the transformed scale to the dependent's
// own scale.

// An estimate with the bounds of its interval; a bound may be infinite.
struct IntervaloEstimativa {
    double estimativa = 0.0;
    double inferior = 0.0;
    double superior = 0.0;
};

// The transformed interval [inferior, superior] around centro (inside it) brought back
// through the inverse of the transformation `codigo` (parameter p): the estimate is the
// centre's inverse and the bounds are the least and the greatest inverse over the whole
// interval. An inverse that decreases gives its bounds swapped back; an inverse through
// |y| (y², y½, 1/y², 1/y½) whose interval spans 0 reaches its range's edge there (0, or
// no upper bound beside a pole); a pole inside the interval (1/y, a negative power)
// leaves the interval unbounded on the side of the pole. So inferior ≤ estimativa ≤
// superior whenever the three are numbers.
IntervaloEstimativa DestransformarIntervalo(int codigo, double p, double centro, double inferior, double superior);
