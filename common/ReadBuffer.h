#pragma once
// Room for reads that starts on a 64-byte boundary: the system copies a read
// into a buffer that starts 8 or 16 bytes past one (where the allocator puts
// a large block of its own) about five times slower on the machines
// measured (51 MB from the page cache: some 36 ms against 7).

#include <cstddef>
#include <memory>
#include <vector>

namespace tenkova {

class ReadBuffer {
 public:
  static constexpr std::size_t kAlignment = 64;

  explicit ReadBuffer(std::size_t size) : storage_(size + kAlignment) {
    void* start = storage_.data();
    std::size_t room = storage_.size();
    data_ = static_cast<char*>(std::align(kAlignment, size, start, room));
  }

  char* Data() const { return data_; }

 private:
  std::vector<char> storage_;
  char* data_ = nullptr;
};

}  // namespace tenkova
