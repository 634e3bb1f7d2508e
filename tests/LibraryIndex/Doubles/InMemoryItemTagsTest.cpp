/*
 * Checks that in-memory item tags are kept by cleaned-up path, that a later tag replaces an
 * earlier one, and that a refusing volume stores nothing.
 */
#include <gtest/gtest.h>

#include "LibraryIndex/Doubles/InMemoryItemTags.h"

namespace quorvel {
namespace {

const Uuid id = *Uuid::parse("0F8FAD5B-D9CB-469F-A165-70867728950E");

TEST(InMemoryItemTagsTest, KeepsTagsUnderTheStandardizedPathWithoutResolvingLinks) {
  InMemoryItemTags tags;
  EXPECT_EQ(tags.itemID("/L/b.png"), std::nullopt);
  // Both /L/a/../b.png and /L/./b.png come down to /L/b.png and so share one tag.
  ASSERT_TRUE(tags.setItemID(id, "/L/a/../b.png"));
  EXPECT_EQ(tags.itemID("/L/./b.png"), id);
  EXPECT_EQ(tags.itemID("/Link/b.png"), std::nullopt);

  const Uuid other = Uuid::random();
  ASSERT_TRUE(tags.setItemID(other, "/L/b.png"));
  EXPECT_EQ(tags.itemID("/L/b.png"), other);
}

TEST(InMemoryItemTagsTest, AVolumeThatRefusesTagsKeepsNone) {
  InMemoryItemTags tags(false);
  EXPECT_FALSE(tags.setItemID(id, "/L/b.png"));
  EXPECT_EQ(tags.itemID("/L/b.png"), std::nullopt);
}

}  // namespace
}  // namespace quorvel
