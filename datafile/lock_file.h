// The lock file that keeps other processes away from a data file: an empty file beside it, held by
// whoever created it. One that was left behind is never broken.
#pragma once

#include <cstdint>

#include "datafile/text.h"
#include "runtime/errors.h"

namespace zel {

// Creates the lock file, trying every 100 ms for `seconds` or until the reason is one that waiting
// cannot cure. Returns 0, or -1 with the last attempt's reason in errno.
int wait_for_lock_file(const char* lock_path, int32_t seconds);

// Returns 0, or -1 with the reason in errno.
int remove_lock_file(const char* lock_path);

// Holds the lock of one data file, at most until the end of its scope.
class lock_file {
 public:
  ~lock_file();

  // Waits as long as ZEL_LOCK_MAX_WAIT says, and takes no lock if that is 0 or less. Returns
  // error_environment, error_out_of_memory or error_create_lock, with its arguments stored.
  [[nodiscard]] error_code acquire(const char* data_file_path);

  // Unlike the destructor, tells of a failure: error_remove_lock, with its arguments stored.
  [[nodiscard]] error_code release();

 private:
  heap_text path_;  // Null unless the lock is held.
};

}  // namespace zel
