// When the registry is written, and under which test case.
#pragma once

#include <cstddef>

namespace zel {

constexpr size_t max_testcase_length = 32;

// The current test case; empty when there is none. Only zel_set_testcase changes it.
extern char testcase_name[max_testcase_length + 1];

// The final write, which the platform's entry routine starts at process end or at unload. Like
// zel_append_all, except that a failure ends the process without calling exit, which may be
// running already.
void append_at_detach();

}  // namespace zel
