/*
 * Stores each reported record as a fixed-size entry plus its texts, laid back to back in the byte
 * string of the entry's chunk, and cuts the fields out again when they are asked for. Record i is
 * found by division alone, so every chunk but the last must hold exactly kChunkRecords entries;
 * recording and filtering both take their chunk from ChunkForNext to keep that true. Once a run is
 * over, KeepConverted or KeepFiles filters by file and renumbers what remains, so record numbers
 * and text views taken earlier no longer hold.
 */
#include "batch/RunRecords.h"

#include <algorithm>
#include <limits>
#include <utility>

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
// of what it holds: a smaller room is not worth copying the chunk for.
template <typename Container>
void GiveBackRoom(Container& c) {
  // With 800 held, a capacity of 900 stays (100 is not more than 800 / 8), while 901 asks for the
  // shrink.
  if (c.capacity() - c.size() > c.size() / 8) c.shrink_to_fit();
}

}  // namespace

// The reference returned lasts only until the next call, since adding a chunk may move the Chunk
// objects within chunks_.
RunRecords::Chunk& RunRecords::ChunkForNext() {
  if (!chunks_.empty() && chunks_.back().records.size() < kChunkRecords) return chunks_.back();
  Chunk chunk;
  if (!chunks_.empty()) {
    // A full chunk before: this one is likely full too, with texts of
    // about the same length.
    const std::size_t textBefore = chunks_.back().text.size();
    chunk.records.reserve(kChunkRecords);
    if (keepHeights_) chunk.heights.reserve(kChunkRecords);
    // This is only an estimate: after 1,600,000 bytes of text it takes room for 1,700,000, and
    // longer texts still fit because the string grows.
    chunk.text.reserve(textBefore + textBefore / 16);
  }
  chunks_.push_back(std::move(chunk));
  return chunks_.back();
}

// Only the last file is compared, so the records of one file have to arrive together; a file that
// came back after another would be listed twice.
void RunRecords::OnRecord(const RecordEvent& event) {
  if (files_.empty() || files_.back().native() != event.file.native()) files_.push_back(event.file);
  Chunk& chunk = ChunkForNext();
  Record record{};
  // The offset is taken before the appends below, while the text's size is still the place where
  // this record's first field will begin.
  record.text = chunk.text.size();
  const std::string_view fields[4] = {event.pointNumber, event.pointName, event.xText, event.yText};
  for (int k = 0; k < 4; ++k) {
    record.length[k] = static_cast<std::uint32_t>(fields[k].size());
    chunk.text.append(fields[k]);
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
  chunk.records.push_back(record);
  if (keepHeights_) {
    chunk.heights.push_back({static_cast<std::uint32_t>(event.heightBefore.size()),
                             static_cast<std::uint32_t>(event.heightAfter.size())});
    // The heights follow the four fields directly. HeightBefore, HeightAfter and the block copy in
    // KeepFiles all rely on this order.
    chunk.text.append(event.heightBefore);
    chunk.text.append(event.heightAfter);
  }
  ++size_;
}

// Only the start of the first field is stored, so the lengths before field k are added up: with
// text 100 and lengths 2, 5, 10 and 10, field 2 (X) starts at 107.
std::string_view RunRecords::Field(std::size_t i, int k) const {
  const Record& record = At(i);
  std::uint64_t start = record.text;
  for (int j = 0; j < k; ++j) start += record.length[j];
  return std::string_view(ChunkOf(i).text).substr(static_cast<std::size_t>(start), record.length[k]);
}

// The sum is widened to 64 bits from its first term, so that four 32-bit lengths cannot wrap.
std::uint64_t RunRecords::TextSize(const Chunk& chunk, std::size_t j) const {
  const Record& record = chunk.records[j];
  std::uint64_t size = std::uint64_t{record.length[0]} + record.length[1] + record.length[2] + record.length[3];
  if (keepHeights_) size += std::uint64_t{chunk.heights[j].before} + chunk.heights[j].after;
  return size;
}

std::string_view RunRecords::HeightBefore(std::size_t i) const {
  if (!keepHeights_) return {};
  const Chunk& chunk = ChunkOf(i);
  const Record& record = At(i);
  const std::uint64_t start =
      record.text + record.length[0] + record.length[1] + record.length[2] + record.length[3];
  return std::string_view(chunk.text).substr(static_cast<std::size_t>(start), chunk.heights[i % kChunkRecords].before);
}

std::string_view RunRecords::HeightAfter(std::size_t i) const {
  if (!keepHeights_) return {};
  const Chunk& chunk = ChunkOf(i);
  const Record& record = At(i);
  const HeightLengths& heights = chunk.heights[i % kChunkRecords];
  const std::uint64_t start = record.text + record.length[0] + record.length[1] + record.length[2] +
                              record.length[3] + heights.before;
  return std::string_view(chunk.text).substr(static_cast<std::size_t>(start), heights.after);
}

double RunRecords::XBefore(std::size_t i) const { return NumberOr(XText(i)); }
double RunRecords::YBefore(std::size_t i) const { return NumberOr(YText(i)); }

CorrectionSteps RunRecords::Corrections(std::size_t i) const {
  const Record& record = At(i);
  CorrectionSteps steps;
  steps.reached = record.reached;
  steps.corrected = record.corrected;
  steps.failed = record.failed;
  return steps;
}

// The event's file refers into files_ and its texts into the chunk, so it must not outlive a
// change to the records. xWritten and yWritten stay empty, as they are not stored.
RecordEvent RunRecords::Event(std::size_t i) const {
  const Record& r = At(i);
  return RecordEvent{files_[r.file], r.line,          PointNumber(i), PointName(i),   XText(i),
                     YText(i),       XBefore(i),      YBefore(i),     r.xAfter,       r.yAfter,
                     Outcome(i),     Method(i),       Corrections(i), HeightBefore(i), HeightAfter(i)};
}

// The first outcome with the file's path decides, and a file the summary does not list loses its
// records. The search runs once per file, not per record.
void RunRecords::KeepConverted(const RunSummary& summary) {
  KeepFiles([&summary](const std::filesystem::path& file) {
    for (const FileOutcome& outcome : summary.files) {
      if (outcome.path == file) return outcome.status == FileStatus::Converted;
    }
    return false;
  });
}

// Asks keep once per file, then moves the records only if some file was refused; otherwise just
// the spare room is given back.
void RunRecords::KeepFiles(const std::function<bool(const std::filesystem::path&)>& keep) {
  constexpr std::uint32_t kDropped = std::numeric_limits<std::uint32_t>::max();
  // Maps old file indexes to new ones: of files A, B and C with B refused, it holds 0, kDropped,
  // 1.
  std::vector<std::uint32_t> newIndex(files_.size(), kDropped);
  std::vector<std::filesystem::path> keptFiles;
  for (std::size_t f = 0; f < files_.size(); ++f) {
    if (!keep(files_[f])) continue;
    newIndex[f] = static_cast<std::uint32_t>(keptFiles.size());
    keptFiles.push_back(files_[f]);
  }
  if (keptFiles.size() != files_.size()) {
    // The records kept are laid out again, in order, in chunks of their
    // own; each chunk read is given back at once, so that the records are
    // held twice for one chunk at most.
    std::vector<Chunk> before = std::move(chunks_);
    chunks_.clear();
    size_ = 0;
    for (Chunk& from : before) {
      for (std::size_t j = 0; j < from.records.size(); ++j) {
        Record record = from.records[j];
        if (newIndex[record.file] == kDropped) continue;
        const std::uint64_t size = TextSize(from, j);
        Chunk& to = ChunkForNext();
        const std::uint64_t text = to.text.size();
        // One append carries the fields and any heights together, since they are contiguous; only
        // the offset and the file index then need correcting.
        to.text.append(from.text, static_cast<std::size_t>(record.text), static_cast<std::size_t>(size));
        record.text = text;
        record.file = newIndex[record.file];
        to.records.push_back(record);
        if (keepHeights_) to.heights.push_back(from.heights[j]);
        ++size_;
      }
      from = Chunk{};
    }
    files_ = std::move(keptFiles);
  }
  // The room for growth is in the last chunk only.
  if (!chunks_.empty()) {
    Chunk& last = chunks_.back();
    GiveBackRoom(last.records);
    GiveBackRoom(last.heights);
    GiveBackRoom(last.text);
  }
  chunks_.shrink_to_fit();
}

std::size_t RunRecords::MemoryBytes() const {
  // Capacities are counted rather than sizes, so room reserved but not yet filled is included.
  std::size_t bytes = chunks_.capacity() * sizeof(Chunk);
  for (const Chunk& chunk : chunks_) {
    bytes += chunk.records.capacity() * sizeof(Record) + chunk.heights.capacity() * sizeof(HeightLengths) +
             chunk.text.capacity();
  }
  for (const std::filesystem::path& file : files_) bytes += sizeof file + file.native().capacity();
  return bytes;
}

}  // namespace tenkova
