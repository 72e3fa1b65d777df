/*
 * Pins down the data file byte by byte, then feeds altered files to a write. Most cases start from
 * one sound file whose offsets are known, change a few bytes and expect either a certain error or
 * a normal merge. A refusal must leave both the file and the counts in memory as they were, so
 * that nothing is lost. An irregularity that is tolerated disappears, since the write stores the
 * regular form.
 */
#include <ctime>
#include <map>

#include "support/fixture.h"

namespace {

using Format = Scratch;
using namespace std::string_literals;

TEST_F(Format, ANewFileByteByByte) {
  // The second word is stored as the bytes 02 1A 0D 0A, which a stream in text mode could alter.
  // The five lengths in the record are 2, 1, 2, 1 and 1: arrays 3 and 4 share one, and so do 6 and
  // 7.
  const record counts = {"abc", {1, 0x0A0D1A02}, {3}, {4, 5}, {6, 7}, {8}, {9}, {10}, 0xCAFE, 7, 3};
  live_module m(counts);
  ASSERT_EQ(append({&m}), 0);
  // The dashes stand in for the 24 characters of the time, which differ from run to run.
  EXPECT_EQ(stored("a.dat"),
            "ZELON dat 8|------------------------"
            "\x78\x56\x34\x12\xF0\xDE\xBC\x9A\1\0\0\0"
            "\x78\x56\x34\x12\3\0\0\0\xFE\xCA\0\0\7\0\0\0\3\0\0\0"
            "\2\0\0\0\1\0\0\0\2\0\0\0\1\0\0\0\1\0\0\0"
            "abc"
            "\1\0\0\0\2\x1A\r\n\3\0\0\0\4\0\0\0\5\0\0\0\6\0\0\0\7\0\0\0\x08\0\0\0\t\0\0\0\n\0\0\0"
            "[EOF DATAFILE]"s);
  EXPECT_EQ(m.state(), counts.zeroed());
  EXPECT_EQ(files(), names{"a.dat"});
}

std::string time_text(const std::tm* calendar) {
  char text[32];
  std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", calendar);
  return text;
}

TEST_F(Format, TheHeaderHoldsTheLocalTime) {
  live_module m({"m", {1}});
  const std::time_t before = std::time(nullptr);
  const std::string utc = time_text(std::gmtime(&before));
  // Where local time equals UTC, a header written in UTC would pass unnoticed.
  if (time_text(std::localtime(&before)) == utc) GTEST_SKIP() << "needs TZ to differ from UTC";
  ASSERT_EQ(append({&m}), 0);
  names possible;
  // The clock may move on during the write, so each second from before it to just after it is
  // accepted.
  for (std::time_t t = before; t <= std::time(nullptr) + 1; ++t) {
    possible.insert(time_text(std::localtime(&t)));
  }
  const std::string written = read_file("a.dat").substr(12, 24);
  EXPECT_TRUE(possible.contains(written)) << written << " is not " << *possible.begin();
}

// Its records start at 48 and at 97, and its end marker at 149.
const std::string sound = file_of({{"m", {5, 6}}, {"else", {7, 8}}});

std::string with(size_t offset, const std::string& bytes) {
  // As many bytes are replaced as are given, so the length and the later offsets stay valid.
  return std::string(sound).replace(offset, bytes.size(), bytes);
}

std::string with_word(size_t offset, uint32_t word) { return with(offset, little_endian({word})); }

// The default counts have the shape of the record "m" in the sound file, so an undamaged file
// would be merged with them.
void expect_refused(const std::string& bytes, int code, const record& counts = {"m", {1, 1}}) {
  const std::map<int, std::string> texts = {
      {1, "Incompatible number format in file a.dat"},
      {2, "Bad identification stamp in file a.dat. Delete it and rerun."},
      {9, "Out of memory"},
      {10, "Cannot read file a.dat: Unexpected end of file"},
      {16, "Bad data file a.dat"}};
  write_file("a.dat", bytes);
  live_module m(counts);
  EXPECT_EQ(append({&m}), code);
  EXPECT_EQ(zel_error_make_message(code), message(code, texts.at(code)));
  EXPECT_EQ(m.state(), counts);
  EXPECT_EQ(read_file("a.dat"), bytes);
  EXPECT_EQ(files(), names{"a.dat"});
}

TEST_F(Format, ADamagedFileIsRefusedAndStaysAsItIs) {
  // Some files end right behind the bad word, which shows that it is refused before more is read.
  // A count of 0x40000002 words is 8 bytes in 32-bit arithmetic, just the size of the real array,
  // so a wrapped skip would land on the next record and go unnoticed. Likewise 0xFFFFFFFF + 3
  // would wrap to 2.
  const struct {
    const char* what;
    std::string bytes;
    int code;
  } cases[] = {
      {"magic in lower case", with(0, "z"), 2},
      {"zero byte in the magic", with(5, "\0"s), 2},
      {"bar in the time", with(20, "|"), 1},
      {"other byte order", with_word(36, 0x78563412), 1},
      {"first number format, then the end", with_word(36, 0).substr(0, 40), 1},
      {"second number format", with_word(40, 0x9ABCDEF1), 1},
      {"too few records claimed", with_word(44, 1), 2},
      {"too many records claimed", with_word(44, 0xFFFFFFFF), 16},
      {"record marker", with_word(97, 0x12345679), 16},
      {"name length 0", with_word(52, 0), 16},
      {"name length 262", with_word(52, 262), 16},
      {"stamp 0, then the end", with_word(56, 0).substr(0, 60), 16},
      {"count1 0", with_word(68, 0), 16},
      {"a skip that would wrap to the next record", with_word(68, 0x40000002), 10},
      {"lengths whose sum would wrap", with(68, little_endian({0xFFFFFFFF, 3})), 10},
      {"the longest skip", with(68, std::string(20, '\xFF')), 10},
      {"a foreign array longer than the file", with_word(117, 1'000'000), 10},
      {"a foreign array whose size would wrap", with_word(117, 0x40000002),
       sizeof(void*) == 4 ? 9 : 10},
      {"end marker", with(162, ")"), 2},
  };
  for (const auto& [what, bytes, code] : cases) {
    SCOPED_TRACE(what);
    expect_refused(bytes, code);
  }
}

TEST_F(Format, AFileCutAtAnyLengthIsRefused) {
  const std::string whole = file_of({{"m", {5, 6}}, {"else", {7}, {8}}, {"M", {9}}});
  for (size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    // The header takes 48 bytes. A cut within it spoils the identification, while a later one is
    // an unexpected end. Length 0 is included, so an empty file is refused, too.
    expect_refused(whole.substr(0, length), length < 48 ? 2 : 10);
  }
}

TEST_F(Format, AFileCutJustBehindTheFirstBufferIsRefused) {
  // The array takes 264,000 bytes, so a cut at 262,145 falls inside it, one byte into the second
  // buffer. The module has the same shape, so its words are read for merging and not skipped.
  const record large = {"m", words(66'000, 1)};
  expect_refused(file_of({large}).substr(0, 262'145), 10, large);
}

TEST_F(Format, HarmlessIrregularitiesAreTolerated) {
  // The insertions at 137, 141 and 149 lie before the name "else", behind it and before the end
  // marker. In the case with length 9, the zero byte ends the name after four characters.
  const std::pair<const char*, std::string> cases[] = {
      {"zero bytes before the magic", "\0\0"s + sound},
      {"more separators", std::string(sound).insert(12, "|\0|"s)},
      {"no separator", std::string(sound).erase(11, 1)},
      {"a short time", std::string(sound).replace(12, 24, "noon|")},
      {"zero bytes before a name", std::string(sound).insert(137, "\0\0"s)},
      {"a name ended by a zero byte", with_word(101, 9).insert(141, "\0"s)},
      {"zero bytes before the end marker", std::string(sound).insert(149, "\0"s)},
      {"bytes after the end marker", sound + "anything"},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    write_file("a.dat", bytes);
    live_module m({"m", {1, 1}});
    EXPECT_EQ(append({&m}), 0);
    EXPECT_EQ(stored("a.dat"),
              file_of({{.name = "m", .array1 = {6, 7}, .merges = 1}, {"else", {7, 8}}}));
  }
}

}  // namespace
