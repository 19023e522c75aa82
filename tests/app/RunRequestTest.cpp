// The run button's check: its refusals in their order with their texts, the
// confirmation of five and six decimals, and what an accepted request
// stores and loads before the run.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include "TestWindow.h"

namespace tenkova::test {
namespace {

const QString kNoTarget = QStringLiteral("変換対象のﾌｧｲﾙかﾌｫﾙﾀﾞを指示してください");
const QString kNoParameterFile = QStringLiteral("ﾊﾟﾗﾒｰﾀﾌｧｲﾙが見つかりません");
const QString kNoZone = QStringLiteral("座標系を選択してください");
const QString kBadDigits = QStringLiteral("小数点以下の桁数が不正です");
const QString kNoSimaFile = QStringLiteral("変換対象の SIMA ﾌｧｲﾙが見つかりません");
const QString kNoFolder = QStringLiteral("変換対象の SIMA ﾌｧｲﾙが格納されているﾌｫﾙﾀﾞを指示してください");
const QString kManyDigits = QStringLiteral(
    "国土地理院技術資料では、小数以下 4 桁までしか保証されていません\r\n"
    "表記桁数のみ指定桁に合わせます。よろしいですか？");

// Presses the run button and expects exactly one message box: text, the
// program's title, no icon. Nothing may have been stored.
void ExpectRefusal(TestWindow& t, const QString& text) {
  t.dialogs().messages.clear();
  t.Run();
  ASSERT_EQ(t.dialogs().messages.size(), 1u) << text.toStdString();
  EXPECT_EQ(t.dialogs().messages[0].text, text);
  EXPECT_EQ(t.dialogs().messages[0].caption, QStringLiteral("Tenkova"));
  EXPECT_EQ(t.dialogs().messages[0].icon, MessageIcon::None);
  EXPECT_EQ(t.store().StoredText(), QString());
}

TEST(RunRequest, RefusesInTheCheckOrderCorrectingOneChoiceAtATime) {
  TestWindow t;
  // Everything wrong: no target, no parameter file, no zone, bad digits,
  // no SIMA file.
  t.window().ClearTarget(Target::OneFile);
  ASSERT_FALSE(t.Option("optTaisyou", 0)->isChecked());
  ASSERT_FALSE(t.Option("optTaisyou", 1)->isChecked());
  t.Digits()->setEditText(QStringLiteral("abc"));
  ExpectRefusal(t, kNoTarget);

  t.Option("optTaisyou", 0)->click();
  ExpectRefusal(t, kNoParameterFile);
  t.SetPath(0, t.folder().filePath(QStringLiteral("moved-away.par")));
  ExpectRefusal(t, kNoParameterFile);

  t.SetPath(0, t.CopyFixture(QStringLiteral("tokyo-block.par")));
  ExpectRefusal(t, kNoZone);  // "選択してください"
  t.Zone()->setEditText(QStringLiteral("関東"));
  ExpectRefusal(t, kNoZone);  // typed text names no entry

  t.Zone()->setCurrentIndex(9);
  for (const char* digits : {"abc", "7", "1", "-3", "300", "", "4,5"}) {
    SCOPED_TRACE(digits);
    t.Digits()->setEditText(QString::fromUtf8(digits));
    ExpectRefusal(t, kBadDigits);
  }

  t.Digits()->setEditText(QStringLiteral(" 4"));
  ExpectRefusal(t, kNoSimaFile);
  t.SetPath(1, t.folder().filePath(QStringLiteral("gone.sim")));
  ExpectRefusal(t, kNoSimaFile);

  t.Option("optTaisyou", 1)->click();
  ExpectRefusal(t, kNoFolder);
  EXPECT_TRUE(t.dialogs().questions.empty());
}

TEST(RunRequest, CancellingTheManyDecimalsQuestionStoresAndLoadsNothing) {
  TestWindow t;
  // A parameter file the loader refuses: had it been loaded, its message
  // would show.
  t.SetPath(0, t.CopyFixture(QStringLiteral("malformed.par")));
  const QString sim = t.CopyFixture(QStringLiteral("points.sim"));
  t.SetPath(1, sim);
  t.Zone()->setCurrentIndex(9);
  for (const char* digits : {" 5", "6"}) {
    SCOPED_TRACE(digits);
    t.Digits()->setEditText(QString::fromLatin1(digits));
    t.dialogs().confirmAnswers = {false};
    t.Run();
    ASSERT_EQ(t.dialogs().questions.size(), 1u);
    EXPECT_EQ(t.dialogs().questions[0].text, kManyDigits);
    EXPECT_EQ(t.dialogs().questions[0].caption, QStringLiteral("Tenkova"));
    EXPECT_TRUE(t.dialogs().messages.empty());
    EXPECT_EQ(t.store().StoredText(), QString());
    t.dialogs().questions.clear();
  }

  // Answered OK, the same request goes on: the load is refused with the
  // loader's message, nothing is stored and no run starts.
  t.Digits()->setEditText(QStringLiteral(" 5"));
  t.dialogs().confirmAnswers = {true};
  t.Run();
  EXPECT_EQ(t.store().StoredText(), QString());
  ASSERT_EQ(t.dialogs().messages.size(), 1u);
  EXPECT_EQ(t.dialogs().messages[0].caption, QStringLiteral("Tenkova"));
  EXPECT_FALSE(t.dialogs().messages[0].text.isEmpty());
  EXPECT_EQ(ReadBytes(sim), ReadBytes(Fixture(QStringLiteral("points.sim"))));
  EXPECT_FALSE(QFile::exists(t.folder().filePath(QStringLiteral("points.BAK"))));
  EXPECT_TRUE(t.Option("optTaisyou", 0)->isChecked());
}

TEST(RunRequest, AnAcceptedRunStoresTheSettingsAndTheNextStartRestoresThem) {
  TestWindow t;
  const QString par = t.CopyFixture(QStringLiteral("tokyo-block.par"), QStringLiteral("東京 block.par"));
  t.SetPath(0, par);
  t.SetPath(1, t.CopyFixture(QStringLiteral("points.sim")));
  t.Zone()->setCurrentIndex(9);
  t.Digits()->setCurrentIndex(1);  // " 3"
  t.Option("optRename", 1)->click();
  t.Option("optHoukou", 1)->click();
  t.Run();
  EXPECT_EQ(t.store().StoredText(), QStringLiteral("J311") + par);

  t.Restart();
  EXPECT_EQ(t.Zone()->currentIndex(), 9);
  EXPECT_EQ(t.Zone()->currentText(), QStringLiteral("【第 Ⅸ 系】関東"));
  EXPECT_EQ(t.Digits()->currentText(), QStringLiteral(" 3"));
  EXPECT_TRUE(t.Option("optRename", 1)->isChecked());
  EXPECT_TRUE(t.Option("optHoukou", 1)->isChecked());
  EXPECT_EQ(t.PathLabel(0)->text(), par);
  EXPECT_EQ(t.PathLabel(1)->text(), QString());  // SIMA file and folder are not remembered
  EXPECT_EQ(t.PathLabel(2)->text(), QString());
  EXPECT_TRUE(t.Option("optTaisyou", 0)->isChecked());
}

// A parameter file that does not load is not remembered: the settings are
// stored only once it has loaded, so a wrong file chosen once does not come
// back at every start.
TEST(RunRequest, AParameterFileThatFailsToLoadIsNotRemembered) {
  TestWindow t;
  const QString good = t.CopyFixture(QStringLiteral("tokyo-block.par"));
  t.SetPath(0, good);
  t.SetPath(1, t.CopyFixture(QStringLiteral("points.sim")));
  t.Zone()->setCurrentIndex(9);
  t.Run();
  ASSERT_EQ(t.store().StoredText(), QStringLiteral("J400") + good);

  t.SetPath(0, t.CopyFixture(QStringLiteral("malformed.par")));
  t.SetPath(1, t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("second.sim")));
  t.Option("optTaisyou", 0)->click();
  t.Zone()->setCurrentIndex(12);
  t.dialogs().messages.clear();
  t.Run();
  ASSERT_EQ(t.dialogs().messages.size(), 1u);
  EXPECT_TRUE(t.dialogs().messages[0].text.contains(QStringLiteral("malformed.par"))) << t.dialogs().messages[0].text.toStdString();
  EXPECT_EQ(t.store().StoredText(), QStringLiteral("J400") + good);
  t.Restart();
  EXPECT_EQ(t.PathLabel(0)->text(), good);
  EXPECT_EQ(t.Zone()->currentIndex(), 9);
}

TEST(RunRequest, DigitsHalfwayRoundToEven) {
  const std::pair<const char*, QChar> cases[] = {{"4.5", u'4'}, {"5.5", u'6'}, {" 3 ", u'3'}, {"2.4", u'2'}};
  for (const auto& [text, stored] : cases) {
    SCOPED_TRACE(text);
    TestWindow t;
    t.SetPath(0, t.CopyFixture(QStringLiteral("tokyo-block.par")));
    t.SetPath(1, t.CopyFixture(QStringLiteral("points.sim")));
    t.Zone()->setCurrentIndex(9);
    t.Digits()->setEditText(QString::fromLatin1(text));
    t.dialogs().confirmAnswers = {true};
    t.Run();
    ASSERT_GE(t.store().StoredText().size(), 2);
    EXPECT_EQ(t.store().StoredText()[1], stored);
  }
}

TEST(RunRequest, AFourCharacterStoredValueGivesAnEmptyParameterPath) {
  TestWindow t;
  SavedSettings saved;
  saved.zonePosition = 12;
  saved.digits = 2;
  saved.direction = 1;
  saved.treatment = 1;
  t.store().Store(saved);
  ASSERT_EQ(t.store().StoredText(), QStringLiteral("M211"));
  t.Restart();
  EXPECT_EQ(t.PathLabel(0)->text(), QString());
  EXPECT_EQ(t.Zone()->currentIndex(), 12);
  EXPECT_EQ(t.Digits()->currentText(), QStringLiteral(" 2"));
  EXPECT_TRUE(t.Option("optHoukou", 1)->isChecked());
  EXPECT_TRUE(t.Option("optRename", 1)->isChecked());
}

TEST(RunRequest, AMalformedStoredValueStartsWithDefaultsForItsBrokenFields) {
  TestWindow t;
  QSettings raw(t.folder().filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
  raw.setValue(QStringLiteral("kelvast/Settings"), QStringLiteral("Z9x7/grid.par"));
  raw.sync();
  t.Restart();
  EXPECT_EQ(t.Zone()->currentIndex(), 0);
  EXPECT_EQ(t.Digits()->currentText(), QStringLiteral(" 4"));
  EXPECT_TRUE(t.Option("optHoukou", 0)->isChecked());
  EXPECT_TRUE(t.Option("optRename", 0)->isChecked());
  EXPECT_EQ(t.PathLabel(0)->text(), QStringLiteral("/grid.par"));
}

}  // namespace
}  // namespace tenkova::test
