// What the shown window draws, pixel by pixel: every platform's style and
// fonts must leave the digits box's text visible and the frames' captions
// whole. (On Windows with a font without Japanese characters, the box drew
// nothing and the captions were cut off at the top.) The step that tests the
// Windows build runs these on the real Windows platform too, under Xvfb.
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include "TestWindow.h"

namespace tenkova::test {
namespace {

// Pixels of text: much darker than the light backgrounds and frame lines.
bool IsInk(QRgb pixel) { return qGray(pixel) < 110; }

// The first and last rows with ink between two rows (none: first > last).
struct InkRows {
  int first = 0;
  int last = -1;
  int Height() const { return last - first + 1; }
};

InkRows FindInkRows(const QImage& image, int firstRow, int lastRow) {
  InkRows rows{image.height(), -1};
  for (int y = std::max(firstRow, 0); y <= lastRow && y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!IsInk(image.pixel(x, y))) continue;
      rows.first = std::min(rows.first, y);
      rows.last = std::max(rows.last, y);
      break;
    }
  }
  return rows.last < 0 ? InkRows{} : rows;
}

int InkInRows(const QImage& image, int firstRow, int lastRow) {
  int ink = 0;
  for (int y = firstRow; y <= lastRow && y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ink += IsInk(image.pixel(x, y)) ? 1 : 0;
  }
  return ink;
}

class ShownWindowRendering : public testing::Test {
 protected:
  void SetUp() override {
    t_.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t_.window()));
  }
  QImage Grab(QWidget* widget) { return widget->grab().toImage(); }
  TestWindow t_;
};

TEST_F(ShownWindowRendering, TheComboBoxesShowTheirText) {
  t_.Zone()->setCurrentIndex(9);  // 【第 Ⅸ 系】関東
  for (QComboBox* box : {t_.Digits(), t_.Zone()}) {
    SCOPED_TRACE(box->objectName().toStdString());
    ASSERT_FALSE(box->currentText().trimmed().isEmpty());
    const QImage image = Grab(box->lineEdit());
    EXPECT_GE(InkInRows(image, 0, image.height() - 1), 6) << "the box's text is not drawn";
  }
}

TEST_F(ShownWindowRendering, FrameCaptionsAreWhole) {
  for (const char* name : {"Frame1", "Frame2", "Frame3"}) {
    SCOPED_TRACE(name);
    auto* frame = t_.Find<QGroupBox>(QString::fromLatin1(name));
    // The caption drawn alone with the frame's font, with room all round:
    // the height its characters really have (a fallback font's included).
    const QFontMetrics metrics = frame->fontMetrics();
    QImage alone(metrics.horizontalAdvance(frame->title()) + 20, metrics.height() * 4, QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
      QPainter painter(&alone);
      painter.setFont(frame->font());
      painter.setPen(Qt::black);
      painter.drawText(10, metrics.height() * 2, frame->title());
    }
    const InkRows expected = FindInkRows(alone, 0, alone.height() - 1);
    ASSERT_GT(expected.Height(), 0);
    // In the frame, the caption stands above the first option; it must be
    // as tall there: a caption cut off by the frame's title area is lower.
    int firstChildTop = frame->height();
    for (const QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      firstChildTop = std::min(firstChildTop, child->y());
    }
    const InkRows drawn = FindInkRows(Grab(frame), 0, firstChildTop - 1);
    EXPECT_GE(drawn.Height(), expected.Height() - 1)
        << "caption rows " << drawn.first << " to " << drawn.last << ", alone " << expected.Height() << " rows";
  }
}

}  // namespace
}  // namespace tenkova::test
