// The results of a run of a million A01 records: what keeping them costs
// (bytes a record, time a record), and, in the window, sorting the table by
// a number column and drawing the plot.
//   bench_results --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>

#include "app/PointPlot.h"
#include "app/RecordTableModel.h"
#include "batch/RunRecords.h"

namespace tenkova {
namespace {

constexpr int kRecords = 1000000;

// The field texts of a million records as a survey file gives them:
// point numbers, short names, X and Y with three decimals, spread over some
// kilometres (made once, outside the timing).
struct Fields {
  std::string number, name, x, y;
  double xValue, yValue;
};
const std::vector<Fields>& MillionFields() {
  static const std::vector<Fields> fields = [] {
    std::vector<Fields> all(kRecords);
    for (int i = 0; i < kRecords; ++i) {
      Fields& f = all[static_cast<std::size_t>(i)];
      f.number = std::to_string(i + 1);
      f.name = "P" + f.number;
      f.xValue = -37940.0 + (i % 1000) * 3.25;
      f.yValue = -7950.0 + (i / 1000) * 2.5;
      f.x = std::to_string(f.xValue);
      f.x.resize(f.x.size() - 3);
      f.y = std::to_string(f.yValue);
      f.y.resize(f.y.size() - 3);
    }
    return all;
  }();
  return fields;
}

// As the run does it: one OnRecord per record, then the records of files
// not converted taken out (none here).
void Fill(RunRecords& records) {
  const std::filesystem::path file = "/survey/現場1.sim";
  const std::vector<Fields>& fields = MillionFields();
  for (int i = 0; i < kRecords; ++i) {
    const Fields& f = fields[static_cast<std::size_t>(i)];
    const RecordOutcome outcome = i % 97 == 0 ? RecordOutcome::Fallback : RecordOutcome::Grid;
    const ConversionMethod method = outcome == RecordOutcome::Fallback ? ConversionMethod::Fallback
                                                                        : ConversionMethod::Grid;
    records.OnRecord(RecordEvent{file, i + 3, f.number, f.name, f.x, f.y, f.xValue, f.yValue, f.xValue + 0.4,
                                 f.yValue - 0.3, outcome, method, {}, {}, {}});
  }
  RunSummary summary;
  FileOutcome converted;
  converted.path = file;
  converted.status = FileStatus::Converted;
  summary.files.push_back(converted);
  records.KeepConverted(summary);
}

void BM_KeepAMillionRecords(benchmark::State& state) {
  MillionFields();
  std::size_t bytes = 0;
  for (auto _ : state) {
    RunRecords records;
    Fill(records);
    bytes = records.MemoryBytes();
    benchmark::DoNotOptimize(records.Size());
  }
  state.counters["bytes_per_record"] = static_cast<double>(bytes) / kRecords;
  state.counters["records_per_s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_KeepAMillionRecords)->Unit(benchmark::kMillisecond);

void BM_SortTheTableByXBefore(benchmark::State& state) {
  RunRecords records;
  Fill(records);
  RecordTableModel model;
  model.SetRecords(&records, 4);
  bool descending = false;
  for (auto _ : state) {
    model.sort(RecordTableModel::XBefore, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    descending = !descending;
  }
  state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_SortTheTableByXBefore)->Unit(benchmark::kMillisecond);

void BM_PlotAMillionPoints(benchmark::State& state) {
  RunRecords records;
  Fill(records);
  std::vector<std::uint32_t> all(records.Size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint32_t>(i);
  PointPlot plot;
  plot.resize(600, 600);
  for (auto _ : state) {
    plot.SetPoints(&records, all);
    const QImage image = plot.grab().toImage();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["points"] = static_cast<double>(plot.PlottedCount());
}
BENCHMARK(BM_PlotAMillionPoints)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tenkova

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
