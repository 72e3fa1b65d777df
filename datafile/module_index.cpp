/*
 * Builds an open-addressing hash table over a group's modules and looks stored records up in it.
 * Building and finding share one probing routine, so both walk the same slots for the same hash. A
 * lookup tries the name first and needs a second probe only if the module found there has other
 * instrumentation.
 */
#include "datafile/module_index.h"

#include <algorithm>
#include <bit>

#include "datafile/text.h"
#include "runtime/module_record.h"

namespace zel {
namespace {

// Records that same_instrumentation calls equal must get equal hashes here, or find would search
// the wrong slots.
uint32_t namesake_hash(uint32_t name_hash, const module_record& record) {
  uint32_t hash = name_hash + record.stamp;
  for (const counter_array& array : counter_arrays) {
    hash = (hash ^ record.*array.count) * 0x9E3779B1U;
  }
  return hash;
}

}  // namespace

bool module_index::build(const module_ref* refs) {
  // A module takes one slot at most, so at least half stay free: 3 refs give 8 slots. Without refs
  // there is a single free slot.
  const size_t size = std::bit_ceil(size_t{count_refs(refs)} * 2);
  slots_ = allocate<slot>(size);
  if (!slots_) return false;
  // A null module marks a free slot, so the table has to be cleared before the first probe.
  std::fill_n(slots_.get(), size, slot{});
  mask_ = size - 1;
  for (; refs != nullptr; refs = refs->next) {
    module_record* module = refs->record;
    const uint32_t hash = hash_path(module->name);
    const module_record* first = insert(hash, module, match::name);
    if (!same_instrumentation(*first, *module)) {
      insert(namesake_hash(hash, *module), module, match::name_and_instrumentation);
    }
  }
  return true;
}

module_record* module_index::find(const module_record& stored) const {
  const uint32_t hash = hash_path(stored.name);
  module_record* first = probe(hash, stored, match::name).module;
  if (first == nullptr || same_instrumentation(*first, stored)) return first;
  module_record* namesake =
      probe(namesake_hash(hash, stored), stored, match::name_and_instrumentation).module;
  // Falling back to the first namesake makes the merge treat the stored record as one of a changed
  // module.
  return namesake != nullptr ? namesake : first;
}

// The slot under `hash` whose module matches `record`, or else the free slot for such a module.
module_index::slot& module_index::probe(uint32_t hash, const module_record& record,
                                        match wanted) const {
  // Folds the high bits into the low ones, the part that the mask keeps. The masked index wraps
  // around at the end of the table, and the loop relies on a free slot to stop.
  for (size_t i = hash ^ (hash >> 16);; ++i) {
    slot& found = slots_.get()[i & mask_];
    if (found.module == nullptr) return found;
    if (found.hash == hash && paths_equal(found.module->name, record.name) &&
        (wanted == match::name || same_instrumentation(*found.module, record))) {
      return found;
    }
  }
}

// Files `module` unless an earlier one matches it, and returns the one that is filed.
module_record* module_index::insert(uint32_t hash, module_record* module, match wanted) {
  // A reference into the table, so assigning to it files the module.
  slot& place = probe(hash, *module, wanted);
  if (place.module == nullptr) place = {module, hash};
  return place.module;
}

}  // namespace zel
