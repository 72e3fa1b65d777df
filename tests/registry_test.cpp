// Whatever registers runs in a child, since a registration lasts as long as its process.

#include <cstring>

#include "support/fixture.h"
#include "support/interceptor.h"

namespace {

using Registry = Scratch;

const record full = {"m", {1, 2}, {3}, {4, 5, 6}, {7, 8, 9}, {10}, {11, 12}, {13, 14}};

// Calls zel_register_module2 with the fields of `r`, which receives the arrays. The out-pointer of
// an array that is null in `r` is null.
void register_by_arguments(module_record& r) {
  const auto out = [](auto*& array) { return array != nullptr ? &array : nullptr; };
  zel_register_module2(r.name, r.data_file, r.stamp, r.count1, r.count2, r.count3, r.count4,
                       r.count5, out(r.array1), out(r.array2), out(r.array3a), out(r.array3b),
                       out(r.array4), out(r.array5sum), out(r.array5max));
}

const std::string too_long(262, 'n');

const struct {
  void (*spoil)(module_record&);
  std::string shown;
} invalid[] = {
    {[](module_record& r) { r.name = nullptr; }, ""},
    {[](module_record& r) { r.name = ""; }, ""},
    {[](module_record& r) { r.name = too_long.c_str(); }, too_long},
    {[](module_record& r) { r.data_file = nullptr; }, "m"},
    {[](module_record& r) { r.data_file = ""; }, "m"},
    {[](module_record& r) { r.stamp = 0; }, "m"},
    {[](module_record& r) { r.count1 = 0; }, "m"},
    {[](module_record& r) { r.array1 = nullptr; }, "m"},
    {[](module_record& r) { r.array3b = nullptr; }, "m"},
    {[](module_record& r) { r.array5max = nullptr; }, "m"},
};

TEST_F(Registry, EveryEntryRefusesAnInvalidRecordAndWritesNothing) {
  const auto by_record = [](int row) {
    register_counter() = 1;
    live_module m(full);
    invalid[row].spoil(m.raw);
    zel_register_module(&m.raw);
  };
  const auto by_arguments = [](int row) {
    live_module m(full);
    invalid[row].spoil(m.raw);
    register_by_arguments(m.raw);
  };
  for (int row = 0; row < std::ssize(invalid); ++row) {
    SCOPED_TRACE(row);
    const std::string refusal =
        message(15, "Bad control data of file '" + invalid[row].shown + "' in memory");
    EXPECT_EQ(run_child(by_record, row), (outcome{1, refusal}));
    EXPECT_EQ(run_child(by_arguments, row), (outcome{1, refusal}));

    live_module sound(full, "b.dat");
    live_module spoilt(full);
    invalid[row].spoil(spoilt.raw);
    EXPECT_EQ(append({&sound, &spoilt}), 15);
    EXPECT_EQ(zel_error_make_message(15), refusal);
    EXPECT_EQ(sound.state(), full);
    EXPECT_EQ(files(), names{});
  }
}

TEST_F(Registry, RefusesANullArrayEvenOfLengthZero) {
  const outcome result = run_child([](int) {
    live_module m({"m", {1}});
    zel_register_module(&m.raw);
  });
  EXPECT_EQ(result, (outcome{1, message(15, "Bad control data of file 'm' in memory")}));
}

TEST_F(Registry, RegistrationAndInitZeroTheCountersAndNothingElse) {
  const outcome result = run_child([](int) {
    record initial = full;
    initial.resets = 7;
    initial.merges = 3;
    live_module m(initial);
    m.raw.count1 = 1;
    m.raw.count2 = 0;
    record expected = initial.zeroed();
    expected.array1[1] = 2;
    expected.array2[0] = 3;

    zel_register_module(&m.raw);
    EXPECT_EQ(m.state(), expected);

    uint32_t& other = register_counter("other");
    other = m.raw.array1[0] = m.raw.array3b[2] = 5;
    m.raw.array5max[1] = -5;
    zel_init();
    EXPECT_EQ(m.state(), expected);
    EXPECT_EQ(other, 0U);
    zel_quit();
  });
  EXPECT_EQ(result, silent_success);
}

TEST_F(Registry, AllocatesZeroedArraysAndCopiesTheTexts) {
  const outcome result = run_child([](int) {
    char name[] = "m";
    char data_file[] = "a.dat";
    live_module m(full);
    module_record r = m.raw;
    r.name = name;
    r.data_file = data_file;
    r.stamp = 0xFEDCBA98;
    r.count4 = 0;
    register_by_arguments(r);
    name[0] = data_file[0] = 'x';
    EXPECT_EQ(r.array4, nullptr);
    r.array1[1] = 1;
    r.array2[0] = 2;
    r.array3a[2] = 3;
    r.array3b[0] = 4;
    r.array5sum[0] = 5;
    r.array5max[1] = 6;
  });
  EXPECT_EQ(result, silent_success);
  EXPECT_EQ(stored("a.dat"),
            file_of({{"m", {0, 1}, {2}, {0, 0, 3}, {4, 0, 0}, {}, {5, 0}, {0, 6}, 0xFEDCBA98}}));
}

TEST_F(Registry, ASecondRegistrationKeepsCountsAndPlace) {
  const outcome result = run_child([](int) {
    static uint32_t counters[3];
    static module_record records[3];
    for (int i = 0; i < 3; ++i) {
      uint32_t* c = &counters[i];
      records[i] = {&"abc"[i], "a.dat", 1, 0, 0, 1, 0, 0, 0, 0, c, c, c, c, c, c};
      records[i].array5max = reinterpret_cast<int32_t*>(c);
      if (i != 1) std::memset(&records[i].next, 0xAB, sizeof(void*));
      zel_register_module(&records[i]);
      *c = 10 + i;
    }
    for (module_record& r : records) zel_register_module(&r);
  });
  EXPECT_EQ(result, silent_success);
  EXPECT_EQ(stored("a.dat"), file_of({{"abc", {10}}, {"bc", {11}}, {"c", {12}}}));
}

TEST_F(Registry, ARecordFilledInAgainClosesNoCycle) {
  const outcome result = run_child([](int) {
    register_counter();
    live_module m(full);
    zel_register_module(&m.raw);
    m.raw.next = nullptr;
    zel_register_module(&m.raw);
    EXPECT_NE(m.raw.next, &m.raw);
    zel_quit();
  });
  EXPECT_EQ(result, silent_success);
}

TEST_F(Registry, ExhaustedMemoryEndsTheProcess) {
  const auto body = [](int failing) {
    const interceptor faults([&](call) { return failing-- == 0 ? ENOMEM : 0; });
    live_module m(full);
    register_by_arguments(m.raw);
    zel_quit();
  };
  int failing = 0;
  outcome result;
  while ((result = run_child(body, failing)) == outcome{1, message(9, "Out of memory")}) ++failing;
  EXPECT_EQ(result, silent_success);
  EXPECT_EQ(failing, 10) << "the record, two texts and seven arrays";
}

}  // namespace
