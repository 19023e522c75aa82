// Comparing two dumps of tenkova-digit-tool, field by field.

#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/LineReader.h"
#include "common/NumberText.h"
#include "common/Platform.h"
#include "tests/platform/DigitDump.h"

namespace tenkova {

namespace {

// Differences printed in full before the rest are only counted.
constexpr int kShownDifferences = 40;

// In the order in which AppendConversion writes the fields of a point line; the index here is the
// field's index after Split. A field added there needs its name at the same place here.
const char* const kPointFields[] = {"kind",    "direction", "zone",     "x in",   "y in",   "x out",
                                    "y out",   "method",    "LatTokyo", "LonTokyo", "LatJgd", "LonJgd",
                                    "XTokyo",  "YTokyo",    "XJgd",     "YJgd",   "messages"};
constexpr std::size_t kPointFieldCount = sizeof kPointFields / sizeof kPointFields[0];

bool ReadLines(const std::filesystem::path& path, std::vector<std::string>& lines) {
  std::FILE* file = OpenFile(path, "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "cannot read %s: %s\n", PathToUtf8(path).c_str(), ErrorText(errno).c_str());
    return false;
  }
  LineReader reader(file);
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  // Asked before the file is closed. A read error gives false, so that a partly read dump is not
  // compared as a shorter one.
  const bool ok = !reader.Failed();
  std::fclose(file);
  return ok;
}

// Gives at least one field, even for an empty line, so fa[0] can be read without a check.
// Neighbouring tabs give an empty field between them. The views point into the line's text, which
// must outlive them.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// Character positions in which two texts differ (a missing character counts).
std::size_t DifferingCharacters(std::string_view a, std::string_view b) {
  // Compares by position without lining the texts up: 11.612 against 11.6 counts 2, but 123
  // against 1123 counts 3, one for the length and two for the shifted digits.
  std::size_t count = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
  return count;
}

// A field's number: slot texts in quotes, results as shortest doubles.
bool FieldNumber(std::string_view field, double& value) {
  if (field.size() >= 2 && field.front() == '"') field = field.substr(1, field.size() - 2);
  const std::optional<double> number = ParseNumber(field);
  if (!number) return false;
  value = *number;
  return true;
}

std::uint64_t Bits(std::string_view hex) {
  std::uint64_t bits = 0;
  std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
  return bits;
}

}  // namespace

// Returns 0 when the dumps agree, 1 when they differ and 2 when they cannot be compared. Lines are
// paired by position, so a line too many in one dump makes the lines after it differ as well.
int CompareDigitDumps(const std::filesystem::path& first, const std::filesystem::path& second, std::FILE* out) {
  std::vector<std::string> a, b;
  if (!ReadLines(first, a) || !ReadLines(second, b)) return 2;
  // The first lines must be equal as a whole, so dumps with different version numbers are turned
  // away too.
  if (a.empty() || b.empty() || a[0] != b[0] || a[0].rfind("tenkova-digit-dump ", 0) != 0) {
    std::fprintf(out, "not two dumps of the same kind\n");
    return 2;
  }
  long points = 0, differingPoints = 0, differingFields = 0, differingDigits = 0;
  long libmValues = 0, differingLibm = 0;
  std::uint64_t maxUlps = 0;
  int shown = 0;
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 1; i < common; ++i) {
    const std::vector<std::string_view> fa = Split(a[i]), fb = Split(b[i]);
    if (fa[0] == "point") {
      ++points;
      if (a[i] == b[i]) continue;
      ++differingPoints;
      for (std::size_t f = 0; f < fa.size() || f < fb.size(); ++f) {
        const std::string_view va = f < fa.size() ? fa[f] : std::string_view(), vb = f < fb.size() ? fb[f] : std::string_view();
        if (va == vb) continue;
        ++differingFields;
        // The totals are counted before the limit on printed differences, so the summary covers
        // the differences that are not shown.
        differingDigits += static_cast<long>(DifferingCharacters(va, vb));
        if (shown++ >= kShownDifferences) continue;
        // The views have no terminating zero, hence the explicit lengths.
        std::fprintf(out, "line %zu (%.*s zone %.*s, x %.*s, y %.*s): %s: %.*s | %.*s", i + 1,
                     static_cast<int>(fa[1].size()), fa[1].data(), static_cast<int>(fa[2].size()), fa[2].data(),
                     static_cast<int>(fa[3].size()), fa[3].data(), static_cast<int>(fa[4].size()), fa[4].data(),
                     f < kPointFieldCount ? kPointFields[f] : "extra field", static_cast<int>(va.size()), va.data(),
                     static_cast<int>(vb.size()), vb.data());
        double na, nb;
        // Second dump minus first, given only when both texts are numbers; a differing method or
        // message has no such figure.
        if (FieldNumber(va, na) && FieldNumber(vb, nb)) std::fprintf(out, " (by %.3g)", nb - na);
        std::fprintf(out, "\n");
      }
    } else if (fa[0] == "libm" && fb.size() == 4 && fa.size() == 4) {
      ++libmValues;
      if (fa[3] == fb[3]) continue;
      ++differingLibm;
      // For doubles of the same sign, neighbouring values have bit patterns one apart, so the
      // difference of the patterns is the distance in ulp: 3ff0000000000000 and 3ff0000000000002
      // are 2 ulp apart.
      const std::uint64_t ba = Bits(fa[3]), bb = Bits(fb[3]);
      const std::uint64_t ulps = ba > bb ? ba - bb : bb - ba;
      if (ulps > maxUlps) maxUlps = ulps;
    } else if (a[i] != b[i]) {
      // A line that differs here counts as a differing point, which makes the result 1.
      ++differingPoints;
      std::fprintf(out, "line %zu: %s | %s\n", i + 1, a[i].c_str(), b[i].c_str());
    }
  }
  const bool sameLength = a.size() == b.size();
  if (!sameLength) std::fprintf(out, "the dumps have %zu and %zu lines\n", a.size(), b.size());
  std::fprintf(out, "conversions compared: %ld; differing: %ld (%ld fields, %ld characters)\n", points,
               differingPoints, differingFields, differingDigits);
  std::fprintf(out, "math library values compared: %ld; differing in the last bits: %ld (at most %" PRIu64 " ulp)\n",
               libmValues, differingLibm, maxUlps);
  // Math library differences are reported but leave the result alone, since a last-bit difference
  // need not show in a converted point.
  return sameLength && differingPoints == 0 ? 0 : 1;
}

}  // namespace tenkova
