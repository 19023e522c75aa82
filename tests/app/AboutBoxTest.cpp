// The About box: its texts, and everything that closes it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "TestWindow.h"
#include "app/frmSplash.h"

namespace tenkova::test {
namespace {

// Gives the label's text, or a marker naming the label when the box has none, so that a renamed
// label fails the comparison with its name in the output instead of dereferencing null.
QString Text(const QWidget& box, const char* name) {
  const auto* label = box.findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}

TEST(AboutBox, ShowsTitleVersionAndTheLinesOnMethodAndFiles) {
  frmSplash box;
  EXPECT_EQ(Text(box, "lblProductName"), QStringLiteral("Tenkova"));
  EXPECT_EQ(Text(box, "lblVersion"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ 1.4"));
  // The texts are compared exactly: lblWarning0 holds one full-width space, while lblWarning1 is
  // empty, and the two are not interchangeable here.
  const std::pair<const char*, QString> lines[] = {
      {"lblWarning0", QStringLiteral("　")},
      {"lblWarning1", QString()},
      {"lblWarning2", QStringLiteral("　このﾌﾟﾛｸﾞﾗﾑにおける変換に必要な条件は、以下の通り定義されています。")},
      {"lblWarning3", QStringLiteral("　　　●１行１ｸﾞﾘｯﾄﾞ型ﾊﾟﾗﾒｰﾀﾌｧｲﾙの拡張子は、 .PAR 固定")},
      {"lblWarning5", QStringLiteral("　　　●地域ごとのﾊﾟﾗﾒｰﾀで変換し、ﾊﾟﾗﾒｰﾀがない箇所は 3ﾊﾟﾗﾒｰﾀで変換")},
      {"lblWarning6",
       QStringLiteral("　　　●日本測地系（Tokyo Datum・Bessel）⇔ 世界測地系 JGD2000（GRS80）、補正ﾊﾟﾗﾒｰﾀで JGD2011")},
      {"lblWarning4", QStringLiteral("　読み書きできるﾌｧｲﾙの形式は、.SIM 拡張子のﾃｷｽﾄﾌｧｲﾙのみです。")},
  };
  for (const auto& [name, text] : lines) EXPECT_EQ(Text(box, name), text) << name;
  EXPECT_EQ(box.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("閉じる"));
  EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(box.isModal());
  const auto* image = box.findChild<QLabel*>(QStringLiteral("Image1"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixmap().size(), QSize(32, 32));
  // Line 5 stands above line 4 on the screen.
  box.show();
  // Positions are read after show(), when the box has been laid out. y() counts from the parent's
  // top edge, so the comparison relies on both labels having the same parent.
  EXPECT_LT(box.findChild<QLabel*>(QStringLiteral("lblWarning5"))->y(),
            box.findChild<QLabel*>(QStringLiteral("lblWarning4"))->y());
}

TEST(AboutBox, AnyKeyClosesIt) {
  for (Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space, Qt::Key_Left}) {
    SCOPED_TRACE(key);
    // Each key gets a box of its own, since the key before it has closed the last one.
    frmSplash box;
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    QTest::keyClick(&box, key);
    EXPECT_FALSE(box.isVisible());
  }
}

TEST(AboutBox, AClickOnTheFrameOrItsTextsOrTheButtonClosesIt) {
  // Clicks go through the window, so that they land where a user's would:
  // the texts and the picture let them through to the frame beneath.
  for (const char* target : {"Frame1", "lblWarning2", "lblProductName", "Image1", "cmdCancel"}) {
    SCOPED_TRACE(target);
    frmSplash box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    auto* widget = box.findChild<QWidget*>(QString::fromLatin1(target));
    ASSERT_NE(widget, nullptr);
    // Takes a point 4 pixels in from the widget's left edge and halfway down, then shifts it into
    // window coordinates. A widget 20 high at (30, 50) in the box gives (4, 10), and so (34, 60)
    // for the click.
    const QPoint inWindow = widget->mapTo(&box, QPoint(4, widget->height() / 2));
    QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, inWindow);
    EXPECT_FALSE(box.isVisible());
  }
}

TEST(AboutBox, AClickOutsideTheFrameLeavesItOpen) {
  frmSplash box;
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  // A point close to the lower left corner: in a box 300 high it is (2, 297), two rows above the
  // last one. The frame has to leave this margin uncovered, or the click would close the box.
  QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, QPoint(2, box.height() - 3));
  EXPECT_TRUE(box.isVisible());
}

TEST(AboutBox, TheMenuEntryShowsItModallyOverTheWindow) {
  TestWindow t;
  t.window().show();
  QString version;
  bool modal = false;
  // Queued before the trigger, because trigger() blocks in the box's own event loop, and that loop
  // is what fires the timer. If no modal box is open, the early return leaves modal false and
  // version empty, and the checks below fail.
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    modal = box->isModal() && box->parentWidget() == &t.window();
    version = Text(*box, "lblVersion");
    QTest::keyClick(box, Qt::Key_Space);
  });
  t.Find<QAction>(QStringLiteral("mnAbout"))->trigger();  // returns once the box is closed
  EXPECT_TRUE(modal);
  EXPECT_EQ(version, QStringLiteral("ﾊﾞｰｼﾞｮﾝ 1.4"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace tenkova::test
