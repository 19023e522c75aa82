#pragma once
// Every A01 record of a run, kept for the window's results view and for the
// CSV report it saves afterwards.
//
// Kept compactly, for runs of millions of records: the four field texts of
// a record (point number, point name, X and Y as read) in a byte store
// shared by the records of its chunk, the file as an index into the run's
// files, the converted X and Y as doubles, the outcome and the conversion's
// method as one byte each and what the correction grids did as two bit
// masks and a byte; 56 bytes a record plus its field texts. A run with a
// height grid also keeps the height field as read and as written (two more
// texts, 8 bytes more a record). The values before the conversion are read
// back from the X and Y texts, exactly as the record rewrite read them.
//
// The records are kept in chunks of 65,536, each with the byte store of its
// records' texts, and a chunk once full is never moved nor copied: a
// million records growing in one block were copied as it doubled, and each
// copy wrote the pages of a new block and gave back the old one, on the
// run's thread, in the middle of the run. Only the first chunk grows as it
// fills (a run of a few records keeps a few records' room); each chunk after
// it has its room taken at once, for as many records and for the bytes of
// the chunk before with a sixteenth more.
//
// Filled on the run's thread through OnRecord; read once the run is over.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/RunConversion.h"

namespace tenkova {

class RunRecords final : public RecordObserver {
 public:
  // keepHeights: the run has a height grid, whose height texts the report
  // and the results view show.
  explicit RunRecords(bool keepHeights = false) : keepHeights_(keepHeights) {}

  void OnRecord(const RecordEvent& event) override;

  // Takes out the records of every file the run did not convert (restored
  // after a failure part-way, or stopped): they describe values that are
  // not in the file. Files without records left are dropped from Files().
  // Gives back the last chunk's room for growth where it is more than an
  // eighth of what the chunk holds.
  void KeepConverted(const RunSummary& summary);
  // Takes out the records of every file keep says no to (the files a
  // restore put back: their records no longer describe the files), in the
  // same way.
  void KeepFiles(const std::function<bool(const std::filesystem::path&)>& keep);

  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }

  // The run's files that have records, in run order.
  const std::vector<std::filesystem::path>& Files() const { return files_; }
  std::uint32_t FileIndex(std::size_t i) const { return At(i).file; }
  const std::filesystem::path& File(std::size_t i) const { return files_[At(i).file]; }
  std::int32_t Line(std::size_t i) const { return At(i).line; }

  // Field bytes as in the file (CP932 for the point name).
  std::string_view PointNumber(std::size_t i) const { return Field(i, 0); }
  std::string_view PointName(std::size_t i) const { return Field(i, 1); }
  std::string_view XText(std::size_t i) const { return Field(i, 2); }
  std::string_view YText(std::size_t i) const { return Field(i, 3); }

  // Plane coordinates (metres). Before: the X and Y texts read as numbers,
  // NaN where they are none. After: as converted, equal to before for an
  // unchanged record, -9999 for a failed one.
  double XBefore(std::size_t i) const;
  double YBefore(std::size_t i) const;
  double XAfter(std::size_t i) const { return At(i).xAfter; }
  double YAfter(std::size_t i) const { return At(i).yAfter; }
  RecordOutcome Outcome(std::size_t i) const { return static_cast<RecordOutcome>(At(i).outcome); }
  // How the conversion went, step by step (see ChainDescription.h); the
  // height shift is not kept.
  ConversionMethod Method(std::size_t i) const { return static_cast<ConversionMethod>(At(i).method); }
  CorrectionSteps Corrections(std::size_t i) const;

  // The height field as read and as written; empty unless the run keeps heights.
  bool KeepsHeights() const { return keepHeights_; }
  std::string_view HeightBefore(std::size_t i) const;
  std::string_view HeightAfter(std::size_t i) const;

  // The record as the run reported it, for a RecordObserver such as the
  // CSV report. Its views point into this object.
  RecordEvent Event(std::size_t i) const;

  // The bytes the records take, for memory measurements.
  std::size_t MemoryBytes() const;

  // The records a chunk holds (a power of two).
  static constexpr std::size_t kChunkRecords = std::size_t{1} << 16;

 private:
  struct Record {
    std::uint64_t text;             // where the four fields begin in the chunk's text (then the two height texts)
    std::uint32_t length[4];        // their lengths
    std::uint32_t file;             // index into files_
    std::int32_t line;              // 1-based
    double xAfter;
    double yAfter;
    std::uint16_t reached;          // CorrectionSteps
    std::uint16_t corrected;
    std::int8_t failed;
    std::uint8_t outcome;           // RecordOutcome
    std::uint8_t method;            // ConversionMethod
  };
  static_assert(sizeof(Record) <= 56, "a record of a million-point run stays small");
  // The lengths of the two height texts, in a run that keeps heights.
  struct HeightLengths {
    std::uint32_t before;
    std::uint32_t after;
  };

  // kChunkRecords records (fewer in the last chunk) and their texts.
  struct Chunk {
    std::vector<Record> records;
    std::vector<HeightLengths> heights;  // one per record when keepHeights_, else empty
    std::string text;
  };

  const Chunk& ChunkOf(std::size_t i) const { return chunks_[i / kChunkRecords]; }
  const Record& At(std::size_t i) const { return ChunkOf(i).records[i % kChunkRecords]; }
  // The chunk the next record goes into, a new one when the last is full.
  Chunk& ChunkForNext();
  std::string_view Field(std::size_t i, int k) const;
  // The bytes of the texts of the chunk's record j.
  std::uint64_t TextSize(const Chunk& chunk, std::size_t j) const;

  bool keepHeights_;
  std::vector<Chunk> chunks_;  // growing moves the chunks' blocks, never what they hold
  std::size_t size_ = 0;
  std::vector<std::filesystem::path> files_;
};

}  // namespace tenkova
