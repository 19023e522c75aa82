/*
 * Stands in for the user in window tests: each dialog the window asks for is recorded and answered
 * from what the test set up beforehand, and the window itself is built over a settings file and a
 * ledger folder in one temporary folder. A test queues its answers, triggers an action, then reads
 * the recorded calls. Runs begin with a simulated click and are awaited while events keep being
 * processed. The settings store and the window built on it are replaced together, while the folder
 * and the recorded dialogs outlive a restart.
 */
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QPushButton>
#include <QTest>

#include "app/ElidedLabel.h"
#include "common/Platform.h"

namespace tenkova::test {

namespace {

// The first answer, removed from the queue (a cancelled dialog is nullopt).
std::optional<QString> TakeFront(std::deque<std::optional<QString>>& answers) {
  // The queue must not be empty, which the callers check first. The path is copied out before
  // pop_front destroys the element. With {"/a", nullopt} queued, the first call gives "/a" and the
  // second nullopt.
  const bool chosen = answers.front().has_value();
  const QString path = chosen ? *answers.front() : QString();
  answers.pop_front();
  if (!chosen) return std::nullopt;
  return path;
}

}  // namespace

// Both vectors grow in step, so entry i of each describes the same dialog. OpenUrl has no owner
// and is not noted here.
void AnsweredDialogs::Note(QWidget* owner) {
  owners.push_back(owner);
  onWindowThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
}

void AnsweredDialogs::Message(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) {
  Note(owner);
  messages.push_back({caption, text, icon});
  // Called after the recording, so the callback already finds this message at the end of messages.
  // The caller stays inside the box until the callback returns.
  if (whileMessageOpen) whileMessageOpen(text);
}

bool AnsweredDialogs::RunEnded(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) {
  Note(owner);
  messages.push_back({caption, text, icon});
  runEnds.push_back({caption, text, icon});
  if (whileMessageOpen) whileMessageOpen(text);
  return showResultsAnswer;
}

bool AnsweredDialogs::Confirm(QWidget* owner, const QString& caption, const QString& text) {
  Note(owner);
  questions.push_back({caption, text, MessageIcon::None});
  if (confirmAnswers.empty()) {
    // ADD_FAILURE marks the test as failed but does not leave the function, so an answer is still
    // needed; false declines.
    ADD_FAILURE() << "unexpected confirmation: " << text.toStdString();
    return false;
  }
  const bool answer = confirmAnswers.front();
  confirmAnswers.pop_front();
  return answer;
}

GuardAnswer AnsweredDialogs::AskConverted(QWidget* owner, const QString& caption, const QString& text) {
  Note(owner);
  convertedQuestions.push_back({caption, text, MessageIcon::Exclamation});
  if (convertedAnswers.empty()) {
    ADD_FAILURE() << "unexpected question about converted files: " << text.toStdString();
    return GuardAnswer::Cancel;
  }
  const GuardAnswer answer = convertedAnswers.front();
  convertedAnswers.pop_front();
  return answer;
}

std::optional<QString> AnsweredDialogs::OpenFile(QWidget* owner, const FileChoice& choice) {
  Note(owner);
  fileChoices.push_back(choice);
  // An empty queue and a queued nullopt both come back as a cancelled dialog, but only the empty
  // queue fails the test.
  if (fileAnswers.empty()) {
    ADD_FAILURE() << "unexpected file dialog: " << choice.title.toStdString();
    return std::nullopt;
  }
  return TakeFront(fileAnswers);
}

std::optional<QString> AnsweredDialogs::SaveFile(QWidget* owner, const FileChoice& choice) {
  Note(owner);
  saveChoices.push_back(choice);
  if (saveAnswers.empty()) {
    ADD_FAILURE() << "unexpected save dialog: " << choice.title.toStdString();
    return std::nullopt;
  }
  return TakeFront(saveAnswers);
}

std::optional<QString> AnsweredDialogs::ChooseFolder(QWidget* owner, const QString& title, const QString& start) {
  Note(owner);
  folderTitles.push_back(title);
  folderStarts.push_back(start);
  if (folderAnswers.empty()) {
    ADD_FAILURE() << "unexpected folder dialog";
    return std::nullopt;
  }
  return TakeFront(folderAnswers);
}

bool AnsweredDialogs::OpenUrl(const QUrl& url) {
  openedUrls.push_back(url);
  return browserStarts;
}

TestWindow::TestWindow() {
  EXPECT_TRUE(folder_.isValid());
  store_ = std::make_unique<SettingsStore>(folder_.filePath(QStringLiteral("settings.ini")));
  window_ = std::make_unique<frmMain>(*store_, dialogs_, LedgerFolder());
}

void TestWindow::Restart() {
  // The old window goes before the store it was built on. dialogs_ is kept, so earlier records and
  // unused answers carry over into the new window.
  window_.reset();
  store_ = std::make_unique<SettingsStore>(folder_.filePath(QStringLiteral("settings.ini")));
  window_ = std::make_unique<frmMain>(*store_, dialogs_, LedgerFolder());
}

std::filesystem::path TestWindow::LedgerFolder() const {
  return PathFromUtf8(folder_.filePath(QStringLiteral("ledger")).toStdString());
}

QString TestWindow::CopyFixture(const QString& name, const QString& as) const {
  const QString target = folder_.filePath(as.isEmpty() ? name : as);
  // QFile::copy refuses to overwrite, so an earlier copy has to go first.
  QFile::remove(target);
  EXPECT_TRUE(QFile::copy(Fixture(name), target)) << name.toStdString();
  // The copy takes over the permissions of its source; a read-only fixture would otherwise give a
  // file that a run cannot rewrite.
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

void TestWindow::SetPath(int i, const QString& path) {
  // Within this class the bare name PathLabel means the accessor method, hence the qualified type.
  auto* label = window_->findChild<tenkova::PathLabel*>(QStringLiteral("lblFileName%1").arg(i));
  ASSERT_NE(label, nullptr);
  label->SetPath(path);
}

void TestWindow::StartRun() {
  auto* ok = Find<QPushButton>(QStringLiteral("cmdOK"));
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
}

void TestWindow::Run() {
  StartRun();
  EXPECT_TRUE(WaitForRun());
}

bool TestWindow::WaitForRun() {
  constexpr int kRunTimeoutMs = 60000;
  // Events are processed between the checks, so the window's thread stays responsive. If the click
  // started no run, this returns true at once.
  return QTest::qWaitFor([this] { return !window_->IsRunning(); }, kRunTimeoutMs);
}

std::vector<QString> TestWindow::MessageTexts() const {
  std::vector<QString> texts;
  for (const ShownMessage& message : dialogs_.messages) texts.push_back(message.text);
  return texts;
}

QString Fixture(const QString& name) {
  return QStringLiteral(TENKOVA_FIXTURES "/app/") + name;
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads the same as an empty one.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace tenkova::test
