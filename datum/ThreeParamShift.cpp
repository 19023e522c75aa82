/*
 * Moves a point between the two datums by way of X, Y, Z: degrees become radians, then geocentric
 * metres on the source ellipsoid, which are translated and solved back to angles on the target
 * ellipsoid. Both directions fill the result with the input angles before solving, because the
 * solver writes nothing on the polar axis. The reverse direction runs this chain twice and takes
 * only the height from the first run.
 */
#include "datum/ThreeParamShift.h"

#include <cmath>

#include "projection/AngleFactors.h"

namespace tenkova {

namespace {
// Written as decimal values, not computed from pi.
constexpr double kHalfPi = 1.5707963267949;
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717959;
}  // namespace

Geocentric Geodetic2Geocentric(double phi, double lambda, double h, const Ellipsoid& ellipsoid) {
  const double a = ellipsoid.SemiMajorAxis;
  const double e2 = ellipsoid.EccentricitySquared;
  const double N = a / std::sqrt(1 - (e2 * std::sin(phi)) * std::sin(phi));
  Geocentric g;
  g.X = ((N + h) * std::cos(phi)) * std::cos(lambda);
  g.Y = ((N + h) * std::cos(phi)) * std::sin(lambda);
  g.Z = ((1 - e2) * N + h) * std::sin(phi);
  return g;
}

// f is 1 / InverseFlattening at each use; mu the parametric latitude.
void Geocentric2Geodetic(const Geocentric& point, const Ellipsoid& ellipsoid, Geodetic& out, bool height) {
  const double X = point.X, Y = point.Y, Z = point.Z;
  const double a = ellipsoid.SemiMajorAxis;
  const double e2 = ellipsoid.EccentricitySquared;
  const double p2 = Y * Y + X * X;
  const double p = std::sqrt(p2);
  // Z / p below would divide by zero.
  if (p == 0) return;
  double lambda = X == 0 ? kHalfPi : std::atan(Y / X);
  // atan alone covers only the half plane X > 0; adding pi reaches the other half, and the next
  // line brings the angle back to at most pi. X = Y = -1 gives pi/4, then 5pi/4, then -3pi/4.
  if (X < 0) lambda = lambda + kPi;
  if (lambda > kPi) lambda = lambda - kTwoPi;
  const double r = std::sqrt(Z * Z + p2);
  const double mu = std::atan(((e2 * a) / r + (1 - 1 / ellipsoid.InverseFlattening)) * (Z / p));
  const double sin3 = (std::sin(mu) * std::sin(mu)) * std::sin(mu);
  const double cos3 = (std::cos(mu) * std::cos(mu)) * std::cos(mu);
  // Numerator and denominator both carry the factor 1 - f, which cancels, so the semi-minor axis
  // need not be worked out.
  const double phi = std::atan(((1 - 1 / ellipsoid.InverseFlattening) * Z + (e2 * a) * sin3) /
                               ((p - (e2 * a) * cos3) * (1 - 1 / ellipsoid.InverseFlattening)));
  out.phi = phi;
  out.lambda = lambda;
  if (!height) return;
  // Nothing is divided by cos(phi), so the height stays usable close to the poles.
  out.h = (std::cos(phi) * p + std::sin(phi) * Z) - std::sqrt(1 - (std::sin(phi) * e2) * std::sin(phi)) * a;
}

Geocentric TranslateTokyoToJgd(const Geocentric& g) { return {g.X + kDX, g.Y + kDY, g.Z + kDZ}; }

Geocentric TranslateJgdToTokyo(const Geocentric& g) { return {g.X - kDX, g.Y - kDY, g.Z - kDZ}; }

LatLon ThreeParamTokyoToJgd(double lat, double lon, const Ellipsoid& bessel, const Ellipsoid& grs80) {
  const double phi = lat * DegToRad;
  const double lambda = lon * DegToRad;
  Geocentric g = Geodetic2Geocentric(phi, lambda, 0, bessel);
  g = TranslateTokyoToJgd(g);
  Geodetic out{phi, lambda, 0};
  Geocentric2Geodetic(g, grs80, out, false);  // the height is not used
  return {out.phi * RadToDeg, out.lambda * RadToDeg};
}

LatLon ThreeParamJgdToTokyo(double lat, double lon, const Ellipsoid& bessel, const Ellipsoid& grs80) {
  const double phi = lat * DegToRad;
  const double lambda = lon * DegToRad;
  Geodetic first{phi, lambda, 0};
  Geocentric2Geodetic(TranslateJgdToTokyo(Geodetic2Geocentric(phi, lambda, 0, grs80)), bessel, first);
  // Only first.h is carried over; the angles start again from the input.
  Geodetic second{phi, lambda, 0};
  Geocentric2Geodetic(TranslateJgdToTokyo(Geodetic2Geocentric(phi, lambda, -first.h, grs80)), bessel, second, false);
  return {second.phi * RadToDeg, second.lambda * RadToDeg};
}

}  // namespace tenkova
