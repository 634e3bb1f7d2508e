/*
 * Exercises the tag that ties a file to an item identifier through an extended attribute, using
 * real files. The class under test writes and reads the tag, while rawValue and setRawValue go
 * straight to the system calls, so stored bytes can be checked and malformed ones planted
 * independently of it. SetUp creates the picture first, since an attribute needs an existing file
 * to hang on.
 */
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "LibraryIndex/Items/ExtendedAttributeTags.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;
using testing::writeFile;

// The attribute's raw bytes, or nothing when the file has none.
std::optional<std::string> rawValue(const fs::path& file, const std::string& name) {
  // A value longer than these 256 bytes makes the call fail, and would then look like a missing
  // attribute.
  std::string value(256, '\0');
  const ssize_t length = ::getxattr(file.c_str(), name.c_str(), value.data(), value.size());
  if (length < 0) return std::nullopt;
  value.resize(static_cast<std::size_t>(length));
  return value;
}

// Flags of 0 create the attribute or replace it, so one file can serve a whole table of values. A
// failed assertion leaves only this helper, not the test that called it.
void setRawValue(const fs::path& file, const std::string& name, const std::string& value) {
  ASSERT_EQ(::setxattr(file.c_str(), name.c_str(), value.data(), value.size(), 0), 0) << "errno " << errno;
}

// Under the build tree: tmpfs of older kernels keeps no user attributes.
class ExtendedAttributeTagsTest : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(file, "picture"); }

  TemporaryFolder folder;
  // Built from the folder above, so it must stay declared after it.
  const fs::path file = folder / "Shot.png";
  ExtendedAttributeTags tags{"org.example.quorvel"};
  const Uuid id = Uuid::parse("0F8FAD5B-D9CB-469F-A165-70867728950E").value();
};

TEST_F(ExtendedAttributeTagsTest, NamesTheAttributeInTheUserNamespaceAfterTheBundleIdentifier) {
  EXPECT_EQ(tags.attributeName(), "user.org.example.quorvel.library-item");
  EXPECT_EQ(ExtendedAttributeTags("").attributeName(), "user..library-item");
}

TEST_F(ExtendedAttributeTagsTest, StoresExactlyTheUpperCaseTextAndReadsItBack) {
  ASSERT_TRUE(tags.setItemID(id, file));
  EXPECT_EQ(rawValue(file, tags.attributeName()), "0F8FAD5B-D9CB-469F-A165-70867728950E");
  EXPECT_EQ(tags.itemID(file), id);

  const Uuid other = Uuid::random();
  ASSERT_TRUE(tags.setItemID(other, file));
  EXPECT_EQ(tags.itemID(file), other);
  // The product's identifier is part of the attribute name, so another product finds no tag on the
  // same file.
  EXPECT_EQ(ExtendedAttributeTags("another.product").itemID(file), std::nullopt);
}

TEST_F(ExtendedAttributeTagsTest, AnythingButOneCanonicalIdentifierReadsAsNoTag) {
  const std::string text = id.text();
  struct Case {
    std::string value;
    std::optional<Uuid> read;
  };
  // The canonical text has 36 characters, so the cut to 35 loses its last digit, and the padded
  // rows come to 136 and 64 bytes. Padding is not trimmed away. Only the letter case is free when
  // reading, although writing gives upper case.
  const Case cases[] = {
      {text + "\n", std::nullopt},
      {text + std::string(1, '\0'), std::nullopt},
      {"{" + text + "}", std::nullopt},
      {text.substr(0, 35), std::nullopt},
      {text + std::string(100, ' '), std::nullopt},
      {text + std::string(28, ' '), std::nullopt},
      {"", std::nullopt},
      {"\xFF\xFE" + text.substr(2), std::nullopt},
      {"0f8fad5b-d9cb-469f-a165-70867728950e", id},
  };
  for (const Case& c : cases) {
    setRawValue(file, tags.attributeName(), c.value);
    EXPECT_EQ(tags.itemID(file), c.read) << c.value.size() << " bytes: " << c.value;
  }
}

TEST_F(ExtendedAttributeTagsTest, ALinkIsFollowedBothWays) {
  const fs::path link = folder / "Link.png";
  fs::create_symlink(file, link);
  ASSERT_TRUE(tags.setItemID(id, link));
  EXPECT_EQ(rawValue(file, tags.attributeName()), id.text());
  EXPECT_EQ(tags.itemID(link), id);
}

TEST_F(ExtendedAttributeTagsTest, FilesThatCannotCarryATagGiveNoneAndTakeNone) {
  const fs::path missing = folder / "Missing.png";
  // As a C string this path would end at the NUL and name the real Shot.png, which is why the test
  // finally checks that the picture got no attribute.
  const fs::path withNul = fs::path(file.native() + std::string(1, '\0') + "x");
  const fs::path noUserAttributes = "/proc/version";
  for (const fs::path& path : {missing, withNul, fs::path(), noUserAttributes}) {
    EXPECT_FALSE(tags.setItemID(id, path)) << path;
    EXPECT_EQ(tags.itemID(path), std::nullopt) << path;
  }
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(rawValue(file, tags.attributeName()), std::nullopt);
}

}  // namespace
}  // namespace quorvel
