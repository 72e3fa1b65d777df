// What only the DLL has to get right.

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
