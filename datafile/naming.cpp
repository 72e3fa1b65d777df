/*
 * Builds the path of a data file as a new string, by swapping the ending for a test case or by
 * moving the base name to another directory.
 */
#include "datafile/naming.h"

#include <cstring>
#include <string_view>

namespace zel {
namespace {

constexpr std::string_view extension = ".dat";

bool is_separator(char c) { return c == '\\' || c == '/'; }

// What follows the last separator or, if there is none, the colon of a drive.
const char* base_name(const char* path) {
  // Searches backwards: "a/b.dat" gives "b.dat", and a path that ends in a separator gives an
  // empty name.
  for (const char* name = path + std::strlen(path); name != path; --name) {
    if (is_separator(name[-1])) return name;
  }
  const char* colon = std::strchr(path, ':');
  return colon != nullptr ? colon + 1 : path;
}

}  // namespace

heap_text testcase_path(const char* data_file, const char* testcase) {
  heap_text path = duplicate_string(data_file);
  if (!path || *testcase == '\0') return path;
  const size_t length = std::strlen(data_file);
  // "run.dat" with test case "T1" is cut to "run" and becomes "runT1.dat".
  if (length >= extension.size()) path.get()[length - extension.size()] = '\0';
  if (!append_string(path, testcase) || !append_string(path, extension.data())) return nullptr;
  return path;
}

heap_text path_in_directory(const char* directory, const char* path) {
  heap_text moved = duplicate_string(directory);
  if (!moved) return nullptr;
  // back() needs at least one character, which is why the directory must not be empty.
  if (!is_separator(std::string_view(directory).back()) && !append_string(moved, "\\")) {
    return nullptr;
  }
  if (!append_string(moved, base_name(path))) return nullptr;
  return moved;
}

}  // namespace zel
