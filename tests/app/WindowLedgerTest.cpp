// The ledger of conversions in the window: the question asked, once per
// run, before files that already hold an earlier run's output are converted
// again (and what each answer does to the files), no question for files that
// are not guarded, and 編集 → 元に戻す (Ctrl+Z) putting back the last run's
// files byte for byte, refusing those changed since.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include "TestWindow.h"
#include "app/PointPlot.h"
#include "app/RecordTableModel.h"
#include "app/frmResults.h"
#include "batch/FileOperations.h"
#include "batch/FolderLocks.h"
#include "batch/Ledger.h"
#include "batch/Restore.h"
#include "common/ContentHash.h"
#include "common/Platform.h"
#include "common/SafeFile.h"

namespace tenkova::test {
namespace {

const QString kTwice = QStringLiteral("もう一度変換すると、座標が 2 回ずれます。");

// "2026/12/20 14:05" of now.
QString Minute() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")); }

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

class WindowLedger : public testing::Test {
 protected:
  void SetUp() override {
    t.window().show();
    t.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t.window()));
    t.SetPath(0, t.CopyFixture(QStringLiteral("tokyo-block.par")));
    t.Zone()->setCurrentIndex(9);
    original = ReadBytes(Fixture(QStringLiteral("points.sim")));
  }

  // A one-file run over path (the target chosen again, as after every run).
  void RunOneFile(const QString& path) {
    t.SetPath(1, path);
    t.Option("optTaisyou", 0)->click();
    t.Run();
  }
  // A folder run over folder.
  void RunFolder(const QString& folder) {
    t.SetPath(2, folder);
    t.Option("optTaisyou", 1)->click();
    t.Run();
  }
  // A folder in the temporary folder with copies of points.sim by these names.
  QString FolderWith(const QStringList& names) {
    QDir(t.folder().path()).mkdir(QStringLiteral("folder"));
    for (const QString& name : names) t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("folder/") + name);
    return t.folder().filePath(QStringLiteral("folder"));
  }
  QAction* Undo() { return t.Find<QAction>(QStringLiteral("mnUNDO")); }
  // Ctrl+Z, and the wait until the files it puts back on the run's thread are back.
  void PressCtrlZ() {
    QTest::keyClick(&t.window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(t.WaitForRun());
  }

  TestWindow t;
  QByteArray original;
};

// A second run over a converted file asks once, naming the file with when
// and how it was converted; each answer does what it says.
TEST_F(WindowLedger, ASecondRunOverAConvertedFileAsksOnceAndEachAnswerDoesWhatItSays) {
  struct Case {
    GuardAnswer answer;
    bool convertedAgain;
    QString status;  // after the file's path, or alone
    bool statusAfterPath;
  };
  const Case cases[] = {
      {GuardAnswer::Skip, false, QStringLiteral(" は変換済みのため、変換しませんでした"), true},
      {GuardAnswer::ConvertAgain, true, QStringLiteral(" を変換しました"), true},
      {GuardAnswer::Cancel, false, QStringLiteral("変換を取りやめました (ﾌｧｲﾙは元のまま)"), false},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(k);
    const QString sim = t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("現場 %1.sim").arg(++k));
    const QString minuteBefore = Minute();
    RunOneFile(sim);
    ASSERT_TRUE(t.dialogs().convertedQuestions.empty());  // a file never converted: no question
    const QByteArray once = ReadBytes(sim);
    ASSERT_NE(once, original);
    const QString minuteAfter = Minute();

    t.dialogs().convertedAnswers = {c.answer};
    t.dialogs().owners.clear();
    t.dialogs().onWindowThread.clear();
    RunOneFile(sim);
    ASSERT_EQ(t.dialogs().convertedQuestions.size(), 1u);
    const ShownMessage question = t.dialogs().convertedQuestions.front();
    t.dialogs().convertedQuestions.clear();
    EXPECT_EQ(question.caption, QStringLiteral("Tenkova"));
    const QString head = question.text.section(QStringLiteral(" に "), 0, 0);
    EXPECT_TRUE(head == sim + QStringLiteral(" は ") + minuteBefore ||
                head == sim + QStringLiteral(" は ") + minuteAfter)
        << question.text.toStdString();
    EXPECT_TRUE(
        question.text.endsWith(QStringLiteral(" に 日本測地系→世界測地系（第Ⅸ系）に変換済みです。\n\n") + kTwice))
        << question.text.toStdString();
    ASSERT_FALSE(t.dialogs().owners.empty());  // the question first
    EXPECT_EQ(t.dialogs().owners[0], &t.window());
    EXPECT_TRUE(t.dialogs().onWindowThread[0]);  // asked by the window's thread while the run waited

    EXPECT_EQ(t.Status()->text(), c.statusAfterPath ? sim + c.status : c.status);
    if (c.convertedAgain) {
      EXPECT_NE(ReadBytes(sim), once);
      EXPECT_NE(ReadBytes(sim), original);
    } else {
      EXPECT_EQ(ReadBytes(sim), once);
      // The backup of the first run is still the file's former contents.
      EXPECT_EQ(ReadBytes(t.folder().filePath(QStringLiteral("現場 %1.BAK").arg(k))), original);
    }
    if (c.convertedAgain) {
      // The end of the run says the file had been converted before.
      ASSERT_EQ(t.dialogs().runEnds.size(), 1u);
      EXPECT_TRUE(t.dialogs().runEnds[0].text.contains(sim + QStringLiteral(" は ")))
          << t.dialogs().runEnds[0].text.toStdString();
      t.dialogs().messages.clear();
      t.dialogs().runEnds.clear();
    }
    EXPECT_TRUE(t.dialogs().messages.empty()) << t.dialogs().messages[0].text.toStdString();
  }
}

// In a folder run the question counts the converted files and names the
// first five; skipping them converts exactly the files not converted yet.
TEST_F(WindowLedger, AFolderRunAsksOnceForAllItsConvertedFilesAndSkipsThem) {
  const QString folder =
      FolderWith({QStringLiteral("a.sim"), QStringLiteral("b.sim"), QStringLiteral("c.sim"), QStringLiteral("d.sim"),
                  QStringLiteral("e.sim"), QStringLiteral("f.sim"), QStringLiteral("g.sim")});
  RunFolder(folder);
  ASSERT_EQ(t.Status()->text(), QStringLiteral("7 本のﾌｧｲﾙを変換しました"));
  QStringList converted;
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*.sim")})) converted << name;
  std::vector<QByteArray> once;
  for (const QString& name : converted) once.push_back(ReadBytes(folder + QLatin1Char('/') + name));
  t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("folder/h.sim"));  // new since

  t.dialogs().convertedAnswers = {GuardAnswer::Skip};
  RunFolder(folder);
  ASSERT_EQ(t.dialogs().convertedQuestions.size(), 1u);
  const QString text = t.dialogs().convertedQuestions.front().text;
  const QString minute = QStringLiteral("\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d");
  QString pattern = QStringLiteral("^変換済みのﾌｧｲﾙが 7 本あります。\n\n");
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    pattern += QString::fromLatin1(name) + QStringLiteral("\\.sim は ") + minute +
               QStringLiteral(" に 日本測地系→世界測地系（第Ⅸ系）に変換済みです。\n");
  }
  pattern += QStringLiteral("ほか 2 本\n\n") + kTwice + QLatin1Char('$');
  EXPECT_TRUE(QRegularExpression(pattern).match(text).hasMatch()) << text.toStdString();

  EXPECT_EQ(t.Status()->text(), QStringLiteral("1 本のﾌｧｲﾙを変換しました (7 本は変換済みのため変換しませんでした)"));
  for (int i = 0; i < converted.size(); ++i) {
    EXPECT_EQ(ReadBytes(folder + QLatin1Char('/') + converted[i]), once[i]) << converted[i].toStdString();
  }
  EXPECT_NE(ReadBytes(folder + QStringLiteral("/h.sim")), original);
  EXPECT_EQ(ReadBytes(folder + QStringLiteral("/h.BAK")), original);
}

// The ledger outlives the window: after the next start a converted file is
// still recognised, while 元に戻す starts empty (it takes back runs of this
// window only).
TEST_F(WindowLedger, TheNextStartStillKnowsTheConvertedFile) {
  const QString sim = t.CopyFixture(QStringLiteral("points.sim"));
  RunOneFile(sim);
  const QByteArray once = ReadBytes(sim);
  t.Restart();  // the parameter file and zone are remembered
  t.window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.window()));
  EXPECT_FALSE(Undo()->isEnabled());
  t.dialogs().convertedAnswers = {GuardAnswer::Skip};
  RunOneFile(sim);
  EXPECT_EQ(t.dialogs().convertedQuestions.size(), 1u);
  EXPECT_EQ(ReadBytes(sim), once);
}

// Converting back is a deliberate act: a file converted Tokyo → JGD2000 is
// converted back without a question, and the end of the run says so.
TEST_F(WindowLedger, NothingIsAskedWhenNoFileIsGuarded) {
  const QString sim = t.CopyFixture(QStringLiteral("points.sim"));
  RunOneFile(sim);
  ASSERT_NE(ReadBytes(sim), original);
  t.Option("optHoukou", 1)->click();
  RunOneFile(sim);  // the answered dialogs fail the test on any question
  EXPECT_TRUE(t.dialogs().convertedQuestions.empty());
  EXPECT_EQ(t.Status()->text(), sim + QStringLiteral(" を変換しました"));
  // The end of the run says it had been converted before.
  ASSERT_EQ(t.dialogs().runEnds.size(), 1u);
  EXPECT_TRUE(t.dialogs().runEnds[0].text.contains(QStringLiteral("以前にも変換したﾌｧｲﾙを変換しました")))
      << t.dialogs().runEnds[0].text.toStdString();
  EXPECT_TRUE(t.dialogs().runEnds[0].text.contains(sim + QStringLiteral(" は ")))
      << t.dialogs().runEnds[0].text.toStdString();
}

// Ctrl+Z puts back the files of the last run after one confirmation that
// says how many; the entry is enabled only while there is a run to take back.
TEST_F(WindowLedger, CtrlZRestoresTheLastRunsFilesByteForByte) {
  EXPECT_FALSE(Undo()->isEnabled());
  const QString folder = FolderWith({QStringLiteral("a.sim"), QStringLiteral("b.sim")});
  RunFolder(folder);
  ASSERT_EQ(t.Status()->text(), QStringLiteral("2 本のﾌｧｲﾙを変換しました"));
  ASSERT_TRUE(Undo()->isEnabled());
  const QString a = folder + QStringLiteral("/a.sim");
  const QString b = folder + QStringLiteral("/b.sim");
  const QByteArray converted = ReadBytes(a);
  ASSERT_NE(converted, original);

  // Cancelled: nothing changes, and it can still be taken back.
  t.dialogs().confirmAnswers = {false};
  PressCtrlZ();
  ASSERT_EQ(t.dialogs().questions.size(), 1u);
  EXPECT_EQ(t.dialogs().questions[0].text,
            QStringLiteral("直前の変換で変換した 2 本のﾌｧｲﾙを、変換前の内容に戻します。よろしいですか？\n\n") +
                QDir::toNativeSeparators(a) + QLatin1Char('\n') + QDir::toNativeSeparators(b));
  EXPECT_EQ(ReadBytes(a), converted);
  EXPECT_TRUE(Undo()->isEnabled());

  t.dialogs().confirmAnswers = {true};
  PressCtrlZ();
  EXPECT_EQ(t.dialogs().questions.size(), 2u);
  EXPECT_EQ(ReadBytes(a), original);
  EXPECT_EQ(ReadBytes(b), original);
  EXPECT_EQ(t.Status()->text(), QStringLiteral("2 本のﾌｧｲﾙを元に戻しました"));
  EXPECT_FALSE(Undo()->isEnabled());
  PressCtrlZ();  // nothing left to take back: no question
  EXPECT_EQ(t.dialogs().questions.size(), 2u);
  EXPECT_TRUE(t.dialogs().messages.empty());

  // Put back, the files are no longer converted: a run converts them
  // without a question.
  RunFolder(folder);
  EXPECT_EQ(t.Status()->text(), QStringLiteral("2 本のﾌｧｲﾙを変換しました"));
  EXPECT_EQ(ReadBytes(a), converted);
}

// A file changed since the run is left as it is and named, with why; the
// others are put back.
TEST_F(WindowLedger, CtrlZRefusesAFileChangedSinceTheRun) {
  const QString folder = FolderWith({QStringLiteral("a.sim"), QStringLiteral("b.sim")});
  RunFolder(folder);
  const QString a = folder + QStringLiteral("/a.sim");
  const QString b = folder + QStringLiteral("/b.sim");
  const QByteArray edited = ReadBytes(b) + "A01,9,P9,-37940.000,-7950.000,0.000,\r\n";
  WriteFile(b, edited);

  t.dialogs().confirmAnswers = {true};
  PressCtrlZ();
  ASSERT_EQ(t.dialogs().questions.size(), 1u);
  const QString question = t.dialogs().questions[0].text;
  EXPECT_TRUE(question.startsWith(
      QStringLiteral("直前の変換で変換した 1 本のﾌｧｲﾙを、変換前の内容に戻します。よろしいですか？\n\n") +
      QDir::toNativeSeparators(a) + QStringLiteral("\n\n次のﾌｧｲﾙは元に戻しません:\n")))
      << question.toStdString();
  EXPECT_TRUE(question.contains(QStringLiteral("b.sim"))) << question.toStdString();
  EXPECT_EQ(ReadBytes(a), original);
  EXPECT_EQ(ReadBytes(b), edited);
  EXPECT_EQ(t.Status()->text(), QStringLiteral("1 本のﾌｧｲﾙを元に戻しました (1 本は元に戻せませんでした)"));
  EXPECT_FALSE(Undo()->isEnabled());
}

// With every file changed there is nothing to put back: a message, no
// question, and the entry is disabled.
TEST_F(WindowLedger, CtrlZWithEveryFileChangedSaysSoAndChangesNothing) {
  const QString sim = t.CopyFixture(QStringLiteral("points.sim"));
  RunOneFile(sim);
  const QByteArray edited = ReadBytes(sim).replace("A01", "A01 ");
  WriteFile(sim, edited);
  PressCtrlZ();
  EXPECT_TRUE(t.dialogs().questions.empty());
  ASSERT_EQ(t.dialogs().messages.size(), 1u);
  EXPECT_TRUE(t.dialogs().messages[0].text.startsWith(QStringLiteral("元に戻せるﾌｧｲﾙがありません。\n\n")))
      << t.dialogs().messages[0].text.toStdString();
  EXPECT_TRUE(t.dialogs().messages[0].text.contains(QDir::toNativeSeparators(sim)))
      << t.dialogs().messages[0].text.toStdString();
  EXPECT_EQ(ReadBytes(sim), edited);
  EXPECT_FALSE(Undo()->isEnabled());
}

// One file put back: the status names it. A run that deleted its backups
// leaves nothing to take back.
TEST_F(WindowLedger, OneFileIsNamedAndARunWithoutBackupsCannotBeTakenBack) {
  const QString sim = t.CopyFixture(QStringLiteral("points.sim"));
  RunOneFile(sim);
  t.dialogs().confirmAnswers = {true};
  PressCtrlZ();
  EXPECT_EQ(ReadBytes(sim), original);
  EXPECT_EQ(t.Status()->text(), QDir::toNativeSeparators(sim) + QStringLiteral(" を元に戻しました"));

  t.Option("optRename", 1)->click();
  RunOneFile(sim);
  ASSERT_EQ(t.Status()->text(), sim + QStringLiteral(" を変換しました"));
  EXPECT_FALSE(Undo()->isEnabled());
}

// The results of a run taken back describe no file any more: after Ctrl+Z
// the results window closes, and neither Ctrl+R nor the end of the undo
// shows those rows again.
TEST_F(WindowLedger, CtrlZClosesTheResultsOfTheRunItTookBack) {
  const QString sim = t.CopyFixture(QStringLiteral("points.sim"));
  RunOneFile(sim);
  QAction* results = t.Find<QAction>(QStringLiteral("mnResults"));
  ASSERT_TRUE(results->isEnabled());
  results->trigger();
  ASSERT_NE(t.window().Results(), nullptr);
  ASSERT_TRUE(t.window().Results()->isVisible());
  ASSERT_EQ(t.window().Results()->Model()->rowCount(), 2);

  t.dialogs().confirmAnswers = {true};
  PressCtrlZ();
  ASSERT_EQ(ReadBytes(sim), original);
  EXPECT_FALSE(t.window().Results()->isVisible());
  EXPECT_EQ(t.window().Results()->Model()->rowCount(), 0);
  EXPECT_FALSE(results->isEnabled());
  QTest::keyClick(&t.window(), Qt::Key_R, Qt::ControlModifier);
  t.window().ShowResults();  // as the entry would, were it enabled
  EXPECT_FALSE(t.window().Results()->isVisible());

  // The next run's results show again.
  RunOneFile(sim);
  EXPECT_TRUE(results->isEnabled());
  results->trigger();
  EXPECT_TRUE(t.window().Results()->isVisible());
  EXPECT_EQ(t.window().Results()->Model()->rowCount(), 2);
}

// A file that cannot come back (its backup changed) keeps its rows, the
// only ones left; the results name the file put back, and their CSV holds
// the rows of the file still converted alone.
TEST_F(WindowLedger, CtrlZKeepsTheRowsOfTheFilesStillConvertedAndNamesTheOthers) {
  const QString folder = FolderWith({QStringLiteral("a.sim"), QStringLiteral("b.sim"), QStringLiteral("c.sim")});
  RunFolder(folder);
  const QString b = folder + QStringLiteral("/b.sim");
  const QByteArray converted = ReadBytes(b);
  WriteFile(folder + QStringLiteral("/b.BAK"), original + "A99,\r\n");
  t.window().ShowResults();
  frmResults* results = t.window().Results();
  ASSERT_NE(results, nullptr);
  ASSERT_EQ(results->Model()->rowCount(), 6);

  t.dialogs().confirmAnswers = {true};
  PressCtrlZ();
  ASSERT_EQ(ReadBytes(folder + QStringLiteral("/a.sim")), original);
  ASSERT_EQ(ReadBytes(b), converted);
  ASSERT_EQ(t.Status()->text(), QStringLiteral("2 本のﾌｧｲﾙを元に戻しました (1 本は元に戻せませんでした)"));
  EXPECT_TRUE(results->isVisible());
  const RecordTableModel& model = *results->Model();
  ASSERT_EQ(model.rowCount(), 2);
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(model.data(model.index(row, RecordTableModel::File), Qt::DisplayRole).toString(),
              QStringLiteral("b.sim"));
  }
  const auto* files = results->findChild<QComboBox*>(QStringLiteral("cmbFile"));
  ASSERT_EQ(files->count(), 2);  // every file, and b.sim
  EXPECT_EQ(files->itemText(1), QStringLiteral("b.sim"));
  EXPECT_TRUE(results->findChild<QLabel*>(QStringLiteral("lblSummary"))
                  ->text()
                  .startsWith(QStringLiteral("1 本のﾌｧｲﾙ、2 点: ")));
  const auto* takenBack = results->findChild<QLabel*>(QStringLiteral("lblTakenBack"));
  EXPECT_FALSE(takenBack->isHidden());
  EXPECT_EQ(takenBack->text(), QStringLiteral("元に戻したため表示していないﾌｧｲﾙ (2 本): a.sim、c.sim"));
  EXPECT_EQ(results->Plot()->PlottedCount(), 2u);

  const QString csv = t.folder().filePath(QStringLiteral("rest.csv"));
  ASSERT_EQ(results->WriteCsv(csv), QString());
  const QByteArray report = ReadBytes(csv);
  EXPECT_EQ(report.count("\r\n"), 3) << report.toStdString();  // the header and b's two records
  EXPECT_FALSE(report.contains("a.sim")) << report.toStdString();

  // Closed and opened again, the results are still those of the files still converted.
  results->close();
  t.window().ShowResults();
  EXPECT_EQ(results->Model()->rowCount(), 2);
  EXPECT_FALSE(takenBack->isHidden());

  // A new run's results name nothing taken back.
  t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("folder/d.sim"));
  t.dialogs().convertedAnswers = {GuardAnswer::Skip};
  RunFolder(folder);
  ASSERT_EQ(t.Status()->text(), QStringLiteral("3 本のﾌｧｲﾙを変換しました (1 本は変換済みのため変換しませんでした)"));
  EXPECT_TRUE(takenBack->isHidden());
  EXPECT_EQ(results->Model()->rowCount(), 6);
}

// A file put back since by a restore of its own (tenkova-cli restore) is
// said to be back, neither refused nor counted; the others come back, and
// none of the run's rows stays in the results.
TEST_F(WindowLedger, CtrlZSaysAFilePutBackSinceIsBackAndTakesBackTheOthers) {
  const QString folder = FolderWith({QStringLiteral("a.sim"), QStringLiteral("b.sim"), QStringLiteral("c.sim")});
  RunFolder(folder);
  t.window().ShowResults();
  ASSERT_TRUE(t.window().Results()->isVisible());
  {
    Ledger ledger(t.LedgerFolder());
    const LedgerContents contents = ledger.Read();
    const std::vector<LedgerEntry> run = RunEntries(contents, NewestRun(contents));
    ASSERT_EQ(run.size(), 3u);
    ASSERT_EQ(run[0].file.filename(), std::filesystem::path("a.sim"));
    FolderLocks locks;
    FileOperations files;
    ASSERT_EQ(RestoreConversion(run[0], &ledger, locks, files).status, RestoreStatus::Restored);
  }
  const QString a = folder + QStringLiteral("/a.sim");
  ASSERT_EQ(ReadBytes(a), original);

  t.dialogs().confirmAnswers = {true};
  PressCtrlZ();
  ASSERT_EQ(t.dialogs().questions.size(), 1u);
  const QString question = t.dialogs().questions[0].text;
  const QRegularExpression pattern(
      QStringLiteral("^直前の変換で変換した 2 本のﾌｧｲﾙを、変換前の内容に戻します。よろしいですか？\n\n") +
      QRegularExpression::escape(QDir::toNativeSeparators(folder + QStringLiteral("/b.sim")) + QLatin1Char('\n') +
                                 QDir::toNativeSeparators(folder + QStringLiteral("/c.sim"))) +
      QStringLiteral("\n\n次のﾌｧｲﾙは元に戻しません:\n") + QRegularExpression::escape(QDir::toNativeSeparators(a)) +
      QStringLiteral(" は \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d に変換前の内容に戻してあります$"));
  EXPECT_TRUE(pattern.match(question).hasMatch()) << question.toStdString();
  for (const char* name : {"/a.sim", "/b.sim", "/c.sim"}) {
    EXPECT_EQ(ReadBytes(folder + QString::fromLatin1(name)), original) << name;
  }
  EXPECT_EQ(t.Status()->text(), QStringLiteral("2 本のﾌｧｲﾙを元に戻しました"));
  EXPECT_TRUE(t.dialogs().messages.empty());
  EXPECT_FALSE(t.window().Results()->isVisible());
  EXPECT_FALSE(t.Find<QAction>(QStringLiteral("mnResults"))->isEnabled());
  EXPECT_FALSE(Undo()->isEnabled());
}

// A file whose folder another run holds cannot come back now; the entry
// stays enabled, and Ctrl+Z once that run is over puts it back.
TEST_F(WindowLedger, CtrlZCanBeTriedAgainWhenAnotherRunHeldTheFolder) {
  const QString sim = t.CopyFixture(QStringLiteral("points.sim"));
  RunOneFile(sim);
  const QByteArray converted = ReadBytes(sim);
  {
    FolderLock held(PathFromUtf8(t.folder().path().toStdString()));
    ASSERT_EQ(held.state(), FolderLock::State::Held);
    t.dialogs().confirmAnswers = {true};
    PressCtrlZ();
  }
  EXPECT_EQ(ReadBytes(sim), converted);
  ASSERT_EQ(t.dialogs().messages.size(), 1u);
  EXPECT_TRUE(t.dialogs().messages[0].text.contains(QStringLiteral(" では変換が実行中のため、")))
      << t.dialogs().messages[0].text.toStdString();
  EXPECT_EQ(t.Status()->text(), QStringLiteral("0 本のﾌｧｲﾙを元に戻しました (1 本は元に戻せませんでした)"));
  ASSERT_TRUE(Undo()->isEnabled());

  t.dialogs().confirmAnswers = {true};
  PressCtrlZ();
  ASSERT_EQ(t.dialogs().questions.size(), 2u);
  EXPECT_EQ(t.dialogs().questions[1].text, t.dialogs().questions[0].text);
  EXPECT_EQ(ReadBytes(sim), original);
  EXPECT_EQ(t.Status()->text(), QDir::toNativeSeparators(sim) + QStringLiteral(" を元に戻しました"));
  EXPECT_FALSE(Undo()->isEnabled());
}

// The files come back on the run's thread, the window answering meanwhile
// with its choices locked as during a conversion; each file is put back in
// one step, so Esc stops nothing, and closing the window waits for the end.
TEST_F(WindowLedger, CtrlZPutsTheFilesBackOnTheRunsThreadWithTheChoicesLocked) {
  const QString folder = FolderWith({QStringLiteral("a.sim"), QStringLiteral("b.sim"), QStringLiteral("c.sim")});
  RunFolder(folder);
  ASSERT_TRUE(Undo()->isEnabled());
  t.dialogs().confirmAnswers = {true};
  Undo()->trigger();  // returns with the thread started, before the window has seen it end
  ASSERT_TRUE(t.window().IsRunning());
  EXPECT_NE(t.window().findChild<QThread*>(QStringLiteral("runThread")), nullptr);
  EXPECT_EQ(t.Status()->text(), QStringLiteral("元に戻しています..."));
  EXPECT_FALSE(t.Find<QPushButton>(QStringLiteral("cmdOK"))->isEnabled());
  EXPECT_FALSE(t.Find<QPushButton>(QStringLiteral("cmdStop"))->isEnabled());
  EXPECT_FALSE(Undo()->isEnabled());
  EXPECT_FALSE(t.Find<QAction>(QStringLiteral("mnSelFolder"))->isEnabled());
  QTest::keyClick(&t.window(), Qt::Key_Escape);
  EXPECT_NE(t.Status()->text(), QStringLiteral("変換を中止しています..."));
  EXPECT_FALSE(t.window().close());  // the window waits for the files

  ASSERT_TRUE(t.WaitForRun());
  for (const char* name : {"/a.sim", "/b.sim", "/c.sim"}) {
    EXPECT_EQ(ReadBytes(folder + QString::fromLatin1(name)), original) << name;
  }
  EXPECT_EQ(t.Status()->text(), QStringLiteral("3 本のﾌｧｲﾙを元に戻しました"));
  EXPECT_FALSE(t.window().isVisible());  // closed once they were back
  EXPECT_TRUE(t.Bar("pbrAllStatus")->isHidden());
  EXPECT_EQ(t.window().cursor().shape(), Qt::ArrowCursor);
}

// The entry of each run names the parameter file by the hash of the bytes
// the run converted with, the hash the window's load of the file took (from
// the text, or recorded in the grid cache): the file's own hash, also after
// the file changed between two runs, and also when the change kept its size
// and its time (the file's change time tells it from the cached one).
TEST_F(WindowLedger, EachEntryHasTheHashOfTheParameterFileAsTheRunLoadedIt) {
  struct Case {
    const char* name;
    bool sizeAndTimeKept;  // else the last line is removed and the time moves on
  };
  const Case cases[] = {
      {"a value changed, size and time kept", true},
      {"the last line removed", false},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++k;
    const QString par = t.CopyFixture(QStringLiteral("tokyo-block.par"), QStringLiteral("変換 %1.par").arg(k));
    const std::filesystem::path parPath = PathFromUtf8(par.toStdString());
    // Settled an hour ago: its grid cache is trusted by the file's identity
    // alone, without hashing the file again.
    const auto settled = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(parPath, settled);
    const std::optional<Hash128> before = HashFile(parPath);
    ASSERT_TRUE(before);
    t.SetPath(0, par);
    std::vector<std::filesystem::path> sims;
    const auto runOnNewFile = [&](const char* role) {
      const QString sim = t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("%1 %2.sim").arg(role).arg(k));
      sims.push_back(PathFromUtf8(sim.toStdString()));
      RunOneFile(sim);
      ASSERT_NE(ReadBytes(sim), original);
    };
    runOnNewFile("first");   // the text read, the grid cache written
    runOnNewFile("cached");  // the grid from its cache

    QByteArray changed = ReadBytes(par);
    if (c.sizeAndTimeKept) {
      ASSERT_EQ(changed.count("11.57600"), 1);
      changed.replace("11.57600", "11.57700");
    } else {
      changed.chop(changed.size() - changed.lastIndexOf("\r\n", changed.size() - 3) - 2);
    }
    WriteFile(par, changed);
    if (c.sizeAndTimeKept) std::filesystem::last_write_time(parPath, settled);
    const std::optional<Hash128> after = HashFile(parPath);
    ASSERT_TRUE(after);
    ASSERT_NE(HashText(*after), HashText(*before));
    runOnNewFile("changed");

    const LedgerContents contents = Ledger(t.LedgerFolder()).Read();
    ASSERT_GE(contents.entries.size(), 3u);
    const std::vector<LedgerEntry> last(contents.entries.end() - 3, contents.entries.end());
    const Hash128 expected[] = {*before, *before, *after};
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(last[i].file.filename(), sims[i].filename());
      EXPECT_EQ(last[i].parameterFile.filename(), parPath.filename());
      EXPECT_EQ(HashText(last[i].parameterHash), HashText(expected[i]));
    }
  }
}

// A ledger that cannot be used does not stop a run: the run says so once
// (that it cannot be read, or on Windows, where a missing folder reads as an
// empty ledger, that it cannot be written), converts without the guard, and
// there is nothing to take back.
TEST_F(WindowLedger, AnUnusableLedgerIsSaidOnceAndTheRunGoesOn) {
  WriteFile(t.folder().filePath(QStringLiteral("ledger")), "not a folder");
  const QString folder = FolderWith({QStringLiteral("a.sim"), QStringLiteral("b.sim")});
  RunFolder(folder);
  EXPECT_EQ(t.Status()->text(), QStringLiteral("2 本のﾌｧｲﾙを変換しました"));
  ASSERT_EQ(t.dialogs().messages.size(), 1u);
  const QString text = t.dialogs().messages[0].text;
  EXPECT_TRUE(text.startsWith(QStringLiteral("変換の記録 ")) &&
              (text.contains(QStringLiteral("を読み込めないため、変換済みのﾌｧｲﾙかどうかを確かめずに変換します")) ||
               text.contains(QStringLiteral("に書き込めないため、記録せずに変換を続けます"))))
      << text.toStdString();
  EXPECT_NE(ReadBytes(folder + QStringLiteral("/a.sim")), original);
  EXPECT_NE(ReadBytes(folder + QStringLiteral("/b.sim")), original);
  EXPECT_FALSE(Undo()->isEnabled());
}

}  // namespace
}  // namespace tenkova::test
