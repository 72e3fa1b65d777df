/*
 * Copies the words that a write changes into one flat block and can put them back. save walks the
 * group twice, first to add up the sizes and then to copy. restore walks it in the same order, so
 * no offsets are stored, but the list and its array sizes must not change in between.
 */
#include "datafile/snapshot.h"

#include <algorithm>
#include <span>

#include "runtime/module_record.h"

namespace zel {
namespace {

// Visits every run of words that a write changes.
template <typename Visit>
void for_each_run(const module_ref* refs, Visit visit) {
  for (; refs != nullptr; refs = refs->next) {
    module_record& record = *refs->record;
    visit({&record.reset_count, 1});
    visit({&record.merge_count, 1});
    for (const counter_array& array : counter_arrays) visit(array.of(record));
  }
}

}  // namespace

bool group_snapshot::save() {
  uint64_t count = 0;
  for_each_run(refs_, [&](std::span<uint32_t> run) { count += run.size(); });
  words_ = allocate<uint32_t>(count);
  if (!words_) return false;
  uint32_t* next = words_.get();
  for_each_run(refs_,
               [&](std::span<uint32_t> run) { next = std::copy(run.begin(), run.end(), next); });
  return true;
}

void group_snapshot::restore() const {
  const uint32_t* next = words_.get();
  for_each_run(refs_, [&](std::span<uint32_t> run) {
    std::copy_n(next, run.size(), run.begin());
    next += run.size();
  });
}

}  // namespace zel
