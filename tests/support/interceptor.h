// Watches and fails the calls that the built library makes to the system. It works on the library's
// import table, so the library needs no hooks and the test's own calls are not affected.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "support/system.h"

enum class call { allocate, open, read, write, seek, close, rename, remove, rights, sleep };

class interceptor {
 public:
  // While in scope, `decide` is asked before each call. It returns 0 to let the call go on, or the
  // errno value that it is to fail with. A sleep that fails takes no time.
  explicit interceptor(std::function<int(call)> decide) : decide_(std::move(decide)) {
    redirect_imports();
    current_ = this;
  }
  ~interceptor() { current_ = nullptr; }

  // What the library has acquired, less what it has released.
  int blocks = 0;
  int descriptors = 0;

  // The rest is for the stubs.
  static bool fails(call kind) {
    const int error = current_ != nullptr ? current_->decide_(kind) : 0;
    if (error != 0) errno = error;
    return error != 0;
  }

  template <call kind, auto real, typename... Arguments>
  static auto stub(Arguments... arguments) {
    return fails(kind) ? -1 : real(arguments...);
  }

  template <auto real>
  static int open_stub(const char* path, int flags, int mode) {
    const int descriptor = stub<call::open, real>(path, flags, mode);
    if (current_ != nullptr && descriptor >= 0) ++current_->descriptors;
    return descriptor;
  }

  template <auto real>
  static int close_stub(int descriptor) {
    if (current_ != nullptr) --current_->descriptors;
    const int result = real(descriptor);
    return fails(call::close) ? -1 : result;
  }

  static void* malloc_stub(size_t size) {
    void* block = fails(call::allocate) ? nullptr : std::malloc(size);
    if (current_ != nullptr && block != nullptr) ++current_->blocks;
    return block;
  }

  static void* realloc_stub(void* block, size_t size) {
    return fails(call::allocate) ? nullptr : std::realloc(block, size);
  }

  static void free_stub(void* block) {
    if (current_ != nullptr && block != nullptr) --current_->blocks;
    std::free(block);
  }

 private:
  static inline interceptor* current_ = nullptr;
  std::function<int(call)> decide_;
};
