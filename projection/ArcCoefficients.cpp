/*
 * Computes the length of a meridian arc on an ellipsoid from a series in the squared eccentricity.
 * Data runs one way: e^2 becomes a set of powers, the powers become coefficients, and the arc is
 * summed from those for each latitude. The first two steps depend only on the ellipsoid, so their
 * results can be reused for every point on it. Nothing is kept between calls.
 */
#include "projection/ArcCoefficients.h"

#include <cmath>

namespace tenkova {

EccentricityPowers MakeEccentricityPowers(double e2) {
  EccentricityPowers p;
  // e2 is the eccentricity already squared: 0.0067 gives e4 of about 4.5e-5 and e16 of about
  // 4.1e-18.
  p.e2 = e2;
  p.e4 = p.e2 * p.e2;
  p.e6 = p.e4 * p.e2;
  p.e8 = p.e4 * p.e4;
  p.e10 = p.e8 * p.e2;
  p.e12 = p.e8 * p.e4;
  p.e14 = p.e8 * p.e6;
  p.e16 = p.e8 * p.e8;
  return p;
}

// Each term is (numerator / denominator) * power, a double division first;
// the partial sums run from the e16 term down to the lowest term.
ArcCoefficients MakeArcCoefficients(const EccentricityPowers& p) {
  ArcCoefficients k;
  double s;

  // Smallest terms go first so that they add up before meeting larger ones; an e16 near 4e-18
  // added straight to 1 would be lost.
  s = (4927697775.0 / 7516192768.0) * p.e16;
  s = s + (19324305.0 / 29360128.0) * p.e14;
  s = s + (693693.0 / 1048576.0) * p.e12;
  s = s + (43659.0 / 65536.0) * p.e10;
  s = s + (11025.0 / 16384.0) * p.e8;
  s = s + (175.0 / 256.0) * p.e6;
  s = s + (45.0 / 64.0) * p.e4;
  s = s + (3.0 / 4.0) * p.e2;
  // With e2 = 0 this leaves A = 1 and the other coefficients 0, so the arc becomes phi *
  // arcFactor, a circle's.
  k.A = s + 1;

  s = (547521975.0 / 469762048.0) * p.e16;
  s = s + (135270135.0 / 117440512.0) * p.e14;
  s = s + (297297.0 / 262144.0) * p.e12;
  s = s + (72765.0 / 65536.0) * p.e10;
  s = s + (2205.0 / 2048.0) * p.e8;
  s = s + (525.0 / 512.0) * p.e6;
  s = s + (15.0 / 16.0) * p.e4;
  s = s + (3.0 / 4.0) * p.e2;
  k.B = s;

  s = (766530765.0 / 939524096.0) * p.e16;
  s = s + (45090045.0 / 58720256.0) * p.e14;
  s = s + (1486485.0 / 2097152.0) * p.e12;
  s = s + (10395.0 / 16384.0) * p.e10;
  s = s + (2205.0 / 4096.0) * p.e8;
  s = s + (105.0 / 256.0) * p.e6;
  s = s + (15.0 / 64.0) * p.e4;
  k.C = s;

  s = (209053845.0 / 469762048.0) * p.e16;
  s = s + (45090045.0 / 117440512.0) * p.e14;
  s = s + (165165.0 / 524288.0) * p.e12;
  s = s + (31185.0 / 131072.0) * p.e10;
  s = s + (315.0 / 2048.0) * p.e8;
  s = s + (35.0 / 512.0) * p.e6;
  k.D = s;

  s = (348423075.0 / 1879048192.0) * p.e16;
  s = s + (4099095.0 / 29360128.0) * p.e14;
  s = s + (99099.0 / 1048576.0) * p.e12;
  s = s + (3465.0 / 65536.0) * p.e10;
  s = s + (315.0 / 16384.0) * p.e8;
  k.E = s;

  s = (26801775.0 / 469762048.0) * p.e16;
  s = s + (4099095.0 / 117440512.0) * p.e14;
  s = s + (9009.0 / 524288.0) * p.e12;
  s = s + (693.0 / 131072.0) * p.e10;
  k.F = s;

  s = (11486475.0 / 939524096.0) * p.e16;
  s = s + (315315.0 / 58720256.0) * p.e14;
  s = s + (3003.0 / 2097152.0) * p.e12;
  k.G = s;

  s = (765765.0 / 469762048.0) * p.e16;
  s = s + (45045.0 / 117440512.0) * p.e14;
  k.H = s;

  k.I = (765765.0 / 7516192768.0) * p.e16;

  // Integrating cos(2n * phi) gives sin(2n * phi) / (2n), hence the divisors 2 to 16.
  k.B2 = k.B / 2;
  k.C4 = k.C / 4;
  k.D6 = k.D / 6;
  k.E8 = k.E / 8;
  k.F10 = k.F / 10;
  k.G12 = k.G / 12;
  k.H14 = k.H / 14;
  k.I16 = k.I / 16;
  return k;
}

// Each line rounds to a double; k*phi is formed before its sine is taken.
// k.I16 is k.I / 16 and so on.
double MeridianArc(double phi, double arcFactor, const ArcCoefficients& k) {
  // Signs alternate by harmonic: minus for B, D, F and H, plus for C, E, G and I. Reordering the
  // sum can change the last bits.
  double r = k.I16 * std::sin(16 * phi);
  r = r - k.H14 * std::sin(14 * phi);
  r = k.G12 * std::sin(12 * phi) + r;
  r = r - k.F10 * std::sin(10 * phi);
  r = k.E8 * std::sin(8 * phi) + r;
  r = r - k.D6 * std::sin(6 * phi);
  r = k.C4 * std::sin(4 * phi) + r;
  r = r - k.B2 * std::sin(phi + phi);
  // The linear term dominates, so it comes last.
  r = phi * k.A + r;
  return r * arcFactor;
}

}  // namespace tenkova
