/*
 * Turns error codes into numbered messages and ends the process when an error is fatal. Code that
 * fails stores up to two texts through failure or system_failure and hands the code up;
 * make_message later puts them into the table's format. The texts and the finished message sit in
 * static buffers, so the details of one failure last only until the next one, and calls must not
 * overlap.
 */
#include "runtime/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "runtime/zelmsnt.h"

namespace zel {
namespace {

constexpr const char* unknown_error = "Unknown error";

// Indexed by code. The precisions keep every message within text_capacity.
constexpr const char* error_texts[] = {
    "(No error)",
    "Incompatible number format in file %.900s",
    "Bad identification stamp in file %.900s. Delete it and rerun.",
    unknown_error,
    "Cannot close file %.450s: %.450s",
    "Cannot create file %.450s: %.450s",
    unknown_error,
    unknown_error,
    "Cannot open file %.450s: %.450s",
    "Out of memory",
    "Cannot read file %.450s: %.450s",
    "Cannot write file %.450s: %.450s",
    "Cannot create lock file %.450s: %.450s",
    "Cannot remove lock file %.450s: %.450s",
    "Environment variable %.450s has illegal value \"%.450s\"",
    "Bad control data of file '%.900s' in memory",
    "Bad data file %.900s",
    "Too long testcase name %.900s",
};
// A new code needs its text at the same index; this check catches only a wrong table length, not a
// wrong order.
static_assert(std::size(error_texts) == error_testcase_too_long + 1);

constexpr size_t text_capacity = 1001;
char error_argument1[text_capacity];
char error_argument2[text_capacity];
char error_message[text_capacity];

const char* make_message(int32_t code) {
  // Programs can pass any number through zel_error_make_message, so one outside the table, such as
  // -1 or 18, must not index it.
  const bool known = code >= 0 && code < std::ssize(error_texts);
  char text[text_capacity];
  std::snprintf(text, sizeof text, known ? error_texts[code] : unknown_error, error_argument1,
                error_argument2);
  // At most 21 + 11 + 2 + 960 + 1 = 995 characters, so the newline is never cut off.
  std::snprintf(error_message, sizeof error_message, "ZELON run-time error %d: %.960s\n", code,
                text);
  return error_message;
}

}  // namespace

bool quitting = false;

void set_error_arguments(const char* first, const char* second) {
  std::snprintf(error_argument1, sizeof error_argument1, "%.999s", first);
  std::snprintf(error_argument2, sizeof error_argument2, "%.999s", second);
}

error_code failure(error_code code, const char* first, const char* second) {
  set_error_arguments(first, second);
  return code;
}

error_code system_failure(error_code code, const char* path) {
  return failure(code, path, std::strerror(errno));
}

void report_error(int32_t code) {
  const char* message = make_message(code);
  std::fflush(stdout);
  std::fputs(message, stderr);
  std::fflush(stderr);
}

void quit_process(exit_status status) {
  // Set before exit, which can lead to append_at_detach; that must then leave the registry
  // unwritten.
  quitting = true;
  std::exit(status);
}

void fatal_error(int32_t code, exit_status status) {
  report_error(code);
  quit_process(status);
}

}  // namespace zel

const char* zel_error_make_message(int32_t code) { return zel::make_message(code); }
