#pragma once
// The decimals choice: the label "小数点以下：　　　　　　　　桁" with the
// editable combo box cmbKeta standing in the gap of ideographic spaces.

#include <QWidget>

class QComboBox;
class QLabel;

namespace tenkova {

class DigitsField : public QWidget {
  Q_OBJECT
 public:
  explicit DigitsField(QWidget* parent = nullptr);
  QComboBox* Combo() const { return combo_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int GapStart() const;
  int GapWidth() const;
  QLabel* label_;
  QComboBox* combo_;
};

}  // namespace tenkova
