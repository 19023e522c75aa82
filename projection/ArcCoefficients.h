#pragma once
// The meridian-arc series: its nine coefficients A to I (ArcCoefficients)
// and the arc length from the equator (MeridianArc), the series in the
// eccentricity that both projections stand on.

namespace tenkova {

// Powers of e^2, formed as e4 = e2*e2, e6 = e4*e2, e8 = e4*e4, e10 = e8*e2,
// e12 = e8*e4, e14 = e8*e6, e16 = e8*e8.
struct EccentricityPowers {
  double e2 = 0, e4 = 0, e6 = 0, e8 = 0, e10 = 0, e12 = 0, e14 = 0, e16 = 0;
};
EccentricityPowers MakeEccentricityPowers(double e2);

// A..I: each a polynomial in e^2 with fixed fractions, summed from the
// highest power down; A is closed by adding 1.
struct ArcCoefficients {
  double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, H = 0, I = 0;
  // The factors of the sines in the arc, B / 2 to I / 16: the same
  // quotients every arc would form, formed once.
  double B2 = 0, C4 = 0, D6 = 0, E8 = 0, F10 = 0, G12 = 0, H14 = 0, I16 = 0;
};
ArcCoefficients MakeArcCoefficients(const EccentricityPowers& p);

// Length of the meridian arc from the equator to phi (radians), metres,
// negative south of the equator. arcFactor is a(1 - e^2) = (1 - e^2) * a.
double MeridianArc(double phi, double arcFactor, const ArcCoefficients& k);

}  // namespace tenkova
