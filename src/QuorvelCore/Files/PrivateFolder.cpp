/*
 * Chooses a folder of the user's own for scratch files and makes it private. userTemporaryFolder
 * only builds the path from the environment; preparePrivateFolder creates what is missing, then
 * checks and tightens the last folder. Parents that already exist keep their mode and are not
 * checked.
 */
#include "QuorvelCore/Files/PrivateFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "QuorvelCore/Files/FileDescriptor.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {
namespace {

std::filesystem::path absoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  std::filesystem::path path = value == nullptr ? "" : value;
  // A relative value counts as unset, so the next choice is tried.
  return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path homeFolder() {
  std::filesystem::path home = absoluteFromEnvironment("HOME");
  if (home.empty()) {
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
      home = user->pw_dir;
    }
  }
  return home;
}

}  // namespace

Expected<void, int> preparePrivateFolder(const std::filesystem::path& folder) {
  std::filesystem::path made;
  for (const auto& component : folder) {
    made /= component;
    // EEXIST is met for each parent already there, "/" included. It also covers a file or link of
    // that name, so the last component is examined below.
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
      return unexpected(errno);
    }
  }
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) {
    return unexpected(errno);
  }
  // Tested before opening, so that a link is answered with ELOOP.
  if (S_ISLNK(status.st_mode)) {
    return unexpected(ELOOP);
  }
  // Opened without following links, so the folder checked is the folder changed.
  FileDescriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!opened.isOpen()) {
    return unexpected(errno);
  }
  if (::fstat(opened.get(), &status) != 0) {
    return unexpected(errno);
  }
  if (status.st_uid != ::geteuid()) {
    return unexpected(EPERM);
  }
  // 077 covers the bits of group and others: 0755 leaves 055 and becomes 0700, while 0700 is left
  // untouched.
  if ((status.st_mode & 077) != 0 && ::fchmod(opened.get(), 0700) != 0) {
    return unexpected(errno);
  }
  return {};
}

std::filesystem::path userTemporaryFolder() {
  std::filesystem::path base = absoluteFromEnvironment("XDG_RUNTIME_DIR");
  if (base.empty()) {
    base = absoluteFromEnvironment("XDG_CACHE_HOME");
  }
  if (base.empty()) {
    base = homeFolder() / ".cache";
  }
  return base / ProductIdentity::current().slug();
}

}  // namespace quorvel
