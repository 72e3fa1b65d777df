/*
 * Checks the counter functions at the edges of 32 bits, and the state of the exported data objects
 * before a program has used them.
 */
#include "support/fixture.h"

namespace {

TEST(Counters, IncrementSaturatesAndDecrementWraps) {
  uint32_t counter = 0xFFFFFFFD;
  for (const uint32_t expected : {0xFFFFFFFEU, 0xFFFFFFFFU, 0xFFFFFFFFU}) {
    EXPECT_EQ(zel_inc(&counter), expected);
    EXPECT_EQ(counter, expected);
  }
  counter = 1;
  for (const uint32_t expected : {0U, 0xFFFFFFFFU, 0xFFFFFFFEU}) {
    zel_dec(&counter);
    EXPECT_EQ(counter, expected);
  }
}

// At each index 7 and -1 count as true and 0 as false. Index 0 starts at the maximum and must stay
// there, while index 1 goes from 0 to 2 and 1.
TEST(Counters, ConditionCountsItsOutcomeAndPassesThrough) {
  words if_true = {0xFFFFFFFF, 0};
  words if_false = {0xFFFFFFFF, 0};
  for (const int32_t index : {0, 1}) {
    for (const int32_t condition : {7, -1, 0}) {
      EXPECT_EQ(zel_condition(if_true.data(), if_false.data(), index, condition), condition);
    }
  }
  EXPECT_EQ(if_true, (words{0xFFFFFFFF, 2}));
  EXPECT_EQ(if_false, (words{0xFFFFFFFF, 1}));
}

TEST(Counters, DataObjectsAtLoad) {
  EXPECT_EQ(zel_curf_start[0] | zel_curf_start[1] | zel_curf_elapsed[0] | zel_curf_elapsed[1], 0U);
  EXPECT_EQ(zel_curf_tp, &zel_curf_start[1]);
  EXPECT_EQ(zel_curf_maxtp, &zel_curf_elapsed[1]);
  EXPECT_EQ(zel_host_init(), 0);
}

}  // namespace
