#pragma once
// The manual shown in a window of the program itself (Qt's QTextBrowser
// renders the HTML that ships with it), so that Help always shows it, with
// or without a web browser. A button offers the user's browser as well.

#include <QWidget>

class QTextBrowser;
class QUrl;

namespace tenkova {

class Dialogs;

class ManualWindow : public QWidget {
  Q_OBJECT
 public:
  // manual: the local HTML file. dialogs: for the browser and its message.
  ManualWindow(const QUrl& manual, Dialogs& dialogs, QWidget* owner);

  QTextBrowser* Browser() const { return browser_; }

 private:
  void OpenInBrowser();

  Dialogs& dialogs_;
  QTextBrowser* browser_;
};

// "ｵﾝﾗｲﾝﾏﾆｭｱﾙ - Tenkova"
QString ManualWindowTitle();

}  // namespace tenkova
