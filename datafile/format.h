// The fixed parts of a data file. docs/data-file-format.md shows the layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zel {

constexpr std::string_view magic = "ZELON dat 8";
constexpr std::string_view separator = "|";
constexpr size_t time_text_length = 24;
constexpr uint32_t number_format1 = 0x12345678;
constexpr uint32_t number_format2 = 0x9ABCDEF0;
constexpr uint32_t record_marker = 0x12345678;
constexpr std::string_view end_marker = "[EOF DATAFILE]";

}  // namespace zel
