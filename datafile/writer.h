// Writes the pieces of a data file. Each function returns error_write at the first write that
// fails, with the reason in errno, and stores no message arguments.
#pragma once

#include <cstdint>

#include "datafile/groups.h"
#include "datafile/stream.h"
#include "runtime/errors.h"
#include "runtime/zelmsnt.h"

namespace zel {

// The file header, with the current local time.
[[nodiscard]] error_code write_file_header(output_stream& stream, uint32_t record_count);

// A record's ten words and its name.
[[nodiscard]] error_code write_record_header(output_stream& stream, const module_record& record);

// Each record whole. Every array is zeroed in memory once it has been handed to the stream.
[[nodiscard]] error_code write_group_records(output_stream& stream, const module_ref* refs);

// Each record of a list linked through `next` whole, zeroing nothing.
[[nodiscard]] error_code write_record_list(output_stream& stream, const module_record* records);

[[nodiscard]] error_code write_end_marker(output_stream& stream);

}  // namespace zel
