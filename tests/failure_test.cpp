// Sweeps that fail a write at every point and then check what is stored and what is in memory.

#include "support/fixture.h"
#include "support/interceptor.h"

namespace {

using Failure = Scratch;

// Each large array takes more than one buffer to read or write.
constexpr size_t large = 80'000;
// The first record fits its stored namesake and is added to it. Its resets of 20 and merges of 30
// reach the file only when there is no old record to take them from.
const record merged = {"merged", words(large, 1), {1}, {1}, {1}, {1}, {1}, {1}, 1, 20, 30};
// Stamp 2 differs from that of the stored record, so the old counts are dropped and the record
// shrinks from 80,000 words to one.
const record changed = {.name = "changed", .array1 = {1}, .stamp = 2};
const record foreign = {"foreign", {7}, {8}};

const std::string old_file = file_of({{"merged", words(large, 5), {5}, {5}, {5}, {5}, {5}, {5}},
                                      {"changed", words(large, 5)},
                                      foreign});
// Six arrays add up to 5 + 1 = 6, and the seventh keeps the larger value, 5. The merged record has
// 1 merge, the changed one 1 reset, and the foreign one is copied.
const std::string updated_file =
    file_of({{"merged", words(large, 6), {6}, {6}, {6}, {6}, {6}, {5}, 1, 0, 1},
             {.name = "changed", .array1 = {1}, .stamp = 2, .resets = 1},
             foreign});
const std::string created_file = file_of({merged, changed});

const struct situation {
  const char* name;
  bool exists;
  bool linked;
  bool rename_refused;

  // A file that does not exist yet has no old bytes to overwrite, so a refused rename alone does
  // not count as in place.
  bool in_place() const { return exists && (linked || rename_refused); }
} situations[] = {
    {"new", false, false, false},
    {"replaced", true, false, false},
    {"in place", true, true, false},
    {"new, rename refused", false, false, true},
    {"in place, rename refused", true, false, true},
};

// One write in a fresh directory.
class attempt {
 public:
  explicit attempt(const situation& given) : given_(given) {
    remove_files();
    if (given.exists) write_file("at.dat", old_file);
    if (given.linked) fs::create_hard_link("at.dat", "link");
    // So that naming and reading the variables allocate, too.
    set_variable("ZEL_DATA_PATH", ".");
    // Locking stays on, so the calls for the lock file take part in the sweeps as well.
    set_variable("ZEL_LOCK_MAX_WAIT", "1");
    zel_set_testcase("t");
  }
  ~attempt() { zel_set_testcase(""); }

  // An error from `decide` goes before the standing refusal of renames. The interceptor ends with
  // this method, so the checks and the retry that follow run without faults.
  int32_t run(const std::function<int(call)>& decide) {
    const interceptor faults([&](call kind) {
      const int error = decide(kind);
      return error == 0 && kind == call::rename && given_.rename_refused ? EACCES : error;
    });
    // The file holds the modules in the opposite order, merged before changed, as the expected
    // files do.
    const int32_t code = append({&changed_, &merged_});
    EXPECT_EQ(faults.blocks, 0);
    EXPECT_EQ(faults.descriptors, 0);
    return code;
  }

  bool file_is_old() const { return stored("at.dat") == (given_.exists ? old_file : "(no file)"); }

  bool file_is_new() const {
    const std::string& expected = given_.exists ? updated_file : created_file;
    // A write in place does not shorten the file. The changed record became much smaller, so old
    // bytes remain behind the new end and only the beginning can be compared.
    return given_.in_place() ? stored("at.dat").starts_with(expected)
                             : stored("at.dat") == expected;
  }

  void expect_nothing_left_over() const {
    names others = files();
    others.erase("at.dat");
    others.erase("link");
    EXPECT_EQ(others, names{});
  }

  // Either the counts are still in memory and a retry stores them exactly, or they are gone from it
  // and the file has changed.
  void expect_no_count_lost_or_doubled(int32_t code) {
    const bool untouched = merged_.state() == merged && changed_.state() == changed;
    if (code != 0 && untouched) {
      ASSERT_TRUE(file_is_old());
      // The retry replaces `code` by 0, so the checks below then demand the complete new file.
      // Counts that had been stored in part would come out doubled here.
      ASSERT_EQ(code = append({&changed_, &merged_}), 0);
    }
    for (const live_module* m : {&merged_, &changed_}) EXPECT_EQ(m->state(), m->state().zeroed());
    // Code 13 reports a lock file that could not be removed, which happens after the data is
    // stored.
    if (code == 0 || code == 13) {
      EXPECT_TRUE(file_is_new());
    } else {
      // Only a write in place may fail with the counts gone from memory, since it overwrites the
      // old data. A failed replacement must have kept them and gone through the retry above.
      EXPECT_TRUE(given_.in_place());
      EXPECT_NE(read_file("at.dat"), old_file);
    }
  }

 private:
  const situation& given_;
  live_module merged_{merged, "x/a.dat"};
  live_module changed_{changed, "y/a.dat"};
};

// The code that each kind of call may fail a write with. Those that may be overcome include 0.
std::set<int32_t> codes_for(call kind) {
  switch (kind) {
    case call::allocate:
      return {9};
    case call::open:
    case call::rights:
      return {0, 5, 8, 11};
    case call::read:
    case call::seek:
      return {10};
    case call::write:
      return {4, 11};
    case call::close:
      return {0, 4};
    case call::remove:
      return {0, 13};
    default:
      // A failed rename gives 5 if the data file was to be created and 11 if it existed.
      return {5, 11};
  }
}

TEST_F(Failure, OfTheNthCallForEveryN) {
  std::set<int32_t> codes_seen;
  for (const situation& given : situations) {
    // The sweep finds its own end: once a write makes no more than n calls, nothing was made to
    // fail, and the loop stops before judging that run.
    for (int n = 0;; ++n) {
      SCOPED_TRACE(given.name + (", call " + std::to_string(n)));
      attempt write(given);
      call failed{};
      int calls = 0;
      const int32_t code = write.run([&](call kind) {
        if (calls++ != n) return 0;
        failed = kind;
        return ENOSPC;
      });
      if (calls <= n) break;
      codes_seen.insert(code);
      EXPECT_TRUE(codes_for(failed).contains(code)) << code;
      // If a removal itself fails, the file that it was meant for may stay.
      if (failed != call::remove) write.expect_nothing_left_over();
      write.expect_no_count_lost_or_doubled(code);
    }
  }
  // Each code that codes_for allows must turn up somewhere, or the sweep has stopped reaching some
  // path.
  EXPECT_EQ(codes_seen, (std::set<int32_t>{0, 4, 5, 8, 9, 10, 11, 13}));
}

TEST_F(Failure, OfTheWriteAtASpreadOfOffsets) {
  for (const situation& given : situations) {
    const size_t size = (given.exists ? updated_file : created_file).size();
    // The offsets include the end of the 48-byte header, both sides of 262,144, where the first
    // buffer ends, and the first and last byte of the 14-byte end marker.
    for (const size_t offset : {size_t{0}, size_t{20}, size_t{48}, size_t{90}, size_t{4096},
                                size_t{262'143}, size_t{262'144}, size - 14, size - 1}) {
      SCOPED_TRACE(given.name + (", offset " + std::to_string(offset)));
      attempt write(given);
      int32_t code = 0;
      {
        // The limit must be lifted before the checks below, because their retry has to write the
        // whole file.
        const file_size_limit limit(offset);
        code = write.run([](call) { return 0; });
      }
      ASSERT_TRUE(code == 4 || code == 11) << code;
      const std::string verb = code == 4 ? "Cannot close file ." : "Cannot write file .";
      EXPECT_EQ(zel_error_make_message(code),
                message(code, verb + native_separator + "at.dat: File too large"));
      write.expect_nothing_left_over();
      write.expect_no_count_lost_or_doubled(code);
    }
  }
}

TEST_F(Failure, DeathAtAnyCallLeavesTheOldFileOrTheNew) {
  // The child's body takes one int, so it carries both values: 7 means call 3 of situation 1.
  const auto body = [](int row_and_n) {
    int n = row_and_n / 2;
    attempt(situations[row_and_n % 2]).run([&](call kind) {
      // Allocations and calls for rights are not counted, so n numbers the remaining calls. After
      // reaching 0 it turns negative and does not match again.
      if (kind != call::allocate && kind != call::rights && n-- == 0) die();
      return 0;
    });
  };
  // Only the first two situations are swept, because a death during a write in place may leave a
  // mixture of old and new.
  for (const int row : {0, 1}) {
    const attempt observer(situations[row]);
    std::set<bool> survivors;
    outcome result;
    // Each child sets up the files anew and the parent looks at what it left. The loop ends with
    // the first child that outlives its write, and that one must succeed silently.
    for (int n = 0; (result = run_child(body, 2 * n + row)) == outcome{died, ""}; ++n) {
      EXPECT_TRUE(observer.file_is_old() || observer.file_is_new()) << row << ", call " << n;
      survivors.insert(observer.file_is_new());
    }
    EXPECT_EQ(result, silent_success);
    EXPECT_EQ(survivors.size(), 2U) << "deaths before and after the rename";
  }
}

}  // namespace
