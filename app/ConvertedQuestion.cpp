/*
 * Builds the text of the question in one of two forms, each ending with the same warning, from the
 * UTF-8 lines that ConvertedBeforeText gives for each file.
 */
#include "app/ConvertedQuestion.h"

#include <algorithm>

namespace tenkova {

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QString kTwiceWarning = QStringLiteral("もう一度変換すると、座標が 2 回ずれます。");

}  // namespace

QString ConvertedQuestionText(const std::vector<GuardedFile>& files, Target target) {
  // A OneFile target with any other number of files falls through to the counted list, so
  // files.front() is reached only when it exists.
  if (target == Target::OneFile && files.size() == 1) {
    return FromUtf8(ConvertedBeforeText(files.front().path, files.front().earlier)) + QStringLiteral("\n\n") +
           kTwiceWarning;
  }
  QString text = QStringLiteral("変換済みのﾌｧｲﾙが %1 本あります。\n").arg(files.size());
  const std::size_t shown = std::min(files.size(), kConvertedNamesShown);
  for (std::size_t i = 0; i < shown; ++i) {
    text += QLatin1Char('\n') + FromUtf8(ConvertedBeforeText(files[i].path.filename(), files[i].earlier));
  }
  // With 5 files or fewer, shown equals files.size(), so this line is left out and the unsigned
  // subtraction cannot wrap.
  if (files.size() > shown) text += QStringLiteral("\nほか %1 本").arg(files.size() - shown);
  return text + QStringLiteral("\n\n") + kTwiceWarning;
}

}  // namespace tenkova
