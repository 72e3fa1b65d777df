// Finds the module that a stored record belongs to in constant time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "datafile/groups.h"
#include "runtime/heap.h"
#include "runtime/zelmsnt.h"

namespace zel {

// A hash table over the modules of one group. The first module of each name is filed under the
// name, and a later namesake under the name and its instrumentation.
class module_index {
 public:
  // False when memory is exhausted.
  [[nodiscard]] bool build(const module_ref* refs);

  // Of the modules whose name is paths_equal to the stored one, the first with the same
  // instrumentation, or else the first of all; null if there is none.
  module_record* find(const module_record& stored) const;

 private:
  struct slot {
    module_record* module;  // Null in a free slot.
    uint32_t hash;
  };
  enum class match { name, name_and_instrumentation };

  slot& probe(uint32_t hash, const module_record& record, match wanted) const;
  module_record* insert(uint32_t hash, module_record* module, match wanted);

  heap_ptr<slot> slots_;
  size_t mask_ = 0;  // The number of slots, a power of two, less one.
};

}  // namespace zel
