#pragma once
// The main window in a test: a settings store in a temporary folder, the
// dialogs answered from queues, every message and question recorded.

#include <deque>
#include <functional>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>

#include "app/Dialogs.h"
#include "app/SettingsStore.h"
#include "app/frmMain.h"

namespace tenkova::test {

struct ShownMessage {
  QString caption;
  QString text;
  MessageIcon icon;
};

class AnsweredDialogs final : public Dialogs {
 public:
  void Message(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) override;
  bool Confirm(QWidget* owner, const QString& caption, const QString& text) override;
  bool RunEnded(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) override;
  GuardAnswer AskConverted(QWidget* owner, const QString& caption, const QString& text) override;
  std::optional<QString> OpenFile(QWidget* owner, const FileChoice& choice) override;
  std::optional<QString> SaveFile(QWidget* owner, const FileChoice& choice) override;
  std::optional<QString> ChooseFolder(QWidget* owner, const QString& title, const QString& start) override;
  bool OpenUrl(const QUrl& url) override;

  // Answers, taken in order; an unanswered question is a test failure
  // (and answers Cancel).
  std::deque<bool> confirmAnswers;
  std::deque<GuardAnswer> convertedAnswers;  // the question about files converted before
  std::deque<std::optional<QString>> fileAnswers;
  std::deque<std::optional<QString>> saveAnswers;
  std::deque<std::optional<QString>> folderAnswers;
  bool showResultsAnswer = false;  // the end-of-run box: "結果を表示" chosen
  bool browserStarts = true;       // what OpenUrl answers
  // Called inside every message box (also the end-of-run box), while it is open.
  std::function<void(const QString& text)> whileMessageOpen;

  std::vector<ShownMessage> messages;  // every message box, the end-of-run box too
  std::vector<ShownMessage> runEnds;   // the end-of-run boxes alone
  std::vector<ShownMessage> questions;  // caption and text of each confirmation
  std::vector<ShownMessage> convertedQuestions;  // of each question about files converted before
  std::vector<FileChoice> fileChoices;
  std::vector<FileChoice> saveChoices;
  std::vector<QString> folderStarts;
  std::vector<QString> folderTitles;
  std::vector<QUrl> openedUrls;
  std::vector<QWidget*> owners;  // of every dialog, in order
  std::vector<bool> onWindowThread;  // of every dialog: shown by the window's thread

 private:
  void Note(QWidget* owner);
};

class TestWindow {
 public:
  TestWindow();  // a fresh window over an empty store
  // A new window over the same store: the next start of the program.
  void Restart();

  frmMain& window() { return *window_; }
  SettingsStore& store() { return *store_; }
  AnsweredDialogs& dialogs() { return dialogs_; }
  const QTemporaryDir& folder() const { return folder_; }
  // The window's ledger of conversions, in the temporary folder.
  std::filesystem::path LedgerFolder() const;
  // A copy of a fixture (tests/fixtures/app/<name>) in the temporary folder.
  QString CopyFixture(const QString& name, const QString& as = QString()) const;

  template <typename T>
  T* Find(const QString& name) {
    return window_->findChild<T*>(name);
  }
  QLabel* PathLabel(int i) { return Find<QLabel>(QStringLiteral("lblFileName%1").arg(i)); }
  QRadioButton* Option(const char* array, int i) {
    return Find<QRadioButton>(QString::fromLatin1(array) + QString::number(i));
  }
  QComboBox* Zone() { return Find<QComboBox>(QStringLiteral("cmbZKEI")); }
  QComboBox* Digits() { return Find<QComboBox>(QStringLiteral("cmbKeta")); }
  QLabel* Status() { return Find<QLabel>(QStringLiteral("lblWarm")); }
  QProgressBar* Bar(const char* name) { return Find<QProgressBar>(QString::fromLatin1(name)); }

  // Sets a path label as the choosers would.
  void SetPath(int i, const QString& path);
  // Clicks cmdOK and waits until the run (if one started) is over.
  void Run();
  // Clicks cmdOK only: a run started goes on on its own thread.
  void StartRun();
  // Waits until no run is in progress; false after the time-out.
  bool WaitForRun();
  // The texts of the messages shown so far.
  std::vector<QString> MessageTexts() const;

 private:
  QTemporaryDir folder_;
  std::unique_ptr<SettingsStore> store_;
  AnsweredDialogs dialogs_;
  std::unique_ptr<frmMain> window_;
};

QString Fixture(const QString& name);
QByteArray ReadBytes(const QString& path);

}  // namespace tenkova::test

// Readable QStrings in GoogleTest's failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
