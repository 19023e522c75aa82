// Qt's own texts in Japanese: the translation ships beside the program, is
// found there whatever the current folder, and turns the standard dialogs'
// texts Japanese.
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

#ifdef TENKOVA_HAS_QT_TRANSLATION
TEST(QtTranslation, QtsOwnTextsComeInJapaneseFromBesideTheProgram) {
  // Found relative to the program, not to the current folder.
  QTemporaryDir elsewhere;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  EXPECT_EQ(QtTranslationFolders().front(), QCoreApplication::applicationDirPath());
  const std::unique_ptr<QTranslator> translator = InstallQtTranslation(*QCoreApplication::instance());
  QDir::setCurrent(before);
  ASSERT_NE(translator, nullptr);
  EXPECT_EQ(QFileInfo(translator->filePath()).absolutePath(), QCoreApplication::applicationDirPath());

  EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
  QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
  EXPECT_NE(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("&Open"));
  QCoreApplication::removeTranslator(translator.get());
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}
#endif

}  // namespace
}  // namespace tenkova
