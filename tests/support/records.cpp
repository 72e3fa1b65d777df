#include "support/records.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr const char* no_time = "------------------------";

uint32_t length(const auto& items) { return static_cast<uint32_t>(items.size()); }

uint32_t* or_null(words& array) { return array.empty() ? nullptr : array.data(); }

}  // namespace

record record::zeroed() const {
  record r = *this;
  for (words* array :
       {&r.array1, &r.array2, &r.array3a, &r.array3b, &r.array4, &r.array5sum, &r.array5max}) {
    array->assign(array->size(), 0);
  }
  return r;
}

std::string little_endian(const words& values) {
  std::string bytes;
  for (const uint32_t value : values) {
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
  }
  return bytes;
}

std::string file_of(const std::vector<record>& records) {
  std::string bytes = std::string("ZELON dat 8|") + no_time;
  bytes += little_endian({0x12345678, 0x9ABCDEF0, length(records)});
  for (const record& r : records) {
    bytes +=
        little_endian({0x12345678, length(r.name), r.stamp, r.resets, r.merges, length(r.array1),
                       length(r.array2), length(r.array3a), length(r.array4), length(r.array5sum)});
    bytes += r.name;
    for (const words* array :
         {&r.array1, &r.array2, &r.array3a, &r.array3b, &r.array4, &r.array5sum, &r.array5max}) {
      bytes += little_endian(*array);
    }
  }
  return bytes + "[EOF DATAFILE]";
}

std::string stored(const std::string& path) {
  std::string bytes = read_file(path);
  if (bytes.size() >= 36) bytes.replace(12, 24, no_time);
  return bytes;
}

std::string read_file(const std::string& path) {
  const std::ifstream file(path, std::ios::binary);
  if (!file) return "(no file)";
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  if (!(file << bytes).flush()) throw std::runtime_error("cannot write " + path);
}

live_module::live_module(record initial, std::string data_file)
    : storage_(std::move(initial)), data_file_(std::move(data_file)) {
  record& r = storage_;
  raw = {.name = r.name.c_str(),
         .data_file = data_file_.c_str(),
         .stamp = r.stamp,
         .reset_count = r.resets,
         .merge_count = r.merges,
         .count1 = length(r.array1),
         .count2 = length(r.array2),
         .count3 = length(r.array3a),
         .count4 = length(r.array4),
         .count5 = length(r.array5sum),
         .array1 = or_null(r.array1),
         .array2 = or_null(r.array2),
         .array3a = or_null(r.array3a),
         .array3b = or_null(r.array3b),
         .array4 = or_null(r.array4),
         .array5sum = or_null(r.array5sum),
         .array5max = reinterpret_cast<int32_t*>(or_null(r.array5max))};
}

record live_module::state() const {
  record now = storage_;
  now.resets = raw.reset_count;
  now.merges = raw.merge_count;
  return now;
}

std::string message(int code, const std::string& text) {
  return "ZELON run-time error " + std::to_string(code) + ": " + text + "\n";
}
