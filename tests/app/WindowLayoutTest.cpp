// The main window's controls, captions, lists, defaults and menus as a first
// start shows them, and what its shortcuts do.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "TestWindow.h"
#include "app/ManualWindow.h"

namespace tenkova::test {
namespace {

TEST(MainWindow, FirstStartShowsTheDefaults) {
  TestWindow t;
  EXPECT_EQ(t.store().StoredText(), QString());  // nothing is written at start
  EXPECT_EQ(t.window().windowTitle(), QStringLiteral("Tenkova"));
  EXPECT_FALSE(t.window().windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(t.window().windowIcon().isNull());
  EXPECT_EQ(t.Zone()->currentText(), QStringLiteral("選択してください"));
  EXPECT_EQ(t.Zone()->currentIndex(), 0);
  // The entries are padded to two characters, so the leading space is part of the expected text.
  EXPECT_EQ(t.Digits()->currentText(), QStringLiteral(" 4"));
  for (const char* array : {"optHoukou", "optRename", "optTaisyou"}) {
    SCOPED_TRACE(array);
    EXPECT_TRUE(t.Option(array, 0)->isChecked());
    EXPECT_FALSE(t.Option(array, 1)->isChecked());
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.PathLabel(i)->text(), QString()) << i;
  EXPECT_EQ(t.Status()->text(), QString());
  // isHidden is used because the window is never shown in this test: isVisible would be false for
  // every control, whereas isHidden tells whether the control itself was hidden.
  EXPECT_TRUE(t.Bar("pbrSubStatus")->isHidden());
  EXPECT_TRUE(t.Bar("pbrAllStatus")->isHidden());
  EXPECT_FALSE(t.Find<QPushButton>(QStringLiteral("cmdStop"))->isEnabled());  // only while a run lasts
  EXPECT_TRUE(t.Find<QLabel>(QStringLiteral("lblCorrection"))->isHidden());  // no correction grids chosen
}

// The rows as they stand, none over another: the parameter file, the
// correction grids' label under it, the zone and digits; the run button
// beside the status line and the bars, the stop button under it. The window
// has the same size with or without the label.
TEST(MainWindow, TheControlsStandInTheirRowsWithoutOverlapping) {
  TestWindow t;
  t.window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.window()));
  // Taken while no correction grids are stored, as the size to compare with once the label
  // appears.
  const QSize size = t.window().size();
  t.store().StoreCorrectionGrids({QStringLiteral("/data/tohoku2011.par")});
  // The grids are stored behind the window's back, so a new window has to be built to pick them up
  // from the store. The size measured above belongs to the window destroyed here.
  t.Restart();
  t.window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.window()));
  EXPECT_EQ(t.window().size(), size);
  const auto frame = [&t](const char* name) {
    const QWidget* w = t.Find<QWidget>(QString::fromLatin1(name));
    // Positions are mapped to the window, because a widget's own geometry is relative to its
    // parent and could not be compared between controls that have different parents.
    return QRect(w->mapTo(&t.window(), QPoint(0, 0)), w->size());
  };
  const QRect parameter = frame("lblFileName0");
  const QRect correction = frame("lblCorrection");
  const QRect zone = frame("cmbZKEI");
  EXPECT_FALSE(t.Find<QLabel>(QStringLiteral("lblCorrection"))->isHidden());
  // QRect::bottom() is the last pixel row inside the rectangle: a control at y 0 with height 20
  // has bottom 19, so a neighbour starting at 20 passes.
  EXPECT_LE(parameter.bottom(), correction.top());
  EXPECT_LE(correction.bottom(), zone.top());
  EXPECT_EQ(correction.left(), parameter.left());
  const QRect ok = frame("cmdOK");
  const QRect stop = frame("cmdStop");
  EXPECT_LE(ok.bottom(), stop.top());
  EXPECT_EQ(stop.left(), ok.left());
  EXPECT_EQ(stop.width(), ok.width());
  const QRect status = frame("lblWarm");
  // The status line may reach down beside both buttons, so it is checked against each of them and
  // must also end to their left.
  EXPECT_FALSE(status.intersects(ok) || status.intersects(stop));
  EXPECT_LE(status.right(), ok.left());
  // The central widget is a direct child of the window, so its geometry is already in the
  // coordinates that frame() returns. A control reaching past any edge of it counts as cut off.
  const QRect inside = t.window().centralWidget()->geometry();
  for (const char* name : {"lblFileName0", "lblCorrection", "cmbZKEI", "cmdOK", "cmdStop", "lblWarm"}) {
    EXPECT_TRUE(inside.contains(frame(name))) << name << " is cut off";
  }
}

TEST(MainWindow, ControlsCarryTheirCaptions) {
  TestWindow t;
  struct Caption {
    const char* name;
    QString text;
  };
  const Caption labels[] = {
      {"Label2_0", QStringLiteral("ﾊﾟﾗﾒｰﾀﾌｧｲﾙ：")},
      {"Label2_1", QStringLiteral("座標系選択：")},
      {"Label2_2", QStringLiteral("小数点以下：　　　　　　　　桁")},
  };
  for (const Caption& c : labels) EXPECT_EQ(t.Find<QLabel>(QString::fromLatin1(c.name))->text(), c.text) << c.name;
  const Caption buttons[] = {
      {"cmdSelFile0", QStringLiteral("参照...")}, {"cmdSelFile1", QStringLiteral("参照...")},
      {"cmdSelFile2", QStringLiteral("参照...")}, {"cmdOK", QStringLiteral("変換実行")},
      {"cmdStop", QStringLiteral("中止")},
      {"optHoukou0", QStringLiteral("日本測地系（旧座標）　→　世界測地系（新座標）")},
      {"optHoukou1", QStringLiteral("世界測地系（新座標）　→　日本測地系（旧座標）")},
      {"optRename0", QStringLiteral("元ﾌｧｲﾙの拡張子を .BAK とする")},
      {"optRename1", QStringLiteral("元ﾌｧｲﾙを削除する（上書き保存）")},
      {"optTaisyou0", QStringLiteral("１本のﾌｧｲﾙ：")},
      {"optTaisyou1", QStringLiteral("ﾌｫﾙﾀﾞ内全ﾌｧｲﾙ：")},
  };
  for (const Caption& c : buttons) {
    // QAbstractButton is the common base of push buttons and radio buttons, which lets one table
    // serve both kinds.
    EXPECT_EQ(t.Find<QAbstractButton>(QString::fromLatin1(c.name))->text(), c.text) << c.name;
  }
  const Caption frames[] = {
      {"Frame1", QStringLiteral("変換方向：")},
      {"Frame3", QStringLiteral("変換前のﾌｧｲﾙの扱い：")},
      {"Frame2", QStringLiteral("変換対象：")},
  };
  for (const Caption& c : frames) EXPECT_EQ(t.Find<QGroupBox>(QString::fromLatin1(c.name))->title(), c.text) << c.name;
  // Each frame's options exclude each other, and only those.
  t.Option("optHoukou", 1)->click();
  // The clicks build on each other: after each one the other groups are looked at again, so
  // options that wrongly shared one exclusive group would show up as a lost selection. Direction
  // 1, for example, must still be checked after optRename1 is clicked.
  EXPECT_FALSE(t.Option("optHoukou", 0)->isChecked());
  EXPECT_TRUE(t.Option("optRename", 0)->isChecked());
  EXPECT_TRUE(t.Option("optTaisyou", 0)->isChecked());
  t.Option("optRename", 1)->click();
  EXPECT_TRUE(t.Option("optHoukou", 1)->isChecked());
  EXPECT_FALSE(t.Option("optRename", 0)->isChecked());
  t.Option("optTaisyou", 1)->click();
  EXPECT_FALSE(t.Option("optTaisyou", 0)->isChecked());
}

TEST(MainWindow, ListsHoldTheZonesAndTheDigits) {
  TestWindow t;
  // The prompt at position 0 plus nineteen zones, so a position equals its zone number: 9 is zone
  // Ⅸ. A saved zone position relies on this order.
  ASSERT_EQ(t.Zone()->count(), 20);
  // A sample of the rows, not the full list. It takes in both sides of the step from 10 to 11,
  // where the numeral becomes two characters wide and the spaces around it disappear.
  const std::pair<int, QString> zones[] = {
      {0, QStringLiteral("選択してください")},
      {1, QStringLiteral("【第 Ⅰ 系】長崎・奄美諸島")},
      {2, QStringLiteral("【第 Ⅱ 系】九州")},
      {9, QStringLiteral("【第 Ⅸ 系】関東")},
      {10, QStringLiteral("【第 Ⅹ 系】東北")},
      {11, QStringLiteral("【第ⅩⅠ系】道南")},
      {14, QStringLiteral("【第ⅩⅣ系】小笠原諸島")},
      {19, QStringLiteral("【第ⅩⅨ系】南鳥島")},
  };
  for (const auto& [position, text] : zones) EXPECT_EQ(t.Zone()->itemText(position), text) << position;
  EXPECT_TRUE(t.Zone()->isEditable());
  // Position i holds i + 2 digits, so the default of 4 stands at position 2.
  const QStringList digits = {QStringLiteral(" 2"), QStringLiteral(" 3"), QStringLiteral(" 4"), QStringLiteral(" 5"),
                              QStringLiteral(" 6")};
  // The counts must agree before the loop, which would otherwise miss surplus entries in the box.
  ASSERT_EQ(t.Digits()->count(), digits.size());
  for (int i = 0; i < digits.size(); ++i) EXPECT_EQ(t.Digits()->itemText(i), digits[i]);
  EXPECT_TRUE(t.Digits()->isEditable());
}

TEST(MainWindow, MenusHoldTheirEntriesShortcutsAndDisabledEditEntries) {
  TestWindow t;
  struct Entry {
    const char* menu;
    const char* name;
    QString text;
    QKeySequence shortcut;
    // The state at a first start, before any run has taken place.
    bool enabled;
  };
  const Entry entries[] = {
      {"mnFile", "mnSelFile", QStringLiteral("ﾌｧｲﾙを選択(&N)..."), QKeySequence(QStringLiteral("Ctrl+N")), true},
      {"mnFile", "mnSelFolder", QStringLiteral("ﾌｫﾙﾀﾞを選択(&O)..."), QKeySequence(QStringLiteral("Ctrl+O")), true},
      // Enabled once a run has records to show.
      {"mnFile", "mnResults", QStringLiteral("変換結果を表示(&R)..."), QKeySequence(QStringLiteral("Ctrl+R")), false},
      {"mnFile", "mnCorrection", QStringLiteral("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ(&G)..."), QKeySequence(), true},
      {"mnFile", "mnExit", QStringLiteral("終了(&X)"), QKeySequence(QStringLiteral("Ctrl+Q")), true},
      // Enabled once a run can be taken back (WindowLedgerTest).
      {"mnEdit", "mnUNDO", QStringLiteral("元に戻す"), QKeySequence(QStringLiteral("Ctrl+Z")), false},
      {"mnEdit", "mnCut", QStringLiteral("切り取り(&T)"), QKeySequence(QStringLiteral("Ctrl+X")), false},
      {"mnEdit", "mnCopy", QStringLiteral("ｺﾋﾟｰ(&C)"), QKeySequence(QStringLiteral("Ctrl+C")), false},
      {"mnEdit", "mnPaste", QStringLiteral("貼り付け(&P)"), QKeySequence(QStringLiteral("Ctrl+V")), false},
      {"mnHelp", "mnAbout", QStringLiteral("このﾌﾟﾛｸﾞﾗﾑについて(&A)..."), QKeySequence(), true},
      {"mnHelp", "mnManual", QStringLiteral("ｵﾝﾗｲﾝﾏﾆｭｱﾙ(&H)..."), QKeySequence(QStringLiteral("Ctrl+H")), true},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    auto* menu = t.Find<QMenu>(QString::fromLatin1(e.menu));
    ASSERT_NE(menu, nullptr);
    // Finding the action as a child of the menu proves only who owns it. Whether it is listed in
    // the menu is a separate matter, hence the check of actions() below.
    auto* action = menu->findChild<QAction*>(QString::fromLatin1(e.name));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(menu->actions().contains(action));
    EXPECT_EQ(action->text(), e.text);
    EXPECT_EQ(action->shortcut(), e.shortcut);
    EXPECT_EQ(action->isEnabled(), e.enabled);
  }
  // Menu titles in order, and the separators where they belong.
  QStringList titles;
  for (QAction* menu : t.window().menuBar()->actions()) titles << menu->text();
  EXPECT_EQ(titles, (QStringList{QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("編集(&E)"), QStringLiteral("ﾍﾙﾌﾟ(&H)")}));
  const QList<QAction*> file = t.Find<QMenu>(QStringLiteral("mnFile"))->actions();
  // Five named entries and two separators, at positions 3 and 5. The size is asserted first
  // because the indexing below needs it.
  ASSERT_EQ(file.size(), 7);
  EXPECT_TRUE(file[3]->isSeparator());
  EXPECT_TRUE(file[5]->isSeparator());
  const QList<QAction*> edit = t.Find<QMenu>(QStringLiteral("mnEdit"))->actions();
  // The four entries of the table and one separator, which sets the undo entry apart from the
  // clipboard entries.
  ASSERT_EQ(edit.size(), 5);
  EXPECT_TRUE(edit[1]->isSeparator());
}

// Shortcuts reach their actions only in an active window, so these tests show and activate theirs
// first. Each test gets a fresh TestWindow, and a fatal failure in SetUp keeps the test body from
// running.
class ShownWindow : public testing::Test {
 protected:
  void SetUp() override {
    t.window().show();
    t.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t.window()));
  }
  // The key goes to the window itself with Ctrl held, not to a particular control.
  void Press(Qt::Key key) { QTest::keyClick(&t.window(), key, Qt::ControlModifier); }
  TestWindow t;
};

TEST_F(ShownWindow, CtrlNAndCtrlOActAsTheButtonsOfTheFileAndTheFolder) {
  // The answer has to be queued before the key press, because the dialog is asked for and answered
  // within Press. With an empty queue the press would be reported as an unexpected file dialog.
  t.dialogs().fileAnswers.push_back(QStringLiteral("/data/a.sim"));
  Press(Qt::Key_N);
  ASSERT_EQ(t.dialogs().fileChoices.size(), 1u);
  EXPECT_EQ(t.dialogs().fileChoices[0].title, QStringLiteral("ｼｰﾏﾌｧｲﾙを開く"));
  EXPECT_EQ(t.PathLabel(1)->text(), QStringLiteral("/data/a.sim"));

  t.dialogs().folderAnswers.push_back(QStringLiteral("/data"));
  Press(Qt::Key_O);
  ASSERT_EQ(t.dialogs().folderStarts.size(), 1u);
  EXPECT_EQ(t.PathLabel(2)->text(), QStringLiteral("/data"));
  // Choosing a folder also switches the target from the single file to the whole folder; a first
  // start has option 0 checked.
  EXPECT_TRUE(t.Option("optTaisyou", 1)->isChecked());
}

// The manual appears in a window of the program itself, so that it shows
// even where no browser can be started; a button offers the browser too.
TEST_F(ShownWindow, CtrlHShowsTheManualShippedWithTheProgramInAWindowOfItsOwn) {
  t.dialogs().browserStarts = false;  // as on a system without a browser
  Press(Qt::Key_H);
  // The manual is a child of the main window and yet a window in its own right, which is why
  // findChild finds it and isWindow still holds.
  auto* manual = t.window().findChild<ManualWindow*>();
  ASSERT_NE(manual, nullptr);
  EXPECT_TRUE(manual->isVisible());
  EXPECT_TRUE(manual->isWindow());
  EXPECT_EQ(manual->windowTitle(), QStringLiteral("ｵﾝﾗｲﾝﾏﾆｭｱﾙ - Tenkova"));
  const QUrl url = manual->Browser()->source();
  EXPECT_TRUE(url.isLocalFile());
  EXPECT_TRUE(url.toLocalFile().endsWith(QStringLiteral("tenkova-manual.html")));
  const QString shown = manual->Browser()->toPlainText();
  // Phrases the rendered manual must contain, so a page that loads empty or lacks one of these
  // topics fails under the name of that topic.
  for (const char* topic : {".BAK", "-9999", "ﾊﾟﾗﾒｰﾀﾌｧｲﾙが見つかりません", "デモ用データ", "中止", "変換結果"}) {
    EXPECT_TRUE(shown.contains(QString::fromUtf8(topic))) << topic;
  }
  // The language attribute is markup and does not appear in the plain text, so the page file
  // itself is read.
  QFile page(url.toLocalFile());
  ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << url.toLocalFile().toStdString();
  EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(QStringLiteral("lang=\"ja\"")));

  // Pressed again, the same window comes forward.
  Press(Qt::Key_H);
  EXPECT_EQ(t.window().findChildren<ManualWindow*>().size(), 1);
  // The browser, when it cannot be started, says so.
  QTest::mouseClick(manual->findChild<QPushButton*>(QStringLiteral("cmdBrowser")), Qt::LeftButton);
  // The browser is offered the same page the window shows. Exactly one address and one message
  // also prove that Ctrl+H alone neither tried the browser nor complained about it.
  EXPECT_EQ(t.dialogs().openedUrls, std::vector<QUrl>{url});
  ASSERT_EQ(t.dialogs().messages.size(), 1u);
  EXPECT_TRUE(t.dialogs().messages[0].text.contains(QStringLiteral("ﾌﾞﾗｳｻﾞ")));
  // The failed browser start leaves the manual open to read.
  EXPECT_TRUE(manual->isVisible());
}

TEST_F(ShownWindow, EditShortcutsDoNothing) {
  // A path is set beforehand so that a cut or paste acting on the label would change something the
  // test can see.
  t.SetPath(1, QStringLiteral("/data/a.sim"));
  // These are the shortcuts of the four edit entries, all disabled here; undo is among them
  // because no run has been made that could be taken back.
  for (Qt::Key key : {Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V}) Press(key);
  EXPECT_TRUE(t.dialogs().fileChoices.empty());
  EXPECT_TRUE(t.dialogs().messages.empty());
  EXPECT_EQ(t.PathLabel(1)->text(), QStringLiteral("/data/a.sim"));
  EXPECT_TRUE(t.window().isVisible());
}

TEST_F(ShownWindow, CtrlQAndTheCloseBoxCloseTheWindow) {
  Press(Qt::Key_Q);
  EXPECT_FALSE(t.window().isVisible());
  // Closing only hides the window, as TestWindow still owns it, so it can be shown again to try
  // the second way of closing it.
  t.window().show();
  // close() returns true only if the window accepted the close event, so a refusal would show here
  // as well as in the visibility.
  EXPECT_TRUE(t.window().close());
  EXPECT_FALSE(t.window().isVisible());
  EXPECT_EQ(t.store().StoredText(), QString());  // nothing is written on exit
}

}  // namespace
}  // namespace tenkova::test
