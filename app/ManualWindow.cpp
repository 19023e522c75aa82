/*
 * Shows the manual in a text browser inside a separate window, with buttons to open the page in
 * the user's browser or to close. Opening goes through the Dialogs object, which is held by
 * reference and so must outlive the window.
 */
#include "app/ManualWindow.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

#include "app/Dialogs.h"

namespace tenkova {

namespace {
constexpr int kWidthChars = 90;   // the page's width in average characters
constexpr int kHeightLines = 40;  // and its height in lines
}  // namespace

QString ManualWindowTitle() { return QStringLiteral("ｵﾝﾗｲﾝﾏﾆｭｱﾙ - Tenkova"); }

// Qt::Window makes this a top-level window even though it has an owner, which still deletes it as
// its child.
ManualWindow::ManualWindow(const QUrl& manual, Dialogs& dialogs, QWidget* owner)
    : QWidget(owner, Qt::Window), dialogs_(dialogs), browser_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("frmManual"));
  setWindowTitle(ManualWindowTitle());
  // The program ends with its main window, whatever else is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  browser_->setObjectName(QStringLiteral("txtManual"));
  browser_->setOpenExternalLinks(true);
  browser_->setSource(manual);
  auto* browserButton = new QPushButton(QStringLiteral("ﾌﾞﾗｳｻﾞで開く"), this);
  browserButton->setObjectName(QStringLiteral("cmdBrowser"));
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setObjectName(QStringLiteral("cmdClose"));
  connect(browserButton, &QPushButton::clicked, this, &ManualWindow::OpenInBrowser);
  connect(close, &QPushButton::clicked, this, &QWidget::close);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(browserButton);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser_, 1);
  layout->addLayout(buttons);
  // Sized by the font: 7 pixels a character and 16 a line give 630 by 640.
  resize(fontMetrics().averageCharWidth() * kWidthChars, fontMetrics().height() * kHeightLines);
}

// Opens the page now shown, which may differ from the first one after a link was followed. If no
// browser starts, the message points back to this window, which stays open.
void ManualWindow::OpenInBrowser() {
  if (dialogs_.OpenUrl(browser_->source())) return;
  dialogs_.Message(this, QStringLiteral("Tenkova"), QStringLiteral("ﾌﾞﾗｳｻﾞを起動できませんでした。このｳｨﾝﾄﾞｳでお読みください"),
                   MessageIcon::None);
}

}  // namespace tenkova
