/*
 * Collects text and passes it to fwrite in large pieces; a failed write sets a flag that is never
 * reset, so a later Flush still reports it.
 */
#include "cli/OutputBuffer.h"

namespace tenkova::cli {

OutputBuffer::OutputBuffer(std::FILE* stream, std::size_t capacity) : stream_(stream), capacity_(capacity) {
  buffer_.reserve(capacity_);
}

OutputBuffer::~OutputBuffer() { Flush(); }

void OutputBuffer::WriteOut() {
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size()) failed_ = true;
  // Emptied after a failed write too, so that text is not tried again.
  buffer_.clear();
}

bool OutputBuffer::Flush() {
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size()) failed_ = true;
  buffer_.clear();
  if (std::fflush(stream_) != 0) failed_ = true;
  return !failed_;
}

}  // namespace tenkova::cli
