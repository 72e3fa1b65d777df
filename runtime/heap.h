// Scope-bound blocks of the C heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace zel {

struct heap_deleter {
  void operator()(void* block) const { std::free(block); }
};

template <typename T>
using heap_ptr = std::unique_ptr<T, heap_deleter>;

// Allocates `count` uninitialised items and touches none of them. Null when memory is exhausted or
// the size does not fit the address space.
template <typename T>
heap_ptr<T> allocate(uint64_t count = 1) {
  if (count > PTRDIFF_MAX / sizeof(T)) return nullptr;
  return heap_ptr<T>(static_cast<T*>(std::malloc(static_cast<size_t>(count) * sizeof(T))));
}

}  // namespace zel
