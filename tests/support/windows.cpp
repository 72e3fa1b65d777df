#include <io.h>
#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "support/interceptor.h"
#include "support/system.h"

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

template <typename Function>
void redirect(const std::string& name, Function* stub) {
  char* const base = static_cast<char*>(load_library());
  const auto* headers = reinterpret_cast<IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const auto* from = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(
      base + headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
  for (; from->Name != 0; ++from) {
    const auto* names = reinterpret_cast<DWORD*>(base + from->OriginalFirstThunk);
    for (size_t i = 0; names[i] != 0; ++i) {
      if (name != base + names[i] + offsetof(IMAGE_IMPORT_BY_NAME, Name)) continue;
      Function** slot = reinterpret_cast<Function**>(base + from->FirstThunk) + i;
      DWORD before = 0;
      VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &before);
      *slot = stub;
      return;
    }
  }
  throw std::runtime_error("the library does not import " + name);
}

// Windows has no limit on the size of files, so the stub keeps it.
uint64_t size_limit = UINT64_MAX;

int limited_write(int descriptor, const void* bytes, unsigned size) {
  const uint64_t room = size_limit - std::min<uint64_t>(size_limit, _telli64(descriptor));
  if (room != 0) return _write(descriptor, bytes, std::min<uint64_t>(size, room));
  errno = EFBIG;
  return -1;
}

// What Windows reports for an injected errno value.
DWORD windows_error(int error) {
  if (error == ENOSPC) return ERROR_DISK_FULL;
  return error == EIO ? ERROR_IO_DEVICE : ERROR_ACCESS_DENIED;
}

BOOL WINAPI move_stub(const char* from, const char* to, DWORD flags) {
  if (!interceptor::fails(call::rename)) return MoveFileExA(from, to, flags);
  SetLastError(windows_error(errno));
  return FALSE;
}

HANDLE WINAPI create_file_stub(const char* path, DWORD access, DWORD sharing,
                               SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags,
                               HANDLE model) {
  if (!interceptor::fails(call::rights)) {
    return CreateFileA(path, access, sharing, security, disposition, flags, model);
  }
  SetLastError(windows_error(errno));
  return INVALID_HANDLE_VALUE;
}

void WINAPI sleep_stub(DWORD milliseconds) {
  if (!interceptor::fails(call::sleep)) Sleep(milliseconds);
}

// The address of an imported function is no constant, so it cannot be a template argument.
int real_open(const char* path, int flags, int mode) { return _open(path, flags, mode); }
int real_close(int descriptor) { return _close(descriptor); }
int real_read(int descriptor, void* bytes, unsigned size) { return _read(descriptor, bytes, size); }
int64_t real_seek(int descriptor, int64_t by, int from) { return _lseeki64(descriptor, by, from); }
int real_unlink(const char* path) { return _unlink(path); }

// The C runtime has no errno value for a failing disk: only _doserrno tells.
int open_stub(const char* path, int flags, int mode) {
  const int descriptor = interceptor::open_stub<real_open>(path, flags, mode);
  if (descriptor < 0 && errno == EIO) {
    _doserrno = windows_error(EIO);
    errno = EINVAL;
  }
  return descriptor;
}

}  // namespace

// GoogleTest starts a thread that only waits for the main one to end. It gets a handle and no
// thread, because a second one makes the emulator of scripts/wine crash now and then.
static HANDLE WINAPI no_thread(void*, SIZE_T, void*, void*, DWORD, DWORD*) {
  return CreateEventA(nullptr, TRUE, TRUE, nullptr);
}
auto* create_thread_import asm("__imp__CreateThread@24") = no_thread;

const std::string native_separator = "\\";

void set_variable(const char* name, const char* value) { SetEnvironmentVariableA(name, value); }

intptr_t start_self(const std::vector<std::string>& arguments, const std::string& output_path) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string command = "self";
  for (const std::string& argument : arguments) command += " " + argument;
  SECURITY_ATTRIBUTES inherited = {.nLength = sizeof inherited, .bInheritHandle = TRUE};
  HANDLE output = CreateFileA(output_path.c_str(), GENERIC_WRITE, share_all, &inherited,
                              CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOA streams = {.cb = sizeof streams,
                          .dwFlags = STARTF_USESTDHANDLES,
                          .hStdOutput = output,
                          .hStdError = output};
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(self, command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                      nullptr, &streams, &process)) {
    throw std::runtime_error("cannot start a child");
  }
  CloseHandle(output);
  CloseHandle(process.hThread);
  return reinterpret_cast<intptr_t>(process.hProcess);
}

int wait_for_process(intptr_t process) {
  HANDLE handle = reinterpret_cast<HANDLE>(process);
  DWORD status = 0;
  WaitForSingleObject(handle, INFINITE);
  GetExitCodeProcess(handle, &status);
  CloseHandle(handle);
  return static_cast<int>(status);
}

void die() {
  for (;;) TerminateProcess(GetCurrentProcess(), died);
}

uint64_t file_identity(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), 0, share_all, nullptr, OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION status{};
  if (!GetFileInformationByHandle(file, &status)) throw std::runtime_error("no file " + path);
  CloseHandle(file);
  return uint64_t{status.nFileIndexHigh} << 32 | status.nFileIndexLow;
}

void* load_library() { return LoadLibraryA("zelmsnt.dll"); }
void* find_export(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void unload_library(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

void redirect_imports() {
  using i = interceptor;
  redirect("malloc", i::malloc_stub);
  redirect("realloc", i::realloc_stub);
  redirect("free", i::free_stub);
  redirect("_open", open_stub);
  redirect("_close", i::close_stub<real_close>);
  redirect("_read", i::stub<call::read, real_read, int, void*, unsigned>);
  redirect("_write", i::stub<call::write, limited_write, int, const void*, unsigned>);
  redirect("_lseeki64", i::stub<call::seek, real_seek, int, int64_t, int>);
  redirect("_unlink", i::stub<call::remove, real_unlink, const char*>);
  redirect("CreateFileA", create_file_stub);
  redirect("MoveFileExA", move_stub);
  redirect("Sleep", sleep_stub);
}

file_size_limit::file_size_limit(uint64_t bytes) {
  redirect_imports();
  size_limit = bytes;
}

file_size_limit::~file_size_limit() { size_limit = UINT64_MAX; }
