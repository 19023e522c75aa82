/*
 * Runs one PROJ operation on single points. The constructor builds it in a context of its own;
 * Forward and Inverse both go through Apply, which turns degrees into radians and back where PROJ
 * works in angles. The last two functions only build definition strings.
 */
#include "tests/proj/ProjReference.h"

#include <cmath>
#include <cstdio>

namespace tenkova::test {

ProjReference::ProjReference(const std::string& definition) {
  context_ = proj_context_create();
  proj_log_level(context_, PJ_LOG_NONE);
  // No network, no user grids: only what the definition names.
  proj_context_set_enable_network(context_, 0);
  operation_ = proj_create(context_, definition.c_str());
  // The reason must come from the context, as there is no operation to ask.
  if (!operation_) error_ = proj_context_errno_string(context_, proj_context_errno(context_));
}

ProjReference::~ProjReference() {
  // The operation goes first, since it still refers to its context.
  if (operation_) proj_destroy(operation_);
  proj_context_destroy(context_);
}

Coordinate ProjReference::Forward(double first, double second, double height) const {
  return Apply(PJ_FWD, first, second, height);
}

Coordinate ProjReference::Inverse(double first, double second, double height) const {
  return Apply(PJ_INV, first, second, height);
}

Coordinate ProjReference::Apply(PJ_DIRECTION direction, double first, double second, double height) const {
  Coordinate out;
  if (!operation_) return out;
  const bool angularIn = proj_angular_input(operation_, direction) != 0;
  const bool angularOut = proj_angular_output(operation_, direction) != 0;
  PJ_COORD in = proj_coord(angularIn ? proj_torad(first) : first, angularIn ? proj_torad(second) : second, height, 0);
  // PROJ's error state stays set until cleared, so one refused point would otherwise make later
  // good ones fail.
  proj_errno_reset(operation_);
  PJ_COORD result = proj_trans(operation_, direction, in);
  if (proj_errno(operation_) != 0) return out;
  out.first = angularOut ? proj_todeg(result.xyz.x) : result.xyz.x;
  out.second = angularOut ? proj_todeg(result.xyz.y) : result.xyz.y;
  out.height = result.xyz.z;
  out.ok = std::isfinite(out.first) && std::isfinite(out.second);
  return out;
}

std::string ThreeParameterPipeline() {
  return std::string("+proj=pipeline +step +proj=cart ") + kBessel +
         " +step +proj=helmert +x=-146.414 +y=507.337 +z=680.507 +step +inv +proj=cart " + kGrs80;
}

std::string ZoneProjection(double lat0, double lon0, const char* ellipsoid) {
  // Seventeen significant digits carry a double such as 132 + 10/60 through the text unchanged.
  char text[200];
  std::snprintf(text, sizeof text, "+proj=etmerc +lat_0=%.17g +lon_0=%.17g +k_0=0.9999 +x_0=0 +y_0=0 %s", lat0, lon0,
                ellipsoid);
  return text;
}

}  // namespace tenkova::test
