#pragma once
// The pass of a file rewrite on several threads: the run's thread reads the
// lines into blocks, the workers rewrite the blocks' records (RewriteRecord)
// with conversions of their own, and the run's thread takes the rewritten
// lines in file order, with the messages the conversions raised shown in
// their place, so that everything it does is what one thread would do, in
// the same order: the same stop questions before the same lines, the same
// line texts, records, messages and progress.

#include <cstdint>
#include <functional>
#include <string_view>

#include "batch/ConversionWorkers.h"
#include "batch/RecordRewrite.h"
#include "batch/RowBytes.h"
#include "common/LineReader.h"
#include "common/NumberPattern.h"

namespace tenkova {

// What the workers make of each line as soon as they have rewritten it (a
// report's rows), kept with its block and handed to the run's thread in
// file order with the lines it takes.
class LineProducts {
 public:
  virtual ~LineProducts() = default;
  // Appends what line lineNumber (from 1), rewritten as text (without its
  // line end), makes to out. Called on the workers, several at once.
  virtual void Make(std::int32_t lineNumber, const RecordRewrite& record, std::string_view text,
                    RowBytes& out) const = 0;
};

// The run's side of the pass, called on its thread.
struct OrderedLines {
  // Asked before line linesDone + 1 is read, and once more after the last
  // line; true stops the pass.
  std::function<bool(std::int32_t linesDone)> stopBefore;
  // Line lineNumber (from 1), rewritten (its text ends with CR LF); false
  // ends the pass.
  std::function<bool(std::int32_t lineNumber, const RecordRewrite& record, std::string_view text)> take;
  // After line lineNumber was taken, unless the pass ends with it.
  std::function<void(std::int32_t lineNumber)> progress;
  // After the last line of a block was taken: the texts take was given are
  // valid until then (the lines of a block lie one after another), and no
  // longer. May be empty.
  std::function<void()> blockTaken;
  // Line lineNumber is longer than the reader takes; the pass ends with it.
  std::function<void(std::int32_t lineNumber)> tooLong;
  // True once the bytes read could not all be copied: the pass ends after
  // the line read last (its reading copied them).
  std::function<bool()> copyFailed;
  // False when take needs no more of a record than its counts: then the
  // record it is given holds isRecord, alreadyFailed, outcome, method,
  // corrections and height as the rewrite made them, and nothing else
  // (no fields, numbers or texts). The workers then hand over a few bytes
  // per line instead of the whole record, which keeps the memory traffic
  // between the cores small.
  bool wholeRecords = true;
  // When given, made for every line on the workers; takeMade then gets what
  // was made for the lines taken, a block at a time (the part taken of the
  // last when the pass ends in it), before the next block's lines are taken.
  // made comes back empty.
  const LineProducts* products = nullptr;
  std::function<void(RowBytes& made)> takeMade;
};

// How the pass ended.
enum class BlockPassEnd {
  EndOfFile,  // every line read (or the reader failed: see LineReader::Failed)
  Stopped,    // stopBefore said so
  Ended,      // take said so, a line was too long, or the copy failed
};

// Reads every line of reader, rewrites them on workers and hands them to
// lines in order. Throws std::bad_alloc where one thread would have run out
// of memory (a worker's is passed on at the line where it happened).
BlockPassEnd RewriteInBlocks(LineReader& reader, const NumberPattern& pattern, ConversionWorkers& workers,
                             const OrderedLines& lines);

}  // namespace tenkova
