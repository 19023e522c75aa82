/*
 * Turns the values gathered from the user into a ConversionRequest, or into nothing once a check
 * fails. CheckRequest stops at the first problem, so one message at most is shown, and it fills
 * the request only after the last check has passed.
 */
#include "batch/RequestCheck.h"

#include <cfenv>
#include <cmath>
#include <system_error>

#include "common/NumberText.h"
#include "common/PlaneZones.h"

namespace tenkova {

namespace {

// Above kGuaranteedDigits decimals the survey authority's documents give no
// guarantee, so the user is asked first.
constexpr int kGuaranteedDigits = 4;

// The digits text as a whole number, a half going to the even neighbour
// (4.5 gives 4, 5.5 gives 6); none when it is not a number or not 2 to 6.
std::optional<int> DigitsFrom(std::string_view text) {
  const std::optional<double> value = ParseNumber(text);
  if (!value) return std::nullopt;
  // nearbyint follows the thread's current rounding mode, so half-to-even is set for this call and
  // the caller's mode put back.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double whole = std::nearbyint(*value);
  std::fesetround(mode);
  // The range is tested after rounding: 1.5 becomes 2 and passes, 1.4 becomes 1 and is refused.
  if (whole < kMinDigits || whole > kMaxDigits) return std::nullopt;
  return static_cast<int>(whole);
}

}  // namespace

bool FileExist(const std::filesystem::path& path) {
  if (path.empty()) return false;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return !error && size != static_cast<std::uintmax_t>(-1);
}

std::optional<ConversionRequest> CheckRequest(const RequestInput& input, RequestPrompt& prompt) {
  if (!input.target) {
    prompt.ShowMessage(request_text::kNoTarget);
    return std::nullopt;
  }
  if (input.parameterFileNeeded && !FileExist(input.parameterPath)) {
    prompt.ShowMessage(request_text::kNoParameterFile);
    return std::nullopt;
  }
  if (!IsZoneNumber(input.zonePosition)) {
    prompt.ShowMessage(request_text::kNoZone);
    return std::nullopt;
  }
  const std::optional<int> digits = DigitsFrom(input.digitsText);
  if (!digits) {
    prompt.ShowMessage(request_text::kBadDigits);
    return std::nullopt;
  }
  // Only 5 and 6 get here with a question; cancelling it refuses the request without a further
  // message.
  if (*digits > kGuaranteedDigits && !prompt.Confirm(request_text::kManyDigits)) return std::nullopt;
  // Only the path the target uses is checked. A folder need only be named here; whether it exists
  // is not looked at.
  if (*input.target == Target::OneFile) {
    if (!FileExist(input.simaPath)) {
      prompt.ShowMessage(request_text::kNoSimaFile);
      return std::nullopt;
    }
  } else if (input.folderPath.empty()) {
    prompt.ShowMessage(request_text::kNoFolder);
    return std::nullopt;
  }

  ConversionRequest request;
  request.direction = input.direction;
  // Narrowed only now, after IsZoneNumber has accepted the position.
  request.zone = static_cast<std::int16_t>(input.zonePosition);
  request.digits = static_cast<std::uint8_t>(*digits);
  request.target = *input.target;
  request.parameterPath = input.parameterPath;
  request.simaPath = input.simaPath;
  request.folderPath = input.folderPath;
  request.deleteBackup = input.deleteBackup;
  return request;
}

}  // namespace tenkova
