// The real dialogs behind the window's seam, driven while they are open.
#include <functional>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "TestWindow.h"
#include "app/QtDialogs.h"

namespace tenkova::test {
namespace {

// Runs inspect on the modal dialog as soon as it is open; inspect closes it.
void WhenOpen(const std::function<void(QWidget*)>& inspect) {
  // The timer fires inside the event loop of the dialog call that follows, so WhenOpen has to come
  // before that blocking call. inspect is captured by value because WhenOpen has returned by then;
  // whatever inspect itself holds by reference must live until the dialog closes.
  QTimer::singleShot(0, [inspect] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    inspect(modal);
  });
}

TEST(QtDialogs, MessageBoxCarriesCaptionTextIconAndOneOkButton) {
  QtDialogs dialogs;
  QWidget owner;
  const std::pair<MessageIcon, QMessageBox::Icon> icons[] = {{MessageIcon::None, QMessageBox::NoIcon},
                                                             {MessageIcon::Exclamation, QMessageBox::Warning},
                                                             {MessageIcon::Stop, QMessageBox::Critical}};
  for (const auto& [icon, expected] : icons) {
    // Set only once the lambda has found a QMessageBox, so a call to Message that returned without
    // opening one fails the test instead of passing with nothing checked.
    bool seen = false;
    // The init capture makes an ordinary variable of expected, which is a structured binding;
    // before C++20 a lambda cannot capture such a binding directly.
    WhenOpen([&, expected = expected](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      seen = true;
      EXPECT_EQ(box->windowTitle(), QStringLiteral("TKY2JGD"));
      EXPECT_EQ(box->text(), QStringLiteral("入力された緯度 18度"));
      EXPECT_EQ(box->icon(), expected);
      // standardButtons() is the whole set of standard buttons, so equality with Ok also rules out
      // a second one such as Cancel.
      EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
      EXPECT_EQ(box->parentWidget(), &owner);
      box->button(QMessageBox::Ok)->click();
    });
    dialogs.Message(&owner, QStringLiteral("TKY2JGD"), QStringLiteral("入力された緯度 18度"), icon);
    EXPECT_TRUE(seen);
  }
}

TEST(QtDialogs, ConfirmationAnswersWhetherOkWasChosen) {
  QtDialogs dialogs;
  // Both answers are tried, so an implementation that gave a constant result would fail one of the
  // two rounds.
  for (bool ok : {true, false}) {
    WhenOpen([ok](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
      EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
      box->button(ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(dialogs.Confirm(nullptr, QStringLiteral("Tenkova"), QStringLiteral("よろしいですか？")), ok);
  }
}

TEST(QtDialogs, FileDialogOpensOnThePresetFileAndGivesBackTheChoice) {
  QTemporaryDir folder;
  const QString sim = folder.filePath(QStringLiteral("現場.sim"));
  QFile file(sim);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file stays empty; it only has to exist, because a dialog in ExistingFile mode does not
  // accept a name that is not on disk.
  file.close();
  QtDialogs dialogs;
  const FileChoice choice{QStringLiteral("ｼｰﾏﾌｧｲﾙを開く"), QStringLiteral("ｼｰﾏﾌｧｲﾙ (*.sim)"), sim, QString()};
  WhenOpen([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), choice.title);
    EXPECT_EQ(dialog->nameFilters(), QStringList{choice.filter});
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->selectedFiles(), QStringList{sim});
    // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
    // virtual, so QFileDialog's own handling of the selection still runs.
    static_cast<QDialog*>(dialog)->accept();
  });
  // Qt's dialog reports paths with forward slashes, while OpenFile is expected to give native
  // separators. The two differ on Windows, where a/b.sim becomes a\\b.sim, and are the same
  // elsewhere.
  EXPECT_EQ(dialogs.OpenFile(nullptr, choice), std::optional<QString>(QDir::toNativeSeparators(sim)));

  // Cancelling must give nullopt even though a preset file was selected, so that the caller can
  // tell it from a choice of that same file.
  WhenOpen([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(dialogs.OpenFile(nullptr, choice), std::nullopt);
}

TEST(QtDialogs, TheEndOfRunBoxOffersTheResults) {
  QtDialogs dialogs;
  for (bool results : {true, false}) {
    WhenOpen([results](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), QStringLiteral("TKY2JGD"));
      EXPECT_EQ(box->icon(), QMessageBox::Warning);
      // Looked up by object name, since this button is not one of QMessageBox's standard buttons
      // and button() cannot find it.
      auto* show = box->findChild<QAbstractButton*>(QStringLiteral("cmdResults"));
      ASSERT_NE(show, nullptr);
      EXPECT_EQ(show->text(), QStringLiteral("結果を表示"));
      EXPECT_NE(box->button(QMessageBox::Ok), nullptr);
      (results ? show : box->button(QMessageBox::Ok))->click();
    });
    // The answer is true only for the results button. With results false the box is closed by OK,
    // and RunEnded has to give false.
    EXPECT_EQ(dialogs.RunEnded(nullptr, QStringLiteral("TKY2JGD"), QStringLiteral("30 点"), MessageIcon::Exclamation),
              results);
  }
}

// The question about converted files: three buttons, skipping the default
// (Enter), cancelling the run on Esc.
TEST(QtDialogs, TheQuestionAboutConvertedFilesOffersSkipAgainAndCancel) {
  QtDialogs dialogs;
  const QString text = QStringLiteral("a.sim は 2026/12/20 14:05 に 日本測地系→世界測地系（第Ⅸ系）に変換済みです。");
  // One way of closing the box and the answer expected from it. A row with a button name clicks
  // that button and ignores key; a row with null sends the key to the box.
  struct Case {
    const char* button;  // clicked; null: a key
    Qt::Key key;
    GuardAnswer answer;
  };
  // Key_unknown only fills the place of the unused key. The last two rows click nothing, so they
  // check the default and the escape button by behaviour: Return must give Skip and Escape must
  // give Cancel.
  const Case cases[] = {{"cmdSkipConverted", Qt::Key_unknown, GuardAnswer::Skip},
                        {"cmdConvertAgain", Qt::Key_unknown, GuardAnswer::ConvertAgain},
                        {"cmdCancelRun", Qt::Key_unknown, GuardAnswer::Cancel},
                        {nullptr, Qt::Key_Return, GuardAnswer::Skip},
                        {nullptr, Qt::Key_Escape, GuardAnswer::Cancel}};
  for (const Case& c : cases) {
    WhenOpen([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), QStringLiteral("Tenkova"));
      EXPECT_EQ(box->text(), text);
      EXPECT_EQ(box->icon(), QMessageBox::Warning);
      const std::pair<const char*, QString> buttons[] = {{"cmdSkipConverted", QStringLiteral("変換済みを飛ばす")},
                                                         {"cmdConvertAgain", QStringLiteral("もう一度変換する")},
                                                         {"cmdCancelRun", QStringLiteral("変換を取りやめる")}};
      for (const auto& [name, caption] : buttons) {
        auto* button = box->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), caption);
      }
      // Together with the three names found above, this rules out a further button, such as an OK
      // that the box adds by itself.
      EXPECT_EQ(box->buttons().size(), 3);
      // defaultButton() returns a QPushButton, so the lookup asks for that type rather than the
      // QAbstractButton used for the captions.
      EXPECT_EQ(box->defaultButton(), box->findChild<QPushButton*>(QStringLiteral("cmdSkipConverted")));
      if (c.button) {
        box->findChild<QAbstractButton*>(QString::fromLatin1(c.button))->click();
      } else {
        // Sent to the box as a whole, not to one of its buttons, so the box itself decides which
        // button the key stands for.
        QTest::keyClick(box, c.key);
      }
    });
    EXPECT_EQ(dialogs.AskConverted(nullptr, QStringLiteral("Tenkova"), text), c.answer)
        << (c.button ? c.button : "key");
  }
}

// Without a file to open on, the dialog opens in the start folder; saving
// takes a name that does not exist yet.
TEST(QtDialogs, FileDialogsOpenInTheStartFolderAndSavingTakesANewName) {
  QTemporaryDir folder;
  QtDialogs dialogs;
  const FileChoice open{QStringLiteral("ﾊﾟﾗﾒｰﾀﾌｧｲﾙを選択"), QStringLiteral("ﾊﾟﾗﾒｰﾀﾌｧｲﾙ (*.par)"), QString(), folder.path()};
  WhenOpen([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    // Both sides pass through QDir::absolutePath, so that a difference in notation, such as a
    // trailing slash, does not count as a different folder.
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(folder.path()).absolutePath());
    static_cast<QDialog*>(dialog)->reject();
  });
  EXPECT_EQ(dialogs.OpenFile(nullptr, open), std::nullopt);

  // This file is never created, so accepting the dialog meets no existing file and raises no
  // question about overwriting. Such a second modal box would hold up the test.
  const QString csv = folder.filePath(QStringLiteral("変換結果.csv"));
  const FileChoice save{QStringLiteral("CSV ﾌｧｲﾙに保存"), QStringLiteral("CSV ﾌｧｲﾙ (*.csv)"), csv, folder.path()};
  WhenOpen([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->selectedFiles(), QStringList{csv});
    static_cast<QDialog*>(dialog)->accept();
  });
  // The name comes back with native separators, as it does from OpenFile, although nothing exists
  // at that path yet.
  EXPECT_EQ(dialogs.SaveFile(nullptr, save), std::optional<QString>(QDir::toNativeSeparators(csv)));
}

TEST(QtDialogs, FolderDialogShowsTheStartFolderSelectedAndCancelGivesNothing) {
  QTemporaryDir folder;
  const QString start = folder.filePath(QStringLiteral("測量"));
  // The folder has to exist before the dialog opens, since the dialog is to show it as a selected
  // entry and then accept it.
  ASSERT_TRUE(QDir().mkdir(start));
  QtDialogs dialogs;
  WhenOpen([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("フォルダを選択して下さい。"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    // The dialog stands in the parent and has the start folder selected there, instead of standing
    // inside it. For a start of tmp/測量 the directory is tmp and the selection is tmp/測量, so
    // accepting at once gives the start folder back.
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(folder.path()).absolutePath());
    EXPECT_EQ(dialog->selectedFiles(), QStringList{start});
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(dialogs.ChooseFolder(nullptr, QStringLiteral("フォルダを選択して下さい。"), start),
            std::optional<QString>(QDir::toNativeSeparators(start)));

  // A cancelled choice gives nullopt and not the start folder, though that folder was selected
  // when the dialog closed.
  WhenOpen([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(dialogs.ChooseFolder(nullptr, QStringLiteral("フォルダを選択して下さい。"), start), std::nullopt);
}

}  // namespace
}  // namespace tenkova::test
