#pragma once
// The question the window asks, once per run, before it converts files
// whose contents are exactly the output of an earlier run from the same
// datum: converting them again would shift their coordinates twice. It names
// the file (or, in a folder run, how many files there are and the first
// few), with when and how each was converted; the dialog offers to skip
// those files (the default), to convert them again, or to cancel the run.

#include <vector>

#include <QString>

#include "batch/ConversionGuard.h"
#include "batch/ConversionRequest.h"

namespace tenkova {

// The files named in a folder run's question; the rest are counted.
inline constexpr std::size_t kConvertedNamesShown = 5;

// One file: "/data/a.sim は 2026/12/20 14:05 に 日本測地系→世界測地系（第Ⅸ系）に変換済みです。"
// and what converting it again would do. A folder: "変換済みのﾌｧｲﾙが 7 本あります。",
// the first kConvertedNamesShown such lines with the file names only,
// "ほか 2 本", and the same warning.
QString ConvertedQuestionText(const std::vector<GuardedFile>& files, Target target);

}  // namespace tenkova
