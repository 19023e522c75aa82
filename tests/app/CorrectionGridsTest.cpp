// The correction grids in the window: the dialog that lists, orders, adds
// and removes them, the label that says they follow, the list remembered
// under its own key, and a run through them.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "TestWindow.h"
#include "app/CorrectionGridsDialog.h"
#include "common/NumberPattern.h"
#include "common/NumberText.h"
#include "datum/CalcMain.h"
#include "tests/datum/CorrectionFiles.h"
#include "tests/support/QuietSink.h"

namespace tenkova::test {
namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// A correction grid of all three columns over the test block of
// tokyo-block.par (dB 0.1", dL -0.2", dH 0.5 m), with header lines.
QString WriteQuake(const TestWindow& t, const char* name, const std::string& header) {
  const QString path = t.folder().filePath(QString::fromLatin1(name));
  std::string text = header;
  text += CorrectionFileText(MakeCorrections(35.6, 35.8, 139.6, 139.9,
                                             [](double, double) { return std::vector<double>{0.1, -0.2, 0.5}; }),
                             {0, " ", "\r\n"});
  WriteBytes(path.toStdString(), text);
  return path;
}

QString WriteBad(const TestWindow& t) {
  const QString path = t.folder().filePath(QStringLiteral("bad.par"));
  WriteBytes(path.toStdString(), "h\r\n53393577 0.1 x\r\n");
  return path;
}

TEST(CorrectionGridsDialog, AddsOrdersAndRemovesFilesAndShowsTheirHeaders) {
  TestWindow t;
  const QString a = WriteQuake(t, "a.par", "Tohoku 2011 (test)\r\nMeshCode dB dL dH\r\n");
  const QString b = WriteQuake(t, "b.par", "Heights 2025 (test)\r\n");
  CorrectionGridsDialog dialog({a}, t.dialogs());
  auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstCorrection"));
  auto* header = dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtCorrectionHeader"));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->toPlainText(), QStringLiteral("Tohoku 2011 (test)\nMeshCode dB dL dH"));

  t.dialogs().fileAnswers = {b, WriteBad(t), std::nullopt};
  dialog.AddFile();
  EXPECT_EQ(dialog.Paths(), (QStringList{a, b}));
  EXPECT_EQ(header->toPlainText(), QStringLiteral("Heights 2025 (test)"));
  ASSERT_EQ(t.dialogs().fileChoices.size(), 1u);
  EXPECT_EQ(t.dialogs().fileChoices[0].title, QStringLiteral("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙを選択"));
  EXPECT_EQ(t.dialogs().fileChoices[0].filter, QStringLiteral("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ (*.par)"));

  dialog.AddFile();  // the damaged file is refused with the loader's message
  EXPECT_EQ(dialog.Paths(), (QStringList{a, b}));
  ASSERT_EQ(t.dialogs().messages.size(), 1u);
  EXPECT_TRUE(t.dialogs().messages[0].text.startsWith(QStringLiteral("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの2行目が正しくありません。")))
      << t.dialogs().messages[0].text.toStdString();
  dialog.AddFile();  // cancelled
  EXPECT_EQ(dialog.Paths(), (QStringList{a, b}));

  auto* up = dialog.findChild<QPushButton*>(QStringLiteral("cmdCorrectionUp"));
  auto* down = dialog.findChild<QPushButton*>(QStringLiteral("cmdCorrectionDown"));
  EXPECT_TRUE(up->isEnabled());
  EXPECT_FALSE(down->isEnabled());  // b is last
  up->click();
  EXPECT_EQ(dialog.Paths(), (QStringList{b, a}));
  EXPECT_FALSE(up->isEnabled());
  down->click();
  EXPECT_EQ(dialog.Paths(), (QStringList{a, b}));
  dialog.findChild<QPushButton*>(QStringLiteral("cmdRemoveCorrection"))->click();
  EXPECT_EQ(dialog.Paths(), (QStringList{a}));
}

// The menu entry opens the dialog; the list it accepts is shown in the label
// (the first file's name and how many) and used from then on, and remembered
// under its own key once a run has loaded it, with the other settings: the
// Settings text stays as the run makes it.
TEST(CorrectionGridsDialog, TheWindowShowsTheListAndRemembersItOnceARunLoadedIt) {
  TestWindow t;
  t.window().show();
  const QString a = WriteQuake(t, "tohoku.par", "Tohoku (test)\r\n");
  const QString b = WriteQuake(t, "heights.par", "Heights (test)\r\n");
  auto* label = t.Find<QLabel>(QStringLiteral("lblCorrection"));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isHidden());

  t.dialogs().fileAnswers = {a, b};
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CorrectionGridsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>(QStringLiteral("cmdAddCorrection"))->click();
    dialog->findChild<QPushButton*>(QStringLiteral("cmdAddCorrection"))->click();
    dialog->findChild<QPushButton*>(QStringLiteral("cmdCorrectionOK"))->click();
  });
  t.Find<QAction>(QStringLiteral("mnCorrection"))->trigger();

  EXPECT_EQ(t.window().CorrectionGrids(), (QStringList{a, b}));
  EXPECT_FALSE(label->isHidden());
  EXPECT_EQ(label->text(), QStringLiteral("続けて補正：tohoku.par（全 2 ﾌｧｲﾙ）"));
  EXPECT_TRUE(t.store().CorrectionGrids().isEmpty());  // not before a run has loaded it
  EXPECT_EQ(t.store().StoredText(), QString());

  // A run loads the list: it is remembered, and comes back at the next start.
  t.SetPath(0, t.CopyFixture(QStringLiteral("tokyo-block.par")));
  t.Zone()->setCurrentIndex(9);
  t.SetPath(1, t.CopyFixture(QStringLiteral("points.sim")));
  t.Run();
  EXPECT_EQ(t.store().CorrectionGrids(), (QStringList{a, b}));
  const QString settings = t.store().StoredText();
  EXPECT_FALSE(settings.isEmpty());
  t.Restart();
  auto* again = t.Find<QLabel>(QStringLiteral("lblCorrection"));
  EXPECT_EQ(t.window().CorrectionGrids(), (QStringList{a, b}));
  EXPECT_EQ(again->text(), QStringLiteral("続けて補正：tohoku.par（全 2 ﾌｧｲﾙ）"));

  // Cancelled, the dialog changes nothing; emptied and accepted, the label
  // goes, and the next run forgets the list.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>(QStringLiteral("cmdRemoveCorrection"))->click();
    dialog->reject();
  });
  t.window().EditCorrectionGrids();
  EXPECT_EQ(t.window().CorrectionGrids(), (QStringList{a, b}));
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 2; ++i) dialog->findChild<QPushButton*>(QStringLiteral("cmdRemoveCorrection"))->click();
    dialog->accept();
  });
  t.window().EditCorrectionGrids();
  EXPECT_TRUE(t.window().CorrectionGrids().isEmpty());
  EXPECT_TRUE(again->isHidden());
  EXPECT_EQ(t.store().CorrectionGrids(), (QStringList{a, b}));
  t.SetPath(1, t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("next.sim")));
  t.Option("optTaisyou", 0)->setChecked(true);
  t.Run();
  EXPECT_TRUE(t.store().CorrectionGrids().isEmpty());
  EXPECT_EQ(t.store().StoredText(), settings);
}

// A run through the window applies the remembered correction grid after
// the TKY2JGD step: X, Y and the height as the engine gives them.
TEST(CorrectionGridsDialog, RunAppliesTheCorrectionGrids) {
  TestWindow t;
  t.window().show();
  const QString par = t.CopyFixture(QStringLiteral("tokyo-block.par"));
  const QString quake = WriteQuake(t, "quake.par", "Quake (test)\r\n");
  t.store().StoreCorrectionGrids({quake});
  t.Restart();
  t.SetPath(0, par);
  t.Zone()->setCurrentIndex(9);
  const QString sim = t.CopyFixture(QStringLiteral("points.sim"));
  t.SetPath(1, sim);
  t.Run();
  EXPECT_TRUE(t.dialogs().messages.empty()) << t.dialogs().messages[0].text.toStdString();

  QuietSink messages;
  CalcMain engine(messages);
  ASSERT_TRUE(engine.LoadParameterFile(par.toStdString()).ok);
  ASSERT_TRUE(engine.LoadCorrectionGrids({quake.toStdString()}).ok);
  engine.SetZoneNumber(9);
  const NumberPattern four("#######0.0000");
  const ConvertedPoint p1 = engine.ConvertTokyoToJgd(-37940, -7950);
  const ConvertedPoint p2 = engine.ConvertTokyoToJgd(-37800.5, -7700.25);
  ASSERT_EQ(p1.corrections.corrected, 1);
  const QByteArray after = ReadBytes(sim);
  EXPECT_TRUE(after.contains(QByteArray::fromStdString("A01,1,P1," + four.Format(p1.x) + "," + four.Format(p1.y) +
                                                       ",12.845,\r\n")))
      << after.toStdString();
  EXPECT_TRUE(after.contains(QByteArray::fromStdString("A01,2,P2," + four.Format(p2.x) + "," + four.Format(p2.y) +
                                                       ",10.500,\r\n")))
      << after.toStdString();

  // A correction grid damaged since it was chosen: the run is refused, the
  // file untouched, and nothing remembered.
  t.store().StoreCorrectionGrids({});
  t.store().Store(SavedSettings{});
  const QString settings = t.store().StoredText();
  const QString again = t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("again.sim"));
  WriteBytes(quake.toStdString(), "h\r\n53393577 0.1 -0.2\r\n53393578 0.1\r\n");
  t.SetPath(1, again);
  t.Option("optTaisyou", 0)->setChecked(true);
  t.Run();
  ASSERT_EQ(t.dialogs().messages.size(), 1u);
  EXPECT_TRUE(t.dialogs().messages[0].text.startsWith(QStringLiteral("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの3行目")))
      << t.dialogs().messages[0].text.toStdString();
  EXPECT_EQ(ReadBytes(again), ReadBytes(Fixture(QStringLiteral("points.sim"))));
  EXPECT_TRUE(t.store().CorrectionGrids().isEmpty());
  EXPECT_EQ(t.store().StoredText(), settings);
}

}  // namespace
}  // namespace tenkova::test
