/*
 * Checks that preparePrivateFolder leaves folders with mode 0700 and refuses links and plain
 * files, and that userTemporaryFolder picks its base from the environment. The folder tests work
 * on real files in a TemporaryFolder; the last test changes variables of the whole process, which
 * EnvironmentValue puts back at the end of each scope.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "QuorvelCore/Files/PrivateFolder.h"

namespace quorvel {
namespace {

using testing::TemporaryFolder;

unsigned int permissions(const std::filesystem::path& path) {
  // lstat looks at a link itself and not at its target. The mask keeps the nine permission bits
  // and drops the file type.
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 0777;
}

TEST(PrivateFolderTest, MakesMissingFoldersForTheOwnerOnlyAndClosesOpenOnes) {
  TemporaryFolder folder;
  const auto nested = folder / "a" / "b";
  ASSERT_TRUE(preparePrivateFolder(nested));
  EXPECT_EQ(permissions(folder / "a"), 0700U);
  EXPECT_EQ(permissions(nested), 0700U);

  const auto open = folder / "open";
  std::filesystem::create_directory(open);
  // Set explicitly, because the mode that create_directory gives depends on the umask.
  std::filesystem::permissions(open, std::filesystem::perms::all);
  ASSERT_TRUE(preparePrivateFolder(open));
  EXPECT_EQ(permissions(open), 0700U);
}

TEST(PrivateFolderTest, RefusesLinksAndFiles) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder / "real");
  std::filesystem::create_directory_symlink(folder / "real", folder / "link");
  testing::writeFile(folder / "file", "");
  // The link leads to a real folder, so ELOOP shows that the link was refused and not followed.
  // The error is an errno value.
  EXPECT_EQ(preparePrivateFolder(folder / "link").error(), ELOOP);
  EXPECT_EQ(preparePrivateFolder(folder / "file").error(), ENOTDIR);
}

// Sets an environment variable for one scope and puts the old value back.
class EnvironmentValue {
 public:
  EnvironmentValue(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) {
      // Copied, because the text getenv points to may change with the setenv below.
      old_ = old;
    }
    // A null value removes the variable, which differs from setting it to an empty text.
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~EnvironmentValue() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // Kept as a pointer, so the name must outlive the object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PrivateFolderTest, TheTemporaryFolderIsTheRuntimeFolderElseTheCache) {
  const std::string slug = ProductIdentity::current().slug();
  {
    EnvironmentValue runtime("XDG_RUNTIME_DIR", "/run/user/1234");
    EnvironmentValue cache("XDG_CACHE_HOME", "/home/someone/.cache");
    EXPECT_EQ(userTemporaryFolder(), std::filesystem::path("/run/user/1234") / slug);
  }
  {
    // Relative paths do not count.
    EnvironmentValue runtime("XDG_RUNTIME_DIR", "relative");
    EnvironmentValue cache("XDG_CACHE_HOME", "/home/someone/.cache");
    EXPECT_EQ(userTemporaryFolder(), std::filesystem::path("/home/someone/.cache") / slug);
  }
  {
    EnvironmentValue runtime("XDG_RUNTIME_DIR", nullptr);
    EnvironmentValue cache("XDG_CACHE_HOME", nullptr);
    EnvironmentValue home("HOME", "/home/someone");
    EXPECT_EQ(userTemporaryFolder(), std::filesystem::path("/home/someone/.cache") / slug);
  }
}

}  // namespace
}  // namespace quorvel
