#pragma once
// Labels that keep their whole text but show it shortened in the middle when
// it is wider than the label, so that a long path never widens the window and
// the end of a status line (" を変換しました") stays in view.

#include <QLabel>

namespace tenkova {

class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A path label: light grey, single border, not editable; the whole path is
// also its tool tip.
class PathLabel : public ElidedLabel {
  Q_OBJECT
 public:
  explicit PathLabel(QWidget* parent = nullptr);
  void SetPath(const QString& path);
};

}  // namespace tenkova
