// What the tests need of the operating system; linux.cpp and windows.cpp implement it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The separator that messages show for the one that the library inserts.
extern const std::string native_separator;

// Changes the environment of the process. Null removes the variable.
void set_variable(const char* name, const char* value);

// Starts this program again, with both of its output streams going to a file.
intptr_t start_self(const std::vector<std::string>& arguments, const std::string& output_path);

// The exit status, or the number of the fatal signal, negated.
int wait_for_process(intptr_t process);

// Ends this process without any clean-up, with the status `died`.
constexpr int died = 77;
[[noreturn]] void die();

// Differs between files that exist at the same time.
uint64_t file_identity(const std::string& path);

void* load_library();
void* find_export(void* library, const char* name);
void unload_library(void* library);

// Points the built library's imports at stubs that consult the current `interceptor`.
void redirect_imports();

// Makes the library's writes fail beyond this offset in any file, while it is in scope.
class file_size_limit {
 public:
  explicit file_size_limit(uint64_t bytes);
  ~file_size_limit();
};
