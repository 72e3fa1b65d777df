/* Preloaded into 32-bit Wine when scripts/wine runs it under qemu-i386, to make up for what the
 * emulator of Debian 12 lacks. It declares what it uses, so that no 32-bit headers are needed. */

enum { no_replace = 0x100000, sys_mmap2 = 192, page_size = 4096, eexist = 17, einval = 22 };

extern char** environ;
int* __errno_location(void);
int execve(const char* path, char* const* arguments, char* const* environment);
char* getenv(const char* name);
int munmap(void* address, unsigned size);
long syscall(long number, ...);
int unsetenv(const char* name);

static void* fail(int error) {
  *__errno_location() = error;
  return (void*)-1;
}

/* The emulator ignores MAP_FIXED_NOREPLACE, and Wine then takes a minute to lay out its memory. */
void* mmap64(void* wanted, unsigned size, int protection, int flags, int file, long long offset) {
  if (offset % page_size != 0) return fail(einval);
  void* got =
      (void*)syscall(sys_mmap2, wanted, size, protection, flags, file, (long)(offset >> 12));
  if (!(flags & no_replace) || got == wanted || got == (void*)-1) return got;
  munmap(got, size);
  return fail(eexist);
}

/* Wine starts a process by executing its loader, which needs the emulator again. */
int execv(const char* path, char* const* arguments) {
  enum { enoexec = 8 };
  unsetenv("LD_PRELOAD");
  execve(path, arguments, environ);
  if (*__errno_location() != enoexec) return -1;

  int count = 0;
  while (arguments[count]) ++count;
  char* command[count + 2];
  command[0] = getenv("WINE_SCRIPT");
  command[1] = "run";
  for (int i = 1; i <= count; ++i) command[i + 1] = arguments[i];
  return execve(command[0], command, environ);
}
