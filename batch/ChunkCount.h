#pragma once
// The survey's count of a file's lines and A01 records on several cores: the
// run's thread reads the file in chunks (and hashes them, in order), the
// workers count the lines that begin in each chunk, and the run's thread adds
// the chunks' counts up. The lines are those of LineReader (a line ends at
// CR LF, a lone CR or a lone LF; a last line without an end is a line) and
// the records those IsA01Record finds in them, so that the counts are those
// of a pass through LineReader.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "batch/ConversionWorkers.h"
#include "common/ContentHash.h"

namespace tenkova {

struct ChunkCount {
  // False when the counts could not be made here: a line longer than the
  // limit, or the system failed a read. Then the caller counts the file
  // through LineReader, which names the line or the error.
  bool complete = false;
  std::int32_t lines = 0;    // saturated at the largest int32
  std::int32_t records = 0;  // likewise
};

// Reads file (from where it stands) to its end. hasher, when given, gets
// every byte read, in order. chunkSize must not exceed maxLine (a line within
// one chunk is then never too long): at most two chunks per worker are held
// at a time.
ChunkCount CountLinesInChunks(std::FILE* file, ConversionWorkers& workers, ContentHasher* hasher,
                              std::size_t chunkSize, std::size_t maxLine);

}  // namespace tenkova
