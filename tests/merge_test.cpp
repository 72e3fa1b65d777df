/*
 * Checks how the counts in memory are combined with the records already in the file. Each case
 * gives the records before, the modules and the records expected after, and a helper runs the
 * write and compares. Modules come first in the new file, and stored records that match none of
 * them follow. The cases cover the arithmetic of each array, the matching of names, stamps and
 * lengths, and records that cross buffer ends.
 */
#include <deque>
#include <numeric>

#include "support/fixture.h"

namespace {

using Merge = Scratch;

// Stores `modules`, in this order, in a file that holds `before`.
void expect_merge(const std::vector<record>& before, const std::vector<record>& modules,
                  const std::vector<record>& after) {
  write_file("a.dat", file_of(before));
  // The list links point into the elements, and a deque does not move them when it grows, as a
  // vector would.
  std::deque<live_module> live;
  module_record* head = nullptr;
  for (const record& r : modules) {
    module_record* raw = &live.emplace_back(r).raw;
    // Each module goes to the front, so the list runs backwards, and the write stores its last
    // module first.
    raw->next = head;
    head = raw;
  }
  ASSERT_EQ(zel_host_append(head), 0);
  EXPECT_EQ(stored("a.dat"), file_of(after));
  // The modules lead the expected records in the same order. Their counts must be zeroed, or the
  // next write would add them again.
  for (size_t i = 0; i < live.size(); ++i) EXPECT_EQ(live[i].state(), after[i].zeroed());
}

record counter(std::string name, uint32_t count, uint32_t stamp = 1, uint32_t resets = 0,
               uint32_t merges = 0) {
  return {.name = std::move(name),
          .array1 = {count},
          .stamp = stamp,
          .resets = resets,
          .merges = merges};
}

TEST_F(Merge, EachArrayFollowsItsRule) {
  // Read the columns as pairs. In the fourth, 0x80000000 twice gives the maximum where sums
  // saturate and 0 where they wrap. The larger value is chosen as signed: in the second column 1
  // wins over 0xFFFFFFFE, which is -2. The resets of 4 stay and the merges go from 8 to 9, while
  // the 50 and 60 in memory are ignored.
  const words old = {2, 1, 2, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFD, 0x80000000};
  const words now = {3, 0xFFFFFFFE, 0xFFFFFFFE, 0x80000000, 5, 0xFFFFFFF9, 0};
  const words saturated = {5, ~0U, ~0U, ~0U, ~0U, ~0U, 0x80000000};
  const words wrapped = {5, 0xFFFFFFFF, 0, 0, 4, 0xFFFFFFF6, 0x80000000};
  const words larger = {3, 1, 2, 0x80000000, 5, 0xFFFFFFFD, 0};
  expect_merge(
      {{"m", old, old, old, old, old, old, old, 1, 4, 8}},
      {{"m", now, now, now, now, now, now, now, 1, 50, 60}},
      {{"m", saturated, saturated, saturated, saturated, saturated, wrapped, larger, 1, 4, 9}});
}

TEST_F(Merge, AChangedModuleStartsAgain) {
  const record old = {"m", {9}, {9}, {9}, {9}, {9}, {9}, {9}, 1, 4, 8};
  // Each variant differs from the old record in its stamp or in one length. Arrays 3 and 4 change
  // together, as do 6 and 7, because each pair shares a length.
  const record changed[] = {
      {"m", {1}, {1}, {1}, {1}, {1}, {1}, {1}, 2}, {"m", {1, 1}, {1}, {1}, {1}, {1}, {1}, {1}},
      {"m", {1}, {}, {1}, {1}, {1}, {1}, {1}},     {"m", {1}, {1}, {}, {}, {1}, {1}, {1}},
      {"m", {1}, {1}, {1}, {1}, {1, 1}, {1}, {1}}, {"m", {1}, {1}, {1}, {1}, {1}, {}, {}},
  };
  for (const record& now : changed) {
    record after = now;
    after.resets = 5;
    // The old resets of 4 become 5 and the merges start at 0. The record behind it comes through
    // intact only if the dropped arrays are skipped by their old lengths.
    expect_merge({old, counter("next", 2)}, {now}, {after, counter("next", 2)});
  }
}

TEST_F(Merge, ForeignRecordsFollowUnchangedInReverse) {
  const record x = {"X\\x", {1, 2}, {3}, {4}, {5}, {6}, {7}, {8}, 0xFEDCBA98, 10, 11};
  const record y = counter("y", 12);
  // The foreign records x and y come out as y and x, with their names, stamps and numbers
  // untouched. The new module has no merges, as nothing was stored for it.
  expect_merge({x, counter("m", 1), y}, {counter("new", 3), counter("m", 1)},
               {counter("new", 3), counter("m", 2, 1, 0, 1), y, x});
  expect_merge({}, {y}, {y});
}

TEST_F(Merge, NamesMatchWhateverTheirCaseAndSeparators) {
  const std::string longest(261, 'n');
  for (const auto& [old, now] : {std::pair<std::string, std::string>{"SRC\\Az.c", "src/aZ.C"},
                                 {longest, longest},
                                 {" ", " "}}) {
    // The stored name takes the spelling of the module, not that of the old record.
    expect_merge({counter(old, 1)}, {counter(now, 2)}, {counter(now, 3, 1, 0, 1)});
  }
  // The last two have one hash.
  for (const auto& [old, now] : {std::pair{"a.c", "a.c "},
                                 {"\xE9", "\xC9"},
                                 {"[", "{"},
                                 {"@", "`"},
                                 {"a//b", "a/b"},
                                 {"OQTUSM", "RUGPXS"}}) {
    expect_merge({counter(old, 1)}, {counter(now, 2)}, {counter(now, 2), counter(old, 1)});
  }
}

TEST_F(Merge, NamesakesOfDifferentInstrumentationKeepTheirOwnCounts) {
  const record longer = {"m", {1, 1}};
  // The stored order differs from that of the modules, so each record has to find its namesake by
  // stamp and lengths: 10 goes to stamp 1, 20 to stamp 2 and 30 to stamp 3.
  expect_merge({counter("m", 30, 3), counter("m", 20, 2), longer, counter("m", 10, 1)},
               {counter("m", 1, 1), counter("M", 2, 2), counter("m", 3, 3), longer},
               {counter("m", 11, 1, 0, 1),
                counter("M", 22, 2, 0, 1),
                counter("m", 33, 3, 0, 1),
                {.name = "m", .array1 = {2, 2}, .merges = 1}});
}

TEST_F(Merge, ARecordThatFitsNoNamesakeResetsTheFirst) {
  // The first record fits and gives 11. The second, with stamp 9, fits no module, so the first
  // namesake takes its resets of 4 plus 1 and has its merges set to 0, but keeps its 11.
  expect_merge({counter("m", 10, 1), counter("m", 90, 9, 4)},
               {counter("m", 1, 1), counter("m", 2, 2)},
               {counter("m", 11, 1, 5, 0), counter("m", 2, 2)});
}

TEST_F(Merge, TheFirstOfEqualNamesakesTakesAllStoredCounts) {
  // Both stored records have stamp 2 and go to the first module with it: 2 + 10 + 20 = 32. Its
  // merges are one more than the 7 of the second record, and the other module with stamp 2 gets
  // nothing.
  expect_merge({counter("m", 10, 2, 0, 3), counter("m", 20, 2, 0, 7)},
               {counter("m", 1, 1), counter("m", 2, 2), counter("m", 3, 2)},
               {counter("m", 1, 1), counter("m", 32, 2, 0, 8), counter("m", 3, 2)});
}

// Words, names, merges, skips and foreign arrays all cross the ends of the stream's buffer.
TEST_F(Merge, ManyAndLargeRecords) {
  std::vector<record> before, modules, after, foreign;
  for (uint32_t i = 0; i < 6000; ++i) {
    // Three neighbours in each thousand take 600,000 bytes each, so that a foreign, a merged and a
    // reset record are all large.
    record r = {"src/module" + std::to_string(i), words(i % 1000 < 3 ? 150'000 : 1 + i % 40)};
    // Rising values reveal words that were lost or moved at the end of a buffer, which equal ones
    // would hide.
    std::iota(r.array1.begin(), r.array1.end(), i);
    before.push_back(r);
    if (i % 3 == 0) {
      foreign.push_back(r);
      continue;
    }
    // Stored records have stamp 1. A module with stamp 1 is added to its equal, which doubles each
    // word, and one with stamp 2 starts again.
    r.stamp = i % 3;
    modules.push_back(r);
    if (r.stamp == 1) {
      for (uint32_t& word : r.array1) word *= 2;
    }
    (r.stamp == 1 ? r.merges : r.resets) = 1;
    after.push_back(r);
  }
  after.insert(after.end(), foreign.rbegin(), foreign.rend());
  expect_merge(before, modules, after);
}

}  // namespace
