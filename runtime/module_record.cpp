/*
 * Validates, compares and clears module records, mostly by walking the counter_arrays table, so
 * that an array added there is covered by each loop.
 */
#include "runtime/module_record.h"

#include <algorithm>

namespace zel {
namespace {

bool has_text(const char* text) { return text != nullptr && *text != '\0'; }

}  // namespace

uint64_t counter_words(const module_record& record) {
  uint64_t words = 0;
  // Lengths shared by two arrays count twice: 4, 2, 3, 1 and 5 give 4+2+3+3+1+5+5 = 23.
  for (const counter_array& array : counter_arrays) words += record.*array.count;
  return words;
}

bool same_instrumentation(const module_record& a, const module_record& b) {
  for (const counter_array& array : counter_arrays) {
    if (a.*array.count != b.*array.count) return false;
  }
  return a.stamp == b.stamp;
}

void clear_module_counters(const module_record& record) {
  // Relies on has_arrays: a null array is harmless here only if its length is 0.
  for (const counter_array& array : counter_arrays) std::ranges::fill(array.of(record), 0U);
}

bool has_valid_header(const module_record& record) {
  // The order matters, as strlen may not see a null name.
  return has_text(record.name) && std::strlen(record.name) <= max_name_length &&
         has_text(record.data_file) && record.stamp != 0 && record.count1 != 0;
}

bool has_arrays(const module_record& record, required_arrays required) {
  for (const counter_array& array : counter_arrays) {
    const bool needed = required == required_arrays::all || record.*array.count != 0;
    if (needed && array.address(record) == nullptr) return false;
  }
  return true;
}

error_code bad_record(const char* name) {
  return failure(error_bad_record, name != nullptr ? name : "");
}

}  // namespace zel
