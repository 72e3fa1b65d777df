// Takes the input for a stored data file and updates it. Whatever its bytes, the update either
// leaves a sound file or changes nothing at all.

#include <cstdlib>
#include <filesystem>

#include "support/records.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  write_file("a.dat", bytes);

  // The example's module, whose file is the seed, and a namesake with every array.
  const record known = {"example/collatz.c", {1, 2}, {}, {3, 4}, {5, 6}};
  const record namesake = {"EXAMPLE\\collatz.c", {1, 2}, {1}, {3, 4}, {5, 6}, {1}, {1}, {1}};
  live_module a(known);
  live_module b(namesake);
  const int32_t code = append({&b, &a});
  if (code == 0) {
    require(a.state() == a.state().zeroed() && b.state() == b.state().zeroed());
    const size_t written = read_file("a.dat").size();
    require(append({&b, &a}) == 0 && read_file("a.dat").size() == written);
  } else {
    require(code == 1 || code == 2 || code == 9 || code == 10 || code == 16);
    require(a.state() == known && b.state() == namesake && read_file("a.dat") == bytes);
  }
  require(std::distance(std::filesystem::directory_iterator("."), {}) == 1);
  return 0;
}
