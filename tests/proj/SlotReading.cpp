/*
 * Turns slot texts into numbers, giving nullopt when a text does not fit.
 */
#include "tests/proj/SlotReading.h"

#include "common/NumberText.h"

namespace tenkova::test {

std::optional<double> DmsTextDegrees(std::string_view text) {
  if (text.empty() || (text[0] != ' ' && text[0] != '-')) return std::nullopt;
  const double sign = text[0] == '-' ? -1 : 1;
  std::string_view body = text.substr(1);
  constexpr std::size_t kSeconds = 8;  // "SS.SSSSS"
  if (body.size() < kSeconds + 2) return std::nullopt;
  // Minutes and seconds are cut from the end and degrees take what is left: "-0012.34500" leaves
  // none, which counts as 0, and gives -(0 + 0/60 + 12.345/3600), about -0.003429. The sign is
  // kept apart because zero degrees could not carry it.
  const std::string_view degreesText = body.substr(0, body.size() - kSeconds - 2);
  std::optional<double> degrees = degreesText.empty() ? std::optional<double>(0) : ParseNumber(degreesText);
  std::optional<double> minutes = ParseNumber(body.substr(body.size() - kSeconds - 2, 2));
  std::optional<double> seconds = ParseNumber(body.substr(body.size() - kSeconds));
  if (!degrees || !minutes || !seconds) return std::nullopt;
  return sign * (*degrees + *minutes / 60 + *seconds / 3600);
}

std::optional<double> SlotMetres(std::string_view text) { return ParseNumber(text); }

}  // namespace tenkova::test
