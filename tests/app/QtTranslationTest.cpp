// Qt's own texts in Japanese: the translation shipped with the program (on
// Windows in translations\ beside it, on Linux Debian's) is found and
// installed, and Qt's standard button texts come out in Japanese.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include "app/QtTranslation.h"

namespace tenkova {
namespace {

TEST(QtTranslation, QtsOwnTextsComeOutInJapanese) {
  ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  QTranslator* translator = InstallQtTranslation(*QCoreApplication::instance());
  ASSERT_NE(translator, nullptr) << "qtbase_ja.qm not found";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("開く"));
  // The other tests see Qt's texts as they were.
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

}  // namespace
}  // namespace tenkova
