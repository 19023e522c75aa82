#include "projection/XY2LatLon.h"

#include <cmath>
#include <optional>

#include "projection/AngleFactors.h"

namespace tenkova {

namespace {

// Degrees beyond this could not be split into 16-bit whole degrees.
constexpr double kLargestDegrees = 32767;

bool Usable(double degrees) { return std::isfinite(degrees) && std::fabs(degrees) <= kLargestDegrees; }

}  // namespace

// Legend: a semi-major axis, e2 first eccentricity squared, c polar radius,
// ep2 second eccentricity squared, m0 origin scale, phi1 footpoint latitude,
// yp = Y / m0, t = tan(phi1), eta2 = ep2 cos^2(phi1), N prime-vertical radius.
// Every line is one rounding step, in the order the results depend on.
bool XY2LatLon(const ZoneProjection& zone, const Slot& xSlot, const Slot& ySlot, Slot& latSlot, Slot& lonSlot,
               const SlotText& text, MessageSink& messages, const PositionHint* hint) {
  const ProjectionSeries& s = zone.series;
  const double c = s.PolarRadius;
  const double ep2 = s.SecondEccentricitySquared;
  const double m0 = OriginScale;

  double X = 0;
  double Y = 0;
  const bool xRead = xSlot.ReadInto(X);
  const bool yRead = ySlot.ReadInto(Y);
  if (!xRead || !yRead) {
    latSlot = Slot();
    lonSlot = Slot();
    return false;
  }

  const double S0 = zone.OriginArc;
  const double M = X / m0 + S0;

  // Every update starts from the terms of its phi; the first from those of
  // phi0, formed once for the zone.
  const auto update = [&](double phi, const FootpointTerms& f) {
    const double num = f.wPow * ((f.S - M) * 2);
    const double den = s.ThreeE2 * (f.S - M) * f.sinPhi * f.cosPhi * f.wRoot - s.TwoAOneMinusE2;
    return num / den + phi;
  };
  double phi = update(zone.phi0, zone.origin);
  std::int16_t i = 1;
  double phiPrev = zone.phi0;
  while (!(std::fabs(phi - phiPrev) < 1e-14)) {
    ++i;
    phiPrev = phi;
    phi = update(phi, MakeFootpointTerms(phi, s));
    if (i > 100) {
      messages.ShowMessage(kProgramTitle, kNonConvergenceText, MessageIcon::None);
      break;
    }
  }
  const double phi1 = phi;

  // A power or cosine that occurs more than once is taken once: the same
  // call gives the same value.
  const double yp = Y / m0;
  const double t = std::tan(phi1);
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double t6 = t4 * t2;
  const double cosPhi1 = std::cos(phi1);
  const double eta2 = ep2 * cosPhi1 * cosPhi1;
  const double N = c / std::sqrt(1 + eta2);
  const double Nc = N * cosPhi1;
  const double N2 = std::pow(N, 2);
  const double N4 = std::pow(N, 4);
  const double N6 = std::pow(N, 6);
  const double N8 = std::pow(N, 8);
  const double eta4 = std::pow(eta2, 2);

  double phiSum = std::pow(yp, 8) * ((3633 * t2 + 1385 + 4095 * t4 + 1575 * t6) / (N8 * 40320));
  phiSum = phiSum - std::pow(yp, 6) *
                        ((90 * t2 + 61 + 45 * t4 + 107 * eta2 - 162 * t2 * eta2 - 45 * t4 * eta2) / (N6 * 720));
  const double q = ((3 * t2 + 5 + 6 * eta2 - 6 * t2 * eta2) - 3 * eta4) - 9 * t2 * eta4;
  phiSum = std::pow(yp, 4) * (q / (N4 * 24)) + phiSum;
  phiSum = phiSum - std::pow(yp, 2) * ((1 + eta2) / (N2 + N2));
  phiSum = phiSum * t;
  const double phiOut = phiSum + phi1;

  double lambdaSum = std::pow(yp, 7) * (-((662 * t2 + 61 + 1320 * t4 + 720 * t6) / (N6 * 5040 * Nc)));
  lambdaSum = std::pow(yp, 5) * ((28 * t2 + 5 + 24 * t4 + 6 * eta2 + 8 * t2 * eta2) / (N4 * 120 * Nc)) + lambdaSum;
  lambdaSum = lambdaSum - std::pow(yp, 3) * ((2 * t2 + 1 + eta2) / (N2 * 6 * Nc));
  lambdaSum = (1 / Nc) * yp + lambdaSum;
  const double lambdaOut = lambdaSum + zone.lambda0;

  const double latitude = phiOut * RadToDeg;
  const double longitude = lambdaOut * RadToDeg;
  if (!Usable(latitude) || !Usable(longitude)) {
    latSlot = Slot();
    lonSlot = Slot();
    return false;
  }
  if (hint) hint->Near(latitude, longitude);
  text.WriteDms(latSlot, latitude, DegreePattern::Hashes);
  text.WriteDms(lonSlot, longitude, DegreePattern::Hashes);
  return true;
}

bool XY2LatLon(const Ellipsoid& ellipsoid, std::int16_t zone, const Slot& xSlot, const Slot& ySlot,
               Slot& latSlot, Slot& lonSlot, const SlotText& text, MessageSink& messages) {
  return XY2LatLon(MakeZoneProjection(ellipsoid, zone), xSlot, ySlot, latSlot, lonSlot, text, messages);
}

}  // namespace tenkova
