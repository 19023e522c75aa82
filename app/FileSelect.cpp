/*
 * Passes the folder dialog's answer through and turns an exception from it into a stop box and an
 * empty text.
 */
#include "app/FileSelect.h"

#include <exception>
#include <system_error>

namespace tenkova::FileSelect {

namespace {

QString ErrorBoxText(int number, const char* description) {
  return QString::number(number) + QStringLiteral("/") + QString::fromLocal8Bit(description);
}

}  // namespace

std::optional<QString> BrowseFolder(const QString& start, Dialogs& dialogs, QWidget* owner) {
  const QString caption = QString::fromUtf8(kProgramTitle.data(), static_cast<qsizetype>(kProgramTitle.size()));
  try {
    return dialogs.ChooseFolder(owner, kBrowseTitle, start);
  } catch (const std::system_error& error) {
    dialogs.Message(owner, caption, ErrorBoxText(error.code().value(), error.what()), MessageIcon::Stop);
  } catch (const std::exception& error) {
    dialogs.Message(owner, caption, ErrorBoxText(0, error.what()), MessageIcon::Stop);
  }
  // Not nullopt, which would tell the caller that the user cancelled.
  return QString();
}

}  // namespace tenkova::FileSelect
