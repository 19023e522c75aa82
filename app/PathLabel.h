#pragma once
// A path label: light grey, single border, not editable. It keeps the whole
// path as its text (and tool tip) and shows it shortened in the middle when
// it is wider than the label, so a long path never widens the window.

#include <QLabel>

namespace tenkova {

class PathLabel : public QLabel {
  Q_OBJECT
 public:
  explicit PathLabel(QWidget* parent = nullptr);
  void SetPath(const QString& path);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tenkova
