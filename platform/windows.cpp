#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "runtime/run_control.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD reason, void* /*reserved*/) {
  if (reason == DLL_PROCESS_DETACH) zel::append_at_detach();
  return TRUE;
}

namespace zel::platform {
namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD error_disk_quota_exceeded = 1295;  // MinGW has no name for it.

// The errno value for a Windows error that means a resource failure, else `otherwise`. The C
// runtime reports several of these as EACCES or EINVAL, which would pass for a refusal.
int resource_errno(DWORD error, int otherwise) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case error_disk_quota_exceeded:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
      return ENOMEM;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
    case ERROR_DISK_CORRUPT:
      return EIO;
    default:
      return otherwise;
  }
}

int open_flags(open_mode mode) {
  if (mode == open_mode::existing) return _O_RDWR;
  return _O_WRONLY | _O_CREAT | (mode == open_mode::create ? 0 : _O_EXCL);
}

// Asks about a file without getting in anybody's way, and returns the Windows error.
DWORD inspect(const char* path, DWORD flags, BY_HANDLE_FILE_INFORMATION& status) {
  HANDLE file = CreateFileA(path, 0, share_all, nullptr, OPEN_EXISTING,
                            flags | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  const DWORD error = GetFileInformationByHandle(file, &status) ? ERROR_SUCCESS : GetLastError();
  CloseHandle(file);
  return error;
}

// Null when memory is exhausted, as for to_code_page.
heap_ptr<wchar_t> widen_ascii(const char* text) {
  const size_t size = std::strlen(text) + 1;
  heap_ptr<wchar_t> wide = allocate<wchar_t>(size);
  if (wide) std::copy_n(text, size, wide.get());
  return wide;
}

heap_ptr<char> to_code_page(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  heap_ptr<char> text = allocate<char>(static_cast<size_t>(size));
  if (!text || !WideCharToMultiByte(CP_ACP, 0, wide, -1, text.get(), size, nullptr, nullptr)) {
    return nullptr;
  }
  return text;
}

}  // namespace

int open_file(const char* path, open_mode mode) {
  _doserrno = 0;
  const int descriptor =
      _open(path, open_flags(mode) | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (descriptor < 0) errno = resource_errno(_doserrno, errno);
  return descriptor;
}

ptrdiff_t read_some(int descriptor, std::span<std::byte> bytes) {
  return _read(descriptor, bytes.data(), bytes.size());
}

ptrdiff_t write_some(int descriptor, std::span<const std::byte> bytes) {
  return _write(descriptor, bytes.data(), bytes.size());
}

bool seek_forward(int descriptor, uint64_t distance) {
  return _lseeki64(descriptor, static_cast<int64_t>(distance), SEEK_CUR) >= 0;
}

bool close_file(int descriptor) { return _close(descriptor) == 0; }

bool remove_file(const char* path) { return _unlink(path) == 0; }

bool remove_target(const char* path) {
  HANDLE file = CreateFileA(path, DELETE, share_all, nullptr, OPEN_EXISTING,
                            FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file != INVALID_HANDLE_VALUE) return CloseHandle(file) != 0;
  errno = resource_errno(GetLastError(), EACCES);
  return false;
}

bool replace_file(const char* from, const char* to) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) return true;
  errno = resource_errno(GetLastError(), EACCES);
  return false;
}

bool is_absent(const char* path) {
  constexpr DWORD no_file[] = {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
                               ERROR_INVALID_DRIVE,  ERROR_INVALID_NAME,
                               ERROR_BAD_PATHNAME,   ERROR_FILENAME_EXCED_RANGE};
  BY_HANDLE_FILE_INFORMATION status{};
  return std::ranges::count(no_file, inspect(path, 0, status)) != 0;
}

bool is_replaceable(const char* path) {
  BY_HANDLE_FILE_INFORMATION status{};
  const DWORD error = inspect(path, FILE_FLAG_OPEN_REPARSE_POINT, status);
  errno = resource_errno(error, EMLINK);
  if (error != ERROR_SUCCESS) return error == ERROR_FILE_NOT_FOUND;
  return (status.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
         status.nNumberOfLinks == 1;
}

bool copy_rights(const char* /*path*/, int /*descriptor*/) { return true; }

bool is_resource_failure(int error) { return error == ENOSPC || error == EIO || error == ENOMEM; }

bool ends_lock_wait(int error, int64_t times_in_a_row) {
  // A lock file that its holder is just deleting gives EACCES too, but not for long.
  if (error == EACCES) return times_in_a_row >= 4;
  return error == ENOENT || error == EINVAL;
}

void use_native_separators(char* /*path*/) {}

// getenv sees only msvcrt's own copy of the environment, and Wine's GetEnvironmentVariableA cuts a
// value short if it has more bytes than characters.
bool read_variable(const char* name, heap_ptr<char>& value) {
  value = nullptr;
  const heap_ptr<wchar_t> wide_name = widen_ascii(name);
  if (!wide_name) return false;
  // Another thread may change the variable between the calls.
  while (const DWORD size = GetEnvironmentVariableW(wide_name.get(), nullptr, 0)) {
    const heap_ptr<wchar_t> wide = allocate<wchar_t>(size);
    if (!wide) return false;
    *wide = L'\0';
    if (GetEnvironmentVariableW(wide_name.get(), wide.get(), size) != size - 1) continue;
    value = to_code_page(wide.get());
    return value != nullptr;
  }
  return true;
}

void sleep_milliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

std::tm local_time() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {.tm_sec = now.wSecond,
          .tm_min = now.wMinute,
          .tm_hour = now.wHour,
          .tm_mday = now.wDay,
          .tm_mon = now.wMonth - 1,
          .tm_year = now.wYear - 1900,
          .tm_wday = now.wDayOfWeek};
}

uint32_t process_id() { return GetCurrentProcessId(); }

void flush_and_terminate(int status) {
  std::fflush(nullptr);
  for (;;) TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
}

}  // namespace zel::platform
