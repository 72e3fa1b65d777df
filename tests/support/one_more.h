// The smallest update that shows a lost or doubled count: 5 stored and 1 counted.
#pragma once

#include "support/fixture.h"

inline const std::string five = file_of({{"m", {5}}});
inline const std::string six = file_of({{.name = "m", .array1 = {6}, .merges = 1}});

// Appends a count of 1, which must be gone from memory after a success and kept after a failure.
inline int32_t add_one(const std::string& data_file = "a.dat") {
  live_module m({"m", {1}}, data_file);
  const int32_t code = append({&m});
  EXPECT_EQ(*m.raw.array1, code == 0 ? 0U : 1U);
  return code;
}
