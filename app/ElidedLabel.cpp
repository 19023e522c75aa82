/*
 * Draws a label's text shortened to the width at hand while text() keeps the whole. The size hints
 * depend on the font and frame, not on the text, so setting a longer text asks for no more room.
 * PathLabel adds a frame, fixed colours and a tool tip.
 */
#include "app/ElidedLabel.h"

#include <QPainter>

namespace tenkova {

namespace {
constexpr int kGrey = 224;  // red, green and blue of a path label's background
constexpr int kTextMargin = 3;
constexpr int kHintCharacters = 40;
constexpr int kMinimumCharacters = 10;
}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// With an average character 7 pixels wide and a font 16 high, a frame of 1 gives 280 by 24.
QSize ElidedLabel::sizeHint() const {
  return {fontMetrics().averageCharWidth() * kHintCharacters,
          fontMetrics().height() + 2 * (kTextMargin + frameWidth())};
}

QSize ElidedLabel::minimumSizeHint() const {
  return {fontMetrics().averageCharWidth() * kMinimumCharacters, sizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  const QRect area = contentsRect().adjusted(kTextMargin, 0, -kTextMargin, 0);
  // Shortened afresh at each paint, so a resized label needs no further handling.
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, shown);
}

PathLabel::PathLabel(QWidget* parent) : ElidedLabel(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setAutoFillBackground(true);
  // Background and text colour are set together, so the text stays readable whatever the desktop's
  // theme.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(kGrey, kGrey, kGrey));
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);
}

void PathLabel::SetPath(const QString& path) {
  setText(path);
  setToolTip(path);
}

}  // namespace tenkova
