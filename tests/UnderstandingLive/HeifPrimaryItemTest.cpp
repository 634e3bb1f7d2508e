#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "PictureFiles/HeifPrimaryItem.h"
#include "TextPicture.h"

namespace quorvel {
namespace {

using testing::HeicItem;

std::optional<HeifPrimaryItem::PictureGraph> readBytes(const std::string& bytes) {
  return HeifPrimaryItem::read(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

const std::string& tile() {
  static const std::string bytes = testing::heicBytes(testing::filledPicture(256, 256, 0x2060E0FF));
  return bytes;
}

// `count` identities, each showing the one before it, over one coded picture.
std::vector<HeicItem> identityChain(int count) {
  std::vector<HeicItem> items = testing::heicTiles(1, 256, 256);
  for (int id = 2; id <= count + 1; ++id) items.push_back({"iden", 256, 256, {}, {id - 1}});
  return items;
}

// Two grids under one, of `tiles` distinct coded pictures between them: the tiles and three grids.
std::vector<HeicItem> gridsOfDistinctTiles(int tiles) {
  std::vector<HeicItem> items = testing::heicTiles(tiles, 256, 256);
  std::vector<int> first(static_cast<std::size_t>(tiles / 2));
  std::vector<int> second(static_cast<std::size_t>(tiles - tiles / 2));
  std::iota(first.begin(), first.end(), 1);
  std::iota(second.begin(), second.end(), tiles / 2 + 1);
  items.push_back({"grid", 256, 256, testing::gridData(1, 1, 256, 256), first});
  items.push_back({"grid", 256, 256, testing::gridData(1, 1, 256, 256), second});
  items.push_back({"grid", 512, 256, testing::gridData(1, 2, 512, 256), {tiles + 1, tiles + 2}});
  return items;
}

// Pictures reaching deeper than cameras write, more pictures than a file of the largest grids holds, or
// data split into more units than any picture has, are refused before they are counted; up to the
// bounds they are read.
TEST(HeifPrimaryItemTest, PicturesAreReadUpToTheDepthCountAndUnitBounds) {
  constexpr std::size_t largestUnitCount = std::size_t{1} << 20;
  struct Case {
    std::string name;
    std::string file;
    bool read;
  };
  const std::vector<Case> cases = {
      {"8 identities deep", testing::heicItems(tile(), identityChain(8)), true},
      {"9 identities deep", testing::heicItems(tile(), identityChain(9)), false},
      {"2^17 pictures", testing::heicItems(tile(), gridsOfDistinctTiles((1 << 17) - 3)), true},
      {"2^17 + 1 pictures", testing::heicItems(tile(), gridsOfDistinctTiles((1 << 17) - 2)), false},
      // The configuration holds three units and the tile's data one.
      {"2^20 units",
       testing::heicItems(testing::codedAs(tile(), {256, 256, false, {}, 1, largestUnitCount - 4}),
                          testing::heicTiles(1, 256, 256)),
       true},
      {"2^20 + 1 units",
       testing::heicItems(testing::codedAs(tile(), {256, 256, false, {}, 1, largestUnitCount - 3}),
                          testing::heicTiles(1, 256, 256)),
       false},
      {"an identity showing itself", testing::heicItems(tile(), {{"iden", 256, 256, {}, {1}}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readBytes(c.file).has_value(), c.read);
  }
}

// What libheif decodes is what the reader counts: the first configuration as much as the last, the
// sampling the parameter set codes whatever the configuration's header claims, and the alpha picture.
TEST(HeifPrimaryItemTest, EveryConfigurationParameterSetAndAlphaPictureIsCounted) {
  const HeicItem twoConfigurations{
      "hvc1",
      256,
      256,
      {},
      {},
      false,
      testing::configurationOf(testing::codedAs(tile(), {9984, 9984})) + testing::codedAs(tile(), {256, 256})};
  const auto both = readBytes(testing::heicItems(tile(), {twoConfigurations}));
  ASSERT_TRUE(both.has_value());
  EXPECT_EQ(both->pictures.at(1).size.width, 9984);
  EXPECT_EQ(both->pictures.at(1).size.height, 9984);

  const HeicItem deep{"hvc1", 256, 256, {}, {}, false, testing::codedAs(tile(), {256, 256, false, {{3, 10}}})};
  const auto sampled = readBytes(testing::heicItems(tile(), {deep}));
  ASSERT_TRUE(sampled.has_value());
  ASSERT_TRUE(sampled->sampling.has_value());
  EXPECT_EQ(sampled->sampling->chromaFormat, 3);
  EXPECT_EQ(sampled->sampling->bitDepth, 10);
  // 4:4:4 adds a flag before the size.
  EXPECT_EQ(sampled->pictures.at(1).size.width, 256);
  EXPECT_EQ(sampled->pictures.at(1).size.height, 256);

  const HeicItem alpha{"hvc1", 256, 256, {}, {}, false, {}, 2};
  const auto withAlpha = readBytes(testing::heicItems(tile(), {alpha, {"hvc1", 256, 256}}));
  ASSERT_TRUE(withAlpha.has_value());
  EXPECT_EQ(withAlpha->primary, 2U);
  EXPECT_EQ(withAlpha->pictures.at(2).auxiliaries, std::vector<HeifPrimaryItem::ItemID>{1});
  EXPECT_TRUE(withAlpha->pictures.at(1).alpha);
}

// libheif decodes an alpha picture that claims its picture's size and refuses it only once it comes out
// at another: the reader refuses it first. Other auxiliary pictures, such as a gain map larger than the
// picture it brightens, may have sizes of their own.
TEST(HeifPrimaryItemTest, AnAlphaPictureOfAnotherSizeThanItsPictureIsRefused) {
  // 36 x 36 tiles under a canvas of 9000 x 9000, claiming 256 x 256.
  std::vector<HeicItem> alphaGrid = testing::heicTiles(36 * 36, 256, 256);
  std::vector<int> alphaTiles(alphaGrid.size());
  std::iota(alphaTiles.begin(), alphaTiles.end(), 1);
  alphaGrid.push_back({.type = "grid",
                       .width = 256,
                       .height = 256,
                       .data = testing::gridData(36, 36, 9000, 9000),
                       .sources = alphaTiles,
                       .alphaOf = 36 * 36 + 2});
  alphaGrid.push_back({"hvc1", 256, 256});
  // The same grid as the picture's own alpha, under an identity that shows the grid of the colours.
  std::vector<HeicItem> fittingGrid = testing::heicTiles(4, 256, 256);
  fittingGrid.push_back({"grid", 512, 512, testing::gridData(2, 2, 512, 512), {1, 2, 3, 4}});
  fittingGrid.push_back({.type = "grid",
                         .width = 512,
                         .height = 512,
                         .data = testing::gridData(2, 2, 512, 512),
                         .sources = {1, 2, 3, 4},
                         .alphaOf = 7});
  fittingGrid.push_back({"iden", 512, 512, {}, {5}});
  const HeicItem largeCodedAlpha{"hvc1", 256, 256, {}, {}, false, testing::codedAs(tile(), {4000, 3000}), 2};
  HeicItem gainMap = largeCodedAlpha;
  gainMap.auxiliaryType = "urn:com:apple:photo:2020:aux:hdrgainmap";
  struct Case {
    std::string name;
    std::vector<HeicItem> items;
    bool read;
  };
  const std::vector<Case> cases = {
      {"an alpha grid of 9000 x 9000 under 256 x 256", alphaGrid, false},
      {"an alpha picture coded at 4000 x 3000 under 256 x 256", {largeCodedAlpha, {"hvc1", 256, 256}}, false},
      {"an alpha grid as large as the grid an identity shows", fittingGrid, true},
      {"a gain map of 4000 x 3000 under 256 x 256", {gainMap, {"hvc1", 256, 256}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readBytes(testing::heicItems(tile(), c.items)).has_value(), c.read);
  }
}

}  // namespace
}  // namespace quorvel
