/*
 * Checks that PasteboardItem compares pictures by bytes and type together, and that its hash
 * agrees with equality: of the four items put in the set, the two equal pictures count as one,
 * which leaves three.
 */
#include "QuorvelCore/Desktop/PasteboardItem.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace quorvel {
namespace {

TEST(PasteboardItem, PicturesAreEqualOnlyWithTheSameBytesAndType) {
  const PasteboardItem png = PasteboardImage{{1, 2, 3}, "public.png"};
  EXPECT_EQ(png, (PasteboardItem(PasteboardImage{{1, 2, 3}, "public.png"})));
  EXPECT_NE(png, (PasteboardItem(PasteboardImage{{1, 2, 3}, "public.jpeg"})));
  EXPECT_NE(png, (PasteboardItem(PasteboardImage{{1, 2, 4}, "public.png"})));
  const std::unordered_set<PasteboardItem> items{png, PasteboardImage{{1, 2, 3}, "public.png"},
                                                 PasteboardFile{"/tmp/a.png"}, PasteboardText{"a"}};
  EXPECT_EQ(items.size(), 3u);
}

}  // namespace
}  // namespace quorvel
