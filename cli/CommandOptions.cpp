#include "cli/CommandOptions.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "common/PlaneZones.h"

namespace tenkova::cli {

int ZonePosition(const std::string& zoneText) {
  std::string_view text = zoneText;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // A leading "+" as --digits takes it ("+9" is zone IX); from_chars takes
  // no sign of its own.
  if (text.size() > 1 && text.front() == '+' && text[1] >= '0' && text[1] <= '9') text.remove_prefix(1);
  int zone = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), zone);
  if (error != std::errc() || end != text.data() + text.size() || !IsZoneNumber(zone)) return -1;
  return zone;
}

}  // namespace tenkova::cli
