// Reads and checks the pieces of a data file around the counter arrays. Each function returns the
// code of the first check that fails, error_read if the file fails or ends, and stores no message
// arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafile/stream.h"
#include "runtime/errors.h"
#include "runtime/module_record.h"

namespace zel {

// A stored record without its arrays: the numbers of a module_record, and room for its name.
struct stored_header : module_record {
  char name_buffer[max_name_length + 1];
};

// Skips delimiters, then collects up to `max_length` characters in `buffer` and terminates them. A
// delimiter ends the token early and is consumed. The zero byte is always a delimiter.
[[nodiscard]] error_code read_token(input_stream& stream, char* buffer, size_t max_length,
                                    std::string_view delimiters);

// error_identification for a wrong magic text or a file that ends within the header,
// error_number_format for words of another byte order.
[[nodiscard]] error_code read_file_header(input_stream& stream, uint32_t& record_count);

// error_bad_data_file for a wrong marker or a name length, stamp or count1 out of range. Leaves the
// stream at the record's first array.
[[nodiscard]] error_code read_record_header(input_stream& stream, stored_header& header);

// error_identification for anything but the end marker. What follows it is ignored.
[[nodiscard]] error_code read_end_marker(input_stream& stream);

}  // namespace zel
