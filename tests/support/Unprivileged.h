#pragma once
// Running part of a test as an ordinary user, so that file permissions apply to it. Tests
// that run as root hand their folder to an unprivileged user and drop root's rights in a
// child process; tests that already run unprivileged need neither.

#include <filesystem>
#include <functional>

namespace kerbside {

// Makes the unprivileged user own `dir` and everything in it (nothing when not root).
void HandOver(const std::filesystem::path& dir);
// Becomes the unprivileged user for the rest of this process (nothing when not root).
// Only for a child process: root's rights cannot be taken back.
void DropPrivileges();
// Runs `body` as the owner of `dir` without root's rights: in place when the test is not
// root, else in a child process whose failures are printed there and reported here.
void RunUnprivileged(const std::filesystem::path& dir, const std::function<void()>& body);

}  // namespace kerbside
