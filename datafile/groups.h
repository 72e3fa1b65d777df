// Gathers the records of a write into one group for each data file.
#pragma once

#include <cstdint>

#include "runtime/errors.h"
#include "runtime/zelmsnt.h"

namespace zel {

// Puts a record, which it does not own, on a group's list without using the record's own link.
struct module_ref {
  module_record* record;
  module_ref* next;
};

// One data file and the records that go into it, in the order in which they are stored.
struct data_file_group {
  char* path;        // Owned.
  module_ref* refs;  // Owned.
  data_file_group* next;
};

// Checks every record and builds one group for each final path, with the test case and
// ZEL_DATA_PATH applied. Groups and refs run against the order of `records`; where ZEL_DATA_PATH
// joins two groups, the refs of the later one follow those of the earlier. Changes no record.
// Returns error_bad_record or error_out_of_memory; the caller frees `groups` in any case.
[[nodiscard]] error_code build_data_file_groups(data_file_group*& groups, module_record* records);

// Frees the groups with their paths and refs.
void free_data_file_groups(data_file_group* groups);

uint32_t count_refs(const module_ref* refs);

}  // namespace zel
