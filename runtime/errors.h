// Error codes, their messages and the fatal exit.
#pragma once

#include <cstdint>

namespace zel {

// Programs see these numbers. 3, 6 and 7 are reserved.
enum error_code : int32_t {
  no_error = 0,
  error_number_format = 1,
  error_identification = 2,
  error_close = 4,
  error_create = 5,
  error_open = 8,
  error_out_of_memory = 9,
  error_read = 10,
  error_write = 11,
  error_create_lock = 12,
  error_remove_lock = 13,
  error_environment = 14,
  error_bad_record = 15,
  error_bad_data_file = 16,
  error_testcase_too_long = 17,
};

enum exit_status : int32_t { status_quit = 0, status_refused = 1, status_write_failed = 2 };

// Set before the library ends the process; from then on the registry is not written.
extern bool quitting;

// Stores the two texts that the following messages show, each cut after 999 characters.
void set_error_arguments(const char* first, const char* second);

// Stores the arguments and returns `code`.
[[nodiscard]] error_code failure(error_code code, const char* first, const char* second = "");

// Stores `path` and the text of errno and returns `code`. Call it right after what failed.
[[nodiscard]] error_code system_failure(error_code code, const char* path);

// Flushes standard output, then writes the code's message to standard error.
void report_error(int32_t code);

// Sets `quitting` and calls exit.
[[noreturn]] void quit_process(exit_status status);

// report_error, then quit_process.
[[noreturn]] void fatal_error(int32_t code, exit_status status);

}  // namespace zel
