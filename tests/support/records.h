// Records as plain values, the bytes that a data file must hold for them, and live modules made
// from them. Nothing here uses the library's own idea of the format.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "zelmsnt.h"

using words = std::vector<uint32_t>;

struct record {
  std::string name;
  words array1, array2, array3a, array3b, array4, array5sum, array5max;
  uint32_t stamp = 1;
  uint32_t resets = 0;
  uint32_t merges = 0;

  bool operator==(const record&) const = default;

  // The same record with all counters 0.
  record zeroed() const;
};

// The four bytes of each word, least significant first.
std::string little_endian(const words& values);

// A data file of these records, with dashes for the time.
std::string file_of(const std::vector<record>& records);

// The bytes of a file, with dashes for the time; "(no file)" if there is none.
std::string stored(const std::string& path);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// A module_record over the counters of a record. Empty arrays are null.
class live_module {
 public:
  live_module(record initial, std::string data_file = "a.dat");
  live_module(const live_module&) = delete;

  // What the module holds now.
  record state() const;

  module_record raw;

 private:
  record storage_;
  std::string data_file_;
};

// Links the modules in the order given and calls zel_host_append, which stores the modules of one
// file in the opposite order.
inline int32_t append(std::initializer_list<live_module*> modules) {
  module_record* head = nullptr;
  module_record** link = &head;
  for (live_module* module : modules) {
    *link = &module->raw;
    link = &module->raw.next;
  }
  *link = nullptr;
  return zel_host_append(head);
}

// Registers a module of one counter, and returns that.
inline uint32_t& register_counter(const char* name = "m", const char* data_file = "a.dat") {
  uint32_t *counter, *none;
  int32_t* no_maximum;
  zel_register_module2(name, data_file, 1, 1, 0, 0, 0, 0, &counter, &none, &none, &none, &none,
                       &none, &no_maximum);
  return *counter;
}

// The whole message for a code and its text.
std::string message(int code, const std::string& text);
