/*
 * Checks the way from file URLs to native paths and back. nativeFilePath decodes a URL or refuses
 * it with a FileUrlError, and fileUrlOf encodes a path. The round trip feeds the output of one to
 * the other, so both must agree byte for byte, even on names that are not valid UTF-8.
 */
#include "QuorvelCore/Files/NativeFilePath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

TEST(NativeFilePath, DecodesTheFileAddressesOfThisComputer) {
  struct Case {
    std::string url;
    std::string path;
  };
  // Query and fragment are cut off before the escapes are decoded: ?size=2#top disappears, while
  // %3F and %23 become a ? and a # within the name.
  const std::vector<Case> cases{
      {"file:///home/ann/a%20b.png", "/home/ann/a b.png"},
      {"file:///home/ann/a b.png", "/home/ann/a b.png"},
      {"file://localhost/tmp/x", "/tmp/x"},
      {"FILE://LocalHost/tmp/x", "/tmp/x"},
      {"file:/tmp/x", "/tmp/x"},
      {"file:///", "/"},
      {"file:///tmp/Caf%C3%A9%3F%23%25", "/tmp/Café?#%"},
      {"file:///tmp/shot.png?size=2#top", "/tmp/shot.png"},
      {"file:///tmp/%e2%82%ac", "/tmp/€"},
  };
  for (const auto& c : cases) {
    auto path = nativeFilePath(c.url);
    ASSERT_TRUE(path) << c.url << ": " << path.error().reason();
    EXPECT_EQ(path->string(), c.path) << c.url;
  }
}

TEST(NativeFilePath, APathsAddressCarriesItsBytesWholeAndReadsBackToThem) {
  struct Case {
    std::string path;
    std::string url;
  };
  // Letters, digits and the characters - . _ ~ / stay as they are; the other bytes here become %
  // and two uppercase hex digits, as ( gives %28.
  const std::vector<Case> cases{
      {"/home/ann/Screenshot 2026-12-15 12.59.08.png", "file:///home/ann/Screenshot%202026-12-15%2012.59.08.png"},
      {"/tmp/Odd \xFF\xFE name.png", "file:///tmp/Odd%20%FF%FE%20name.png"},
      {"/tmp/Caf\xC3\xA9;$(x)%#?\n.mov", "file:///tmp/Caf%C3%A9%3B%24%28x%29%25%23%3F%0A.mov"},
      {"/a-b_c.d~e/", "file:///a-b_c.d~e/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileUrlOf(c.path), c.url) << c.path;
    const auto back = nativeFilePath(fileUrlOf(c.path));
    ASSERT_TRUE(back) << c.url;
    EXPECT_EQ(back->native(), c.path) << c.url;
  }
}

TEST(NativeFilePath, RefusesEverythingElseWithAReason) {
  using Kind = FileUrlError::Kind;
  struct Case {
    std::string url;
    Kind kind;
  };
  // A zero byte is refused both escaped and raw, because a C path would end there and /tmp/a would
  // be meant instead. The raw case states its length of 15, or the string would stop at the zero.
  const std::vector<Case> cases{
      {"https://example.org/a.png", Kind::notAFileUrl},
      {"/tmp/a.png", Kind::notAFileUrl},
      {"fil:///tmp", Kind::notAFileUrl},
      {"", Kind::notAFileUrl},
      {"file://server/share/a.png", Kind::remoteHost},
      {"file://", Kind::malformed},
      {"file:tmp/a.png", Kind::malformed},
      {"file:///tmp/a%2", Kind::malformed},
      {"file:///tmp/a%zz", Kind::malformed},
      {"file:///tmp/a%00b", Kind::malformed},
      {std::string("file:///tmp/a\0b", 15), Kind::malformed},
  };
  for (const auto& c : cases) {
    auto path = nativeFilePath(c.url);
    ASSERT_FALSE(path) << c.url << " gave " << path->string();
    EXPECT_EQ(path.error(), (FileUrlError{c.kind, c.url}));
  }
  EXPECT_EQ(nativeFilePath("file://server/a").error().reason(), "“file://server/a” names a file on another computer.");
}

}  // namespace
}  // namespace quorvel
