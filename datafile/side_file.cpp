/*
 * Lets new content be written beside the data file and then take its place by a rename. The order
 * is create, write and close through file(), then replace_data_file. exists_ tells whether there
 * is a side file to remove, so discard leaves a renamed one alone.
 */
#include "datafile/side_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/platform.h"

namespace zel {

side_file::side_file(const char* data_file_path)
    : data_file_path_(data_file_path),
      path_size_(std::strlen(data_file_path) + sizeof ".4294967295-4294967295.tmp"),
      path_(allocate<char>(path_size_)) {}

bool side_file::create(bool data_file_is_new) {
  // Private at first, so that nobody who is shut out of the data file can open its successor.
  const auto mode =
      data_file_is_new ? platform::open_mode::exclusive : platform::open_mode::exclusive_private;
  for (uint32_t attempt = 0; !exists_; ++attempt) {
    std::snprintf(path_.get(), path_size_, "%s.%u-%u.tmp", data_file_path_, platform::process_id(),
                  attempt);
    exists_ = file_.open(path(), mode);
    // Only a name already taken leads to another attempt, with -1 after -0; any other error ends
    // the search.
    if (!exists_ && errno != EEXIST) return false;
  }
  return data_file_is_new || platform::copy_rights(data_file_path_, file_.descriptor());
}

bool side_file::replace_data_file() {
  if (!platform::replace_file(path(), data_file_path_)) return false;
  exists_ = false;
  return true;
}

void side_file::discard() {
  file_.close();
  if (std::exchange(exists_, false)) platform::remove_file(path());
}

}  // namespace zel
