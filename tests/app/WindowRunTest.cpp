// Real runs through the window on fixture files, each on its own thread:
// what the status line, the pointer and both progress bars show while the
// run lasts, the cleared target, the engine's messages gathered into one box
// at the end, stopping a run, closing the window during one, and the files
// on disk.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "TestWindow.h"
#include "common/NumberPattern.h"
#include "common/NumberText.h"
#include "datum/CalcMain.h"
#include "tests/support/QuietSink.h"

namespace tenkova::test {
namespace {

// What the window showed each time it was painted during a run.
struct Frame {
  QString status;
  Qt::CursorShape cursor;
  bool lineBarVisible;
  bool fileBarVisible;
};

class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(TestWindow& t) : t_(t) { t.Status()->installEventFilter(this); }
  std::vector<Frame> frames;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      frames.push_back({t_.Status()->text(), t_.window().cursor().shape(), t_.Bar("pbrSubStatus")->isVisible(),
                        t_.Bar("pbrAllStatus")->isVisible()});
    }
    return false;
  }

 private:
  TestWindow& t_;
};

// Every (maximum, value) a progress bar was shown with (a run's calls of
// one bar that follow each other are shown as the last of them).
std::vector<std::pair<int, int>>* RecordValues(QProgressBar* bar, QObject* context) {
  auto* values = new std::vector<std::pair<int, int>>;
  QObject::connect(bar, &QProgressBar::valueChanged, context, [bar, values](int v) {
    values->emplace_back(bar->maximum(), v);
  });
  QObject::connect(context, &QObject::destroyed, [values] { delete values; });
  return values;
}

// The values rise, with the given maximum, and end at last.
void ExpectRising(const std::vector<std::pair<int, int>>& values, int maximum, int last) {
  ASSERT_FALSE(values.empty());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i].first, maximum) << i;
    if (i > 0) {
      EXPECT_LT(values[i - 1].second, values[i].second) << i;
    }
  }
  EXPECT_EQ(values.back().second, last);
}

// A SIMA file of n A01 records in zone IX, inside the test grid.
QByteArray ManyRecords(int n) {
  QByteArray text = "G00,01,many,\r\n";
  for (int i = 1; i <= n; ++i) {
    text += "A01," + QByteArray::number(i) + ",P" + QByteArray::number(i) + ",-37940.000,-7950.000,0.000,\r\n";
  }
  return text;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

QList<QByteArray> Lines(const QByteArray& bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  return lines;
}

// The record's X and Y converted by an engine of its own, written with the
// run's pattern: what the window must have put into the file.
QByteArray Expected(const QByteArray& record, const QString& par, bool toJgd, int zone, int digits) {
  QuietSink messages;
  CalcMain engine(messages);
  EXPECT_TRUE(engine.LoadParameterFile(par.toStdString()).ok);
  engine.SetZoneNumber(static_cast<std::int16_t>(zone));
  QList<QByteArray> fields = record.split(',');
  const double x = *ParseNumber(fields[3].toStdString());
  const double y = *ParseNumber(fields[4].toStdString());
  const ConvertedPoint p = toJgd ? engine.ConvertTokyoToJgd(x, y) : engine.ConvertJgdToTokyo(x, y);
  EXPECT_EQ(p.method, ConversionMethod::Grid);
  const NumberPattern pattern("#######0." + std::string(static_cast<std::size_t>(digits), '0'));
  fields[3] = QByteArray::fromStdString(pattern.FormatReference(p.x));
  fields[4] = QByteArray::fromStdString(pattern.FormatReference(p.y));
  return fields.join(',');
}

class WindowRun : public testing::Test {
 protected:
  void SetUp() override {
    t.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.window()));
    par = t.CopyFixture(QStringLiteral("tokyo-block.par"));
    t.SetPath(0, par);
    t.Zone()->setCurrentIndex(9);
  }
  TestWindow t;
  QString par;
};

TEST_F(WindowRun, OneFileIsConvertedThroughItsBackupAndTheTargetCleared) {
  const QString sim = t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("現場 1.sim"));
  t.SetPath(1, sim);
  PaintRecorder painted(t);
  auto* lineValues = RecordValues(t.Bar("pbrSubStatus"), &painted);
  t.Run();

  EXPECT_TRUE(t.dialogs().messages.empty()) << t.dialogs().messages[0].text.toStdString();
  EXPECT_EQ(t.Status()->text(), sim + QStringLiteral(" を変換しました"));
  EXPECT_FALSE(t.Option("optTaisyou", 0)->isChecked());
  EXPECT_FALSE(t.Option("optTaisyou", 1)->isChecked());
  EXPECT_EQ(t.window().cursor().shape(), Qt::ArrowCursor);  // the default pointer again
  EXPECT_TRUE(t.Bar("pbrSubStatus")->isHidden());
  EXPECT_TRUE(t.Bar("pbrAllStatus")->isHidden());
  // Five lines: the bar rises to 5 with maximum 6.
  ExpectRising(*lineValues, 6, 5);
  // The run repainted while it lasted, with the busy pointer and its status.
  ASSERT_FALSE(painted.frames.empty());
  EXPECT_EQ(painted.frames.front().status, sim + QStringLiteral(" を変換中..."));
  EXPECT_EQ(painted.frames.front().cursor, Qt::BusyCursor);

  const QByteArray original = ReadBytes(Fixture(QStringLiteral("points.sim")));
  EXPECT_EQ(ReadBytes(t.folder().filePath(QStringLiteral("現場 1.BAK"))), original);
  const QList<QByteArray> before = Lines(original);
  const QList<QByteArray> after = Lines(ReadBytes(sim));
  ASSERT_EQ(after.size(), before.size());
  for (qsizetype i : {0, 1, 4}) EXPECT_EQ(after[i], before[i]) << i;
  for (qsizetype i : {2, 3}) {
    EXPECT_EQ(after[i], Expected(before[i].chopped(1), par, true, 9, 4) + "\r") << i;
    EXPECT_NE(after[i], before[i]);
  }

  // The target is cleared: the next press stops at the first check.
  t.Run();
  ASSERT_EQ(t.dialogs().messages.size(), 1u);
  EXPECT_EQ(t.dialogs().messages[0].text, QStringLiteral("変換対象のﾌｧｲﾙかﾌｫﾙﾀﾞを指示してください"));
  // Chosen again, the two options still exclude each other.
  t.Option("optTaisyou", 1)->click();
  t.Option("optTaisyou", 0)->click();
  EXPECT_TRUE(t.Option("optTaisyou", 0)->isChecked());
  EXPECT_FALSE(t.Option("optTaisyou", 1)->isChecked());
}

TEST_F(WindowRun, AFolderRunConvertsItsFilesWithCoordinatesAndDeletesTheBackups) {
  QDir(t.folder().path()).mkdir(QStringLiteral("folder"));
  const QString folder = t.folder().filePath(QStringLiteral("folder"));
  for (const char* name : {"a.sim", "B.SIM"}) t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("folder/") + name);
  t.CopyFixture(QStringLiteral("nocoords.sim"), QStringLiteral("folder/c.sim"));
  t.SetPath(2, folder);
  t.Option("optTaisyou", 1)->click();
  t.Option("optRename", 1)->click();
  t.Option("optHoukou", 1)->click();
  t.Digits()->setCurrentIndex(0);  // " 2"
  PaintRecorder painted(t);
  auto* fileValues = RecordValues(t.Bar("pbrAllStatus"), &painted);
  t.Run();

  EXPECT_TRUE(t.dialogs().messages.empty());
  EXPECT_EQ(t.Status()->text(), QStringLiteral("2 本のﾌｧｲﾙを変換しました"));
  EXPECT_FALSE(t.Option("optTaisyou", 0)->isChecked());
  EXPECT_FALSE(t.Option("optTaisyou", 1)->isChecked());
  EXPECT_TRUE(t.Bar("pbrAllStatus")->isHidden());
  ExpectRising(*fileValues, 4, 3);  // three files listed: up to 3 of 4
  EXPECT_EQ(t.Bar("pbrAllStatus")->text(), QStringLiteral("ﾌｧｲﾙ 3 / 3"));
  ASSERT_FALSE(painted.frames.empty());
  EXPECT_EQ(painted.frames.front().status, folder + QStringLiteral(" を調査中..."));
  bool sawFileBar = false;
  for (const Frame& f : painted.frames) sawFileBar = sawFileBar || (f.fileBarVisible && f.cursor == Qt::BusyCursor);
  EXPECT_TRUE(sawFileBar);

  EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.BAK")}, QDir::Files), QStringList());
  EXPECT_EQ(ReadBytes(folder + QStringLiteral("/c.sim")), ReadBytes(Fixture(QStringLiteral("nocoords.sim"))));
  const QList<QByteArray> before = Lines(ReadBytes(Fixture(QStringLiteral("points.sim"))));
  for (const char* name : {"/a.sim", "/B.SIM"}) {
    const QList<QByteArray> after = Lines(ReadBytes(folder + QString::fromLatin1(name)));
    ASSERT_EQ(after.size(), before.size()) << name;
    EXPECT_EQ(after[2], Expected(before[2].chopped(1), par, false, 9, 2) + "\r") << name;
  }
}

TEST_F(WindowRun, AFileWithoutCoordinatesIsReportedAndLeftAlone) {
  const QString sim = t.CopyFixture(QStringLiteral("nocoords.sim"));
  t.SetPath(1, sim);
  t.Run();
  EXPECT_EQ(t.MessageTexts(), std::vector<QString>{QStringLiteral("指示された SIMA ﾌｧｲﾙの中には座標ﾃﾞｰﾀが含まれていません")});
  EXPECT_EQ(t.dialogs().messages[0].caption, QStringLiteral("Tenkova"));
  EXPECT_TRUE(t.Option("optTaisyou", 0)->isChecked());
  EXPECT_EQ(ReadBytes(sim), ReadBytes(Fixture(QStringLiteral("nocoords.sim"))));
  EXPECT_FALSE(QFile::exists(t.folder().filePath(QStringLiteral("nocoords.BAK"))));
}

TEST_F(WindowRun, TheEndOfRunMessageListsRecordsTheGridDidNotConvert) {
  const QString sim = t.folder().filePath(QStringLiteral("mixed.sim"));
  WriteFile(sim, "A01,1,P1,-37940.000,-7950.000,12.345,\r\nA01,2,P2,abc,def,0.000,\r\n");
  t.SetPath(1, sim);
  t.Option("optRename", 1)->click();
  t.Run();
  ASSERT_EQ(t.dialogs().messages.size(), 1u);
  ASSERT_EQ(t.dialogs().runEnds.size(), 1u);  // the box with its button for the results
  const ShownMessage& message = t.dialogs().messages[0];
  EXPECT_EQ(message.caption, QStringLiteral("Tenkova"));
  EXPECT_EQ(message.icon, MessageIcon::None);
  EXPECT_TRUE(message.text.contains(sim)) << message.text.toStdString();
  EXPECT_TRUE(message.text.contains(QStringLiteral("変換できず元のまま: 1 点"))) << message.text.toStdString();
  // Its original coordinates stay in the backup although deletion was chosen.
  EXPECT_TRUE(QFile::exists(t.folder().filePath(QStringLiteral("mixed.BAK"))));
  EXPECT_EQ(t.Status()->text(), sim + QStringLiteral(" を変換しました"));
}

// The run works on a thread of its own: while it waits at a message the
// window's thread shows it, the choices are locked, the stop button works,
// and every box is the window's thread's.
TEST_F(WindowRun, TheRunWorksOnAThreadOfItsOwnWithTheChoicesLocked) {
  QDir(t.folder().path()).mkdir(QStringLiteral("folder"));
  const QString folder = t.folder().filePath(QStringLiteral("folder"));
  t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("folder/a.sim"));
  t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("folder/b.sim"));
  QDir(folder).mkdir(QStringLiteral("a.BAK"));  // a's backup cannot be made: a message in the middle of the run
  t.SetPath(2, folder);
  t.Option("optTaisyou", 1)->click();
  t.window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&t.window()));
  int seen = 0;
  t.dialogs().whileMessageOpen = [&](const QString& text) {
    if (!text.contains(QStringLiteral("a.BAK"))) return;
    ++seen;
    EXPECT_TRUE(t.window().IsRunning());
    auto* thread = t.window().findChild<QThread*>(QStringLiteral("runThread"));
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->isRunning());
    EXPECT_NE(thread, QThread::currentThread());
    for (const char* name : {"cmdOK", "cmdSelFile0", "cmdSelFile1", "cmdSelFile2", "cmbZKEI", "cmbKeta"}) {
      EXPECT_FALSE(t.Find<QWidget>(QString::fromLatin1(name))->isEnabled()) << name;
    }
    for (const char* name : {"optHoukou0", "optRename1", "optTaisyou0"}) EXPECT_FALSE(t.Find<QWidget>(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_FALSE(t.Find<QAction>(QStringLiteral("mnSelFile"))->isEnabled());
    EXPECT_FALSE(t.Find<QAction>(QStringLiteral("mnCorrection"))->isEnabled());
    EXPECT_FALSE(t.Find<QWidget>(QStringLiteral("lblCorrection"))->isEnabled());
    EXPECT_TRUE(t.Find<QPushButton>(QStringLiteral("cmdStop"))->isEnabled());
    // Ctrl+N does nothing while the run lasts.
    QTest::keyClick(&t.window(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(t.dialogs().fileChoices.empty());
  };
  t.Run();
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(t.Status()->text(), QStringLiteral("1 本のﾌｧｲﾙを変換しました (1 本は変換できませんでした)"));
  EXPECT_FALSE(t.window().findChild<QThread*>(QStringLiteral("runThread")) &&
               t.window().findChild<QThread*>(QStringLiteral("runThread"))->isRunning());
  for (const char* name : {"cmdOK", "cmdSelFile2", "cmbZKEI", "lblCorrection"}) EXPECT_TRUE(t.Find<QWidget>(QString::fromLatin1(name))->isEnabled()) << name;
  EXPECT_TRUE(t.Find<QAction>(QStringLiteral("mnCorrection"))->isEnabled());
  EXPECT_FALSE(t.Find<QPushButton>(QStringLiteral("cmdStop"))->isEnabled());
  ASSERT_FALSE(t.dialogs().onWindowThread.empty());
  for (bool own : t.dialogs().onWindowThread) EXPECT_TRUE(own);
}

TEST_F(WindowRun, TheProgressBarsSayWhatTheyCount) {
  t.window().SetLineProgress(0, 500001, 12345);
  EXPECT_EQ(t.Bar("pbrSubStatus")->text(), QStringLiteral("行 12,345 / 500,000"));
  t.window().SetFileProgress(0, 13, 3);
  EXPECT_EQ(t.Bar("pbrAllStatus")->text(), QStringLiteral("ﾌｧｲﾙ 3 / 12"));
  EXPECT_EQ(LineProgressText(0, 6, 0), QStringLiteral("行 0 / 5"));
  EXPECT_EQ(FileProgressText(0, 3001, 3000), QStringLiteral("ﾌｧｲﾙ 3,000 / 3,000"));
}

// Esc stops a run in the middle of its file: the file is left byte for
// byte as it was, without a backup, and the target stays chosen.
TEST_F(WindowRun, EscStopsTheRunAndTheFileBeingConvertedStaysAsItWas) {
  const QString sim = t.folder().filePath(QStringLiteral("large.sim"));
  const QByteArray original = ManyRecords(20000);
  WriteFile(sim, original);
  t.SetPath(1, sim);
  t.window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&t.window()));
  t.StartRun();
  ASSERT_TRUE(t.window().IsRunning());
  // The run waits for the window to show its status before the rewrite
  // starts, so Esc is seen inside the file.
  QTest::keyClick(&t.window(), Qt::Key_Escape);
  EXPECT_EQ(t.Status()->text(), QStringLiteral("変換を中止しています..."));
  ASSERT_TRUE(t.WaitForRun());

  EXPECT_EQ(ReadBytes(sim), original);
  EXPECT_FALSE(QFile::exists(t.folder().filePath(QStringLiteral("large.BAK"))));
  EXPECT_EQ(t.Status()->text(), sim + QStringLiteral(" の変換を中止しました (ﾌｧｲﾙは元のまま)"));
  EXPECT_TRUE(t.Option("optTaisyou", 0)->isChecked());
  EXPECT_TRUE(t.dialogs().messages.empty());
  EXPECT_FALSE(t.Find<QAction>(QStringLiteral("mnResults"))->isEnabled());  // nothing was converted
  EXPECT_TRUE(t.Find<QWidget>(QStringLiteral("cmdOK"))->isEnabled());
}

// Stopped between files, a folder run keeps the files converted so far and
// leaves the others as they were; the status counts both.
TEST_F(WindowRun, TheStopButtonBetweenFilesKeepsTheFilesAlreadyConverted) {
  QDir(t.folder().path()).mkdir(QStringLiteral("folder"));
  const QString folder = t.folder().filePath(QStringLiteral("folder"));
  for (const char* name : {"a.sim", "b.sim", "c.sim"}) t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("folder/") + name);
  QDir(folder).mkdir(QStringLiteral("b.BAK"));  // b fails: its message holds the run while the stop is pressed
  t.SetPath(2, folder);
  t.Option("optTaisyou", 1)->click();
  t.dialogs().whileMessageOpen = [&](const QString& text) {
    if (text.contains(QStringLiteral("b.BAK"))) QTest::mouseClick(t.Find<QPushButton>(QStringLiteral("cmdStop")), Qt::LeftButton);
  };
  t.Run();

  const QByteArray original = ReadBytes(Fixture(QStringLiteral("points.sim")));
  EXPECT_NE(ReadBytes(folder + QStringLiteral("/a.sim")), original);
  EXPECT_EQ(ReadBytes(folder + QStringLiteral("/b.sim")), original);
  EXPECT_EQ(ReadBytes(folder + QStringLiteral("/c.sim")), original);
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/c.BAK")));
  EXPECT_EQ(t.Status()->text(), QStringLiteral("変換を中止しました: 1 本のﾌｧｲﾙを変換済み、2 本は変換していません"));
  // The converted file must not be converted twice by pressing again.
  EXPECT_FALSE(t.Option("optTaisyou", 1)->isChecked());
  // The results list the converted file only.
  EXPECT_TRUE(t.Find<QAction>(QStringLiteral("mnResults"))->isEnabled());
}

// A folder of many small files, converted several at a time, stopped while
// the message of a file that failed is open: the files before it converted,
// every file after it exactly as it was and without a backup, although
// files after it were converted ahead while the message was open.
TEST_F(WindowRun, AFolderStoppedPartWayOnSeveralThreadsLeavesTheLaterFilesAsTheyWere) {
  QDir(t.folder().path()).mkdir(QStringLiteral("folder"));
  const QString folder = t.folder().filePath(QStringLiteral("folder"));
  constexpr int kFiles = 40;
  constexpr int kFailing = 12;  // its backup's name is taken by a folder
  const auto name = [](int k) { return QStringLiteral("s%1").arg(k, 2, 10, QLatin1Char('0')); };
  for (int k = 0; k < kFiles; ++k) t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("folder/") + name(k) + ".sim");
  QDir(folder).mkdir(name(kFailing) + QStringLiteral(".BAK"));
  t.SetPath(2, folder);
  t.Option("optTaisyou", 1)->click();
  t.dialogs().whileMessageOpen = [&](const QString& text) {
    if (!text.contains(name(kFailing) + QStringLiteral(".BAK"))) return;
    QTest::qWait(300);  // the files after it go ahead meanwhile
    QTest::mouseClick(t.Find<QPushButton>(QStringLiteral("cmdStop")), Qt::LeftButton);
  };
  t.Run();

  const QByteArray original = ReadBytes(Fixture(QStringLiteral("points.sim")));
  for (int k = 0; k < kFiles; ++k) {
    SCOPED_TRACE(k);
    const QString file = folder + QStringLiteral("/") + name(k);
    if (k < kFailing) {
      EXPECT_NE(ReadBytes(file + QStringLiteral(".sim")), original);
      EXPECT_EQ(ReadBytes(file + QStringLiteral(".BAK")), original);
    } else {
      EXPECT_EQ(ReadBytes(file + QStringLiteral(".sim")), original);
      if (k > kFailing) {
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".BAK")));
      }
    }
  }
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), kFiles + kFailing);
  EXPECT_EQ(t.Status()->text(), QStringLiteral("変換を中止しました: %1 本のﾌｧｲﾙを変換済み、%2 本は変換していません")
                                    .arg(kFailing)
                                    .arg(kFiles - kFailing));
  EXPECT_EQ(t.dialogs().messages.size(), 1u);
  EXPECT_FALSE(t.Option("optTaisyou", 1)->isChecked());
}

// Closing the window during a run stops it; the window closes once the
// file is back as it was.
TEST_F(WindowRun, ClosingTheWindowDuringARunStopsItFirst) {
  const QString sim = t.folder().filePath(QStringLiteral("large.sim"));
  const QByteArray original = ManyRecords(20000);
  WriteFile(sim, original);
  t.SetPath(1, sim);
  t.StartRun();
  ASSERT_TRUE(t.window().IsRunning());
  EXPECT_FALSE(t.window().close());
  EXPECT_TRUE(t.window().isVisible());
  ASSERT_TRUE(t.WaitForRun());
  EXPECT_FALSE(t.window().isVisible());
  EXPECT_EQ(ReadBytes(sim), original);
  EXPECT_FALSE(QFile::exists(t.folder().filePath(QStringLiteral("large.BAK"))));
  EXPECT_TRUE(t.dialogs().messages.empty());
}

// Points outside the territory raise no box each: their messages are
// gathered and shown once, at the end, counted, with the first points named.
TEST_F(WindowRun, EngineMessagesAreGatheredIntoOneBoxAtTheEnd) {
  // Thirty points some 2000 km south of the zone's origin, outside Japan.
  const QString sim = t.folder().filePath(QStringLiteral("south.sim"));
  QByteArray text;
  for (int i = 1; i <= 30; ++i) {
    text += "A01," + QByteArray::number(i) + ",S" + QByteArray::number(i) + "," + QByteArray::number(-2000000 - 997 * i) +
            ".000,0.000,0.000,\r\n";
  }
  WriteFile(sim, text);
  t.SetPath(1, sim);
  t.Run();
  ASSERT_EQ(t.dialogs().messages.size(), 1u) << t.dialogs().messages[1].text.toStdString();
  const ShownMessage& box = t.dialogs().messages[0];
  EXPECT_EQ(box.icon, MessageIcon::Exclamation);
  EXPECT_EQ(box.caption, QStringLiteral("Tenkova"));
  EXPECT_TRUE(box.text.contains(QStringLiteral("入力された緯度 …度…分…秒は日本の領土外です。 (TKY2JGD): 30 点"))) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(QStringLiteral("south.sim 1 行目 S1: 入力された緯度 "))) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(QStringLiteral("south.sim 5 行目 S5: "))) << box.text.toStdString();
  EXPECT_FALSE(box.text.contains(QStringLiteral("south.sim 6 行目"))) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(QStringLiteral("ほか 25 点"))) << box.text.toStdString();
  // What the grid did not convert comes first, in the same box.
  EXPECT_TRUE(box.text.startsWith(QStringLiteral("ﾊﾟﾗﾒｰﾀﾌｧｲﾙの格子で変換できなかった座標ﾃﾞｰﾀがあります"))) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(QStringLiteral("3 ﾊﾟﾗﾒｰﾀ変換 (格子の範囲外、精度が低い): 30 点"))) << box.text.toStdString();
  EXPECT_EQ(t.dialogs().owners[0], &t.window());
  EXPECT_EQ(t.Status()->text(), sim + QStringLiteral(" を変換しました"));
}

}  // namespace
}  // namespace tenkova::test
