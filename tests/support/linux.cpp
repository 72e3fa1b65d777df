#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "support/interceptor.h"
#include "support/system.h"

namespace {

uintptr_t dynamic_entry(const link_map* library, int tag) {
  for (const ElfW(Dyn)* entry = library->l_ld; entry->d_tag != DT_NULL; ++entry) {
    if (entry->d_tag == tag) return entry->d_un.d_ptr;
  }
  throw std::runtime_error("no dynamic entry " + std::to_string(tag));
}

template <typename Function>
void redirect(const std::string& name, Function* stub) {
  link_map* library = nullptr;
  dlinfo(load_library(), RTLD_DI_LINKMAP, &library);
  const auto* symbols = reinterpret_cast<ElfW(Sym)*>(dynamic_entry(library, DT_SYMTAB));
  const auto* names = reinterpret_cast<char*>(dynamic_entry(library, DT_STRTAB));
  const auto* imports = reinterpret_cast<ElfW(Rela)*>(dynamic_entry(library, DT_JMPREL));
  for (size_t i = 0; i < dynamic_entry(library, DT_PLTRELSZ) / sizeof *imports; ++i) {
    if (name != names + symbols[ELF64_R_SYM(imports[i].r_info)].st_name) continue;
    const uintptr_t slot = library->l_addr + imports[i].r_offset;
    mprotect(reinterpret_cast<void*>(slot - slot % getpagesize()), 1, PROT_READ | PROT_WRITE);
    *reinterpret_cast<Function**>(slot) = stub;
    return;
  }
  throw std::runtime_error("the library does not import " + name);
}

void set_file_size_limit(rlim_t bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = std::min(bytes, limit.rlim_max);
  setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

const std::string native_separator = "/";

void set_variable(const char* name, const char* value) {
  value != nullptr ? setenv(name, value, 1) : unsetenv(name);
}

intptr_t start_self(const std::vector<std::string>& arguments, const std::string& output_path) {
  std::vector<const char*> command = {"/proc/self/exe"};
  for (const std::string& argument : arguments) command.push_back(argument.c_str());
  command.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY | O_CREAT, 0666);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t process = 0;
  const int error = posix_spawn(&process, command[0], &actions, nullptr,
                                const_cast<char**>(command.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start a child");
  return process;
}

int wait_for_process(intptr_t process) {
  int status = 0;
  waitpid(static_cast<pid_t>(process), &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

void die() { _exit(died); }

uint64_t file_identity(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) throw std::runtime_error("no file " + path);
  return status.st_ino;
}

void* load_library() { return dlopen(LIBRARY_PATH, RTLD_NOW); }
void* find_export(void* library, const char* name) { return dlsym(library, name); }
void unload_library(void* library) { dlclose(library); }

void redirect_imports() {
  using i = interceptor;
  redirect("malloc", i::malloc_stub);
  redirect("realloc", i::realloc_stub);
  redirect("free", i::free_stub);
  redirect("open", i::open_stub<open>);
  redirect("close", i::close_stub<close>);
  redirect("read", i::stub<call::read, read, int, void*, size_t>);
  redirect("write", i::stub<call::write, write, int, const void*, size_t>);
  redirect("lseek64", i::stub<call::seek, lseek64, int, off64_t, int>);
  redirect("rename", i::stub<call::rename, rename, const char*, const char*>);
  redirect("unlink", i::stub<call::remove, unlink, const char*>);
  redirect("stat", i::stub<call::rights, stat, const char*, struct stat*>);
  redirect("lstat", i::stub<call::rights, lstat, const char*, struct stat*>);
  redirect("fchown", i::stub<call::rights, fchown, int, uid_t, gid_t>);
  redirect("fchmod", i::stub<call::rights, fchmod, int, mode_t>);
  redirect("listxattr", i::stub<call::rights, listxattr, const char*, char*, size_t>);
  redirect("nanosleep", i::stub<call::sleep, nanosleep, const timespec*, timespec*>);
}

file_size_limit::file_size_limit(uint64_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  set_file_size_limit(bytes);
}

file_size_limit::~file_size_limit() { set_file_size_limit(RLIM_INFINITY); }
