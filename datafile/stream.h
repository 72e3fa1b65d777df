// Buffered reading and writing of one file. The library does without C streams so that a word or a
// character costs no call and no lock, and so that it knows whether any byte has reached a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/platform.h"

namespace zel {

// The memory that a stream borrows for as long as it is in use.
constexpr size_t stream_buffer_size = size_t{256} * 1024;
using stream_buffer = std::span<std::byte, stream_buffer_size>;

// An open file, closed at the end of its scope. A failure leaves its reason in errno.
class file_handle {
 public:
  file_handle() = default;
  file_handle(const file_handle&) = delete;
  file_handle& operator=(const file_handle&) = delete;
  ~file_handle() { close(); }

  [[nodiscard]] bool open(const char* path, platform::open_mode mode);
  bool close();
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_ = -1;
};

// Reads a file front to back. After a failure only at_end and failure_text may be used.
class input_stream {
 public:
  input_stream(const file_handle& file, stream_buffer buffer) : file_(file), buffer_(buffer) {}

  // Consumes `size` bytes, at most stream_buffer_size, and returns them; null if they do not all
  // come. They are not aligned, and they are valid until the next call.
  const std::byte* take(size_t size) {
    if (end_ - position_ < size && !fill(size)) return nullptr;
    position_ += size;
    return &buffer_[position_ - size];
  }

  [[nodiscard]] bool read_word(uint32_t& word) {
    const std::byte* bytes = take(sizeof word);
    if (bytes != nullptr) std::memcpy(&word, bytes, sizeof word);
    return bytes != nullptr;
  }

  // Fills `bytes`, touching no more of them than the file supplies.
  [[nodiscard]] bool read(std::span<std::byte> bytes);

  // Skipping beyond the end succeeds; the next read fails.
  [[nodiscard]] bool skip(uint64_t distance);

  // Whether the failure was the end of the file, and what to tell the user.
  bool at_end() const { return error_ == 0; }
  const char* failure_text() const;

 private:
  bool fill(size_t size);

  const file_handle& file_;
  stream_buffer buffer_;
  size_t position_ = 0;  // buffer_[position_, end_) is read but not yet consumed.
  size_t end_ = 0;
  int error_ = 0;
};

// Writes a file front to back. A failure leaves its reason in errno. What is still buffered when
// the stream goes out of scope is dropped.
class output_stream {
 public:
  output_stream(file_handle& file, stream_buffer buffer) : file_(file), buffer_(buffer) {}

  [[nodiscard]] bool write(std::span<const std::byte> bytes);

  // Writes what is buffered and closes the file.
  [[nodiscard]] bool close() { return flush() && file_.close(); }

  // Whether any byte has left the buffer for the file.
  bool reached_file() const { return reached_file_; }

 private:
  bool flush();

  file_handle& file_;
  stream_buffer buffer_;
  size_t used_ = 0;
  bool reached_file_ = false;
};

}  // namespace zel
