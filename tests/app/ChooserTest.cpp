// The three "参照..." buttons with answered dialogs, and the folder browser.
#include <system_error>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "TestWindow.h"
#include "app/FileSelect.h"

namespace tenkova::test {
namespace {

void Click(TestWindow& t, int i) {
  QTest::mouseClick(t.Find<QPushButton>(QStringLiteral("cmdSelFile%1").arg(i)), Qt::LeftButton);
}

TEST(Choosers, FileDialogsCarryTitleFilterAndTheCurrentFileWhenItExists) {
  TestWindow t;
  const QString par = t.CopyFixture(QStringLiteral("tokyo-block.par"));
  const QString sim = t.CopyFixture(QStringLiteral("points.sim"));
  t.SetPath(0, par);
  t.SetPath(1, sim);
  QFile::remove(sim);  // chosen once, since deleted
  t.dialogs().fileAnswers = {std::nullopt, std::nullopt};
  Click(t, 0);
  Click(t, 1);
  ASSERT_EQ(t.dialogs().fileChoices.size(), 2u);
  const FileChoice& parameter = t.dialogs().fileChoices[0];
  EXPECT_EQ(parameter.title, QStringLiteral("ﾊﾟﾗﾒｰﾀﾌｧｲﾙを選択"));
  EXPECT_EQ(parameter.filter, QStringLiteral("ﾊﾟﾗﾒｰﾀﾌｧｲﾙ (*.par)"));
  EXPECT_EQ(parameter.presetFile, par);
  const FileChoice& simaFile = t.dialogs().fileChoices[1];
  EXPECT_EQ(simaFile.title, QStringLiteral("ｼｰﾏﾌｧｲﾙを開く"));
  EXPECT_EQ(simaFile.filter, QStringLiteral("ｼｰﾏﾌｧｲﾙ (*.sim)"));
  EXPECT_EQ(simaFile.presetFile, QString());  // its file is gone
  for (QWidget* owner : t.dialogs().owners) EXPECT_EQ(owner, &t.window());
}

TEST(Choosers, ACancelledFileDialogChangesNothing) {
  TestWindow t;
  t.SetPath(0, QStringLiteral("/old/a.par"));
  t.SetPath(1, QStringLiteral("/old/a.sim"));
  t.Option("optTaisyou", 1)->click();
  t.dialogs().fileAnswers = {std::nullopt, std::nullopt};
  Click(t, 0);
  Click(t, 1);
  EXPECT_EQ(t.PathLabel(0)->text(), QStringLiteral("/old/a.par"));
  EXPECT_EQ(t.PathLabel(1)->text(), QStringLiteral("/old/a.sim"));
  EXPECT_TRUE(t.Option("optTaisyou", 1)->isChecked());
}

TEST(Choosers, APickedFileLandsInItsLabelAndTheSimaFileSelectsTheOneFileTarget) {
  TestWindow t;
  t.SetPath(2, QStringLiteral("/survey/folder"));
  t.Option("optTaisyou", 1)->click();
  t.dialogs().fileAnswers = {QStringLiteral("/grids/パラメータ.par")};
  Click(t, 0);
  EXPECT_EQ(t.PathLabel(0)->text(), QStringLiteral("/grids/パラメータ.par"));
  EXPECT_TRUE(t.Option("optTaisyou", 1)->isChecked());  // the parameter file leaves the target alone

  t.dialogs().fileAnswers = {QStringLiteral("/survey/現場.sim")};
  Click(t, 1);
  EXPECT_EQ(t.PathLabel(1)->text(), QStringLiteral("/survey/現場.sim"));
  EXPECT_TRUE(t.Option("optTaisyou", 0)->isChecked());
  EXPECT_EQ(t.PathLabel(2)->text(), QStringLiteral("/survey/folder"));
}

TEST(Choosers, APickedFolderLandsInItsLabelAndSelectsTheFolderTarget) {
  TestWindow t;
  t.dialogs().folderAnswers = {QStringLiteral("/survey/2024"), QStringLiteral("/survey/2025")};
  Click(t, 2);
  Click(t, 2);
  ASSERT_EQ(t.dialogs().folderStarts.size(), 2u);
  EXPECT_EQ(t.dialogs().folderTitles[0], QStringLiteral("フォルダを選択して下さい。"));
  EXPECT_EQ(t.PathLabel(2)->text(), QStringLiteral("/survey/2025"));
  EXPECT_TRUE(t.Option("optTaisyou", 1)->isChecked());
}

// Cancelling a chooser changes nothing: neither the path nor the target.
// (The folder browser used to write its start folder back, on a first start
// the program's own folder, and select the folder target; a run then
// converted whatever .sim files lay beside the program.)
TEST(Choosers, ACancelledFolderBrowserChangesNothing) {
  TestWindow t;
  t.dialogs().folderAnswers = {std::nullopt};
  Click(t, 2);
  EXPECT_EQ(t.PathLabel(2)->text(), QString());
  EXPECT_TRUE(t.Option("optTaisyou", 0)->isChecked());
  EXPECT_FALSE(t.Option("optTaisyou", 1)->isChecked());

  t.SetPath(2, QStringLiteral("/survey/2024"));
  t.window().ClearTarget(Target::OneFile);
  t.dialogs().folderAnswers = {std::nullopt};
  Click(t, 2);
  EXPECT_EQ(t.PathLabel(2)->text(), QStringLiteral("/survey/2024"));
  EXPECT_FALSE(t.Option("optTaisyou", 0)->isChecked());
  EXPECT_FALSE(t.Option("optTaisyou", 1)->isChecked());
}

// Each chooser opens where the user's data is: the folder of its own path,
// else of the other paths, else the documents folder; never the program's
// folder.
TEST(Choosers, ChoosersOpenWhereTheDataIsNeverInTheProgramFolder) {
  TestWindow t;
  const QString programFolder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
  const QString documents = QDir::toNativeSeparators(
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  const QString home = QDir::toNativeSeparators(QDir::homePath());
  const QString nothingChosen = QFileInfo(documents).isDir() ? documents : home;
  const auto starts = [&t](int i) {
    t.dialogs().fileChoices.clear();
    t.dialogs().folderStarts.clear();
    if (i == 2) {
      t.dialogs().folderAnswers = {std::nullopt};
    } else {
      t.dialogs().fileAnswers = {std::nullopt};
    }
    Click(t, i);
    return i == 2 ? t.dialogs().folderStarts.at(0) : t.dialogs().fileChoices.at(0).startFolder;
  };
  // Nothing chosen yet: the documents folder, for all three.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(starts(i), nothingChosen);
    EXPECT_NE(starts(i), programFolder);
  }

  QDir(t.folder().path()).mkpath(QStringLiteral("grids"));
  QDir(t.folder().path()).mkpath(QStringLiteral("現場/2024"));
  const QString grids = QDir::toNativeSeparators(t.folder().filePath(QStringLiteral("grids")));
  const QString site = QDir::toNativeSeparators(t.folder().filePath(QStringLiteral("現場")));
  const QString year = QDir::toNativeSeparators(t.folder().filePath(QStringLiteral("現場/2024")));
  // Only the parameter file: every chooser opens at its folder (the file
  // itself need not exist any more).
  t.SetPath(0, grids + QStringLiteral("/gone.par"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(starts(i), grids) << i;
  // A SIMA file: the SIMA and folder choosers open at its folder.
  t.SetPath(1, site + QStringLiteral("/a.sim"));
  EXPECT_EQ(starts(0), grids);
  EXPECT_EQ(starts(1), site);
  EXPECT_EQ(starts(2), site);
  // A folder: the folder chooser starts at it.
  t.SetPath(2, year);
  EXPECT_EQ(starts(2), year);
  EXPECT_EQ(starts(1), site);
  // A folder path that no longer exists is passed over.
  t.SetPath(2, t.folder().filePath(QStringLiteral("removed/sub")));
  EXPECT_EQ(starts(2), site);
}

TEST(Choosers, AFolderWithoutFileSystemPathEmptiesTheLabelAndTheRunStopsThere) {
  TestWindow t;
  t.SetPath(0, t.CopyFixture(QStringLiteral("tokyo-block.par")));
  t.Zone()->setCurrentIndex(9);
  t.SetPath(2, QStringLiteral("/survey"));
  t.dialogs().folderAnswers = {QString()};
  Click(t, 2);
  EXPECT_EQ(t.PathLabel(2)->text(), QString());
  EXPECT_TRUE(t.Option("optTaisyou", 1)->isChecked());
  t.Run();
  EXPECT_EQ(t.MessageTexts(),
            std::vector<QString>{QStringLiteral("変換対象の SIMA ﾌｧｲﾙが格納されているﾌｫﾙﾀﾞを指示してください")});
}

class ThrowingDialogs final : public Dialogs {
 public:
  void Message(QWidget*, const QString& caption, const QString& text, MessageIcon icon) override {
    shown.push_back({caption, text, icon});
  }
  bool Confirm(QWidget*, const QString&, const QString&) override { return false; }
  bool RunEnded(QWidget*, const QString&, const QString&, MessageIcon) override { return false; }
  GuardAnswer AskConverted(QWidget*, const QString&, const QString&) override { return GuardAnswer::Cancel; }
  std::optional<QString> OpenFile(QWidget*, const FileChoice&) override { return std::nullopt; }
  std::optional<QString> SaveFile(QWidget*, const FileChoice&) override { return std::nullopt; }
  std::optional<QString> ChooseFolder(QWidget*, const QString&, const QString&) override {
    throw std::system_error(5, std::generic_category());
  }
  bool OpenUrl(const QUrl&) override { return false; }
  std::vector<ShownMessage> shown;
};

TEST(FileSelect, AFailingBrowserShowsNumberAndDescriptionWithTheStopIcon) {
  ThrowingDialogs dialogs;
  EXPECT_EQ(FileSelect::BrowseFolder(QStringLiteral("/survey"), dialogs, nullptr), QString());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Tenkova"));
  EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("5/"))) << dialogs.shown[0].text.toStdString();
  EXPECT_GT(dialogs.shown[0].text.size(), 2);
  EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Stop);
}

TEST(FileSelect, ACancelledBrowserGivesNothing) {
  AnsweredDialogs dialogs;
  dialogs.folderAnswers = {std::nullopt};
  EXPECT_EQ(FileSelect::BrowseFolder(QStringLiteral("/survey"), dialogs, nullptr), std::nullopt);
  EXPECT_EQ(dialogs.folderStarts, std::vector<QString>{QStringLiteral("/survey")});
}

}  // namespace
}  // namespace tenkova::test
