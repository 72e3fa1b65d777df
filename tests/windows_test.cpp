// What only the DLL has to get right.

#include <windows.h>

#include <fstream>
#include <thread>

#include "support/interceptor.h"
#include "support/one_more.h"

namespace {

using Windows = Scratch;

static_assert(sizeof(module_record) == 72);

TEST_F(Windows, AFileThatAReaderHoldsOpenIsWrittenInPlace) {
  write_file("a.dat", five);
  const uint64_t before = file_identity("a.dat");
  const std::ifstream reader("a.dat");
  EXPECT_EQ(add_one(), 0);
  EXPECT_EQ(file_identity("a.dat"), before);
  EXPECT_EQ(stored("a.dat"), six);
  EXPECT_EQ(files(), names{"a.dat"});
}

// Adds one while a scanner, sharing so much, holds the side file from just before its rename.
void add_one_beside_a_scanner(DWORD sharing) {
  HANDLE scanner = INVALID_HANDLE_VALUE;
  const interceptor scan([&](call kind) {
    if (kind != call::rename) return 0;
    for (const std::string& file : files()) {
      if (!file.ends_with(".tmp")) continue;
      scanner =
          CreateFileA(file.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    return 0;
  });
  EXPECT_EQ(add_one(), 0);
  ASSERT_NE(scanner, INVALID_HANDLE_VALUE);
  CloseHandle(scanner);
}

TEST_F(Windows, AScannerThatHoldsTheSideFileCostsNoCount) {
  constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  for (const bool exists : {false, true}) {
    for (DWORD sharing = 0; sharing <= share_all; ++sharing) {
      SCOPED_TRACE((exists ? "existing, sharing " : "new, sharing ") + std::to_string(sharing));
      remove_files();
      if (exists) write_file("a.dat", five);
      add_one_beside_a_scanner(sharing);
      EXPECT_EQ(stored("a.dat"), exists ? six : file_of({{"m", {1}}}));
      EXPECT_FALSE(fs::exists("a.dat.lock"));
      EXPECT_EQ(files().size(), (sharing & FILE_SHARE_DELETE) != 0 ? 1U : 2U);
    }
  }
}

TEST_F(Windows, AReadOnlyFileIsRefused) {
  write_file("a.dat", five);
  fs::permissions("a.dat", fs::perms::owner_read);
  EXPECT_EQ(add_one(), 8);
  fs::permissions("a.dat", fs::perms::owner_all);
  EXPECT_EQ(stored("a.dat"), five);
}

TEST_F(Windows, OnlyFourDenialsInARowEndTheLockWait) {
  const struct {
    std::vector<int> errors;
    int code;
    int pauses;
  } cases[] = {
      {{EACCES, EACCES, EACCES, EEXIST, EACCES, EACCES, EACCES}, 0, 7},
      {{EEXIST, EACCES, EACCES, EACCES, EACCES}, 12, 4},
      {{EINVAL}, 12, 0},
  };
  for (const auto& row : cases) {
    size_t attempts = 0;
    int pauses = 0;
    const interceptor faults([&](call kind) {
      pauses += kind == call::sleep;
      return kind == call::open && attempts < row.errors.size() ? row.errors[attempts++] : 0;
    });
    EXPECT_EQ(add_one(), row.code);
    EXPECT_EQ(pauses, row.pauses);
  }
}

// Each C runtime keeps a copy of the environment, and passes its own changes on to the process.
TEST_F(Windows, TheVariablesMayBeSetAndRemovedThroughAnyCRuntime) {
  for (const char* runtime : {"msvcrt.dll", "ucrtbase.dll"}) {
    SCOPED_TRACE(runtime);
    const auto put =
        reinterpret_cast<int (*)(const char*)>(find_export(LoadLibraryA(runtime), "_putenv"));
    ASSERT_NE(put, nullptr);
    remove_files();
    fs::create_directory("d");
    put("ZEL_DATA_PATH=d");
    put("ZEL_LOCK_MAX_WAIT=?");
    EXPECT_EQ(add_one(), 14);
    put("ZEL_LOCK_MAX_WAIT=");
    EXPECT_EQ(add_one(), 0);
    EXPECT_EQ(files(), names{"d/a.dat"});
    put("ZEL_DATA_PATH=");
    EXPECT_EQ(add_one(), 0);
    EXPECT_EQ(files(), (names{"a.dat", "d/a.dat"}));
  }
}

TEST_F(Windows, NoValueIsCutShort) {
  set_variable("ZEL_LOCK_MAX_WAIT", (std::string(32'000, '0') + "?").c_str());
  EXPECT_EQ(add_one(), 14);

  // More bytes than characters in the Japanese code page, which CTest chooses for this test.
  const std::string value = "\x93\xFA\x96\x7B end";
  set_variable("ZEL_LOCK_MAX_WAIT", value.c_str());
  EXPECT_EQ(add_one(), 14);
  EXPECT_EQ(
      zel_error_make_message(14),
      message(14, "Environment variable ZEL_LOCK_MAX_WAIT has illegal value \"" + value + '"'));
}

TEST_F(Windows, ThreadsComeAndGoWithoutAWrite) {
  const outcome result = run_child([](int) {
    register_counter();
    std::thread([] {}).join();
    zel_quit();
  });
  EXPECT_EQ(result, silent_success);
  EXPECT_EQ(files(), names{});
}

TEST_F(Windows, AnArrayBeyondTheAddressSpaceIsExhaustedMemory) {
  const outcome result = run_child([](int) {
    uint32_t* array = nullptr;
    int32_t* maximum = nullptr;
    zel_register_module2("m", "a.dat", 1, 0x40000001, 0, 0, 0, 0, &array, &array, &array, &array,
                         &array, &array, &maximum);
  });
  EXPECT_EQ(result, (outcome{1, message(9, "Out of memory")}));
}

}  // namespace
