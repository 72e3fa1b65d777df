/*
 * Reads the stored records one after the other and settles each before going on to the next. An
 * index over the group's modules decides whether a record is merged into a module, skipped, or
 * loaded whole so that it can be written back. Whichever it is, exactly the record's counter words
 * must be consumed, because the next header follows directly. Merging changes the modules'
 * counters in place as the words arrive.
 */
#include "datafile/merge.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "datafile/module_index.h"
#include "datafile/reader.h"
#include "runtime/heap.h"
#include "runtime/module_record.h"

namespace zel {
namespace {

// Reads one stored word for each counter and replaces the counter with combine(counter, word).
template <typename Combine>
error_code merge_words(input_stream& stream, std::span<uint32_t> counters, Combine combine) {
  // take() hands out bytes from the stream's buffer, so a block must fit into it. An array of
  // 10,000 counters is read as 4096, 4096 and 1808 words. If a later block cannot be read, the
  // earlier ones stay merged.
  constexpr size_t block_words = 4096;
  static_assert(block_words * sizeof(uint32_t) <= stream_buffer_size);
  while (!counters.empty()) {
    const std::span<uint32_t> block = counters.first(std::min(counters.size(), block_words));
    const std::byte* stored = stream.take(block.size_bytes());
    if (stored == nullptr) return error_read;
    for (uint32_t& counter : block) {
      uint32_t word = 0;
      // Copied bytewise, as the stored words need not be aligned for uint32_t.
      std::memcpy(&word, stored, sizeof word);
      stored += sizeof word;
      counter = combine(counter, word);
    }
    counters = counters.subspan(block.size());
  }
  return no_error;
}

error_code merge_saturating(input_stream& stream, std::span<uint32_t> counters) {
  return merge_words(stream, counters, [](uint32_t a, uint32_t w) {
    // Compares with the room left before adding, so the test itself cannot wrap. With a =
    // 0xFFFFFFF0 there is room for 15, and w = 32 gives UINT32_MAX.
    return UINT32_MAX - a < w ? UINT32_MAX : a + w;
  });
}

error_code merge_sum(input_stream& stream, std::span<uint32_t> counters) {
  // Wraps modulo 2^32, which is also right for signed values: 0xFFFFFFFF, or -1, plus 1 gives 0.
  return merge_words(stream, counters, [](uint32_t a, uint32_t w) { return a + w; });
}

error_code merge_maximum(input_stream& stream, std::span<uint32_t> counters) {
  return merge_words(stream, counters, [](uint32_t a, uint32_t w) {
    // The words are compared as signed numbers, so 0xFFFFFFFF counts as -1 and loses to 0.
    return static_cast<int32_t>(w) > static_cast<int32_t>(a) ? w : a;
  });
}

error_code merge_array(input_stream& stream, std::span<uint32_t> counters, merge_rule rule) {
  if (rule == merge_rule::sum) return merge_sum(stream, counters);
  if (rule == merge_rule::maximum) return merge_maximum(stream, counters);
  return merge_saturating(stream, counters);
}

error_code merge_record_counters(const module_record& module, input_stream& stream) {
  // The table's order must be the order of the arrays in the file.
  for (const counter_array& array : counter_arrays) {
    if (const error_code code = merge_array(stream, array.of(module), array.rule)) return code;
  }
  return no_error;
}

// A foreign record is one heap block: the module_record, then its arrays, then its name. The block
// is only touched as far as the file has the words that the header claims.
error_code load_foreign_record(const module_record& header, input_stream& stream,
                               foreign_list& foreign) {
  const uint64_t array_bytes = counter_words(header) * sizeof(uint32_t);
  const size_t name_size = std::strlen(header.name) + 1;
  heap_ptr<std::byte> block = allocate<std::byte>(sizeof header + array_bytes + name_size);
  if (!block) return error_out_of_memory;
  const std::span arrays(block.get() + sizeof header, static_cast<size_t>(array_bytes));
  // The block still belongs to the heap_ptr here, so a short file frees it. Nothing after the
  // release below can fail.
  if (!stream.read(arrays)) return error_read;

  auto* record = reinterpret_cast<module_record*>(block.release());
  *record = header;
  auto* words = reinterpret_cast<uint32_t*>(arrays.data());
  for (const counter_array& array : counter_arrays) {
    array.attach(*record, words);
    words += header.*array.count;
  }
  // After the loop, `words` points just behind the last array, where the room for the name begins.
  // The name is copied because the caller reuses its header for the next record.
  record->name = static_cast<char*>(std::memcpy(words, header.name, name_size));
  record->next = std::exchange(foreign.records, record);
  ++foreign.count;
  return no_error;
}

// For an unchanged module with a stored merge_count of 4, the module gets 5 and keeps the stored
// reset_count. For a changed one with a stored reset_count of 2, it gets 3 and its counters stay
// as this run left them.
error_code settle_with_module(const module_record& stored, module_record& module,
                              input_stream& stream) {
  if (same_instrumentation(module, stored)) {
    module.reset_count = stored.reset_count;
    module.merge_count = stored.merge_count + 1;
    return merge_record_counters(module, stream);
  }
  module.reset_count = stored.reset_count + 1;
  module.merge_count = 0;
  return stream.skip(counter_words(stored) * sizeof(uint32_t)) ? no_error : error_read;
}

}  // namespace

// One free for each record is enough, since its arrays and name lie in the same block.
void free_record_list(module_record* records) {
  while (records != nullptr) std::free(std::exchange(records, records->next));
}

error_code merge_file_records(input_stream& stream, const module_ref* refs, uint32_t record_count,
                              foreign_list& foreign) {
  module_index modules;
  if (!modules.build(refs)) return error_out_of_memory;
  stored_header stored{};
  for (uint32_t i = 0; i < record_count; ++i) {
    if (const error_code code = read_record_header(stream, stored)) return code;
    module_record* module = modules.find(stored);
    const error_code code = module != nullptr ? settle_with_module(stored, *module, stream)
                                              : load_foreign_record(stored, stream, foreign);
    // Foreign records loaded so far stay on the list, which frees them when it is destroyed.
    if (code != no_error) return code;
  }
  return no_error;
}

}  // namespace zel
