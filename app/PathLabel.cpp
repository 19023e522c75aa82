/*
 * Shows a path in a framed grey box, shortened in the middle at paint time, while text() and the
 * tool tip hold it whole.
 */
#include "app/PathLabel.h"

#include <QPainter>
#include <QStyle>

namespace tenkova {

namespace {
constexpr int kGrey = 224;  // red, green and blue of the background
constexpr int kTextMargin = 3;
}  // namespace

PathLabel::PathLabel(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  // Needed for the grey to appear: the Window colour is painted only when the background is
  // filled.
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(kGrey, kGrey, kGrey));
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PathLabel::SetPath(const QString& path) {
  setText(path);
  setToolTip(path);
}

// Taken from the font and not from the path, so SetPath never changes the room asked for.
QSize PathLabel::sizeHint() const {
  return {fontMetrics().averageCharWidth() * 40, fontMetrics().height() + 2 * (kTextMargin + lineWidth())};
}

QSize PathLabel::minimumSizeHint() const {
  return {fontMetrics().averageCharWidth() * 10, sizeHint().height()};
}

void PathLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The base class's paintEvent is not called, so the frame has to be drawn here.
  drawFrame(&painter);
  const QRect area = contentsRect().adjusted(kTextMargin, 0, -kTextMargin, 0);
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, shown);
}

}  // namespace tenkova
