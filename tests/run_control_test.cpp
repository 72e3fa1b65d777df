#include <cstdio>
#include <cstdlib>
#include <utility>

#include "support/fixture.h"
#include "support/interceptor.h"

namespace {

using RunControl = Scratch;

TEST_F(RunControl, EachWriteAddsWhatWasCountedSinceTheLast) {
  const auto body = [](int) {
    uint32_t& counter = register_counter();
    counter = 5;
    zel_append_all();
    EXPECT_EQ(stored("a.dat"), file_of({{"m", {5}}}));
    zel_append_all();
    counter += 2;
    register_counter("late") = 1;
  };
  EXPECT_EQ(run_child(body), silent_success);
  EXPECT_EQ(stored("a.dat"), file_of({{.name = "m", .array1 = {7}, .merges = 2}, {"late", {1}}}));
}

uint32_t* late_counter = nullptr;

const struct counts_when_destroyed {
  ~counts_when_destroyed() {
    if (late_counter != nullptr) *late_counter += 100;
  }
} static_object;

TEST_F(RunControl, TheFinalWriteFollowsExitHandlersAndDestructors) {
  const outcome result = run_child([](int) {
    std::atexit([] { *late_counter += 10; });
    late_counter = &register_counter();
    *late_counter = 1;
    std::exit(42);
  });
  EXPECT_EQ(result, (outcome{42, ""}));
  EXPECT_EQ(stored("a.dat"), file_of({{"m", {111}}}));
}

TEST_F(RunControl, NothingHappensWithoutModules) {
  set_variable("ZEL_LOCK_MAX_WAIT", "illegal");
  EXPECT_EQ(run_child([](int) { zel_set_testcase("t"); }), silent_success);
  EXPECT_EQ(zel_host_append(nullptr), 0);
  EXPECT_EQ(files(), names{});
}

TEST_F(RunControl, QuitDropsUnwrittenCounts) {
  const outcome result = run_child([](int) {
    register_counter() = 1;
    std::atexit(zel_append_all);
    zel_quit();
    die();
  });
  EXPECT_EQ(result, silent_success);
  EXPECT_EQ(files(), names{});
}

TEST_F(RunControl, CountsGoToTheTestCaseInForce) {
  const outcome result = run_child([](int) {
    uint32_t& counter = register_counter();
    uint32_t count = 1;
    for (const char* name : {"t1", "", "12345678901234567890123456789012", {}, "t1"}) {
      counter = std::exchange(count, count * 10);
      zel_set_testcase(name);
    }
    counter = count;
    zel_set_testcase("123456789012345678901234567890123");
  });
  EXPECT_EQ(result,
            (outcome{1, message(17, "Too long testcase name 123456789012345678901234567890123")}));
  EXPECT_EQ(stored("a.dat"), file_of({{.name = "m", .array1 = {10101}, .merges = 2}}));
  EXPECT_EQ(stored("at1.dat"), file_of({{.name = "m", .array1 = {100010}, .merges = 1}}));
  EXPECT_EQ(stored("a12345678901234567890123456789012.dat"),
            file_of({{.name = "m", .array1 = {1000}, .merges = 1}}));
  EXPECT_EQ(files().size(), 3U);
}

TEST_F(RunControl, AWriteIsNotEnteredAgain) {
  const outcome result = run_child([](int) {
    register_counter() = 3;
    const interceptor reenter([](call) { return zel_append_all(), 0; });
    zel_append_all();
    zel_quit();
  });
  EXPECT_EQ(result, silent_success);
  EXPECT_EQ(stored("a.dat"), file_of({{"m", {3}}}));
}

TEST_F(RunControl, AFailedWriteIsReportedOnceWithStatus2) {
  write_file("a.dat", "");
  const auto body = [](int at_process_end) {
    std::fputs("buffered", std::fopen("log", "w"));
    std::atexit([] { std::printf("handler "); });
    register_counter();
    if (at_process_end == 0) zel_append_all();
  };
  const std::string report =
      message(2, "Bad identification stamp in file a.dat. Delete it and rerun.");
  EXPECT_EQ(run_child(body, 0), (outcome{2, report + "handler "}));
  EXPECT_EQ(run_child(body, 1), (outcome{2, "handler " + report}));
  EXPECT_EQ(read_file("log"), "buffered");
  EXPECT_EQ(files(), (names{"a.dat", "log"}));
}

}  // namespace
