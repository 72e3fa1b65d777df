// The file beside a data file in which its next content is put together.
#pragma once

#include "datafile/stream.h"
#include "datafile/text.h"

namespace zel {

// Named "<data file>.<process>-<attempt>.tmp", and removed at the end of its scope unless it has
// become the data file; one that cannot be removed stays. A failure leaves its reason in errno.
class side_file {
 public:
  // Touches no file yet.
  explicit side_file(const char* data_file_path);
  ~side_file() { discard(); }

  // Null when memory was exhausted; nothing else may be called then.
  const char* path() const { return path_.get(); }
  file_handle& file() { return file_; }

  // Creates and opens the file under a name that no file has, with the rights of the data file or,
  // if that is new, the usual ones.
  [[nodiscard]] bool create(bool data_file_is_new);

  // Renames the file, which must be closed, to the data file.
  [[nodiscard]] bool replace_data_file();

  // Closes and removes the file, if there is one.
  void discard();

 private:
  const char* data_file_path_;
  size_t path_size_;
  heap_text path_;
  file_handle file_;
  bool exists_ = false;
};

}  // namespace zel
