/*
 * Decides whether a file holding an earlier run's output would be converted from the wrong datum,
 * and words that earlier conversion for people. Both work from the direction's name, split at
 * "-to-" into its two datums. The ledger entry and the present run go through the same naming, so
 * their ends can be compared as plain text.
 */
#include "batch/ConversionGuard.h"

#include "common/Platform.h"

namespace tenkova {

namespace {

// The datums at the two ends of a direction's name ("tokyo-to-jgd2000":
// "tokyo" and "jgd2000").
struct Ends {
  std::string_view from;
  std::string_view to;
};

// The results are views into name, whose characters must outlive them; a name without "-to-" gives
// itself as both ends.
Ends EndsOf(std::string_view name) {
  constexpr std::string_view kTo = "-to-";
  const std::size_t at = name.find(kTo);
  if (at == std::string_view::npos) return {name, name};
  return {name.substr(0, at), name.substr(at + kTo.size())};
}

std::string_view DatumText(std::string_view datum) {
  if (datum == "tokyo") return "日本測地系";
  if (datum == "jgd2000") return "世界測地系";
  if (datum == "jgd2011") return "世界測地系 JGD2011";
  return datum;
}

// The zone as the window's zone list writes it: Ⅰ to Ⅻ are one character
// each, ⅩⅢ to ⅩⅨ are Ⅹ followed by Ⅲ to Ⅸ.
std::string ZoneNumeral(int zone) {
  static constexpr std::string_view kNumerals[] = {"Ⅰ", "Ⅱ", "Ⅲ", "Ⅳ", "Ⅴ", "Ⅵ", "Ⅶ", "Ⅷ", "Ⅸ", "Ⅹ"};
  if (zone >= 1 && zone <= 10) return std::string(kNumerals[zone - 1]);
  if (zone >= 11 && zone <= 19) return std::string(kNumerals[9]) + std::string(kNumerals[zone - 11]);
  return std::to_string(zone);
}

}  // namespace

// Only datums are compared, not zones: after tokyo-to-jgd2000, a run from tokyo is guarded, one
// from jgd2000 is not.
bool GuardsAgainst(const LedgerEntry& earlier, Direction direction, const ChainDescription& chain) {
  const Ends before = EndsOf(DirectionName(earlier.direction, earlier.datumShift, !earlier.grids.empty()));
  const Ends now = EndsOf(DirectionName(direction, chain.datumShift, chain.HasCorrections()));
  return now.from != before.to;
}

// The length is tested first so that the fixed positions can be read; seconds and offset are
// dropped without converting the time.
std::string LedgerTimeText(std::string_view time) {
  // "2026-12-20T14:05:33+09:00"
  if (time.size() < 16 || time[4] != '-' || time[7] != '-' || time[10] != 'T' || time[13] != ':') {
    return std::string(time);
  }
  std::string text;
  text += time.substr(0, 4);
  text += '/';
  text += time.substr(5, 2);
  text += '/';
  text += time.substr(8, 2);
  text += ' ';
  text += time.substr(11, 5);
  return text;
}

std::string ConversionText(const LedgerEntry& entry) {
  const Ends ends = EndsOf(DirectionName(entry.direction, entry.datumShift, !entry.grids.empty()));
  // Without the datum shift both ends are JGD datums, which DatumText would word as 世界測地系, so
  // their short names are used instead.
  std::string text(entry.datumShift ? DatumText(ends.from) : std::string_view("JGD2000"));
  if (!entry.datumShift && ends.from == "jgd2011") text = "JGD2011";
  text += "→";
  if (entry.datumShift) {
    text += DatumText(ends.to);
  } else {
    text += ends.to == "jgd2011" ? "JGD2011" : "JGD2000";
  }
  text += "（第" + ZoneNumeral(entry.zone) + "系）";
  return text;
}

std::string ConvertedBeforeText(const std::filesystem::path& path, const LedgerEntry& earlier) {
  return PathToUtf8(path) + " は " + LedgerTimeText(earlier.time) + " に " + ConversionText(earlier) +
         "に変換済みです。";
}

}  // namespace tenkova
