/*
 * Copies and extends heap texts, and compares and hashes paths. Comparison and hash share one
 * table of normal forms, so texts that compare equal also hash alike.
 */
#include "datafile/text.h"

#include <array>
#include <cstring>

namespace zel {
namespace {

constexpr auto normal_forms = [] {
  std::array<uint8_t, 256> forms{};
  for (size_t c = 0; c < forms.size(); ++c) {
    forms[c] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  forms['\\'] = '/';
  return forms;
}();

uint8_t normalise(char c) { return normal_forms[static_cast<uint8_t>(c)]; }

}  // namespace

heap_text duplicate_string(const char* text) {
  const size_t size = std::strlen(text) + 1;
  heap_text copy = allocate<char>(size);
  if (copy) std::memcpy(copy.get(), text, size);
  return copy;
}

bool append_string(heap_text& text, const char* tail) {
  const size_t length = std::strlen(text.get());
  const size_t tail_size = std::strlen(tail) + 1;
  // Ownership is given up first because realloc may free the old block. If realloc fails, the old
  // block is still valid and goes back into `text`.
  char* const old_block = text.release();
  char* const block = static_cast<char*>(std::realloc(old_block, length + tail_size));
  text.reset(block != nullptr ? block : old_block);
  if (block == nullptr) return false;
  std::memcpy(block + length, tail, tail_size);
  return true;
}

int compare_paths(const char* a, const char* b) {
  while (*a != '\0' && normalise(*a) == normalise(*b)) ++a, ++b;
  // Bytes count as signed, so those from 0x80 up sort before ASCII and even before the end of a
  // text: against 0xE9 the terminator gives 0 - (-23), which is positive. Letters count as
  // capitals, which puts _ (95) after b (66).
  const int difference = static_cast<int8_t>(normalise(*a)) - static_cast<int8_t>(normalise(*b));
  return (difference > 0) - (difference < 0);
}

bool paths_equal(const char* a, const char* b) {
  // Equal texts are nearly always spelled alike, which strcmp sees many times faster.
  return std::strcmp(a, b) == 0 || compare_paths(a, b) == 0;
}

uint32_t hash_path(const char* text) {
  uint32_t hash = 2166136261U;  // FNV-1a
  for (; *text != '\0'; ++text) hash = (hash ^ normalise(*text)) * 16777619U;
  return hash;
}

}  // namespace zel
