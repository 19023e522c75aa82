#pragma once
// The three-parameter fallback (3パラメータ変換): a geocentric translation
// between the Tokyo datum (Bessel) and JGD2000 (GRS-80), where the grid has
// no value. Geodetic2Geocentric and Geocentric2Geodetic go between latitude,
// longitude, height and X, Y, Z on one ellipsoid; TranslateTokyoToJgd and
// TranslateJgdToTokyo move X, Y, Z. On numbers it agrees with PROJ's
// cart / helmert / inverse cart to 5e-8"; the translation itself ignores
// the old datum's network distortion and is off by metres against the grid.

#include "projection/Ellipsoid.h"

namespace tenkova {

// Tokyo -> JGD2000 translation (metres); no rotation, no scale.
inline constexpr double kDX = -146.414;
inline constexpr double kDY = 507.337;
inline constexpr double kDZ = 680.507;

struct Geocentric {
  double X = 0, Y = 0, Z = 0;  // metres
};

struct Geodetic {
  double phi = 0, lambda = 0;  // radians
  double h = 0;                // ellipsoidal height (metres)
};

struct LatLon {
  double lat = 0, lon = 0;  // decimal degrees
};

Geocentric Geodetic2Geocentric(double phi, double lambda, double h, const Ellipsoid& ellipsoid);

// Closed form with the parametric latitude, no iteration. On the polar axis
// (X = Y = 0) nothing is written: out keeps what it held. Without height,
// out.h is left as it was (its sine, cosine and root are not taken; phi
// and lambda are the same).
void Geocentric2Geodetic(const Geocentric& point, const Ellipsoid& ellipsoid, Geodetic& out, bool height = true);

Geocentric TranslateTokyoToJgd(const Geocentric& point);
Geocentric TranslateJgdToTokyo(const Geocentric& point);

// Decimal degrees in and out. bessel and grs80 are the ellipsoids of the two
// datums. A point that would land on the polar axis (it never comes from
// plane rectangular coordinates) comes back unchanged.
LatLon ThreeParamTokyoToJgd(double lat, double lon, const Ellipsoid& bessel, const Ellipsoid& grs80);

// Two passes: the second starts from the height -h1 the first pass found on
// Bessel, so that the Tokyo point lies on the ellipsoid (height 0) as the
// forward direction assumes.
LatLon ThreeParamJgdToTokyo(double lat, double lon, const Ellipsoid& bessel, const Ellipsoid& grs80);

}  // namespace tenkova
