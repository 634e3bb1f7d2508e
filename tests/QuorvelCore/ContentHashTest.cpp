/*
 * Holds ContentHash to the standard SHA-256 test vectors, both in one call and through a Hasher
 * fed piece by piece, and checks its file size query. finalize() gives the digest of the bytes fed
 * so far without closing the stream, so updates can go on after it. A copied Hasher has its own
 * state from then on. The size query answers 0 for a folder or a link and an errno for a path that
 * cannot be looked up.
 */
#include "QuorvelCore/Files/ContentHash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "TemporaryFolder.h"

namespace quorvel {
namespace {

// The digest of no bytes at all, which a hasher that was never fed must give as well.
constexpr const char* emptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr const char* abcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(ContentHash, OneCallDigestsAreStandardSha256) {
  EXPECT_EQ(ContentHash::sha256Hex(std::string_view()), emptyDigest);
  EXPECT_EQ(ContentHash::sha256Hex("abc"), abcDigest);
  // This text is 56 bytes long. With the padding byte and the 8-byte length that makes 65, one
  // more than a 64-byte block, so the padding has to run on into a second block.
  EXPECT_EQ(ContentHash::sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  const std::vector<std::uint8_t> bytes{'a', 'b', 'c'};
  EXPECT_EQ(ContentHash::sha256(bytes),
            (ContentHash::Digest{0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40,
                                 0xde, 0x5d, 0xae, 0x22, 0x23, 0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17,
                                 0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad}));
  EXPECT_EQ(ContentHash::sha256Hex(std::as_bytes(std::span(bytes))), abcDigest);
}

TEST(ContentHash, HasherGivesTheSameDigestForAnySplit) {
  ContentHash::Hasher empty;
  EXPECT_EQ(empty.finalize(), emptyDigest);

  ContentHash::Hasher hasher;
  hasher.update("a");
  hasher.update(std::string_view());
  hasher.update(std::vector<std::uint8_t>{'b', 'c'});
  EXPECT_EQ(hasher.finalize(), abcDigest);
  // Asked twice on purpose: the padding added for the first digest must not have entered the
  // running state.
  EXPECT_EQ(hasher.finalize(), abcDigest);

  // A million "a" fed in uneven raw pieces, the standard long test vector.
  const std::string piece(77'777, 'a');
  ContentHash::Hasher million;
  std::size_t fed = 0;
  while (fed < 1'000'000) {
    // 77,777 is no multiple of the 64-byte block, so the pieces end at changing places within a
    // block. Twelve whole pieces make 933,324 bytes, and the thirteenth is cut to the remaining
    // 66,676.
    const std::size_t count = std::min(piece.size(), 1'000'000 - fed);
    million.update(piece.data(), count);
    fed += count;
  }
  EXPECT_EQ(million.finalize(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(ContentHash, FinalizingLeavesTheStreamOpenAndCopiesGoTheirOwnWay) {
  ContentHash::Hasher hasher;
  hasher.update("a");
  ContentHash::Hasher copy = hasher;
  EXPECT_EQ(hasher.finalize(), ContentHash::sha256Hex("a"));
  hasher.update("bc");
  EXPECT_EQ(hasher.finalize(), abcDigest);

  // The copy was taken when only "a" had been fed, so the "bc" given to the original since then
  // must not show in it.
  EXPECT_EQ(copy.finalize(), ContentHash::sha256Hex("a"));
  copy.update("xyz");
  EXPECT_EQ(copy.finalize(), ContentHash::sha256Hex("axyz"));
  EXPECT_EQ(hasher.finalize(), abcDigest);

  copy = hasher;
  EXPECT_EQ(copy.finalize(), abcDigest);
  ContentHash::Hasher moved = std::move(copy);
  moved.update("d");
  EXPECT_EQ(moved.finalize(), ContentHash::sha256Hex("abcd"));
}

TEST(ContentHash, FileSizeIsTheRegularFilesSizeOrTheErrno) {
  testing::TemporaryFolder folder;
  testing::writeFile(folder / "empty", "");
  testing::writeFile(folder / "five", "12345");
  EXPECT_EQ(ContentHash::fileSizeBytes(folder / "empty"), 0);
  EXPECT_EQ(ContentHash::fileSizeBytes(folder / "five"), 5);
  EXPECT_EQ(ContentHash::fileSizeBytes(folder.path()), 0);

  std::filesystem::create_symlink(folder / "five", folder / "link");
  // The target holds five bytes, yet the answer is 0: the link itself is examined and not what it
  // points to.
  EXPECT_EQ(ContentHash::fileSizeBytes(folder / "link"), 0);

  auto missing = ContentHash::fileSizeBytes(folder / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), PosixError{ENOENT});
  EXPECT_EQ(missing.error().reason(), "No such file or directory.");
  // "five" is a plain file, so a path that goes on below it fails with ENOTDIR and not with ENOENT
  // as a missing name does.
  EXPECT_EQ(ContentHash::fileSizeBytes(folder / "five" / "x").error(), PosixError{ENOTDIR});
}

}  // namespace
}  // namespace quorvel
