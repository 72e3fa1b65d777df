// What only the Linux build has to get right, or only Linux can show.

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "support/interceptor.h"
#include "support/one_more.h"

namespace {

using Linux = Scratch;

constexpr uid_t nobody = 65534;

// Calls add_one without the powers of root, and expects `code`.
void expect_as_a_user(int code) {
  const auto body = [](int expected) {
    if (getuid() == 0) {
      // The user must change last, because without root the process may no longer change its
      // groups.
      ASSERT_TRUE(setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0);
    }
    EXPECT_EQ(add_one(), expected);
    // _exit does not flush the streams, so messages of failed expectations would be lost and the
    // child would look silent.
    std::fflush(stdout);
    _exit(0);  // The leak check cannot inspect a process that has changed its user.
  };
  EXPECT_EQ(run_child(body, code), silent_success);
}

// The mode, owner, group and ACL.
std::string rights_of(const char* path) {
  struct stat status {};
  stat(path, &status);
  char acl[256];
  const ssize_t size = getxattr(path, "system.posix_acl_access", acl, sizeof acl);
  // A file without an ACL makes getxattr return -1, which counts as an empty ACL here.
  return little_endian({status.st_mode, status.st_uid, status.st_gid}) +
         std::string(acl, std::max<ssize_t>(size, 0));
}

// Lets the owner and one more user read and write.
void set_acl(const char* path, const char* attribute, uint32_t user) {
  const std::string acl =
      little_endian({2, 0x60001, ~0U, 0x60002, user, 0x00004, ~0U, 0x60010, ~0U, 0x00020, ~0U});
  ASSERT_EQ(setxattr(path, attribute, acl.data(), acl.size(), 0), 0);
}

// Has a user write to a file of these modes, and expects `code` and the same rights as before.
void expect_with_modes(const char* what, mode_t directory, mode_t file, int code) {
  SCOPED_TRACE(what);
  // In a closed directory no lock file can be created, so locking is turned off there. The other
  // cases use the default wait.
  set_variable("ZEL_LOCK_MAX_WAIT", directory == 0555 ? "0" : nullptr);
  write_file("a.dat", five);
  chmod("a.dat", file);
  chmod(".", directory);
  const std::string rights = rights_of("a.dat");
  expect_as_a_user(code);
  EXPECT_EQ(rights_of("a.dat"), rights);
  // The modes are opened again so that the file can be read here and written anew by the next
  // case, also when this does not run as root.
  chmod(".", 0777);
  chmod("a.dat", 0666);
  EXPECT_EQ(stored("a.dat"), code == 0 ? six : five);
  EXPECT_EQ(files(), names{"a.dat"});
}

// Expects a write to replace the file by one with the rights that `prepare` gives it.
void expect_rights_kept(const char* what, void (*prepare)()) {
  SCOPED_TRACE(what);
  write_file("a.dat", five);
  prepare();
  const std::string rights = rights_of("a.dat");
  const uint64_t before = file_identity("a.dat");
  EXPECT_EQ(add_one(), 0);
  EXPECT_NE(file_identity("a.dat"), before);
  EXPECT_EQ(rights_of("a.dat"), rights);
  EXPECT_EQ(stored("a.dat"), six);
}

TEST_F(Linux, PermissionsDecideAsForARewriteInPlace) {
  // The first two files lack one of the two rights that a merge needs, reading or writing. In the
  // closed directory no side file can be made, so the write must go in place and succeed.
  expect_with_modes("read-only file", 0777, 0444, 8);
  expect_with_modes("write-only file", 0777, 0222, 8);
  expect_with_modes("closed directory", 0555, 0666, 0);
}

TEST_F(Linux, AReplacedFileKeepsItsRights) {
  expect_rights_kept("mode", [] { chmod("a.dat", 0640); });
  // The default ACL is set after a.dat was made, so only files created later inherit it, and the
  // successor must not keep what it inherits.
  expect_rights_kept("no inherited ACL", [] { set_acl(".", "system.posix_acl_default", 1234); });
  expect_rights_kept("ACL", [] { set_acl("a.dat", "system.posix_acl_access", 4321); });
}

TEST_F(Linux, AnotherOwnersFileStaysTheirsAlsoInAStickyDirectory) {
  if (getuid() != 0) GTEST_SKIP() << "only root can arrange for two users";
  // A sticky directory forbids a user to rename over a file of someone else. In an open one the
  // rename would work but change the owner, which the comparison of rights would show.
  expect_with_modes("sticky directory", 01777, 0666, 0);
  expect_with_modes("open directory", 0777, 0666, 0);
  expect_rights_kept("written by root", [] { ASSERT_EQ(chown("a.dat", nobody, nobody), 0); });
}

TEST_F(Linux, AnExceededQuotaIsNoRefusal) {
  write_file("a.dat", five);
  // EDQUOT must end the write as a full disk does, where EACCES would lead to a write in place.
  const interceptor quota([](call kind) { return kind == call::rename ? EDQUOT : 0; });
  EXPECT_EQ(add_one(), 11);
  EXPECT_EQ(stored("a.dat"), five);
}

TEST_F(Linux, TheSuccessorOfAPrivateFileIsNeverOpenToOthers) {
  write_file("a.dat", five);
  chmod("a.dat", 0600);
  // The check runs at every intercepted call, so it also sees the side file between its creation
  // and the rename, when wider rights would expose the counts.
  const interceptor watch([](call) {
    for (const std::string& file : files()) {
      EXPECT_EQ(fs::status(file).permissions(), fs::perms{0600}) << file;
    }
    return 0;
  });
  EXPECT_EQ(add_one(), 0);
}

TEST_F(Linux, AClaimedLengthIsNotTouched) {
  // The count1 of a foreign record claims 1 GiB.
  write_file("a.dat", file_of({{"foreign", {1}}}).replace(68, 4, little_endian({1U << 28})));
  const auto peak_kibibytes = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  };
  const long before = peak_kibibytes();
  EXPECT_EQ(add_one(), 10);
  // On Linux ru_maxrss is in KiB, so the limit is 256 MiB, a quarter of the claimed size.
  EXPECT_LT(peak_kibibytes() - before, 256 * 1024) << "the sanitizer alone touches an eighth";
}

TEST_F(Linux, ANewFileGetsTheUsualMode) {
  const mode_t before = umask(027);
  EXPECT_EQ(add_one(), 0);
  umask(before);
  // The usual 0666 without the bits of 027 gives 0640.
  EXPECT_EQ(fs::status("a.dat").permissions(), fs::perms{0640});
}

TEST_F(Linux, ASymbolicLinkKeepsLeadingToTheCounts) {
  fs::create_symlink("target", "a.dat");
  live_module m({"m", {5}});
  {
    // The target does not exist yet, and the first write fails after 20 bytes. The module must
    // keep its 5 for the retry, and add_one then makes it 6. A rename onto a.dat would replace the
    // link itself.
    const file_size_limit full(20);
    EXPECT_EQ(append({&m}), 4);
  }
  EXPECT_EQ(append({&m}), 0);
  EXPECT_EQ(add_one(), 0);
  EXPECT_TRUE(fs::is_symlink("a.dat"));
  EXPECT_EQ(stored("target"), six);
}

TEST_F(Linux, ANameAtTheLengthLimitIsWrittenInPlace) {
  // With ".lock" the name has 255 characters, the most that common Linux file systems take, so the
  // lock still fits but nothing longer does.
  const std::string name(250, 'n');
  live_module m({"m", {5}}, name);
  EXPECT_EQ(append({&m}), 0);
  EXPECT_EQ(add_one(name), 0);
  EXPECT_EQ(stored(name), six);
  EXPECT_EQ(files(), names{name});
}

TEST_F(Linux, AProcessKilledInMidWriteLeavesTheOldFile) {
  write_file("a.dat", five);
  const outcome result = run_child([](int) {
    const rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    const file_size_limit limit(60);
    // Elsewhere this limit makes a write return an error. With the default action the signal kills
    // the process instead, 12 bytes behind the header.
    std::signal(SIGXFSZ, SIG_DFL);
    add_one();
  });
  EXPECT_EQ(result, (outcome{-SIGXFSZ, ""}));
  EXPECT_EQ(stored("a.dat"), five);
  // The dead process could not remove its lock, and the next write would wait for it in vain. The
  // removal also proves that the lock was there.
  EXPECT_TRUE(fs::remove("a.dat.lock"));
  EXPECT_EQ(add_one(), 0);
  EXPECT_EQ(stored("a.dat"), six);
}

TEST_F(Linux, HopelessErrorsEndTheLockWaitAtOnce) {
  for (const int error : {EACCES, EINVAL, ENOTDIR, ENAMETOOLONG, ELOOP, EROFS, EPERM}) {
    int attempts = 0;
    const interceptor fault([&](call kind) {
      attempts += kind == call::open;
      // The pause is intercepted as well, so a wait begun by mistake costs no real time and shows
      // up as a second attempt.
      return kind == call::open || kind == call::sleep ? error : 0;
    });
    EXPECT_EQ(add_one(), 12);
    EXPECT_EQ(attempts, 1) << error;
  }
}

TEST_F(Linux, InterruptedCallsAreRepeated) {
  write_file("a.dat", five);
  int calls = 0;
  const interceptor signals([&](call kind) {
    const bool blocks = kind == call::open || kind == call::read || kind == call::write;
    // Odd calls are interrupted and even ones pass, so each of these calls needs exactly one
    // repetition.
    return blocks && ++calls % 2 == 1 ? EINTR : 0;
  });
  EXPECT_EQ(add_one(), 0);
  EXPECT_EQ(stored("a.dat"), six);
}

TEST_F(Linux, AFailedFinalWriteDoesNotWaitForAReadingThread) {
  set_variable("ZEL_LOCK_MAX_WAIT", "?");
  const outcome result = run_child([](int) {
    // If the exit hangs on the lock of stdin, the alarm ends the child by a signal, and its status
    // is not 2.
    alarm(60);
    // The thread ends without unlocking, so the lock of stdin stays taken for the rest of the
    // process.
    std::thread([] { flockfile(stdin); }).join();  // As a thread blocked in fgets holds it.
    register_counter();
  });
  EXPECT_EQ(result.status, 2);
}

}  // namespace
