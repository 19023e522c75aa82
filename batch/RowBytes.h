#pragma once
// The bytes of report rows as they are made: room for a row is taken
// without filling it first (a std::string would clear it), so that a row is
// written in place and then kept up to where it ended. Moved between the
// threads that make rows and the one that writes them by Swap, never copied.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace tenkova {

class RowBytes {
 public:
  RowBytes() = default;
  RowBytes(const RowBytes&) = delete;
  RowBytes& operator=(const RowBytes&) = delete;
  RowBytes(RowBytes&& other) noexcept { Swap(other); }
  RowBytes& operator=(RowBytes&& other) noexcept {
    Swap(other);
    return *this;
  }

  // Writable room for at least n bytes after the bytes kept; its contents
  // are whatever was there. Throws std::bad_alloc.
  char* Room(std::size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    return data_.get() + size_;
  }
  // The bytes written into the room up to end (end within it) are kept.
  void Keep(char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

  void Append(std::string_view bytes) {
    char* p = Room(bytes.size());
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  void Append(char c) {
    *Room(1) = c;
    ++size_;
  }
  // Keeps the first n bytes (n at most Size()).
  void Shorten(std::size_t n) { size_ = n; }
  void Clear() { size_ = 0; }

  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  std::size_t Capacity() const { return capacity_; }
  const char* Data() const { return data_.get(); }
  std::string_view View() const { return std::string_view(data_.get(), size_); }
  char Back() const { return data_[size_ - 1]; }

  void Swap(RowBytes& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  void Grow(std::size_t n) {
    std::size_t capacity = capacity_ < 256 ? 256 : 2 * capacity_;
    while (capacity - size_ < n) capacity *= 2;
    std::unique_ptr<char[]> data(new char[capacity]);
    if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tenkova
