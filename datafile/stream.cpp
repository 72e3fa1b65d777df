/*
 * Moves bytes between a file and a borrowed buffer. An input_stream refills when its unconsumed
 * bytes run short, and an output_stream flushes when more comes than fits or when it is closed.
 * Neither can be carried on after a failure.
 */
#include "datafile/stream.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace zel {

bool file_handle::open(const char* path, platform::open_mode mode) {
  close();
  descriptor_ = platform::open_file(path, mode);
  return descriptor_ >= 0;
}

bool file_handle::close() {
  // The descriptor is forgotten whatever the result, so a failed close is not repeated on a number
  // that may by then belong to another file.
  return descriptor_ < 0 || platform::close_file(std::exchange(descriptor_, -1));
}

// Makes at least `size` unconsumed bytes stand together in the buffer.
bool input_stream::fill(size_t size) {
  // With 2 bytes left and 4 wanted, the 2 move to the front and reading goes on behind them.
  // `size` must not exceed the buffer, or the empty rest would read 0 bytes and pass for the end
  // of the file.
  std::memmove(buffer_.data(), buffer_.data() + position_, end_ - position_);
  end_ -= std::exchange(position_, 0);
  while (end_ < size) {
    const ptrdiff_t got = platform::read_some(file_.descriptor(), buffer_.subspan(end_));
    if (got < 0) error_ = errno;
    if (got <= 0) return false;
    end_ += static_cast<size_t>(got);
  }
  return true;
}

bool input_stream::read(std::span<std::byte> bytes) {
  while (!bytes.empty()) {
    if (position_ == end_ && !fill(1)) return false;
    const size_t size = std::min(bytes.size(), end_ - position_);
    std::memcpy(bytes.data(), take(size), size);
    bytes = bytes.subspan(size);
  }
  return true;
}

bool input_stream::skip(uint64_t distance) {
  const auto buffered = static_cast<size_t>(std::min<uint64_t>(distance, end_ - position_));
  position_ += buffered;
  if (distance == buffered) return true;
  // The file offset is already past everything buffered: to skip 100 bytes with 30 buffered, only
  // 70 are left to seek.
  if (platform::seek_forward(file_.descriptor(), distance - buffered)) return true;
  error_ = errno;
  return false;
}

const char* input_stream::failure_text() const {
  return at_end() ? "Unexpected end of file" : std::strerror(error_);
}

bool output_stream::write(std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    if (used_ == buffer_.size() && !flush()) return false;
    const size_t size = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(&buffer_[used_], bytes.data(), size);
    used_ += size;
    bytes = bytes.subspan(size);
  }
  return true;
}

bool output_stream::flush() {
  // used_ is reset first, so whatever a failed flush did not write is dropped.
  std::span<const std::byte> rest = buffer_.first(std::exchange(used_, 0));
  while (!rest.empty()) {
    const ptrdiff_t written = platform::write_some(file_.descriptor(), rest);
    if (written <= 0) return false;
    reached_file_ = true;
    rest = rest.subspan(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace zel
