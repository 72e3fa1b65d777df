/*
 * Writes the parts of a data file in the order in which the reader takes them: file header,
 * records, end marker. Words and texts go through put, which copies memory as it lies, so numbers
 * have this machine's byte order and the two number_format words let a reader notice another.
 * Nothing here checks the record count in the header; the caller must write just as many records.
 */
#include "datafile/writer.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "datafile/format.h"
#include "platform/platform.h"
#include "runtime/module_record.h"

namespace zel {
namespace {

// Writes the items of a text or a list as they lie in memory.
template <typename Items>
bool put(output_stream& stream, const Items& items) {
  return stream.write(std::as_bytes(std::span(items)));
}

error_code status(bool written) { return written ? no_error : error_write; }

// As in "Tue Mar 05 14:07:09 2024", whatever the locale. A fifth digit of the year is cut off.
bool put_time_text(output_stream& stream) {
  constexpr char days[][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  constexpr char months[][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::tm now = platform::local_time();
  char text[80];
  // The padding keeps the length fixed, as the reader expects time_text_length characters. An
  // all-zero time from platform::local_time comes out as Sun Jan 00 00:00:00 1900.
  std::snprintf(text, sizeof text, "%.3s %.3s %02d %02d:%02d:%02d %04d", days[now.tm_wday],
                months[now.tm_mon], now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec,
                now.tm_year + 1900);
  return put(stream, std::string_view(text, time_text_length));
}

enum class after_write { keep, zero };

error_code write_record(output_stream& stream, const module_record& record, after_write action) {
  if (const error_code code = write_record_header(stream, record)) return code;
  for (const counter_array& array : counter_arrays) {
    // The words are writable even though the record is const, which is what allows the zeroing
    // below.
    const std::span<uint32_t> words = array.of(record);
    if (!put(stream, words)) return error_write;
    // The words may still be in the stream's buffer at this point. If a later array fails, this
    // one is already zero, so only a copy made earlier can bring it back.
    if (action == after_write::zero) std::ranges::fill(words, 0U);
  }
  return no_error;
}

}  // namespace

error_code write_file_header(output_stream& stream, uint32_t record_count) {
  const uint32_t words[] = {number_format1, number_format2, record_count};
  return status(put(stream, magic) && put(stream, separator) && put_time_text(stream) &&
                put(stream, words));
}

error_code write_record_header(output_stream& stream, const module_record& record) {
  const std::string_view name = record.name;
  const auto name_length = static_cast<uint32_t>(name.size());
  // The order must match the fields in read_record_header. The name goes out without a terminator,
  // so its length word is what tells a reader where the arrays begin.
  const uint32_t words[] = {record_marker,      name_length,   record.stamp,  record.reset_count,
                            record.merge_count, record.count1, record.count2, record.count3,
                            record.count4,      record.count5};
  return status(put(stream, words) && put(stream, name));
}

error_code write_group_records(output_stream& stream, const module_ref* refs) {
  for (; refs != nullptr; refs = refs->next) {
    if (const error_code code = write_record(stream, *refs->record, after_write::zero)) return code;
  }
  return no_error;
}

error_code write_record_list(output_stream& stream, const module_record* records) {
  for (; records != nullptr; records = records->next) {
    if (const error_code code = write_record(stream, *records, after_write::keep)) return code;
  }
  return no_error;
}

error_code write_end_marker(output_stream& stream) { return status(put(stream, end_marker)); }

}  // namespace zel
