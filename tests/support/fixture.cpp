#include "support/fixture.h"

#include <random>

namespace {

// A child finds its body by the distance from this function, wherever the program is loaded.
intptr_t anchor() { return reinterpret_cast<intptr_t>(&anchor); }

}  // namespace

Scratch::Scratch() {
  std::random_device random;
  do {
    root_ = fs::temp_directory_path() / ("zelmsnt-" + std::to_string(random()));
  } while (!fs::create_directory(root_));
  fs::create_directory(root_ / "work");
  fs::current_path(root_ / "work");
  set_variable("ZEL_DATA_PATH", nullptr);
  set_variable("ZEL_LOCK_MAX_WAIT", nullptr);
}

Scratch::~Scratch() {
  fs::current_path(home_);
  fs::remove_all(root_);
}

names files() {
  names found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
    if (!entry.is_directory()) found.insert(entry.path().generic_string().substr(2));
  }
  return found;
}

void remove_files() {
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry);
}

child::child(void (*body)(int), int argument) {
  static int children = 0;
  output_path_ = "../output" + std::to_string(++children);
  const intptr_t distance = reinterpret_cast<intptr_t>(body) - anchor();
  process_ =
      start_self({"--child", std::to_string(distance), std::to_string(argument)}, output_path_);
}

outcome child::wait() {
  outcome result = {wait_for_process(process_), read_file(output_path_)};
  std::erase(result.output, '\r');
  return result;
}

int main(int argc, char** argv) {
  if (argc == 4 && argv[1] == std::string("--child")) {
    const auto distance = static_cast<intptr_t>(std::stoll(argv[2]));
    reinterpret_cast<void (*)(int)>(anchor() + distance)(std::stoi(argv[3]));
    return 0;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
