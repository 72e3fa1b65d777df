// What the library knows about a module_record: its seven arrays and what makes it valid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "runtime/errors.h"
#include "runtime/zelmsnt.h"

namespace zel {

static_assert(sizeof(void*) != 4 || sizeof(module_record) == 18 * sizeof(uint32_t),
              "instrumented programs build records of 18 words");

// The longest module name that a data file can hold.
constexpr uint32_t max_name_length = 261;

enum class merge_rule { saturating, sum, maximum };

// Describes one of a record's arrays. The pointer is reached by offset, and copied as bytes,
// because array5max has a type of its own.
struct counter_array {
  size_t pointer_offset;
  uint32_t module_record::*count;
  merge_rule rule;

  // Where this array of `record` is; null if it is absent.
  uint32_t* address(const module_record& record) const {
    uint32_t* words = nullptr;
    std::memcpy(&words, reinterpret_cast<const char*>(&record) + pointer_offset, sizeof words);
    return words;
  }

  std::span<uint32_t> of(const module_record& record) const {
    return {address(record), record.*count};
  }

  // Makes `words` this array of `record`.
  void attach(module_record& record, uint32_t* words) const {
    std::memcpy(reinterpret_cast<char*>(&record) + pointer_offset, &words, sizeof words);
  }
};

// The arrays, in the order in which they are allocated, stored and merged.
inline constexpr counter_array counter_arrays[] = {
    {offsetof(module_record, array1), &module_record::count1, merge_rule::saturating},
    {offsetof(module_record, array2), &module_record::count2, merge_rule::saturating},
    {offsetof(module_record, array3a), &module_record::count3, merge_rule::saturating},
    {offsetof(module_record, array3b), &module_record::count3, merge_rule::saturating},
    {offsetof(module_record, array4), &module_record::count4, merge_rule::saturating},
    {offsetof(module_record, array5sum), &module_record::count5, merge_rule::sum},
    {offsetof(module_record, array5max), &module_record::count5, merge_rule::maximum},
};

// The number of words in all arrays together.
uint64_t counter_words(const module_record& record);

// Whether stamps and array lengths are equal, so that the counts of the two can be merged.
bool same_instrumentation(const module_record& a, const module_record& b);

// Zeroes every array over its length.
void clear_module_counters(const module_record& record);

// Whether the name, the data file, the stamp and count1 are acceptable.
bool has_valid_header(const module_record& record);

// Whether every array is present, or at least every one whose length is not 0.
enum class required_arrays { all, non_empty };
bool has_arrays(const module_record& record, required_arrays required);

// Returns error_bad_record with `name`, which may be null, as its argument.
[[nodiscard]] error_code bad_record(const char* name);

}  // namespace zel
