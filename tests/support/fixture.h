// The scratch directory that every test runs in, and child processes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "support/records.h"
#include "support/system.h"

namespace fs = std::filesystem;

// Runs a test in an empty directory of its own, with the library's variables unset.
class Scratch : public testing::Test {
 protected:
  Scratch();
  ~Scratch() override;

 private:
  fs::path home_ = fs::current_path();
  fs::path root_;
};

// The paths of all files in and below the current directory.
using names = std::set<std::string>;
names files();

// Empties the current directory.
void remove_files();

// How a child ended, and what it printed on both streams, failed expectations included.
struct outcome {
  int status = 0;
  std::string output;

  bool operator==(const outcome&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const outcome& it) {
    return out << "status " << it.status << ", output \"" << it.output << '"';
  }
};
inline const outcome silent_success;

// A new process of this program that runs `body(argument)` and then returns from main.
class child {
 public:
  explicit child(void (*body)(int), int argument = 0);
  outcome wait();

 private:
  std::string output_path_;
  intptr_t process_;
};

inline outcome run_child(void (*body)(int), int argument = 0) {
  return child(body, argument).wait();
}
