// A program of its own, which does not link to the library and so can unload it.

#include <cstdio>

#include "support/fixture.h"

namespace {

using Unload = Scratch;

void load_count_and_unload() {
  void* library = load_library();
  ASSERT_NE(library, nullptr);
  live_module m({"m", {0}, {0}, {0}, {0}, {0}, {0}, {0}});
  reinterpret_cast<void (*)(module_record*)>(find_export(library, "zel_register_module"))(&m.raw);
  m.raw.array1[0] = 4;
  unload_library(library);
}

TEST_F(Unload, WritesTheCountsAndForgetsTheRegistry) {
  load_count_and_unload();
  EXPECT_EQ(stored("a.dat"), file_of({{"m", {4}, {0}, {0}, {0}, {0}, {0}, {0}}}));
  load_count_and_unload();
  EXPECT_EQ(stored("a.dat"), file_of({{"m", {8}, {0}, {0}, {0}, {0}, {0}, {0}, 1, 0, 1}}));
}

TEST_F(Unload, AFailedWriteEndsTheProcess) {
  write_file("a.dat", "");
  const outcome result = run_child([](int) {
    std::fputs("buffered", std::fopen("log", "w"));
    load_count_and_unload();
    die();
  });
  EXPECT_EQ(result, (outcome{2, message(2,
                                        "Bad identification stamp in file a.dat. "
                                        "Delete it and rerun.")}));
  EXPECT_EQ(read_file("log"), "buffered");
}

}  // namespace
