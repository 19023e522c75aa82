// Real runs through the window on fixture files: what the status line, the
// pointer and both progress bars show while the run lasts, the cleared
// target, the engine's messages, and the files on disk.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QTest>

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

// Every (maximum, value) a progress bar took.
std::vector<std::pair<int, int>>* RecordValues(QProgressBar* bar, QObject* context) {
  auto* values = new std::vector<std::pair<int, int>>;
  QObject::connect(bar, &QProgressBar::valueChanged, context, [bar, values](int v) {
    values->emplace_back(bar->maximum(), v);
  });
  QObject::connect(context, &QObject::destroyed, [values] { delete values; });
  return values;
}

std::vector<std::pair<int, int>> Steps(int maximum, int last) {
  std::vector<std::pair<int, int>> steps;
  for (int v = 0; v <= last; ++v) steps.emplace_back(maximum, v);
  return steps;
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
  // Five lines: the bar runs 0 to 5 with maximum 6.
  EXPECT_EQ(*lineValues, Steps(6, 5));
  // The run repainted while it lasted, with the hourglass and its status.
  ASSERT_FALSE(painted.frames.empty());
  EXPECT_EQ(painted.frames.front().status, sim + QStringLiteral(" を変換中..."));
  EXPECT_EQ(painted.frames.front().cursor, Qt::WaitCursor);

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
  EXPECT_EQ(*fileValues, Steps(4, 3));  // three files listed: 1, 2, 3 of 4
  ASSERT_FALSE(painted.frames.empty());
  EXPECT_EQ(painted.frames.front().status, folder + QStringLiteral(" を調査中..."));
  bool sawFileBar = false;
  for (const Frame& f : painted.frames) sawFileBar = sawFileBar || (f.fileBarVisible && f.cursor == Qt::WaitCursor);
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
  QFile file(sim);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("A01,1,P1,-37940.000,-7950.000,12.345,\r\nA01,2,P2,abc,def,0.000,\r\n");
  file.close();
  t.SetPath(1, sim);
  t.Option("optRename", 1)->click();
  t.Run();
  ASSERT_EQ(t.dialogs().messages.size(), 1u);
  const ShownMessage& message = t.dialogs().messages[0];
  EXPECT_EQ(message.caption, QStringLiteral("Tenkova"));
  EXPECT_EQ(message.icon, MessageIcon::None);
  EXPECT_TRUE(message.text.contains(sim)) << message.text.toStdString();
  EXPECT_TRUE(message.text.contains(QStringLiteral("変換できず元のまま: 1 点"))) << message.text.toStdString();
  // Its original coordinates stay in the backup although deletion was chosen.
  EXPECT_TRUE(QFile::exists(t.folder().filePath(QStringLiteral("mixed.BAK"))));
  EXPECT_EQ(t.Status()->text(), sim + QStringLiteral(" を変換しました"));
}

TEST_F(WindowRun, InputWaitingWhileTheRunLastsIsHandledOnlyAfterIt) {
  const QString sim = t.CopyFixture(QStringLiteral("points.sim"));
  t.SetPath(1, sim);
  t.window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&t.window()));
  // Ctrl+N pressed just before the run starts, still in the queue.
  QCoreApplication::postEvent(&t.window(), new QKeyEvent(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier));
  QCoreApplication::postEvent(&t.window(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_N, Qt::ControlModifier));
  t.Run();
  EXPECT_EQ(t.Status()->text(), sim + QStringLiteral(" を変換しました"));
  EXPECT_TRUE(t.dialogs().fileChoices.empty());  // the run repainted but handled no input
  t.dialogs().fileAnswers = {std::nullopt};
  QCoreApplication::processEvents();
  EXPECT_EQ(t.dialogs().fileChoices.size(), 1u);
}

TEST_F(WindowRun, EngineWarningsAppearAsModalBoxesWithTheirCaptionAndIcon) {
  // A point some 2000 km south of the zone's origin lies outside Japan.
  const QString sim = t.folder().filePath(QStringLiteral("south.sim"));
  QFile file(sim);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("A01,1,S,-2000000.000,0.000,0.000,\r\n");
  file.close();
  t.SetPath(1, sim);
  t.Run();
  ASSERT_FALSE(t.dialogs().messages.empty());
  const ShownMessage& warning = t.dialogs().messages[0];
  EXPECT_EQ(warning.caption, QStringLiteral("TKY2JGD"));
  EXPECT_EQ(warning.icon, MessageIcon::Exclamation);
  EXPECT_TRUE(warning.text.startsWith(QStringLiteral("入力された緯度 "))) << warning.text.toStdString();
  EXPECT_EQ(t.dialogs().owners[0], &t.window());
  EXPECT_EQ(t.Status()->text(), sim + QStringLiteral(" を変換しました"));
}

}  // namespace
}  // namespace tenkova::test
