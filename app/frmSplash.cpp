/*
 * Builds a frameless modal box from a table of text lines and closes it through reject() on a key,
 * a click or its button. The constructor installs the dialog as event filter on the frame, the
 * button and itself, so eventFilter sees a key press whichever of them has the focus, and a mouse
 * release on the frame. showEvent centres the box on its screen.
 */
#include "app/frmSplash.h"

#include <QBoxLayout>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "app/ObjectNames.h"
#include "app/TenkovaIcon.h"
#include "common/MessageSink.h"

namespace tenkova {

namespace {

// The lines of lblWarning as they stand top to bottom (5 and 6 above 4),
// with the extra room above each line in pixels at 96 dpi. Line 6 names the
// datums.
struct WarningLine {
  // The number in the label's object name; it does not give the place on the screen, which follows
  // the order of kWarnings.
  int index;
  const char* text;
  int spaceAbove;
};
constexpr WarningLine kWarnings[] = {
    {0, "　", 24},
    {1, "", 4},
    {2, "　このﾌﾟﾛｸﾞﾗﾑにおける変換に必要な条件は、以下の通り定義されています。", 16},
    {3, "　　　●１行１ｸﾞﾘｯﾄﾞ型ﾊﾟﾗﾒｰﾀﾌｧｲﾙの拡張子は、 .PAR 固定", 4},
    {5, "　　　●地域ごとのﾊﾟﾗﾒｰﾀで変換し、ﾊﾟﾗﾒｰﾀがない箇所は 3ﾊﾟﾗﾒｰﾀで変換", 4},
    {6, "　　　●日本測地系（Tokyo Datum・Bessel）⇔ 世界測地系 JGD2000（GRS80）、補正ﾊﾟﾗﾒｰﾀで JGD2011", 4},
    {4, "　読み書きできるﾌｧｲﾙの形式は、.SIM 拡張子のﾃｷｽﾄﾌｧｲﾙのみです。", 16},
};

// setPointSizeF takes fractions such as the title's 21.75 points; on a system without the named
// font the style hint leads Qt towards a sans serif one.
QFont GothicFont(double points) {
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

// A modifier pressed alone does not close the box: with Ctrl+C the Ctrl press passes and the C
// press closes it.
bool IsModifierOnly(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

}  // namespace

// The minimum size follows the screen's resolution: at 96 dpi it is 7380 * 96 / 1440 = 492 by 5775
// * 96 / 1440 = 385 pixels.
frmSplash::frmSplash(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), frame_(new QFrame(this)),
      cmdCancel_(new QPushButton(QStringLiteral("閉じる"), this)) {
  setObjectName(QStringLiteral("frmSplash"));
  setModal(true);
  setWindowTitle(QString::fromUtf8(kProgramTitle.data(), static_cast<qsizetype>(kProgramTitle.size())));

  // The dialog's own border: there is no title bar to carry one.
  auto* border = new QFrame(this);
  border->setFrameStyle(QFrame::Panel | QFrame::Raised);
  border->setLineWidth(2);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(border);
  auto* inside = new QVBoxLayout(border);
  inside->setContentsMargins(10, 6, 10, 8);

  frame_->setObjectName(QStringLiteral("Frame1"));
  frame_->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame_->installEventFilter(this);
  inside->addWidget(frame_);

  auto* image = new QLabel(frame_);
  image->setObjectName(QStringLiteral("Image1"));
  image->setPixmap(TenkovaIcon());
  image->setFixedSize(32, 32);

  auto* productName = new QLabel(QStringLiteral("製品名"), frame_);
  productName->setObjectName(QStringLiteral("lblProductName"));
  productName->setFont(GothicFont(21.75));
  productName->setAlignment(Qt::AlignCenter);
  auto* version = new QLabel(QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), frame_);
  version->setObjectName(QStringLiteral("lblVersion"));
  version->setFont(GothicFont(12));
  version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // Load: the version line and the program's title.
  version->setText(QStringLiteral("ﾊﾞｰｼﾞｮﾝ %1.%2").arg(kVersionMajor).arg(kVersionMinor));
  // Reads back the title set above, so setWindowTitle has to come first.
  productName->setText(windowTitle());

  auto* frameLayout = new QVBoxLayout(frame_);
  frameLayout->setContentsMargins(8, 24, 16, 24);
  auto* head = new QHBoxLayout;
  head->addWidget(image, 0, Qt::AlignTop);
  head->addSpacing(8);
  auto* titles = new QVBoxLayout;
  titles->addWidget(productName);
  titles->addSpacing(8);
  titles->addWidget(version);
  head->addLayout(titles, 1);
  frameLayout->addLayout(head);
  for (const WarningLine& line : kWarnings) {
    auto* label = new QLabel(QString::fromUtf8(line.text), frame_);
    label->setObjectName(ArrayName("lblWarning", line.index));
    // Keeps the label at least one text line high, whatever its text.
    label->setMinimumHeight(label->fontMetrics().height());
    frameLayout->addSpacing(line.spaceAbove);
    frameLayout->addWidget(label);
  }
  frameLayout->addStretch(1);
  // Clicks on the pictures and texts count as clicks on the frame.
  for (QLabel* label : frame_->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);

  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel_->setDefault(true);  // Enter; Esc rejects the dialog as well
  cmdCancel_->setMinimumWidth(100);
  // Without the filter here a key such as Space would reach the focused button and be handled by
  // it.
  cmdCancel_->installEventFilter(this);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdCancel_);
  inside->addLayout(buttons);

  installEventFilter(this);
  // 7380 x 5775 twips (1/1440 inch) on this screen.
  setMinimumSize(7380 * logicalDpiX() / 1440, 5775 * logicalDpiY() / 1440);
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
  // Every key press reaches the box before its controls and closes it.
  if (event->type() == QEvent::KeyPress) {
    // false lets the event go on to its target; true below ends it here.
    if (IsModifierOnly(static_cast<QKeyEvent*>(event)->key())) return false;
    reject();
    return true;
  }
  if (watched == frame_ && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A press on the frame that is released outside it does not count, as with a button.
    if (mouse->button() == Qt::LeftButton && frame_->rect().contains(mouse->position().toPoint())) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void frmSplash::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QScreen* display = screen()) {
    const QRect area = display->availableGeometry();
    // On an available area of 1920 x 1040 at the origin, center() is (959, 519); a box of 492 x
    // 385 goes to (959 - 246, 519 - 192) = (713, 327).
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

}  // namespace tenkova
