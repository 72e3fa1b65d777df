/*
 * Controls when the registered counts are written: on request, before the test case changes, and
 * at detach. Each way goes through append_registry, which reports success without writing if
 * nothing is registered, the process is quitting or another write is under way.
 */
#include "runtime/run_control.h"

#include <cstring>

#include "platform/platform.h"
#include "runtime/errors.h"
#include "runtime/registry.h"
#include "runtime/zelmsnt.h"

namespace zel {
namespace {

bool appending = false;

int32_t append_registry() {
  if (module_list == nullptr || quitting || appending) return no_error;
  appending = true;
  const int32_t code = zel_host_append(module_list);
  appending = false;
  return code;
}

}  // namespace

char testcase_name[max_testcase_length + 1];

void append_at_detach() {
  if (const int32_t code = append_registry()) {
    report_error(code);
    quitting = true;
    platform::flush_and_terminate(status_write_failed);
  }
}

}  // namespace zel

using namespace zel;

void zel_append_all() {
  if (const int32_t code = append_registry()) fatal_error(code, status_write_failed);
}

void zel_set_testcase(const char* name) {
  // Counts so far belong to the old test case, so they are written before the name changes.
  zel_append_all();
  if (name == nullptr) name = "";
  const size_t length = std::strlen(name);
  if (length > max_testcase_length) {
    fatal_error(failure(error_testcase_too_long, name), status_refused);
  }
  // Includes the terminator; 32 characters fill all 33 bytes.
  std::memcpy(testcase_name, name, length + 1);
}

void zel_quit() { quit_process(status_quit); }

int32_t zel_host_init() { return 0; }
