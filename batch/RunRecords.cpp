#include "batch/RunRecords.h"

#include <algorithm>
#include <limits>

#include "common/NumberText.h"

namespace tenkova {

namespace {

// The number as the record rewrite read it (ReadPlainNumberInto, the same
// value as ParseNumber by a quicker path), NaN where the text is none.
double NumberOr(std::string_view text) {
  double value = std::numeric_limits<double>::quiet_NaN();
  ReadPlainNumberInto(text, value);
  return value;
}

// Gives back a container's room for growth when it is more than an eighth
// of what it holds: a smaller room is not worth copying a million records
// for (the copy and the pages of the new block cost the window's end of a
// run tens of milliseconds).
template <typename Container>
void GiveBackRoom(Container& c) {
  if (c.capacity() - c.size() > c.size() / 8) c.shrink_to_fit();
}

}  // namespace

void RunRecords::OnRecord(const RecordEvent& event) {
  if (files_.empty() || files_.back().native() != event.file.native()) files_.push_back(event.file);
  Record record{};
  record.text = text_.size();
  const std::string_view fields[4] = {event.pointNumber, event.pointName, event.xText, event.yText};
  for (int k = 0; k < 4; ++k) {
    record.length[k] = static_cast<std::uint32_t>(fields[k].size());
    text_.append(fields[k]);
  }
  record.file = static_cast<std::uint32_t>(files_.size() - 1);
  record.line = event.lineNumber;
  record.xAfter = event.xAfter;
  record.yAfter = event.yAfter;
  record.reached = event.corrections.reached;
  record.corrected = event.corrections.corrected;
  record.failed = event.corrections.failed;
  record.outcome = static_cast<std::uint8_t>(event.outcome);
  record.method = static_cast<std::uint8_t>(event.method);
  records_.push_back(record);
  if (keepHeights_) {
    heights_.push_back({static_cast<std::uint32_t>(event.heightBefore.size()),
                        static_cast<std::uint32_t>(event.heightAfter.size())});
    text_.append(event.heightBefore);
    text_.append(event.heightAfter);
  }
}

std::string_view RunRecords::Field(std::size_t i, int k) const {
  const Record& record = records_[i];
  std::uint64_t start = record.text;
  for (int j = 0; j < k; ++j) start += record.length[j];
  return std::string_view(text_).substr(static_cast<std::size_t>(start), record.length[k]);
}

std::uint64_t RunRecords::TextSize(std::size_t i) const {
  const Record& record = records_[i];
  std::uint64_t size = std::uint64_t{record.length[0]} + record.length[1] + record.length[2] + record.length[3];
  if (keepHeights_) size += std::uint64_t{heights_[i].before} + heights_[i].after;
  return size;
}

std::string_view RunRecords::HeightBefore(std::size_t i) const {
  if (!keepHeights_) return {};
  const Record& record = records_[i];
  const std::uint64_t start =
      record.text + record.length[0] + record.length[1] + record.length[2] + record.length[3];
  return std::string_view(text_).substr(static_cast<std::size_t>(start), heights_[i].before);
}

std::string_view RunRecords::HeightAfter(std::size_t i) const {
  if (!keepHeights_) return {};
  const Record& record = records_[i];
  const std::uint64_t start = record.text + record.length[0] + record.length[1] + record.length[2] +
                              record.length[3] + heights_[i].before;
  return std::string_view(text_).substr(static_cast<std::size_t>(start), heights_[i].after);
}

double RunRecords::XBefore(std::size_t i) const { return NumberOr(XText(i)); }
double RunRecords::YBefore(std::size_t i) const { return NumberOr(YText(i)); }

CorrectionSteps RunRecords::Corrections(std::size_t i) const {
  CorrectionSteps steps;
  steps.reached = records_[i].reached;
  steps.corrected = records_[i].corrected;
  steps.failed = records_[i].failed;
  return steps;
}

RecordEvent RunRecords::Event(std::size_t i) const {
  const Record& r = records_[i];
  return RecordEvent{files_[r.file], r.line,          PointNumber(i), PointName(i),   XText(i),
                     YText(i),       XBefore(i),      YBefore(i),     r.xAfter,       r.yAfter,
                     Outcome(i),     Method(i),       Corrections(i), HeightBefore(i), HeightAfter(i)};
}

void RunRecords::KeepConverted(const RunSummary& summary) {
  KeepFiles([&summary](const std::filesystem::path& file) {
    for (const FileOutcome& outcome : summary.files) {
      if (outcome.path == file) return outcome.status == FileStatus::Converted;
    }
    return false;
  });
}

void RunRecords::KeepFiles(const std::function<bool(const std::filesystem::path&)>& keep) {
  constexpr std::uint32_t kDropped = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> newIndex(files_.size(), kDropped);
  std::vector<std::filesystem::path> keptFiles;
  for (std::size_t f = 0; f < files_.size(); ++f) {
    if (!keep(files_[f])) continue;
    newIndex[f] = static_cast<std::uint32_t>(keptFiles.size());
    keptFiles.push_back(files_[f]);
  }
  if (keptFiles.size() == files_.size()) {
    // The growth room of the run is not needed any more.
    GiveBackRoom(records_);
    GiveBackRoom(heights_);
    GiveBackRoom(text_);
    return;
  }

  // Records and their texts are copied down in place, in order.
  std::size_t kept = 0;
  std::uint64_t textEnd = 0;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    Record record = records_[i];
    if (newIndex[record.file] == kDropped) continue;
    const std::uint64_t size = TextSize(i);
    const auto from = text_.begin() + static_cast<std::ptrdiff_t>(record.text);
    std::copy(from, from + static_cast<std::ptrdiff_t>(size), text_.begin() + static_cast<std::ptrdiff_t>(textEnd));
    record.text = textEnd;
    textEnd += size;
    record.file = newIndex[record.file];
    if (keepHeights_) heights_[kept] = heights_[i];
    records_[kept++] = record;
  }
  records_.resize(kept);
  records_.shrink_to_fit();
  heights_.resize(keepHeights_ ? kept : 0);
  heights_.shrink_to_fit();
  text_.resize(static_cast<std::size_t>(textEnd));
  text_.shrink_to_fit();
  files_ = std::move(keptFiles);
}

std::size_t RunRecords::MemoryBytes() const {
  std::size_t bytes = records_.capacity() * sizeof(Record) + heights_.capacity() * sizeof(HeightLengths) +
                      text_.capacity();
  for (const std::filesystem::path& file : files_) bytes += sizeof file + file.native().capacity();
  return bytes;
}

}  // namespace tenkova
