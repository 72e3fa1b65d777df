#include "runtime/registry.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "datafile/text.h"
#include "runtime/errors.h"
#include "runtime/heap.h"
#include "runtime/module_record.h"

namespace zel {

module_record* module_list = nullptr;

namespace {

// The last record of module_list.
const module_record* oldest_module = nullptr;

bool is_registered(const module_record* record) {
  // Only the oldest registered record has no successor, so the usual new record needs no search.
  // That holds only while `next` is untouched. A record that was filled in again has cut off the
  // older ones, and one from the middle then closes a cycle; only the newest is kept from that.
  if (record->next == nullptr) return record == oldest_module || record == module_list;
  for (const module_record* other = module_list; other != nullptr; other = other->next) {
    if (other == record) return true;
  }
  return false;
}

void add_to_registry(module_record* record) {
  clear_module_counters(*record);
  if (module_list == nullptr) oldest_module = record;
  record->next = module_list;
  module_list = record;
}

[[noreturn]] void refuse(const char* name) { fatal_error(bad_record(name), status_refused); }

// Takes over a new block for the rest of the process, which ends here if there is none.
template <typename T>
T* keep(heap_ptr<T> block) {
  if (!block) fatal_error(error_out_of_memory, status_refused);
  return block.release();
}

// Builds a record like `header` with texts and arrays of its own.
module_record* allocate_record(const module_record& header) {
  module_record* record = keep(allocate<module_record>());
  *record = header;
  record->name = keep(duplicate_string(header.name));
  record->data_file = keep(duplicate_string(header.data_file));
  for (const counter_array& array : counter_arrays) {
    const uint32_t count = header.*array.count;
    array.attach(*record, count != 0 ? keep(allocate<uint32_t>(count)) : nullptr);
  }
  return record;
}

}  // namespace
}  // namespace zel

using namespace zel;

void zel_register_module(module_record* record) {
  if (record == nullptr) refuse(nullptr);
  if (!has_valid_header(*record) || !has_arrays(*record, required_arrays::all)) {
    refuse(record->name);
  }
  if (!is_registered(record)) add_to_registry(record);
}

void zel_register_module2(const char* name, const char* data_file, uint32_t stamp, uint32_t count1,
                          uint32_t count2, uint32_t count3, uint32_t count4, uint32_t count5,
                          uint32_t** array1_out, uint32_t** array2_out, uint32_t** array3a_out,
                          uint32_t** array3b_out, uint32_t** array4_out, uint32_t** array5sum_out,
                          int32_t** array5max_out) {
  const module_record header = {.name = name,
                                .data_file = data_file,
                                .stamp = stamp,
                                .count1 = count1,
                                .count2 = count2,
                                .count3 = count3,
                                .count4 = count4,
                                .count5 = count5};
  void* const outs[std::size(counter_arrays)] = {
      array1_out, array2_out, array3a_out, array3b_out, array4_out, array5sum_out, array5max_out};
  if (!has_valid_header(header) || std::ranges::count(outs, nullptr) != 0) refuse(name);

  module_record* record = allocate_record(header);
  add_to_registry(record);
  for (size_t i = 0; i < std::size(outs); ++i) {
    const uint32_t* words = counter_arrays[i].address(*record);
    std::memcpy(outs[i], &words, sizeof words);
  }
}

void zel_init() {
  for (const module_record* record = module_list; record != nullptr; record = record->next) {
    clear_module_counters(*record);
  }
}
