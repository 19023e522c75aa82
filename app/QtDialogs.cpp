/*
 * Asks the user through modal Qt dialogs and hands the answers back as plain values: a bool, a
 * GuardAnswer, or a path that is nullopt on cancel. The message boxes differ in their buttons and
 * in which of them Enter and Esc stand for. The two file pickers set their mode and share
 * RunFileDialog, while the folder picker places its own start. The dialogs live on the stack, so
 * the answer is read before the function returns.
 */
#include "app/QtDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace tenkova {

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Stop: return QMessageBox::Critical;
    case MessageIcon::None: break;
  }
  // None ends here too, and so would a value without a case of its own: the box then shows no
  // icon.
  return QMessageBox::NoIcon;
}

}  // namespace

void QtDialogs::Message(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, owner);
  box.exec();
}

bool QtDialogs::Confirm(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok | QMessageBox::Cancel, owner);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

bool QtDialogs::RunEnded(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, owner);
  QPushButton* results = box.addButton(kShowResultsCaption, QMessageBox::ActionRole);
  results->setObjectName(QStringLiteral("cmdResults"));
  box.setDefaultButton(QMessageBox::Ok);
  // Esc and the window's close button count as OK, so only a click on the results button makes
  // this return true.
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
  // exec() gives no standard button value for a button added by caption, so the clicked pointer is
  // compared. The box owns the button, which makes the pointer good only while the box lives.
  return box.clickedButton() == results;
}

GuardAnswer QtDialogs::AskConverted(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, owner);
  QPushButton* skip = box.addButton(kSkipConvertedCaption, QMessageBox::AcceptRole);
  QPushButton* again = box.addButton(kConvertAgainCaption, QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(kCancelRunCaption, QMessageBox::RejectRole);
  skip->setObjectName(QStringLiteral("cmdSkipConverted"));
  again->setObjectName(QStringLiteral("cmdConvertAgain"));
  cancel->setObjectName(QStringLiteral("cmdCancelRun"));
  box.setDefaultButton(skip);
  box.setEscapeButton(cancel);
  box.exec();
  // Only a click on one of the two buttons that go on leads to a run; everything else, Esc
  // included, ends as Cancel.
  if (box.clickedButton() == again) return GuardAnswer::ConvertAgain;
  if (box.clickedButton() == skip) return GuardAnswer::Skip;
  return GuardAnswer::Cancel;
}

namespace {

std::optional<QString> RunFileDialog(QFileDialog& dialog, const FileChoice& choice) {
  dialog.setNameFilter(choice.filter);
  // A preset file wins over the start folder, which is then not looked at. With neither, the
  // dialog opens where Qt chooses.
  if (!choice.presetFile.isEmpty()) {
    dialog.selectFile(choice.presetFile);
  } else if (!choice.startFolder.isEmpty()) {
    dialog.setDirectory(choice.startFolder);
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(files.front());
}

}  // namespace

std::optional<QString> QtDialogs::OpenFile(QWidget* owner, const FileChoice& choice) {
  QFileDialog dialog(owner, choice.title);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return RunFileDialog(dialog, choice);
}

std::optional<QString> QtDialogs::SaveFile(QWidget* owner, const FileChoice& choice) {
  QFileDialog dialog(owner, choice.title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  return RunFileDialog(dialog, choice);
}

std::optional<QString> QtDialogs::ChooseFolder(QWidget* owner, const QString& title, const QString& start) {
  QFileDialog dialog(owner, title);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  // Open in the start folder's parent with the start folder selected.
  const QFileInfo info(start);
  // For "/data/runs" the dialog opens in /data with "runs" selected. A root has no parent and is
  // opened itself. A start that is no existing folder matches neither branch and leaves Qt's
  // choice.
  if (info.isDir() && !info.isRoot()) {
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  } else if (info.isDir()) {
    dialog.setDirectory(info.absoluteFilePath());
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList folders = dialog.selectedFiles();
  // Accepted without a selection gives an empty string, which the caller can tell from the nullopt
  // of a cancel.
  if (folders.isEmpty()) return QString();
  return QDir::toNativeSeparators(folders.front());
}

// True means that the system took the request, not that the page was shown.
bool QtDialogs::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace tenkova
