// Lets a failed write put back what merging and zeroing did to a group's records.
#pragma once

#include <cstdint>

#include "datafile/groups.h"
#include "runtime/heap.h"

namespace zel {

// A copy of the counters, reset_count and merge_count of every record of a group.
class group_snapshot {
 public:
  explicit group_snapshot(const module_ref* refs) : refs_(refs) {}

  // False when memory is exhausted.
  [[nodiscard]] bool save();

  // Only after a successful save.
  void restore() const;

 private:
  const module_ref* refs_;
  heap_ptr<uint32_t> words_;
};

}  // namespace zel
