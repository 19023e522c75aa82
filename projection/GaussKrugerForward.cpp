#include "projection/GaussKrugerForward.h"

#include <cmath>

namespace tenkova {

// Legend: t = tan(phi), C2 = cos^2(phi), eta2 = C2 e'^2, N prime-vertical
// radius, dl = lambda - lambda0, S and S0 the meridian arcs at phi and phi0.
// C2^3 and C2^2 are taken with pow; the groups are evaluated in this order.
PlanePoint GaussKrugerForward(double phi, double lambda, const ZoneProjection& zone, double m0) {
  const ProjectionSeries& s = zone.series;
  const double c = s.PolarRadius;
  const double ep2 = s.SecondEccentricitySquared;
  const double S0 = zone.OriginArc;

  const double t = std::tan(phi);
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double t6 = t4 * t2;
  const double cosPhi = std::cos(phi);  // taken once: the same call gives the same value
  const double C2 = cosPhi * cosPhi;
  const double eta2 = C2 * ep2;
  const double N = c / std::sqrt(1 + eta2);
  const double dl = lambda - zone.lambda0;
  const double dl2 = dl * dl;
  const double dl4 = dl2 * dl2;
  const double dl6 = dl4 * dl2;
  const double S = MeridianArc(phi, s.ArcFactor, s.arc);

  const double C2p3 = std::pow(C2, 3);
  const double C2p2 = std::pow(C2, 2);
  const double x8 = C2p3 * (-(3111 * t2 - 1385 - 543 * t4 + t6) * dl6) / 40320;
  const double x6 = C2p2 * (58 * t2 - 61 - t4 - 270 * eta2 + 330 * t2 * eta2) * dl4 / 720;
  const double x4 = (5 - t2 + 9 * eta2 + 4 * eta2 * eta2) * dl2 * C2 / 24;
  PlanePoint p;
  p.x = ((((x8 - x6) + x4) + 1.0 / 2) * N * C2 * t * dl2 + S - S0) * m0;

  const double y7 = C2p3 * (-(479 * t2 - 61 - 179 * t4 + t6) * dl6) / 5040;
  const double y5 = C2p2 * (18 * t2 - 5 - t4 - 14 * eta2 + 58 * t2 * eta2) * dl4 / 120;
  const double y3 = (t2 - 1 - eta2) * dl2 * C2 / 6;
  p.y = N * (y7 - y5 - y3 + 1) * cosPhi * dl * m0;
  return p;
}

}  // namespace tenkova
