#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "runtime/run_control.h"

namespace zel::platform {
namespace {

// The loader runs this at dlclose and, at process end, after the exit handlers and destructors of
// the program and of the libraries that link to this one.
__attribute__((destructor)) void detach() { append_at_detach(); }

// The host program's signal handlers may interrupt any call that blocks.
template <typename Call>
auto uninterrupted(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

int open_flags(open_mode mode) {
  if (mode == open_mode::existing) return O_RDWR;
  return O_WRONLY | O_CREAT | (mode == open_mode::create ? 0 : O_EXCL);
}

// Attributes too large for the buffers fail with ERANGE.
bool copy_extended_attributes(const char* path, int descriptor) {
  char names[1024];
  const ssize_t names_size = listxattr(path, names, sizeof names);
  if (names_size < 0) return errno == ENOTSUP;
  for (const char* name = names; name < names + names_size; name += std::strlen(name) + 1) {
    char value[4096];
    const ssize_t size = getxattr(path, name, value, sizeof value);
    if (size < 0) return false;
    if (fsetxattr(descriptor, name, value, static_cast<size_t>(size), 0) != 0) return false;
  }
  return true;
}

// A new file inherits the default ACL of its directory.
bool drop_inherited_acl(int descriptor) {
  return fremovexattr(descriptor, "system.posix_acl_access") == 0 || errno == ENODATA ||
         errno == ENOTSUP;
}

}  // namespace

int open_file(const char* path, open_mode mode) {
  const mode_t rights = mode == open_mode::exclusive_private ? 0600 : 0666;
  return uninterrupted([&] { return open(path, open_flags(mode) | O_CLOEXEC, rights); });
}

ptrdiff_t read_some(int descriptor, std::span<std::byte> bytes) {
  return uninterrupted([&] { return read(descriptor, bytes.data(), bytes.size()); });
}

ptrdiff_t write_some(int descriptor, std::span<const std::byte> bytes) {
  return uninterrupted([&] { return write(descriptor, bytes.data(), bytes.size()); });
}

bool seek_forward(int descriptor, uint64_t distance) {
  return lseek64(descriptor, static_cast<off64_t>(distance), SEEK_CUR) >= 0;
}

bool close_file(int descriptor) { return close(descriptor) == 0; }

bool remove_file(const char* path) { return unlink(path) == 0; }

bool remove_target(const char* path) {
  char target[PATH_MAX];
  return realpath(path, target) != nullptr && remove_file(target);
}

bool replace_file(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool is_absent(const char* path) {
  struct stat status {};
  return stat(path, &status) != 0 && (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG);
}

bool is_replaceable(const char* path) {
  struct stat status {};
  if (lstat(path, &status) != 0) return errno == ENOENT;
  errno = EMLINK;
  return S_ISREG(status.st_mode) && status.st_nlink == 1;
}

bool copy_rights(const char* path, int descriptor) {
  // The mode comes last, since a change of owner or ACL alters it.
  struct stat status {};
  return stat(path, &status) == 0 && fchown(descriptor, status.st_uid, status.st_gid) == 0 &&
         drop_inherited_acl(descriptor) && copy_extended_attributes(path, descriptor) &&
         fchmod(descriptor, status.st_mode & ALLPERMS) == 0;
}

bool is_resource_failure(int error) {
  return error == ENOSPC || error == EDQUOT || error == EIO || error == ENOMEM;
}

bool ends_lock_wait(int error, int64_t /*times_in_a_row*/) {
  constexpr int hopeless[] = {ENOENT, ENOTDIR, EACCES, EPERM, EROFS, EINVAL, ENAMETOOLONG, ELOOP};
  return std::ranges::count(hopeless, error) != 0;
}

void use_native_separators(char* path) { std::replace(path, path + std::strlen(path), '\\', '/'); }

bool read_variable(const char* name, heap_ptr<char>& value) {
  value = nullptr;
  const char* text = std::getenv(name);
  if (text == nullptr) return true;
  const size_t size = std::strlen(text) + 1;
  value = allocate<char>(size);
  if (value) std::memcpy(value.get(), text, size);
  return value != nullptr;
}

void sleep_milliseconds(uint32_t milliseconds) {
  timespec rest = {.tv_sec = milliseconds / 1000, .tv_nsec = milliseconds % 1000 * 1'000'000L};
  uninterrupted([&] { return nanosleep(&rest, &rest); });
}

std::tm local_time() {
  const std::time_t now = std::time(nullptr);
  std::tm calendar{};
  tzset();
  return localtime_r(&now, &calendar) != nullptr ? calendar : std::tm{};
}

uint32_t process_id() { return static_cast<uint32_t>(getpid()); }

void flush_and_terminate(int status) {
  // Flushes as exit does. fflush(nullptr) would wait for a thread that is blocked reading a stream.
  fcloseall();
  _exit(status);
}

}  // namespace zel::platform
