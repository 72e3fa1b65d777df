// When a write replaces the data file, and when it goes in place.

#include <cstring>

#include "support/interceptor.h"
#include "support/one_more.h"

namespace {

using Commit = Scratch;
using namespace std::string_literals;

// The new file holds only the counts, so the tail is gone, and the changed identity shows that
// another file took over the name. No side file or lock file may remain.
TEST_F(Commit, AnOrdinaryWriteReplacesTheFile) {
  write_file("a.dat", five + "old tail");
  const uint64_t before = file_identity("a.dat");
  EXPECT_EQ(add_one(), 0);
  EXPECT_NE(file_identity("a.dat"), before);
  EXPECT_EQ(stored("a.dat"), six);
  EXPECT_EQ(files(), names{"a.dat"});
}

// A replacement would leave "link" with the old counts, so the result is read through that name. A
// result as long as the old data covers just that, and the tail behind it stays, which a later
// read tolerates.
TEST_F(Commit, AHardLinkedFileIsWrittenInPlaceAndNotShortened) {
  write_file("a.dat", five + "old tail");
  fs::create_hard_link("a.dat", "link");
  EXPECT_EQ(add_one(), 0);
  EXPECT_EQ(stored("link"), six + "old tail");
  EXPECT_EQ(files(), (names{"a.dat", "link"}));
}

TEST_F(Commit, AFileThatCannotBeOpenedIsNotEmptied) {
  // A wait of 0 turns locking off, so the first open below is that of the data file and not of a
  // lock file.
  set_variable("ZEL_LOCK_MAX_WAIT", "0");
  write_file("a.dat", five);
  int opens = 0;
  // The counter moves only on opens, as && stops at other kinds. The first open is refused and
  // later ones pass, so code that took the refusal for a missing file could go on to overwrite the
  // counts.
  const interceptor briefly([&](call kind) { return kind == call::open && !opens++ ? EACCES : 0; });
  EXPECT_EQ(add_one(), 8);
  EXPECT_EQ(zel_error_make_message(8), message(8, "Cannot open file a.dat: Permission denied"));
  EXPECT_EQ(stored("a.dat"), five);

  fs::create_directory("d");
  EXPECT_EQ(add_one("d"), 8);
}

TEST_F(Commit, WhereNoFileCanBeItCannotBeCreated) {
  set_variable("ZEL_LOCK_MAX_WAIT", "0");
  write_file("file", "");
  // The directory is missing, or is a plain file, or the name is longer than file systems take.
  for (const std::string& path : {"none/a.dat"s, "file/a.dat"s, std::string(300, 'n')}) {
    EXPECT_EQ(add_one(path), 5) << path;
  }
  EXPECT_EQ(files(), names{"file"});
}

TEST_F(Commit, ALeftOverSideFileIsPassedOver) {
  names left_over;
  {
    // With both calls failing, a side file can neither take the name of the data file nor be
    // cleaned up. Two failed writes leave two of them, which makes three files with a.dat.
    const interceptor stuck(
        [](call kind) { return kind == call::rename || kind == call::remove ? ENOSPC : 0; });
    set_variable("ZEL_LOCK_MAX_WAIT", "0");
    write_file("a.dat", five);
    EXPECT_EQ(add_one(), 11);
    EXPECT_EQ(add_one(), 11);
    left_over = files();
    ASSERT_EQ(left_over.size(), 3U);
  }
  // The third write must find a free name for its side file and leave the two old ones as they
  // are.
  const uint64_t before = file_identity("a.dat");
  EXPECT_EQ(add_one(), 0);
  EXPECT_NE(file_identity("a.dat"), before);
  EXPECT_EQ(stored("a.dat"), six);
  EXPECT_EQ(files(), left_over);
}

// After EACCES the write takes another way and returns 0, but errors such as ENOSPC or EIO end it
// and leave the stored counts alone. For a file that exists, open 2 comes after the data file was
// opened for reading.
TEST_F(Commit, ARefusalFallsBackButAFullDiskDoesNot) {
  set_variable("ZEL_LOCK_MAX_WAIT", "0");
  const std::string one = file_of({{"m", {1}}});
  const std::string full = " file a.dat: No space left on device";
  const struct {
    bool exists;
    call failing;
    int nth;
    int error;
    int code;
    std::string text;
  } cases[] = {
      {true, call::open, 2, EACCES, 0},
      {true, call::rename, 1, EACCES, 0},
      {false, call::open, 1, EACCES, 0},
      {false, call::rename, 1, EACCES, 0},
      {true, call::open, 2, ENOSPC, 11, "Cannot write" + full},
      {true, call::open, 2, EIO, 11, "Cannot write file a.dat: "s + std::strerror(EIO)},
      {true, call::open, 2, ENOMEM, 11, "Cannot write file a.dat: "s + std::strerror(ENOMEM)},
      {true, call::close, 2, ENOSPC, 4, "Cannot close" + full},
      {true, call::rename, 1, ENOSPC, 11, "Cannot write" + full},
      {true, call::rename, 1, EIO, 11, "Cannot write file a.dat: "s + std::strerror(EIO)},
      {true, call::read, 1, ENOSPC, 10, "Cannot read" + full},
      {false, call::open, 1, ENOSPC, 5, "Cannot create" + full},
      {false, call::rename, 1, ENOSPC, 5, "Cannot create" + full},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(&row - cases);
    remove_files();
    if (row.exists) write_file("a.dat", five);
    const std::string before = stored("a.dat");
    int seen = 0;
    // Only calls of the failing kind advance the counter, and only the nth of them fails, so a
    // fallback that repeats the call gets through.
    const interceptor fault(
        [&](call kind) { return kind == row.failing && ++seen == row.nth ? row.error : 0; });
    EXPECT_EQ(add_one(), row.code);
    if (row.code == 0) {
      EXPECT_EQ(stored("a.dat"), row.exists ? six : one);
    } else {
      EXPECT_EQ(zel_error_make_message(row.code), message(row.code, row.text));
      EXPECT_EQ(stored("a.dat"), before);
    }
    // One file remains if there was one before or the write succeeded. A side file left by a
    // failure would raise the count.
    EXPECT_EQ(files().size(), row.exists || row.code == 0 ? 1U : 0U);
  }
}

}  // namespace
