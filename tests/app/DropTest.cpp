// Drag and drop onto the main window: a .sim file or a folder becomes the
// target, a .par file the parameter file; anything else is refused with a
// message and nothing already chosen changes.
#include <gtest/gtest.h>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "TestWindow.h"

namespace tenkova::test {
namespace {

// Drags the paths onto the window and drops them; whether the drag was
// accepted.
bool Drop(TestWindow& t, const QStringList& paths, QWidget* target = nullptr) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << (path.contains(QStringLiteral("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
  data.setUrls(urls);
  QWidget* widget = target ? target : &t.window();
  const QPoint at = widget->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&t.window(), &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&t.window(), &drop);
  return true;
}

TEST(Drop, ASimaFileAFolderOrAParameterFileIsTaken) {
  TestWindow t;
  const QString sim = t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("現場.SIM"));
  const QString par = t.CopyFixture(QStringLiteral("tokyo-block.par"));
  QDir(t.folder().path()).mkdir(QStringLiteral("folder"));
  const QString folder = QDir::toNativeSeparators(t.folder().filePath(QStringLiteral("folder")));

  ASSERT_TRUE(Drop(t, {folder}));
  EXPECT_EQ(t.PathLabel(2)->text(), folder);
  EXPECT_TRUE(t.Option("optTaisyou", 1)->isChecked());

  ASSERT_TRUE(Drop(t, {sim}));
  EXPECT_EQ(t.PathLabel(1)->text(), QDir::toNativeSeparators(sim));
  EXPECT_TRUE(t.Option("optTaisyou", 0)->isChecked());
  EXPECT_EQ(t.PathLabel(2)->text(), folder);  // the folder label keeps its text

  ASSERT_TRUE(Drop(t, {par}));
  EXPECT_EQ(t.PathLabel(0)->text(), QDir::toNativeSeparators(par));
  EXPECT_TRUE(t.Option("optTaisyou", 0)->isChecked());

  // A parameter file and a target together.
  t.SetPath(0, QString());
  ASSERT_TRUE(Drop(t, {par, folder}));
  EXPECT_EQ(t.PathLabel(0)->text(), QDir::toNativeSeparators(par));
  EXPECT_TRUE(t.Option("optTaisyou", 1)->isChecked());
  EXPECT_TRUE(t.dialogs().messages.empty());
  EXPECT_EQ(t.store().StoredText(), QString());  // nothing is stored by a drop
}

TEST(Drop, AnythingElseIsRefusedWithAMessageAndChangesNothing) {
  TestWindow t;
  const QString sim = t.CopyFixture(QStringLiteral("points.sim"));
  const QString other = t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("other.sim"));
  const QString text = t.CopyFixture(QStringLiteral("points.sim"), QStringLiteral("notes.txt"));
  QDir(t.folder().path()).mkdir(QStringLiteral("folder"));
  const QString folder = t.folder().filePath(QStringLiteral("folder"));
  t.SetPath(0, QStringLiteral("/grids/a.par"));
  t.SetPath(1, sim);
  t.SetPath(2, QStringLiteral("/survey"));
  const QStringList refused[] = {
      {text},                                                 // not a .sim or .par file
      {t.folder().filePath(QStringLiteral("missing.sim"))},  // no such file
      {sim, other},                                           // two targets
      {sim, folder},
      {QStringLiteral("https://example.invalid/a.sim")},      // not a local file
  };
  for (const QStringList& paths : refused) {
    SCOPED_TRACE(paths.join(QStringLiteral(" ")).toStdString());
    t.dialogs().messages.clear();
    Drop(t, paths);
    ASSERT_EQ(t.dialogs().messages.size(), 1u);
    EXPECT_TRUE(t.dialogs().messages[0].text.startsWith(QStringLiteral("ﾄﾞﾛｯﾌﾟできるのは SIMA ﾌｧｲﾙ (.sim) かﾌｫﾙﾀﾞ")))
        << t.dialogs().messages[0].text.toStdString();
    EXPECT_EQ(t.dialogs().messages[0].caption, QStringLiteral("Tenkova"));
    EXPECT_EQ(t.PathLabel(0)->text(), QStringLiteral("/grids/a.par"));
    EXPECT_EQ(t.PathLabel(1)->text(), sim);
    EXPECT_EQ(t.PathLabel(2)->text(), QStringLiteral("/survey"));
    EXPECT_TRUE(t.Option("optTaisyou", 0)->isChecked());
  }
}

TEST(Drop, TheBoxesNeverTakeADroppedPathAsText) {
  TestWindow t;
  for (const char* name : {"cmbZKEI", "cmbKeta"}) {
    auto* combo = t.Find<QComboBox>(QString::fromLatin1(name));
    ASSERT_NE(combo->lineEdit(), nullptr) << name;
    EXPECT_FALSE(combo->lineEdit()->acceptDrops()) << name;
  }
}

}  // namespace
}  // namespace tenkova::test
