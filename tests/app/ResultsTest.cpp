// The results window: every record of the run with its fields decoded, the
// filter and the sorting, the plot whose click selects a row, and the CSV
// it saves, byte for byte the report of tenkova-cli convert --report.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "TestWindow.h"
#include "app/PointPlot.h"
#include "app/RecordTableModel.h"
#include "app/frmResults.h"
#include "common/Platform.h"
#include "tests/datum/CorrectionFiles.h"

namespace tenkova::test {
namespace {

// 基準点 in CP932.
const QByteArray kName = "\x8a\xee\x8f\x80\x93\x5f";

// Two grid points, one outside Japan (fallback), one that is no number.
const QByteArray kRun = "G00,01,results,\r\n"
                        "A01,1," + kName + ",-37940.000,-7950.000,12.345,\r\n"
                        "A01,2,P2,-37800.500,-7700.250,10.000,\r\n"
                        "A01,3,S,-2000000.000,0.000,0.000,\r\n"
                        "A01,4,X,abc,1.0,0,\r\n";

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

QString Cell(const RecordTableModel& model, int row, int column) {
  return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

class Results : public testing::Test {
 protected:
  void SetUp() override {
    t.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.window()));
    par = t.CopyFixture(QStringLiteral("tokyo-block.par"));
    t.SetPath(0, par);
    t.Zone()->setCurrentIndex(9);
    sim = t.folder().filePath(QStringLiteral("基準点.sim"));
    WriteFile(sim, kRun);
    t.SetPath(1, sim);
  }
  TestWindow t;
  QString par;
  QString sim;
};

TEST_F(Results, ARunWithPointsNeedingAttentionOpensItsResults) {
  t.Run();
  frmResults* results = t.window().Results();
  ASSERT_NE(results, nullptr);
  EXPECT_TRUE(results->isVisible());
  EXPECT_TRUE(t.Find<QAction>(QStringLiteral("mnResults"))->isEnabled());
  RecordTableModel& model = *results->Model();
  ASSERT_EQ(model.rowCount(), 4);
  EXPECT_EQ(Cell(model, 0, RecordTableModel::File), QStringLiteral("基準点.sim"));
  EXPECT_EQ(Cell(model, 0, RecordTableModel::Line), QStringLiteral("2"));
  EXPECT_EQ(Cell(model, 0, RecordTableModel::PointNumber), QStringLiteral("1"));
  EXPECT_EQ(Cell(model, 0, RecordTableModel::PointName), QStringLiteral("基準点"));
  EXPECT_EQ(Cell(model, 0, RecordTableModel::XBefore), QStringLiteral("-37940.000"));
  // The after values are the file's, digit for digit.
  const QList<QByteArray> fields = ReadBytes(sim).split('\n')[1].split(',');
  EXPECT_EQ(Cell(model, 0, RecordTableModel::XAfter), QString::fromLatin1(fields[3]));
  EXPECT_EQ(Cell(model, 0, RecordTableModel::YAfter), QString::fromLatin1(fields[4]));
  EXPECT_FALSE(Cell(model, 0, RecordTableModel::XDifference).isEmpty());
  const QString methods[] = {QStringLiteral("格子"), QStringLiteral("格子"), QStringLiteral("3 ﾊﾟﾗﾒｰﾀ"),
                             QStringLiteral("元のまま")};
  for (int row = 0; row < 4; ++row) EXPECT_EQ(Cell(model, row, RecordTableModel::Method), methods[row]) << row;
  EXPECT_EQ(Cell(model, 3, RecordTableModel::XAfter), QStringLiteral("abc"));
  EXPECT_EQ(Cell(model, 3, RecordTableModel::XDifference), QString());
  // Without a height grid there are no height columns to see.
  EXPECT_TRUE(results->Table()->isColumnHidden(RecordTableModel::HeightBefore));
  EXPECT_TRUE(results->Table()->isColumnHidden(RecordTableModel::HeightAfter));

  // Only the records needing attention.
  results->findChild<QCheckBox*>(QStringLiteral("chkAttention"))->setChecked(true);
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(Cell(model, 0, RecordTableModel::PointName), QStringLiteral("S"));
  EXPECT_EQ(Cell(model, 1, RecordTableModel::PointName), QStringLiteral("X"));
  results->findChild<QCheckBox*>(QStringLiteral("chkAttention"))->setChecked(false);

  // Sorted by X before: numbers in their order, the record without one last.
  results->Table()->sortByColumn(RecordTableModel::XBefore, Qt::AscendingOrder);
  QStringList names;
  for (int row = 0; row < model.rowCount(); ++row) names << Cell(model, row, RecordTableModel::PointName);
  EXPECT_EQ(names, (QStringList{QStringLiteral("S"), QStringLiteral("基準点"), QStringLiteral("P2"), QStringLiteral("X")}));
  results->Table()->sortByColumn(RecordTableModel::Line, Qt::DescendingOrder);
  EXPECT_EQ(Cell(model, 0, RecordTableModel::PointName), QStringLiteral("X"));
}

TEST_F(Results, ThePlotShowsThePointsAndAClickSelectsTheRow) {
  t.Run();
  frmResults* results = t.window().Results();
  ASSERT_NE(results, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(results));
  PointPlot& plot = *results->Plot();
  EXPECT_EQ(plot.PlottedCount(), 3u);  // "abc" is no position
  EXPECT_FALSE(plot.PixelOf(3).has_value());
  // X up, Y to the right: the point 2000 km south lies below the others.
  const QPointF south = *plot.PixelOf(2);
  const QPointF p1 = *plot.PixelOf(0);
  const QPointF p2 = *plot.PixelOf(1);
  EXPECT_GT(south.y(), p1.y());
  EXPECT_GT(p2.x(), p1.x());  // P2 lies 250 m east of P1
  EXPECT_LT(p2.y(), p1.y());  // and 140 m north
  EXPECT_GT(plot.ScaleMetres(), 0);

  QTest::mouseClick(&plot, Qt::LeftButton, Qt::NoModifier, south.toPoint());
  const QModelIndex current = results->Table()->currentIndex();
  ASSERT_TRUE(current.isValid());
  EXPECT_EQ(results->Model()->RecordAt(current.row()), 2u);
  EXPECT_EQ(plot.Selected(), std::optional<std::size_t>(2));
  // And the other way round: a row chosen in the table is ringed in the plot.
  results->Table()->setCurrentIndex(results->Model()->index(results->Model()->RowOf(1), 0));
  EXPECT_EQ(plot.Selected(), std::optional<std::size_t>(1));
}

// Points on the same spot: those needing attention are drawn over the
// others whatever their order in the run, and among one outcome the later
// record is on top; the colour drawn and the point a click picks agree.
TEST(PointPlotOrder, TheAttentionPointsAreDrawnOnTop) {
  const std::filesystem::path file = "a.sim";
  struct Case {
    const char* x;
    const char* y;
    RecordOutcome outcome;
  };
  const Case cases[] = {
      {"100.0", "200.0", RecordOutcome::Grid},      // 0: under everything at the spot
      {"100.0", "200.0", RecordOutcome::Fallback},  // 1: under 2, the later fallback
      {"100.0", "200.0", RecordOutcome::Fallback},  // 2: on top at the spot
      {"100.0", "200.0", RecordOutcome::Grid},      // 3: a later grid point stays under the fallbacks
      {"0.0", "0.0", RecordOutcome::Failed},        // 4
      {"50.0", "100.0", RecordOutcome::Grid},       // 5
      {"abc", "1.0", RecordOutcome::Unchanged},     // 6: no position, not plotted
  };
  RunRecords records;
  int line = 1;
  for (const Case& c : cases) {
    records.OnRecord(RecordEvent{file, ++line, "1", "P", c.x, c.y, 0, 0, 0, 0, c.outcome, ConversionMethod::Grid, {}, {}, {}});
  }
  std::vector<std::uint32_t> all(records.Size());
  for (std::uint32_t i = 0; i < all.size(); ++i) all[i] = i;
  PointPlot plot;
  plot.resize(300, 300);
  plot.SetPoints(&records, all);
  EXPECT_EQ(plot.PlottedCount(), 6u);
  EXPECT_FALSE(plot.PixelOf(6).has_value());
  std::optional<std::size_t> clicked;
  QObject::connect(&plot, &PointPlot::PointClicked, [&clicked](std::size_t record) { clicked = record; });

  const QImage image = plot.grab().toImage();
  const std::pair<std::size_t, std::size_t> spots[] = {{0, 2}, {4, 4}, {5, 5}};  // a record's spot, the one on top
  for (const auto& [record, top] : spots) {
    const QPoint at = plot.PixelOf(record)->toPoint();
    EXPECT_EQ(image.pixel(at), MethodColour(cases[top].outcome).rgb()) << record;
    clicked.reset();
    QTest::mouseClick(&plot, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(clicked, std::optional<std::size_t>(top)) << record;
  }
}

// A run large enough that its records are read on several cores: every
// record with a position is plotted once, the extent comes from the last
// share as well as the first, and the drawing order across the shares is
// the run's, as on one core.
TEST(PointPlotOrder, ALargeRunIsPlottedAsOnOneCore) {
  const std::filesystem::path file = "a.sim";
  constexpr std::uint32_t kCount = 400000;
  constexpr std::uint32_t kLate = kCount - 1;  // a grid point at the spot, in the last share
  constexpr std::uint32_t kTop = kCount / 2;   // the last fallback at the spot
  RunRecords records;
  for (std::uint32_t i = 0; i < kCount; ++i) {
    std::string x = std::to_string(i % 500) + ".5";
    std::string y = std::to_string(i / 500) + ".25";
    RecordOutcome outcome = RecordOutcome::Grid;
    if (i == 7 || i == kTop) outcome = RecordOutcome::Fallback;
    if (i == 7 || i == kTop || i == kLate) x = "-100.0", y = "-200.0";  // the spot, south-west of every other point
    if (i == 3 || i == kCount / 4 || i == kLate - 1) x = "abc";          // not plotted
    if (i == kLate - 2) x = "9000.0", y = "9000.0";                       // the north-east corner, in the last share
    records.OnRecord(RecordEvent{file, static_cast<std::int32_t>(i + 2), "1", "P", x, y, 0, 0, 0, 0, outcome,
                                 ConversionMethod::Grid, {}, {}, {}});
  }
  std::vector<std::uint32_t> all(records.Size());
  for (std::uint32_t i = 0; i < all.size(); ++i) all[i] = i;
  PointPlot plot;
  plot.resize(300, 300);
  plot.SetPoints(&records, all);
  EXPECT_EQ(plot.PlottedCount(), kCount - 3);
  EXPECT_FALSE(plot.PixelOf(kCount / 4).has_value());
  // The spot at the lower left corner of the points, the corner at the upper right.
  const QPointF spot = *plot.PixelOf(kLate);
  const QPointF corner = *plot.PixelOf(kLate - 2);
  EXPECT_TRUE(plot.rect().contains(spot.toPoint()));
  EXPECT_TRUE(plot.rect().contains(corner.toPoint()));
  for (std::uint32_t i : {0u, 499u, 500u * 799u, kCount - 4}) {
    const QPointF p = *plot.PixelOf(i);
    EXPECT_TRUE(spot.x() < p.x() && p.x() < corner.x() && corner.y() < p.y() && p.y() < spot.y()) << i;
  }
  std::optional<std::size_t> clicked;
  QObject::connect(&plot, &PointPlot::PointClicked, [&clicked](std::size_t record) { clicked = record; });
  QTest::mouseClick(&plot, Qt::LeftButton, Qt::NoModifier, spot.toPoint());
  EXPECT_EQ(clicked, std::optional<std::size_t>(kTop));
}

#ifdef TENKOVA_CLI_PATH
TEST_F(Results, TheSavedCsvIsTheReportOfTheCommandLineByteForByte) {
  t.Run();
  frmResults* results = t.window().Results();
  ASSERT_NE(results, nullptr);
  const QString saved = t.folder().filePath(QStringLiteral("window.csv"));
  t.dialogs().saveAnswers = {saved};
  t.dialogs().messages.clear();
  QTest::mouseClick(results->findChild<QPushButton*>(QStringLiteral("cmdSaveCsv")), Qt::LeftButton);
  ASSERT_EQ(t.dialogs().saveChoices.size(), 1u);
  EXPECT_EQ(t.dialogs().saveChoices[0].title, QStringLiteral("CSV ﾌｧｲﾙに保存"));
  EXPECT_EQ(t.dialogs().saveChoices[0].startFolder, QDir::toNativeSeparators(t.folder().path()));
  ASSERT_EQ(t.dialogs().messages.size(), 1u);
  EXPECT_EQ(t.dialogs().messages[0].text, QStringLiteral("CSV ﾌｧｲﾙに保存しました: ") + saved);

  // The same run by the command line, on the same file as it was before.
  const QString backup = t.folder().filePath(QStringLiteral("基準点.BAK"));
  ASSERT_TRUE(QFile::remove(sim));
  ASSERT_TRUE(QFile::rename(backup, sim));
  const QString report = t.folder().filePath(QStringLiteral("cli.csv"));
  QProcess cli;
  cli.start(QStringLiteral(TENKOVA_CLI_PATH), {QStringLiteral("convert"), QStringLiteral("--par"), par,
                                                QStringLiteral("--zone"), QStringLiteral("9"), QStringLiteral("--report"),
                                                report, sim});
  ASSERT_TRUE(cli.waitForFinished(60000));
  EXPECT_TRUE(QFile::exists(backup));
  const QByteArray csv = ReadBytes(saved);
  EXPECT_EQ(csv, ReadBytes(report));
  EXPECT_EQ(csv.count("\r\n"), 5);  // the header and four records
  EXPECT_TRUE(csv.contains("," + kName + ","));
  EXPECT_TRUE(csv.contains(",fallback\r\n"));
  EXPECT_TRUE(csv.contains(",unchanged\r\n"));

  // A name a run would take for one of its own files is refused.
  t.dialogs().messages.clear();
  t.dialogs().saveAnswers = {t.folder().filePath(QStringLiteral("x.sim"))};
  QTest::mouseClick(results->findChild<QPushButton*>(QStringLiteral("cmdSaveCsv")), Qt::LeftButton);
  ASSERT_EQ(t.dialogs().messages.size(), 1u);
  EXPECT_FALSE(QFile::exists(t.folder().filePath(QStringLiteral("x.sim"))));
}
#endif

#ifdef TENKOVA_CLI_PATH
// With correction grids after the TKY2JGD step (one of all three columns
// over the points, one horizontal far away), the table tells each step and
// shows the heights, and the saved CSV is still the command line's report:
// the grids' rows, the height columns, the method of every step.
TEST_F(Results, WithCorrectionGridsTheTableTellsEachStepAndTheCsvIsStillTheReport) {
  const QString quake = t.folder().filePath(QStringLiteral("quake.par"));
  WriteFile(quake, QByteArray::fromStdString(CorrectionFileText(MakeCorrections(
                       35.6, 35.8, 139.6, 139.9, [](double, double) { return std::vector<double>{0.1, -0.2, 0.5}; }))));
  const QString far = t.folder().filePath(QStringLiteral("far.par"));
  WriteFile(far, QByteArray::fromStdString(CorrectionFileText(MakeCorrections(
                     40.0, 40.1, 140.0, 140.2, [](double, double) { return std::vector<double>{0.3, 0.3}; }))));
  t.store().StoreCorrectionGrids({quake, far});
  t.Restart();
  t.SetPath(0, par);
  t.Zone()->setCurrentIndex(9);
  t.SetPath(1, sim);
  t.Run();
  frmResults* results = t.window().Results();
  ASSERT_NE(results, nullptr);
  RecordTableModel& model = *results->Model();
  ASSERT_EQ(model.rowCount(), 4);
  const QString methods[] = {QStringLiteral("格子+補正+範囲外"), QStringLiteral("格子+補正+範囲外"),
                             QStringLiteral("3 ﾊﾟﾗﾒｰﾀ+範囲外+範囲外"), QStringLiteral("元のまま")};
  for (int row = 0; row < 4; ++row) EXPECT_EQ(Cell(model, row, RecordTableModel::Method), methods[row]) << row;
  EXPECT_EQ(model.data(model.index(0, RecordTableModel::Method), Qt::ToolTipRole).toString(),
            QStringLiteral("TKY2JGD: 格子\nquake.par: 補正\nfar.par: 範囲外\ngrid+corrected+outside"));
  EXPECT_FALSE(results->Table()->isColumnHidden(RecordTableModel::HeightBefore));
  EXPECT_EQ(model.headerData(RecordTableModel::HeightAfter, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("変換後H"));
  EXPECT_EQ(Cell(model, 0, RecordTableModel::HeightBefore), QStringLiteral("12.345"));
  EXPECT_EQ(Cell(model, 0, RecordTableModel::HeightAfter), QStringLiteral("12.845"));
  EXPECT_EQ(Cell(model, 2, RecordTableModel::HeightAfter), QStringLiteral("0.000"));  // outside the height grid

  const QString saved = t.folder().filePath(QStringLiteral("window.csv"));
  t.dialogs().saveAnswers = {saved};
  QTest::mouseClick(results->findChild<QPushButton*>(QStringLiteral("cmdSaveCsv")), Qt::LeftButton);
  const QString backup = t.folder().filePath(QStringLiteral("基準点.BAK"));
  ASSERT_TRUE(QFile::remove(sim));
  ASSERT_TRUE(QFile::rename(backup, sim));
  const QString report = t.folder().filePath(QStringLiteral("cli.csv"));
  QProcess cli;
  cli.start(QStringLiteral(TENKOVA_CLI_PATH),
            {QStringLiteral("convert"), QStringLiteral("--par"), par, QStringLiteral("--zone"), QStringLiteral("9"),
             QStringLiteral("--then"), quake, QStringLiteral("--then"), far, QStringLiteral("--report"), report, sim});
  ASSERT_TRUE(cli.waitForFinished(60000));
  const QByteArray csv = ReadBytes(saved);
  EXPECT_EQ(csv, ReadBytes(report));
  EXPECT_TRUE(csv.startsWith(QByteArray::fromStdString(*Utf8ToCp932("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ,1,"))));
  EXPECT_TRUE(csv.contains(QByteArray::fromStdString(*Utf8ToCp932("差Y,変換前H,変換後H,変換方法\r\n"))));
  EXPECT_TRUE(csv.contains(",12.345,12.845,grid+corrected+outside\r\n")) << csv.toStdString();
  EXPECT_TRUE(csv.contains(",fallback+outside+outside\r\n")) << csv.toStdString();
  EXPECT_TRUE(csv.contains(",unchanged\r\n"));
}
#endif

// The report's step words in the window's words, step by step.
TEST(StepsCaption, NamesEveryStepInTheWindowsWords) {
  const std::pair<const char*, QString> cases[] = {
      {"grid", QStringLiteral("格子")},
      {"fallback+outside", QStringLiteral("3 ﾊﾟﾗﾒｰﾀ+範囲外")},
      {"skipped+skipped+failed", QStringLiteral("未実施+未実施+変換失敗")},
      {"corrected+outside", QStringLiteral("補正+範囲外")},
      {"unchanged", QStringLiteral("元のまま")},
  };
  for (const auto& [text, caption] : cases) EXPECT_EQ(StepsCaption(text), caption) << text;
}

TEST_F(Results, ACleanRunOpensNothingButTheMenuEntryAndTheEndBoxButtonDo) {
  WriteFile(sim, "A01,1,P1,-37940.000,-7950.000,12.345,\r\n");
  t.Run();
  EXPECT_EQ(t.window().Results(), nullptr);
  EXPECT_TRUE(t.dialogs().messages.empty());
  QAction* entry = t.Find<QAction>(QStringLiteral("mnResults"));
  ASSERT_TRUE(entry->isEnabled());
  entry->trigger();
  ASSERT_NE(t.window().Results(), nullptr);
  EXPECT_TRUE(t.window().Results()->isVisible());
  EXPECT_EQ(t.window().Results()->Model()->rowCount(), 1);
  // The plot and the counts too, filled as the window was shown.
  EXPECT_EQ(t.window().Results()->Plot()->PlottedCount(), 1u);
  EXPECT_TRUE(t.window()
                  .Results()
                  ->findChild<QLabel*>(QStringLiteral("lblSummary"))
                  ->text()
                  .startsWith(QStringLiteral("1 本のﾌｧｲﾙ、1 点: ")));
  t.window().Results()->close();

  // A run with something to say: "結果を表示" in its end box opens them too.
  WriteFile(sim, "A01,1,P1,abc,-7950.000,12.345,\r\n");
  t.SetPath(1, sim);
  t.Option("optTaisyou", 0)->click();
  t.dialogs().showResultsAnswer = true;
  t.Run();
  ASSERT_EQ(t.dialogs().runEnds.size(), 1u);
  EXPECT_TRUE(t.window().Results()->isVisible());
  EXPECT_EQ(t.window().Results()->Model()->rowCount(), 1);
  EXPECT_EQ(Cell(*t.window().Results()->Model(), 0, RecordTableModel::Method), QStringLiteral("元のまま"));
}

}  // namespace
}  // namespace tenkova::test
