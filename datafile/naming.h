// The two rules that turn a record's data_file into the path that is written. Both return null
// when memory is exhausted.
#pragma once

#include "datafile/text.h"

namespace zel {

// `data_file` with `testcase` and ".dat" in place of its last four characters, whatever they are
// (behind it, if it is shorter). An empty test case changes nothing.
heap_text testcase_path(const char* data_file, const char* testcase);

// The base name of `path` in `directory`, which is not empty.
heap_text path_in_directory(const char* directory, const char* path);

}  // namespace zel
