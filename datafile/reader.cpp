/*
 * Parses what surrounds the counter arrays in a data file, front to back on an input_stream that
 * the caller owns. The file header comes first, since it yields the number of records. Each record
 * header is followed by arrays that the caller must consume before the next call. Texts go through
 * read_token and numbers through read_word.
 */
#include "datafile/reader.h"

#include "datafile/format.h"

namespace zel {
namespace {

// Reads the magic text or the end marker.
error_code expect_text(input_stream& stream, std::string_view expected) {
  static_assert(magic.size() <= end_marker.size());
  char token[end_marker.size() + 1];
  if (const error_code code = read_token(stream, token, expected.size(), "")) return code;
  return token == expected ? no_error : error_identification;
}

error_code read_header_fields(input_stream& stream, uint32_t& record_count) {
  if (const error_code code = expect_text(stream, magic)) return code;
  char time_text[time_text_length + 1];
  // The time is read only to get past it. With the separator as delimiters, read_token skips the
  // one that stands after the magic text.
  if (const error_code code = read_token(stream, time_text, time_text_length, separator)) {
    return code;
  }
  for (const uint32_t expected : {number_format1, number_format2}) {
    uint32_t word = 0;
    if (!stream.read_word(word)) return error_read;
    if (word != expected) return error_number_format;
  }
  return stream.read_word(record_count) ? no_error : error_read;
}

}  // namespace

error_code read_token(input_stream& stream, char* buffer, size_t max_length,
                      std::string_view delimiters) {
  size_t length = 0;
  const std::byte* next = nullptr;
  while (length < max_length && (next = stream.take(1)) != nullptr) {
    const char c = static_cast<char>(*next);
    if (c != '\0' && delimiters.find(c) == std::string_view::npos) {
      buffer[length++] = c;
    } else if (length != 0) {
      break;
    }
  }
  buffer[length] = '\0';
  // `next` is also null if max_length was 0, so callers must ask for at least 1. With no
  // delimiters, max_length 3 and the bytes 0 0 a b c, the zeros are skipped and the token is abc.
  return next != nullptr ? no_error : error_read;
}

error_code read_file_header(input_stream& stream, uint32_t& record_count) {
  const error_code code = read_header_fields(stream, record_count);
  // Only a file that is too short becomes error_identification; a failed read stays error_read.
  return code == error_read && stream.at_end() ? error_identification : code;
}

error_code read_record_header(input_stream& stream, stored_header& header) {
  uint32_t marker = 0;
  uint32_t name_length = 0;
  // In file order, with inclusive bounds; a field without bounds accepts every value. The name
  // length must pass before it may limit what goes into name_buffer.
  const struct {
    uint32_t& word;
    uint32_t least = 0;
    uint32_t most = UINT32_MAX;
  } fields[] = {
      {marker, record_marker, record_marker},
      {name_length, 1, max_name_length},
      {header.stamp, 1},
      {header.reset_count},
      {header.merge_count},
      {header.count1, 1},
      {header.count2},
      {header.count3},
      {header.count4},
      {header.count5},
  };
  for (const auto& field : fields) {
    if (!stream.read_word(field.word)) return error_read;
    if (field.word < field.least || field.word > field.most) return error_bad_data_file;
  }
  header.name = header.name_buffer;
  return read_token(stream, header.name_buffer, name_length, "");
}

error_code read_end_marker(input_stream& stream) { return expect_text(stream, end_marker); }

}  // namespace zel
