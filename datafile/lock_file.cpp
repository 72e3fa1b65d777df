/*
 * Takes a lock by creating a file that must not exist yet, and gives it up by removing that file.
 * Acquiring reads the time limit from the environment, then retries the creation with pauses until
 * it works, the limit is reached or the platform code says that waiting is no use. The stored path
 * doubles as the sign that the lock is held, and both ways of releasing go by it.
 */
#include "datafile/lock_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "datafile/stream.h"
#include "platform/platform.h"

namespace zel {
namespace {

constexpr const char* wait_variable = "ZEL_LOCK_MAX_WAIT";
constexpr int32_t default_wait_seconds = 60;
constexpr uint32_t pause_milliseconds = 100;

error_code read_wait_limit(int32_t& seconds) {
  seconds = default_wait_seconds;
  heap_text value;
  if (!platform::read_variable(wait_variable, value)) return error_out_of_memory;
  if (!value) return no_error;
  char* rest = nullptr;
  // Base 0 also takes hexadecimal and octal: "0x10" is 16 and "010" is 8.
  const long number = std::strtol(value.get(), &rest, 0);
  if (*rest != '\0') return failure(error_environment, wait_variable, value.get());
  // Where long has 64 bits, 5000000000 becomes INT32_MAX instead of being cut to its low bits.
  seconds = static_cast<int32_t>(std::clamp<long>(number, INT32_MIN, INT32_MAX));
  return no_error;
}

}  // namespace

int wait_for_lock_file(const char* lock_path, int32_t seconds) {
  const int64_t limit = int64_t{seconds} * 1000;
  int last_error = 0;
  int64_t times_in_a_row = 0;
  // Counts the pauses, not the time the attempts take. A limit of 1 second gives 11 attempts with
  // 10 pauses between them; the last attempt comes at 1000.
  for (int64_t waited = 0;; waited += pause_milliseconds) {
    if (file_handle().open(lock_path, platform::open_mode::exclusive_private)) return 0;
    // A different reason starts the count again, so ends_lock_wait gets 1 for its first
    // occurrence.
    if (std::exchange(last_error, errno) != errno) times_in_a_row = 0;
    if (platform::ends_lock_wait(errno, ++times_in_a_row) || waited >= limit) return -1;
    platform::sleep_milliseconds(pause_milliseconds);
  }
}

int remove_lock_file(const char* lock_path) { return platform::remove_file(lock_path) ? 0 : -1; }

lock_file::~lock_file() {
  if (path_) remove_lock_file(path_.get());
}

error_code lock_file::acquire(const char* data_file_path) {
  int32_t seconds = 0;
  if (const error_code code = read_wait_limit(seconds)) return code;
  if (seconds <= 0) return no_error;
  heap_text path = duplicate_string(data_file_path);
  if (!path || !append_string(path, ".lock")) return error_out_of_memory;
  if (wait_for_lock_file(path.get(), seconds) != 0) {
    return system_failure(error_create_lock, path.get());
  }
  // Set only once the lock file is ours, so a failed acquire cannot make the destructor remove
  // another process's lock.
  path_ = std::move(path);
  return no_error;
}

error_code lock_file::release() {
  // Emptied before the removal, so the destructor does not try again after a failure.
  const heap_text path = std::move(path_);
  if (!path || remove_lock_file(path.get()) == 0) return no_error;
  return system_failure(error_remove_lock, path.get());
}

}  // namespace zel
