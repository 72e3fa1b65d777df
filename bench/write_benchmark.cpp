// Measures zel_append_all, merging into an existing file with locking on, against the floor:
// copying that file and renaming the copy over it. The files go to a new directory in TMPDIR.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "zelmsnt.h"

namespace {

constexpr const char* data_file = "coverage.dat";

// Tests at run time instead of through assert, so the calls that callers place inside `holds`,
// such as write and rename, still run when NDEBUG is defined.
void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "failed: %s\n", what);
  std::abort();
}

// A freshly loaded library, since a registry never shrinks.
class library {
 public:
  // The initializer of handle_ runs before this body, so the check sees the result of dlopen.
  library() { require(handle_ != nullptr, "loading the library"); }
  ~library() { dlclose(handle_); }

  template <typename Function>
  Function* find(const char* name) const {
    return reinterpret_cast<Function*>(dlsym(handle_, name));
  }

 private:
  // RTLD_NOW resolves the library's undefined symbols while loading, which keeps that work out of
  // the timed calls. Two `library` objects alive at once would share one loaded copy and its
  // registry, because dlopen gives the same handle for a path that is already loaded.
  void* handle_ = dlopen(LIBRARY_PATH, RTLD_NOW);
};

// Records whose counters are spread over all seven arrays.
struct program {
  // The records point into `names` and `counters`, so both vectors get their full size here and
  // must not grow later. A copied `program` would still point into the original.
  program(const char* component, size_t modules, uint32_t counters_each)
      : names(modules), counters(modules * counters_each), records(modules) {
    // With 200 counters, a unit is 10 and the arrays start at words 0, 80, 120, 140, 160, 180 and
    // 190. Five counts serve seven arrays because two of the counts cover two arrays each. A
    // counters_each that is no multiple of 20 leaves the remainder unused.
    const uint32_t unit = counters_each / 20;
    for (size_t i = 0; i < modules; ++i) {
      names[i] = std::string("C:\\work\\product\\source\\") + component + "\\module_" +
                 std::to_string(100'000 + i) + ".cpp";
      const auto at = [&](size_t units) { return &counters[i * counters_each + units * unit]; };
      records[i] = {names[i].c_str(),
                    data_file,
                    1,
                    0,
                    0,
                    8 * unit,
                    4 * unit,
                    2 * unit,
                    2 * unit,
                    unit,
                    at(0),
                    at(8),
                    at(12),
                    at(14),
                    at(16),
                    at(18),
                    reinterpret_cast<int32_t*>(at(19))};
    }
  }

  // Hands over the addresses of the records, so this object has to outlive the library it
  // registers with.
  void register_with(const library& lib) {
    auto* register_module = lib.find<decltype(zel_register_module)>("zel_register_module");
    for (module_record& record : records) register_module(&record);
  }

  std::vector<std::string> names;
  std::vector<uint32_t> counters;
  std::vector<module_record> records;
};

// The cheapest plain copy: through one buffer that stays in the cache.
void copy_and_rename() {
  static char buffer[256 * 1024];
  const int from = open(data_file, O_RDONLY);
  // O_EXCL fails if "copy" already exists; the rename below takes it away again for the next
  // round. A failed open needs no check of its own, since descriptor -1 makes read, write or close
  // fail inside a require.
  const int to = open("copy", O_WRONLY | O_CREAT | O_EXCL, 0666);
  for (ssize_t size = 0; (size = read(from, buffer, sizeof buffer)) != 0;) {
    require(size > 0 && write(to, buffer, size) == size, "copying");
  }
  require(close(from) == 0 && close(to) == 0 && std::rename("copy", data_file) == 0, "renaming");
}

template <typename Work>
double seconds(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's order alone. For 41 values it returns the one at
// index 20; for an even number, the upper of the middle two. The vector must not be empty.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// `field` includes its colon, as in "VmRSS:". If it is missing, the loop ends with the stream
// failed, and the extraction below then fails the check.
double status_bytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word && word != field) continue;
  double kibibytes = 0;
  require(static_cast<bool>(status >> kibibytes), "reading the memory in use");
  return kibibytes * 1024;
}

double heap_bytes() {
  const struct mallinfo2 heap = mallinfo2();
  // hblkhd adds the blocks that malloc maps directly, which uordblks leaves out.
  return static_cast<double>(heap.uordblks + heap.hblkhd);
}

void measure_memory(benchmark::State& state, void (*append_all)()) {
  // Free heap pages go back to the system first. Otherwise append_all could reuse pages that
  // already count as resident, and the peak would come out too low.
  malloc_trim(0);
  // Writing 5 to clear_refs sets VmHWM back to the present resident size, so the later peak
  // belongs to append_all and not to the benchmark's earlier work.
  require(static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush),
          "resetting the peak");
  const double resident = status_bytes("VmRSS:");
  const double allocated = heap_bytes();
  append_all();
  // Computed before the entries in state.counters are made, as those allocate memory themselves.
  const double kept = heap_bytes() - allocated;
  const auto file_size = static_cast<double>(std::filesystem::file_size(data_file));
  state.counters["peak/file"] = (status_bytes("VmHWM:") - resident) / file_size;
  state.counters["bytes_kept"] = kept;
}

// The median seconds of each piece of work, for the ratios between them.
std::map<std::string, double> medians;

// With `foreign`, the file also holds as many records of another program.
void merge(benchmark::State& state, const std::string& name, size_t modules, uint32_t counters,
           bool foreign) {
  std::filesystem::remove(data_file);
  if (foreign) {
    // "other_part" is as long as "components", so the names of both programs have equal lengths
    // and differ just in that part.
    program other("other_part", modules, counters);
    // No append is called for `other`, so its records depend on what the library does when the
    // temporary is unloaded at the end of this statement. That also ends its registry before `lib`
    // is loaded.
    other.register_with(library());
  }
  // Declared before `lib` and therefore destroyed after it, so the records still exist while the
  // library is unloaded.
  program own("components", modules, counters);
  const library lib;
  own.register_with(lib);
  auto* append_all = lib.find<decltype(zel_append_all)>("zel_append_all");
  // An untimed first write, so that the timed ones find the modules of `own` already in the file.
  append_all();

  std::vector<double> writes, floors;
  for ([[maybe_unused]] auto iteration : state) {
    floors.push_back(seconds(copy_and_rename));
    // A write zeroes the counters, so they are filled again, outside the timed part, before the
    // next one.
    std::fill(own.counters.begin(), own.counters.end(), 1);
    writes.push_back(seconds(append_all));
    state.SetIterationTime(writes.back());
  }
  medians[name] = median(writes);
  state.counters["time/floor"] = median(writes) / median(floors);
  measure_memory(state, append_all);
}

void registration(benchmark::State& state, const std::string& name, size_t modules) {
  std::vector<double> times;
  for ([[maybe_unused]] auto iteration : state) {
    std::filesystem::remove(data_file);
    program own("components", modules, 200);
    const library lib;
    // Building the program and loading the library stay outside the timing; the one symbol lookup
    // in register_with is inside it.
    times.push_back(seconds([&] { own.register_with(lib); }));
    state.SetIterationTime(times.back());
  }
  medians[name] = median(times);
}

template <typename Function, typename... Arguments>
void add(int rounds, Function function, const std::string& name, Arguments... arguments) {
  // The name goes in twice: once for the report, and once as an argument that becomes the key in
  // `medians`.
  benchmark::RegisterBenchmark(name.c_str(), function, name, arguments...)
      ->Iterations(rounds)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

void show_ratio(const std::string& a, const std::string& b) {
  // A filter option can leave benchmarks out. Without this check, operator[] would insert a zero
  // for the absent one.
  if (!medians.contains(a) || !medians.contains(b)) return;
  std::printf("%s / %s: %.2f\n", a.c_str(), b.c_str(), medians[a] / medians[b]);
}

}  // namespace

// Takes Google Benchmark's options and a number of rounds.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the options it recognizes, so argv[1] is the number of rounds if one
  // was given. Text that is no number becomes 0 and fails the next check.
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 41;
  require(rounds > 0, "reading the number of rounds");
  // A value inherited from the environment would send the data file to another directory, where
  // data_file does not point, or change the locking.
  unsetenv("ZEL_DATA_PATH");
  unsetenv("ZEL_LOCK_MAX_WAIT");
  std::string directory = std::filesystem::temp_directory_path() / "zelmsnt-XXXXXX";
  require(mkdtemp(directory.data()) != nullptr, "making a directory");
  // Relative paths start here from now on, including data_file and "copy".
  std::filesystem::current_path(directory);

  add(rounds, merge, "merge_20000x200", 20'000, 200, false);
  add(rounds, merge, "merge_50x100000", 50, 100'000, false);
  add(rounds, merge, "merge_2000x200", 2'000, 200, false);
  add(rounds, merge, "foreign_20000x200", 20'000, 200, true);
  add(rounds, merge, "foreign_2000x200", 2'000, 200, true);
  add(rounds, registration, "register_20000", 20'000);
  add(rounds, registration, "register_2000", 2'000);
  benchmark::RunSpecifiedBenchmarks();

  // The first has ten times the modules of the second, so a cost that grows linearly gives a ratio
  // near 10.
  show_ratio("merge_20000x200", "merge_2000x200");
  show_ratio("foreign_20000x200", "foreign_2000x200");
  show_ratio("register_20000", "register_2000");
  show_ratio("register_20000", "merge_20000x200");
  std::filesystem::remove_all(directory);
}
