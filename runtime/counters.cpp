// The operations and data objects that instrumented code counts with.

#include "runtime/zelmsnt.h"

namespace {

// Stores only a value that it has tested, so even racing threads cannot wrap a counter to 0.
uint32_t increment(uint32_t* counter) {
  uint32_t value = *counter;
  if (value != UINT32_MAX) *counter = ++value;
  return value;
}

}  // namespace

alignas(8) uint32_t zel_curf_start[2];
alignas(8) uint32_t zel_curf_elapsed[2];
uint32_t* zel_curf_tp = &zel_curf_start[1];
uint32_t* zel_curf_maxtp = &zel_curf_elapsed[1];

uint32_t zel_inc(uint32_t* counter) { return increment(counter); }

void zel_dec(uint32_t* counter) { --*counter; }

int32_t zel_condition(uint32_t* if_true, uint32_t* if_false, int32_t index, int32_t condition) {
  increment((condition != 0 ? if_true : if_false) + index);
  return condition;
}
