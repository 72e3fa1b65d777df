// Folds the records stored in a data file into the modules that are about to be written to it.
#pragma once

#include <cstdint>

#include "datafile/groups.h"
#include "datafile/stream.h"
#include "runtime/errors.h"
#include "runtime/zelmsnt.h"

namespace zel {

// Frees the records of a foreign list.
void free_record_list(module_record* records);

// The stored records that belong to no module of the group, kept to be written back, last first.
struct foreign_list {
  foreign_list() = default;
  foreign_list(const foreign_list&) = delete;
  foreign_list& operator=(const foreign_list&) = delete;
  ~foreign_list() { free_record_list(records); }

  module_record* records = nullptr;
  uint32_t count = 0;
};

// Reads `record_count` stored records and settles each:
//  - one of an unchanged module is merged into it, and merge_count goes on from the stored one;
//  - one of a changed module is skipped, reset_count goes on and merge_count starts again;
//  - any other goes on the foreign list.
// Returns error_out_of_memory, error_read or error_bad_data_file without storing message arguments
// and without undoing what was merged before.
[[nodiscard]] error_code merge_file_records(input_stream& stream, const module_ref* refs,
                                            uint32_t record_count, foreign_list& foreign);

}  // namespace zel
