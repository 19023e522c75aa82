// Qt's own texts in Japanese: the translation shipped with the program (on
// Linux beside it or in ../share/tenkova, on Windows in translations\ beside
// it) is found relative to the program whatever the current folder, and
// turns Qt's standard texts and the standard dialogs' buttons Japanese.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include "app/QtTranslation.h"

namespace tenkova {
namespace {

TEST(QtTranslation, LooksOnlyRelativeToTheProgram) {
  QTemporaryDir elsewhere;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  const QStringList folders = QtTranslationFolders();
  QDir::setCurrent(before);
  const QString program = QCoreApplication::applicationDirPath();
#ifdef _WIN32
  EXPECT_EQ(folders, QStringList{QDir(program).filePath(QStringLiteral("translations"))});
#else
  EXPECT_EQ(folders,
            (QStringList{program, QDir::cleanPath(QDir(program).filePath(QStringLiteral("../share/tenkova")))}));
#endif
  for (const QString& folder : folders) EXPECT_TRUE(QDir::isAbsolutePath(folder)) << folder.toStdString();
}

#ifdef TENKOVA_HAS_QT_TRANSLATION
TEST(QtTranslation, QtsOwnTextsComeInJapaneseFromWhereTheProgramIs) {
  ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  // Found relative to the program, not to the current folder.
  QTemporaryDir elsewhere;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  const std::unique_ptr<QTranslator> translator = InstallQtTranslation(*QCoreApplication::instance());
  QDir::setCurrent(before);
  ASSERT_NE(translator, nullptr) << "qtbase_ja.qm not found";
  EXPECT_EQ(QFileInfo(translator->filePath()).absolutePath(), QtTranslationFolders().front());

  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("開く"));
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
  QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
  EXPECT_NE(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("&Open"));
  // The other tests see Qt's texts as they were.
  QCoreApplication::removeTranslator(translator.get());
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}
#else
TEST(QtTranslation, QtsOwnTextsComeInJapaneseFromWhereTheProgramIs) {
  GTEST_SKIP() << "qtbase_ja.qm was not found at configure time (package qt6-translations-l10n)";
}
#endif

}  // namespace
}  // namespace tenkova
