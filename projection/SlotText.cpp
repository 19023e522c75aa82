#include "projection/SlotText.h"

#include <cmath>
#include <cstdint>

#include "common/DecimalDigits.h"
#include "common/FixedDecimals.h"
#include "common/NumberPattern.h"
#include "common/NumberText.h"

namespace tenkova {

namespace {

// In that range the conversion to an integer is exact for a whole number
// (and cuts off the fraction of any other).
bool IsSmallWhole(double value) {
  return value >= 0 && value < 1e9 && value == static_cast<double>(static_cast<std::uint32_t>(value));
}

// The number the text "<sign><degrees><minutes><seconds>" reads as, where
// the seconds' text ("00.00000") shows scaledSeconds / 10^5 with two integer
// digits: the digits form K = (degrees * 100 + minutes) * 10^7 +
// scaledSeconds, and reading the text gives the double nearest K / 10^5,
// which for K below 2^53 is the quotient of the two exact doubles. Nothing
// when the pieces could take more digits than that layout (then the text is
// read).
std::optional<double> DmsReading(bool negative, double degrees, double minutes, std::uint64_t scaledSeconds) {
  if (!(degrees < 1e6 && minutes < 100 && scaledSeconds < 10000000)) return std::nullopt;
  const auto k = static_cast<std::uint64_t>(degrees * 100 + minutes) * 10000000 + scaledSeconds;
  const double magnitude = static_cast<double>(k) / 1e5;
  return negative ? -magnitude : magnitude;
}

}  // namespace

SlotText::SlotText(bool fastPaths) : fast_(fastPaths), seconds_(&DmsSecondsPattern()), plane_(&PlanePattern()) {}

void SlotText::WriteDms(Slot& slot, double degrees, DegreePattern pattern) const {
  const DegParts parts = Deg2Dms(degrees);
  if (fast_ && IsSmallWhole(parts.degrees) && IsSmallWhole(parts.minutes)) {
    // The digits the seconds' direct path would write, without writing them.
    std::uint64_t scaledSeconds = 0;
    if (seconds_->DirectDigits(parts.seconds, scaledSeconds)) {
      if (const std::optional<double> reading =
              DmsReading(parts.negative, parts.degrees, parts.minutes, scaledSeconds)) {
        slot.SetDms(parts, pattern, *reading);
        return;
      }
    }
  }
  char buffer[kSlotTextRoom];
  char* out = WriteDmsText(buffer, parts, pattern, !fast_);
  slot = std::string_view(buffer, static_cast<std::size_t>(out - buffer));
}

void SlotText::WritePlane(Slot& slot, double metres) const {
  std::uint64_t scaled = 0;
  if (fast_ && plane_->DirectDigits(metres, scaled)) {
    // The text shows scaled / 10^6 (scaled < 10^15), "-" only when it is
    // not 0: read back, the quotient of the two exact doubles.
    const double magnitude = ScaledDown(scaled, plane_->Decimals());
    slot.SetPlane(metres, metres < 0 && scaled != 0 ? -magnitude : magnitude);
    return;
  }
  char buffer[kSlotTextRoom];
  char* out = WritePlaneText(buffer, metres, !fast_);
  slot = std::string_view(buffer, static_cast<std::size_t>(out - buffer));
}

void SlotText::WriteGeneral(Slot& slot, double metres) {
  // The general text shows the 15 digits: read back, their nearest double,
  // which for a coordinate read from a short decimal text is that number.
  if (IsNearestOfShortDecimal(metres)) {
    slot.SetGeneral(metres, metres);
    return;
  }
  if (const std::optional<double> reading = FifteenDigitValue(metres)) {
    slot.SetGeneral(metres, *reading);
    return;
  }
  char buffer[kSlotTextRoom];
  char* out = WriteGeneralText(buffer, metres);
  slot = std::string_view(buffer, static_cast<std::size_t>(out - buffer));
}

std::optional<double> SlotText::Read(std::string_view text) { return ReadPlainNumber(text); }

std::optional<double> SlotText::ReadByParser(std::string_view text) { return ParseNumber(text); }

std::optional<DmsParts> SlotText::ReadDms(std::string_view text) {
  const std::optional<double> packed = Read(text);
  if (!packed) return std::nullopt;
  return Dms2Deg(*packed);
}
}  // namespace tenkova
