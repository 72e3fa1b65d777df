// Everything that the library asks of the operating system. windows.cpp and linux.cpp implement it,
// and each also holds the entry routine that starts the final write.
//
// A function that fails returns false or -1 and leaves the reason in errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>

#include "runtime/heap.h"

namespace zel::platform {

// No mode empties a file that exists.
enum class open_mode {
  existing,           // Read and write a file that is there.
  create,             // Write a file, which is made with the usual rights if it is not there.
  exclusive,          // Write a new file with the usual rights; EEXIST if one is there.
  exclusive_private,  // Likewise, but for its owner alone.
};

// Returns a descriptor for binary data that child programs do not inherit.
int open_file(const char* path, open_mode mode);

// Transfer at least one byte and return how many; a read returns 0 at the end of the file.
ptrdiff_t read_some(int descriptor, std::span<std::byte> bytes);
ptrdiff_t write_some(int descriptor, std::span<const std::byte> bytes);

// Moves the position forward, also beyond the end of the file.
bool seek_forward(int descriptor, uint64_t distance);

// Releases the descriptor even when it fails.
bool close_file(int descriptor);

bool remove_file(const char* path);

// Removes the file that `path` leads to, and not a symbolic link on the way.
bool remove_target(const char* path);

// Renames `from` to `to` in one step, over a file that is there. Neither may be open.
bool replace_file(const char* from, const char* to);

// Whether it is certain that `path` leads to no file.
bool is_absent(const char* path);

// Whether replace_file would cut no link: `path` names nothing, or is a plain file's only name.
// If not, errno is EMLINK or the reason why the system could not tell.
bool is_replaceable(const char* path);

// Gives an open file what a successor of the file at `path` has to keep: on Linux the owner, group,
// mode and extended attributes with the ACL, on Windows nothing.
bool copy_rights(const char* path, int descriptor);

// Whether an errno value means a full or failing disk or exhausted memory, and not a refusal.
bool is_resource_failure(int error);

// Whether waiting for a lock is pointless once its creation has failed with this errno value so
// many times in a row.
bool ends_lock_wait(int error, int64_t times_in_a_row);

// Makes every '\' and '/' in `path` a directory separator of this system.
void use_native_separators(char* path);

// Gives a copy of the whole value that a variable has in the environment of the process, or null if
// it is unset. Fails only when memory is exhausted.
[[nodiscard]] bool read_variable(const char* name, heap_ptr<char>& value);

void sleep_milliseconds(uint32_t milliseconds);

// The local date, day of the week and time.
std::tm local_time();

uint32_t process_id();

// Flushes the C streams and ends the process without running exit handlers. Safe during detach.
[[noreturn]] void flush_and_terminate(int status);

}  // namespace zel::platform
