#pragma once
// frmSplash ("form splash"): the About box: the program's name, its version and a few lines on the
// method and the file types. Frameless, modal, centred on the screen; any key,
// a click on the frame or its button closes it.

#include <QDialog>

class QFrame;
class QPushButton;

namespace tenkova {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 4;

class frmSplash : public QDialog {
  Q_OBJECT
 public:
  explicit frmSplash(QWidget* owner = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QFrame* frame_;
  QPushButton* cmdCancel_;
};

}  // namespace tenkova
