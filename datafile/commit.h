// Puts new content in a data file's place without putting the stored content at risk.
#pragma once

#include "datafile/groups.h"
#include "datafile/merge.h"
#include "datafile/stream.h"
#include "runtime/errors.h"

namespace zel {

// The data file of one update cycle.
struct target_file {
  const char* path;
  bool is_new;
  stream_buffer buffer;         // For one stream at a time.
  bool changed = false;         // Whether any of the new content is in the file.
  bool rename_refused = false;  // Whether the side file was denied the data file's place.
};

// Stores the group's records, zeroing their counters, and then the foreign ones. The content goes
// to a side file that replaces the data file once it is complete. It goes in place instead where
// that would break a link or change the file's rights, where the system refuses the side file, or
// once `rename_refused` is set; only then can a failure leave the data file changed.
//
// Returns error_create, error_write, error_close or error_out_of_memory, with arguments stored that
// name the data file. A refused rename is not for reporting: it sets `rename_refused` and returns
// a bare error_write, and the caller starts over. The data file must not be open.
[[nodiscard]] error_code commit_data_file(target_file& target, const module_ref* refs,
                                          const foreign_list& foreign);

}  // namespace zel
