// The window's run of one file of 1,000,000 A01 records, timed as the user
// waits for it: from the click on 変換実行 (the request checked, the
// parameter file loaded, from the grid cache after the first run) through
// the run on its thread to the window's end of it (the records kept for the
// results window), with the ledger of conversions kept and the backup kept.
// Each iteration converts a fresh copy of the file (the copy is not timed).
//
//   bench_window_run --benchmark_repetitions=8
//
// The data: build/bench-data/full-size.par and convert-1m.sim, as
// scripts/bench-convert makes them (TENKOVA_BENCH_DATA names another
// folder). The work files, the ledger and the grid cache go into a folder
// "window-work" there, on the same disk as a user's files would be.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QRadioButton>
#include <QUrl>

#include "app/Dialogs.h"
#include "app/ElidedLabel.h"
#include "app/SettingsStore.h"
#include "app/frmMain.h"
#include "batch/FileOperations.h"
#include "common/CachePlatform.h"
#include "common/Platform.h"

namespace tenkova {
namespace {

// Every box answered at once, as a user who only presses OK.
class QuietDialogs final : public Dialogs {
 public:
  void Message(QWidget*, const QString&, const QString&, MessageIcon) override {}
  bool Confirm(QWidget*, const QString&, const QString&) override { return true; }
  bool RunEnded(QWidget*, const QString&, const QString&, MessageIcon) override { return false; }
  GuardAnswer AskConverted(QWidget*, const QString&, const QString&) override { return GuardAnswer::ConvertAgain; }
  std::optional<QString> OpenFile(QWidget*, const FileChoice&) override { return std::nullopt; }
  std::optional<QString> SaveFile(QWidget*, const FileChoice&) override { return std::nullopt; }
  std::optional<QString> ChooseFolder(QWidget*, const QString&, const QString&) override { return std::nullopt; }
  bool OpenUrl(const QUrl&) override { return false; }
};

std::filesystem::path DataFolder() {
  if (const char* folder = std::getenv("TENKOVA_BENCH_DATA")) return folder;
  return TENKOVA_BENCH_DATA;
}

QString Text(const std::filesystem::path& path) { return QString::fromStdString(PathToUtf8(path)); }

void BM_WindowOneFileRun(benchmark::State& state) {
  const std::filesystem::path data = DataFolder();
  const std::filesystem::path parameter = data / "full-size.par";
  const std::filesystem::path input = data / "convert-1m.sim";
  if (!std::filesystem::exists(parameter) || !std::filesystem::exists(input)) {
    state.SkipWithError("no data: run scripts/bench-convert once (or set TENKOVA_BENCH_DATA)");
    return;
  }
  const std::filesystem::path work = data / "window-work";
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);
  const std::filesystem::path sim = work / "convert-1m.sim";
  const std::filesystem::path backup = work / "convert-1m.BAK";

  SettingsStore settings(Text(work / "settings.ini"));
  QuietDialogs dialogs;
  frmMain window(settings, dialogs, work / "ledger");
  window.findChild<PathLabel*>(QStringLiteral("lblFileName0"))->SetPath(Text(parameter));
  window.findChild<QComboBox*>(QStringLiteral("cmbZKEI"))->setCurrentIndex(9);
  window.findChild<QRadioButton*>(QStringLiteral("optRename0"))->setChecked(true);  // the backup kept

  QEventLoop loop;
  QObject::connect(&window, &frmMain::RunFinished, &loop, &QEventLoop::quit);
  // The file and the target chosen again, as after every run.
  const auto runOnce = [&] {
    window.findChild<PathLabel*>(QStringLiteral("lblFileName1"))->SetPath(Text(sim));
    window.findChild<QRadioButton*>(QStringLiteral("optTaisyou0"))->setChecked(true);
    window.RunRequest();
    if (window.IsRunning()) loop.exec();
  };
  // The copy synced (untimed), so that the run does not also write back
  // what the copy left in the system's cache.
  FileOperations files;
  const auto freshCopy = [&] {
    std::filesystem::remove(backup);
    std::filesystem::remove(sim);
    if (files.Copy(input, sim)) return false;
    std::FILE* copy = files.Open(sim, "rb+");
    const bool synced = copy && !files.Sync(copy);
    if (copy) files.Close(copy);
    return synced;
  };
  if (!freshCopy()) {
    state.SkipWithError("the file could not be copied");
    return;
  }
  runOnce();  // the grid cache made, the pages of the program and the file warm
  if (!std::filesystem::exists(backup)) {  // made only by a conversion
    state.SkipWithError("the window's run did not convert the file");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    if (!freshCopy()) state.SkipWithError("the file could not be copied");
    state.ResumeTiming();
    runOnce();
    state.PauseTiming();
    if (!std::filesystem::exists(backup)) state.SkipWithError("a run did not convert the file");
    state.ResumeTiming();
  }
  state.counters["records_per_s"] = benchmark::Counter(1000000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WindowOneFileRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace tenkova

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The bench's own grid cache, beside its work files (made by its first run).
  if (!qEnvironmentVariableIsSet(tenkova::kCacheFolderVariable)) {
    const std::filesystem::path cache = tenkova::DataFolder() / "window-cache";
    qputenv(tenkova::kCacheFolderVariable, QByteArray::fromStdString(tenkova::PathToUtf8(cache)));
  }
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
