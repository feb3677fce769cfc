/*
 * Runs a test body without root's rights. As root, it gives the folder away, forks, drops rights
 * in the child and reports through the exit status. Changes the body makes to variables then stay
 * in the child.
 */
#include "support/Unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kerbside {
namespace {

// The "nobody" user and group of Debian; the numbers work whether or not they are named.
constexpr uid_t kUser = 65534;
constexpr gid_t kGroup = 65534;

}  // namespace

void HandOver(const std::filesystem::path& dir) {
  if (geteuid() != 0) return;
  auto own = [](const std::filesystem::path& p) {
    // lchown changes a symbolic link itself, not the file it points to.
    if (lchown(p.c_str(), kUser, kGroup) != 0) std::perror(p.c_str());
  };
  own(dir);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) own(entry.path());
}

void DropPrivileges() {
  if (geteuid() != 0) return;
  // Groups go first: after setuid the process may no longer change them.
  if (setgroups(0, nullptr) != 0 || setgid(kGroup) != 0 || setuid(kUser) != 0 || geteuid() == 0) {
    std::perror("dropping root's rights");
    std::_Exit(3);
  }
}

void RunUnprivileged(const std::filesystem::path& dir, const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  HandOver(dir);
  // Otherwise the child would inherit buffered output and print it a second time.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0) << "fork failed";
  if (child == 0) {
    DropPrivileges();
    body();
    std::fflush(nullptr);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the unprivileged part failed (its failures are printed above)";
}

}  // namespace kerbside
