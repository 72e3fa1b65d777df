// One update of one data file: lock, merge with what is stored, commit, unlock.
#pragma once

#include "datafile/groups.h"
#include "runtime/errors.h"

namespace zel {

// Adds the counts of the group's records to the file at `path`, which is created if there is none,
// and zeroes them. An error comes with its arguments stored. After an error the records are as they
// were if the file is, and their counters are zero if it has changed.
[[nodiscard]] error_code write_data_file(const char* path, const module_ref* refs);

}  // namespace zel
