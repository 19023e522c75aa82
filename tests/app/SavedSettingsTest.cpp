// The text layout of the remembered settings, and how a stored value that
// does not follow it is read.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/SavedSettings.h"
#include "app/SettingsStore.h"

namespace tenkova {
namespace {

SavedSettings Settings(int zone, int digits, int direction, int treatment, const QString& path) {
  SavedSettings s;
  s.zonePosition = static_cast<std::uint8_t>(zone);
  s.digits = static_cast<std::uint8_t>(digits);
  s.direction = static_cast<std::uint8_t>(direction);
  s.treatment = static_cast<std::uint8_t>(treatment);
  s.parameterPath = path;
  return s;
}

struct LayoutCase {
  const char* name;
  SavedSettings settings;
  QString text;
};

TEST(SavedSettings, EncodesEachFieldInItsCharacterAndDecodesItBack) {
  const LayoutCase cases[] = {
      {"defaults", Settings(0, 4, 0, 0, QString()), QStringLiteral("A400")},
      {"zone IX", Settings(9, 3, 0, 1, QStringLiteral("/p/TKY2JGD.par")), QStringLiteral("J301/p/TKY2JGD.par")},
      {"zone XIX", Settings(19, 6, 1, 0, QStringLiteral("C:\\パラメータ\\a.par")),
       QStringLiteral("T610C:\\パラメータ\\a.par")},
      {"zone I", Settings(1, 2, 1, 1, QStringLiteral("x")), QStringLiteral("B211x")},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeSettings(c.settings), c.text);
    EXPECT_EQ(DecodeSettings(c.text), c.settings);
  }
}

TEST(SavedSettings, ABrokenFieldGetsItsDefaultAndTheOthersAreKept) {
  const LayoutCase cases[] = {
      {"nothing stored", Settings(0, 4, 0, 0, QString()), QString()},
      {"four characters: empty path", Settings(9, 3, 1, 1, QString()), QStringLiteral("J311")},
      {"two characters", Settings(9, 3, 0, 0, QString()), QStringLiteral("J3")},
      {"one character", Settings(2, 4, 0, 0, QString()), QStringLiteral("C")},
      {"zone beyond T", Settings(0, 3, 1, 1, QStringLiteral("p")), QStringLiteral("U311p")},
      {"zone below A", Settings(0, 3, 1, 1, QStringLiteral("p")), QStringLiteral("@311p")},
      {"lower-case zone", Settings(0, 3, 1, 1, QStringLiteral("p")), QStringLiteral("j311p")},
      {"digits 7", Settings(9, 4, 1, 1, QStringLiteral("p")), QStringLiteral("J711p")},
      {"digits 1", Settings(9, 4, 1, 1, QStringLiteral("p")), QStringLiteral("J111p")},
      {"digits not a digit", Settings(9, 4, 1, 1, QStringLiteral("p")), QStringLiteral("Jx11p")},
      {"third digit 2", Settings(9, 3, 0, 1, QStringLiteral("p")), QStringLiteral("J321p")},
      {"treatment 9", Settings(9, 3, 1, 0, QStringLiteral("p")), QStringLiteral("J319p")},
      {"full-width digit", Settings(9, 4, 1, 1, QStringLiteral("p")), QStringLiteral("J３11p")},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeSettings(c.text), c.settings);
  }
}

TEST(SettingsStore, KeepsOneValueUnderSectionKelvastKeySettings) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("store.ini"));
  {
    SettingsStore store(file);
    EXPECT_EQ(store.Load(), SavedSettings{});
    store.Store(Settings(9, 3, 1, 1, QStringLiteral("/データ/東京.par")));
    store.Store(Settings(12, 5, 0, 0, QStringLiteral("/データ/札幌.par")));  // replaces the first
  }
  SettingsStore reopened(file);
  EXPECT_EQ(reopened.StoredText(), QStringLiteral("M500/データ/札幌.par"));
  EXPECT_EQ(reopened.Load(), Settings(12, 5, 0, 0, QStringLiteral("/データ/札幌.par")));
  QFile raw(file);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const QByteArray ini = raw.readAll();
  EXPECT_TRUE(ini.contains("[kelvast]")) << ini.constData();
  EXPECT_TRUE(ini.contains("Settings=")) << ini.constData();
}

QByteArray Contents(const QString& file) {
  QFile raw(file);
  return raw.open(QIODevice::ReadOnly) ? raw.readAll() : QByteArray();
}

void Append(const QString& file, const QByteArray& bytes) {
  QFile raw(file);
  ASSERT_TRUE(raw.open(QIODevice::Append));
  raw.write(bytes);
}

// Every run stores its choices: the value and the list stored already are
// not written again (a line written by hand into the file survives, where a
// write would drop it), a new one is, and one stored meanwhile by another
// copy of the program is replaced by this run's even when it equals what
// this store wrote last.
TEST(SettingsStore, WritesOnlyWhatDiffersFromTheStoredValueAsTheFileHoldsIt) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("store.ini"));
  const SavedSettings tokyo = Settings(9, 3, 1, 1, QStringLiteral("/データ/東京.par"));
  const SavedSettings sapporo = Settings(12, 5, 0, 0, QStringLiteral("/データ/札幌.par"));
  const QStringList grids = {QStringLiteral("/g/a.gsi"), QStringLiteral("/g/b.gsi")};
  const QByteArray mark = "; written by hand\n";
  SettingsStore store(file);
  store.Store(tokyo);
  store.StoreCorrectionGrids(grids);
  Append(file, mark);

  store.Store(tokyo);
  store.StoreCorrectionGrids(grids);
  EXPECT_TRUE(Contents(file).contains(mark)) << Contents(file).constData();

  store.StoreCorrectionGrids({grids[1], grids[0]});  // another order is another list
  EXPECT_FALSE(Contents(file).contains(mark));
  EXPECT_EQ(SettingsStore(file).CorrectionGrids(), QStringList({grids[1], grids[0]}));
  Append(file, mark);
  store.StoreCorrectionGrids({});
  EXPECT_FALSE(Contents(file).contains(mark));
  EXPECT_TRUE(SettingsStore(file).CorrectionGrids().isEmpty());
  Append(file, mark);
  store.StoreCorrectionGrids({});  // none stored already
  EXPECT_TRUE(Contents(file).contains(mark));

  // Another copy of the program stores its choices (its file put in place
  // of this one, as its own write does).
  const QString otherFile = folder.filePath(QStringLiteral("other.ini"));
  {
    SettingsStore other(otherFile);
    other.Store(sapporo);
    other.StoreCorrectionGrids(grids);
  }
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QFile::copy(otherFile, file));
  ASSERT_EQ(SettingsStore(otherFile).Load(), sapporo);
  store.Store(tokyo);
  store.StoreCorrectionGrids({});
  SettingsStore reopened(file);
  EXPECT_EQ(reopened.Load(), tokyo);
  EXPECT_TRUE(reopened.CorrectionGrids().isEmpty());
}

}  // namespace
}  // namespace tenkova
