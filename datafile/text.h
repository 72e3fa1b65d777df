// Heap texts, and the comparison of paths and module names.
#pragma once

#include <cstdint>

#include "runtime/heap.h"

namespace zel {

using heap_text = heap_ptr<char>;

// A copy of `text`; null when memory is exhausted.
heap_text duplicate_string(const char* text);

// Appends `tail`, which must not lie inside `text`. False, with `text` unchanged, when memory is
// exhausted.
[[nodiscard]] bool append_string(heap_text& text, const char* tail);

// Orders two texts as -1, 0 or 1, ignoring the case of ASCII letters and taking '\' for '/'.
int compare_paths(const char* a, const char* b);

// Whether compare_paths gives 0.
bool paths_equal(const char* a, const char* b);

// A hash that is the same for texts that are paths_equal.
uint32_t hash_path(const char* text);

}  // namespace zel
