#include "support/fixture.h"

namespace {

class Naming : public Scratch {
 protected:
  ~Naming() override { zel_set_testcase(""); }
};

TEST_F(Naming, TheTestCaseAndTheDataPathShapeThePath) {
  const struct {
    const char* data_file;
    const char* testcase;
    const char* data_path;
    const char* written;
  } cases[] = {
      {"APP.dat", "", "", "APP.dat"},
      {"APP.cov", "tc1", nullptr, "APPtc1.dat"},
      {"abcd", "tc1", nullptr, "tc1.dat"},
      {"ab", "t", nullptr, "abt.dat"},
      {"d\\x.dat", "", nullptr, "d/x.dat"},
      {"d.dat", "/1", nullptr, "d/1.dat"},
      {"C:\\proj\\APP.dat", "tc1", "d", "d/APPtc1.dat"},
      {"a/b\\c.dat", "", "d/", "d/c.dat"},
      {"a\\b/c.dat", "", "d\\", "d/c.dat"},
      {"C:APP.dat", "", "d", "d/APP.dat"},
      {"APP.dat", "t/1", "d", "d/1.dat"},
  };
  for (const auto& [data_file, testcase, data_path, written] : cases) {
    SCOPED_TRACE(data_file);
    remove_files();
    fs::create_directory("d");
    zel_set_testcase(testcase);
    set_variable("ZEL_DATA_PATH", data_path);
    live_module m({"m", {1}}, data_file);
    EXPECT_EQ(append({&m}), 0);
    EXPECT_EQ(files(), names{written});
  }
}

TEST_F(Naming, MessagesShowTheFinalPath) {
  set_variable("ZEL_LOCK_MAX_WAIT", "0");
  for (const auto& [data_path, shown] : {std::pair{"none", "none" + native_separator},
                                         {"none\\", "none" + native_separator},
                                         {"none/", "none/"}}) {
    set_variable("ZEL_DATA_PATH", data_path);
    live_module m({"m", {1}});
    EXPECT_EQ(append({&m}), 5);
    EXPECT_EQ(zel_error_make_message(5),
              message(5, "Cannot create file " + shown + "a.dat: No such file or directory"));
  }
}

TEST_F(Naming, EqualPathsShareAFileSpelledAsTheFirstRecordHasIt) {
  zel_set_testcase("t");
  live_module a({"a", {1}}, "App.dat");
  live_module b({"b", {2}}, "Appt.dat");
  live_module c({"c", {3}}, "aPP.xyz");
  ASSERT_EQ(append({&a, &b, &c}), 0);
  EXPECT_EQ(files(), (names{"Appt.dat", "Apptt.dat"}));
  EXPECT_EQ(stored("Appt.dat"), file_of({{"c", {3}}, {"a", {1}}}));
}

TEST_F(Naming, TheDataPathJoinsGroupsInOrder) {
  set_variable("ZEL_DATA_PATH", ".");
  live_module r6({"6", {6}}, "z/b.dat");
  live_module r5({"5", {5}}, "z/a.dat");
  live_module r4({"4", {4}}, "x/b.dat");
  live_module r3({"3", {3}}, "x/a.dat");
  live_module r2({"2", {2}}, "y/A.dat");
  live_module r1({"1", {1}}, "x/a.dat");
  ASSERT_EQ(append({&r6, &r5, &r4, &r3, &r2, &r1}), 0);
  EXPECT_EQ(files(), (names{"A.dat", "b.dat"}));
  EXPECT_EQ(stored("A.dat"), file_of({{"2", {2}}, {"1", {1}}, {"3", {3}}, {"5", {5}}}));
  EXPECT_EQ(stored("b.dat"), file_of({{"4", {4}}, {"6", {6}}}));
}

TEST_F(Naming, TheFirstFailingFileEndsTheWrite) {
  write_file("2.dat", "");
  live_module first({"m", {1}}, "1.dat");
  live_module second({"m", {2}}, "2.dat");
  live_module third({"m", {3}}, "3.dat");
  EXPECT_EQ(append({&third, &second, &first}), 2);
  EXPECT_EQ(files(), (names{"1.dat", "2.dat"}));
  EXPECT_EQ(stored("1.dat"), file_of({{"m", {1}}}));
  EXPECT_EQ((words{*first.raw.array1, *second.raw.array1, *third.raw.array1}), (words{0, 2, 3}));
}

}  // namespace
