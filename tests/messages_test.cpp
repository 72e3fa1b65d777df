#include <cstdio>

#include "support/fixture.h"

namespace {

using Messages = Scratch;

// Leaves "ZEL_LOCK_MAX_WAIT" and `value` as the arguments.
void fail_with(const std::string& value) {
  set_variable("ZEL_LOCK_MAX_WAIT", value.c_str());
  live_module m({"m", {1}});
  ASSERT_EQ(append({&m}), 14);
}

TEST_F(Messages, EveryCodeHasItsText) {
  fail_with("%s%n");
  const std::pair<int, const char*> cases[] = {
      {0, "(No error)"},
      {1, "Incompatible number format in file ZEL_LOCK_MAX_WAIT"},
      {2, "Bad identification stamp in file ZEL_LOCK_MAX_WAIT. Delete it and rerun."},
      {4, "Cannot close file ZEL_LOCK_MAX_WAIT: %s%n"},
      {5, "Cannot create file ZEL_LOCK_MAX_WAIT: %s%n"},
      {8, "Cannot open file ZEL_LOCK_MAX_WAIT: %s%n"},
      {9, "Out of memory"},
      {10, "Cannot read file ZEL_LOCK_MAX_WAIT: %s%n"},
      {11, "Cannot write file ZEL_LOCK_MAX_WAIT: %s%n"},
      {12, "Cannot create lock file ZEL_LOCK_MAX_WAIT: %s%n"},
      {13, "Cannot remove lock file ZEL_LOCK_MAX_WAIT: %s%n"},
      {14, "Environment variable ZEL_LOCK_MAX_WAIT has illegal value \"%s%n\""},
      {15, "Bad control data of file 'ZEL_LOCK_MAX_WAIT' in memory"},
      {16, "Bad data file ZEL_LOCK_MAX_WAIT"},
      {17, "Too long testcase name ZEL_LOCK_MAX_WAIT"},
  };
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(zel_error_make_message(code), message(code, text));
  }
  for (const int code : {3, 6, 7, 18, -1, INT32_MIN}) {
    EXPECT_EQ(zel_error_make_message(code), message(code, "Unknown error"));
  }
}

TEST_F(Messages, LongArgumentsAreCut) {
  fail_with(std::string(1200, 'v'));
  EXPECT_EQ(zel_error_make_message(8),
            message(8, "Cannot open file ZEL_LOCK_MAX_WAIT: " + std::string(450, 'v')));

  live_module m({std::string(1200, 'n'), {1}});
  ASSERT_EQ(append({&m}), 15);
  EXPECT_EQ(zel_error_make_message(2),
            message(2, "Bad identification stamp in file " + std::string(900, 'n') +
                           ". Delete it and rerun."));
  EXPECT_EQ(zel_error_make_message(8),
            message(8, "Cannot open file " + std::string(450, 'n') + ": "));
}

TEST_F(Messages, GoToStandardErrorAfterPendingOutput) {
  const auto body = [](int divert_output) {
    if (divert_output != 0 && std::freopen("out", "w", stdout) == nullptr) die();
    std::printf("pending ");
    zel_register_module(nullptr);
  };
  const std::string refusal = message(15, "Bad control data of file '' in memory");
  EXPECT_EQ(run_child(body, 0), (outcome{1, "pending " + refusal}));
  EXPECT_EQ(run_child(body, 1), (outcome{1, refusal}));
}

}  // namespace
