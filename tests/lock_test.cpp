/*
 * Checks how a write takes, waits for and releases the lock file that keeps other processes away
 * from the data file. Most cases use an interceptor to count pauses, to watch the calls or to make
 * them fail, so long waits take no real time. The last one starts real processes that compete for
 * one file and then looks for lost counts.
 */
#include <chrono>
#include <thread>

#include "support/interceptor.h"
#include "support/one_more.h"

namespace {

using Lock = Scratch;
using namespace std::chrono_literals;

TEST_F(Lock, TheWaitLimitComesFromTheEnvironment) {
  constexpr int patience = 1000;  // After so many pauses the holder writes and lets go.
  // There are ten pauses to a second, so the default of 600 is a minute. Hexadecimal 0x1E and
  // octal 036 both mean 30. Zero, negative and empty values turn locking off, so there is no pause
  // and the lock is ignored. Anything left over behind the number, even a space, gives code 14.
  const struct {
    const char* value;
    int code;
    int pauses;
  } cases[] = {
      {nullptr, 12, 600},
      {"1", 12, 10},
      {"0x1E", 12, 300},
      {"036", 12, 300},
      {"  +30", 12, 300},
      {"4294968", 0, patience},     // In milliseconds, this would wrap to 704.
      {"4294967297", 0, patience},  // As 32 bits, this would be 1.
      {"-4294967295", 0, 0},
      {"0", 0, 0},
      {"-5", 0, 0},
      {"", 0, 0},
      {"30 ", 14, 0},
      {"30s", 14, 0},
      {"08", 14, 0},
      {"0x", 14, 0},
      {" ", 14, 0},
      {"+", 14, 0},
      {"abc", 14, 0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.value != nullptr ? row.value : "unset");
    remove_files();
    write_file("a.dat.lock", "");
    set_variable("ZEL_LOCK_MAX_WAIT", row.value);
    int pauses = 0;
    const interceptor no_sleep([&](call kind) {
      if (kind != call::sleep) return 0;
      // At this pause the interceptor plays the holder: it stores 5 and removes the lock, so the
      // waiting write must read the file after the wait to arrive at 6.
      if (++pauses == patience) {
        write_file("a.dat", five);
        fs::remove("a.dat.lock");
      }
      // A nonzero result replaces the sleep, so a thousand pauses pass at once.
      return EINVAL;
    });
    live_module m({"m", {1}});
    EXPECT_EQ(append({&m}), row.code);
    EXPECT_EQ(pauses, row.pauses);
    EXPECT_EQ(fs::exists("a.dat"), row.code == 0);
    // The lock belongs to someone else and must outlast both a failed wait and a write without
    // locking. It is gone only where the holder released it and the write then removed its own.
    EXPECT_EQ(fs::exists("a.dat.lock"), row.pauses != patience);
    if (row.pauses == patience) {
      EXPECT_EQ(stored("a.dat"), six);
    }
  }
}

TEST_F(Lock, ALeftOverLockIsWaitedForAndNeverBroken) {
  write_file("a.dat.lock", "");
  set_variable("ZEL_LOCK_MAX_WAIT", "1");
  live_module m({"m", {1}});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(append({&m}), 12);
  // The limit of one second is made of ten pauses, and the bound leaves room for one of them.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
  EXPECT_EQ(zel_error_make_message(12),
            message(12, "Cannot create lock file a.dat.lock: File exists"));
  EXPECT_EQ(files(), names{"a.dat.lock"});
}

TEST_F(Lock, AMissingDirectoryEndsTheWaitAtOnce) {
  // The pause is reported and also cut short, so a mistaken wait fails quickly.
  const interceptor watch([](call kind) {
    EXPECT_NE(kind, call::sleep);
    return kind == call::sleep ? EINVAL : 0;
  });
  live_module m({"m", {1}}, "none/a.dat");
  EXPECT_EQ(append({&m}), 12);
  EXPECT_EQ(zel_error_make_message(12),
            message(12, "Cannot create lock file none/a.dat.lock: No such file or directory"));
}

// The counts are already stored by then, so the code reports only the lock and the data file must
// be complete.
TEST_F(Lock, OneThatCannotBeRemovedIsReportedAfterTheWrite) {
  const interceptor stuck([](call kind) { return kind == call::remove ? EACCES : 0; });
  live_module m({"m", {1}});
  EXPECT_EQ(append({&m}), 13);
  EXPECT_EQ(zel_error_make_message(13),
            message(13, "Cannot remove lock file a.dat.lock: Permission denied"));
  EXPECT_EQ(stored("a.dat"), file_of({{"m", {1}}}));
}

// A second removal would take away the lock of the next holder.
TEST_F(Lock, IsHeldFromTheFirstReadToItsOnlyRemoval) {
  // A rename that succeeds uses up the side file, so only the lock is removed. If it fails, the
  // side file has to be removed as well, whether the write then goes in place or gives up.
  const struct {
    int rename_error;
    int code;
    size_t removals;  // With that of the side file.
  } cases[] = {{0, 0, 1}, {EACCES, 0, 2}, {ENOSPC, 11, 2}};
  const std::set<call> guarded = {call::read, call::write, call::rename, call::remove};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.rename_error);
    write_file("a.dat", five);
    std::multiset<call> under_lock;
    const interceptor watch([&](call kind) {
      if (guarded.contains(kind)) {
        EXPECT_EQ(read_file("a.dat.lock"), "");
        under_lock.insert(kind);
      }
      return kind == call::rename ? row.rename_error : 0;
    });
    EXPECT_EQ(add_one(), row.code);
    // All four kinds must have occurred, or the check inside the interceptor would have proved
    // nothing about the absent one.
    EXPECT_EQ(std::set(under_lock.begin(), under_lock.end()), guarded);
    EXPECT_EQ(under_lock.count(call::remove), row.removals);
  }
}

TEST_F(Lock, ManyProcessesWriteOneNewFileExactly) {
  constexpr int writers = 12;
  constexpr uint32_t rounds = 10;
  const auto body = [](int id) {
    // The signal files lie outside the directory of the data file, so they do not show up in the
    // final list. Each writer reports and then waits, so that all of them start together.
    write_file("../ready" + std::to_string(id), "");
    while (!fs::exists("../go")) std::this_thread::sleep_for(1ms);
    for (uint32_t round = 0; round < rounds; ++round) {
      live_module m({"m", words(50'000, 1)});
      EXPECT_EQ(append({&m}), 0);
    }
  };
  std::vector<child> children;
  children.reserve(writers);
  for (int id = 0; id < writers; ++id) children.emplace_back(body, id);
  for (int id = 0; id < writers; ++id) {
    while (!fs::exists("../ready" + std::to_string(id))) std::this_thread::sleep_for(1ms);
  }
  write_file("../go", "");
  for (child& writer : children) EXPECT_EQ(writer.wait(), silent_success);

  // 12 writers with 10 rounds make 120 in each word. The first write creates the record, so only
  // 119 merges are counted.
  constexpr uint32_t total = writers * rounds;
  EXPECT_TRUE(stored("a.dat") ==
              file_of({{.name = "m", .array1 = words(50'000, total), .merges = total - 1}}));
  EXPECT_EQ(files(), names{"a.dat"});
}

}  // namespace
