/*
 * Checks three small pieces of the library's picture view: a count of changes for each picture
 * that notifies its observers, the placing of marked boxes on the visible part of a picture, and
 * an opener that passes on recordings alone. They share no state; each test builds its own object
 * and observes it through callbacks or return values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <vector>

#include "../LibrarySamples.h"
#include "ProductUI/Models/Library/LibraryExportOpener.h"
#include "ProductUI/Models/Library/LibraryPictureMarkup.h"
#include "ProductUI/Models/Library/LibraryPictureRevisions.h"

namespace quorvel {
namespace {

using samples::id;

TEST(LibraryPictureRevisions, CountsEachPictureAndTellsEveryReader) {
  LibraryPictureRevisions revisions;
  int told = 0;
  const Observers::Token token = revisions.observe([&] { ++told; });
  // A picture that was never reported has revision 0, and a change to one leaves the others'
  // counts alone.
  EXPECT_EQ(revisions.revision(id(1)), 0);
  revisions.changed(id(1));
  revisions.changed(id(1));
  EXPECT_EQ(revisions.revision(id(1)), 2);
  EXPECT_EQ(revisions.revision(id(2)), 0);
  EXPECT_EQ(told, 2);
}

TEST(LibraryPictureMarkup, PlacesBoxesOnTheVisiblePart) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    NormalisedRect visible;
    NormalisedRect box;
    std::optional<NormalisedRect> placed;
  };
  // A box is cut to the visible part and then measured from its corner in units of its size. In
  // the third case 0.25 to 0.75 is cut to 0.5 to 0.75, which becomes 0 to 0.5. Touching at a
  // corner, a width of zero or NaN, and a box outside give nothing.
  const std::vector<Case> cases{
      {{0, 0, 1, 1}, {0.1, 0.2, 0.3, 0.4}, NormalisedRect{0.1, 0.2, 0.3, 0.4}},
      {{0.5, 0.5, 0.5, 0.5}, {0.5, 0.75, 0.25, 0.25}, NormalisedRect{0, 0.5, 0.5, 0.5}},
      {{0.5, 0.5, 0.5, 0.5}, {0.25, 0.25, 0.5, 0.5}, NormalisedRect{0, 0, 0.5, 0.5}},
      {{0.5, 0.5, 0.5, 0.5}, {0, 0, 0.5, 0.5}, std::nullopt},
      {{0.5, 0.5, 0, 0.5}, {0.5, 0.5, 0.25, 0.25}, std::nullopt},
      {{0.5, 0.5, nan, 0.5}, {0.5, 0.5, 0.25, 0.25}, std::nullopt},
      {{0, 0, 1, 1}, {1.5, 0, 0.25, 0.25}, std::nullopt},
  };
  for (const Case& each : cases) {
    const LibraryPictureMarkup markup{each.visible, 100, 100};
    EXPECT_EQ(markup.place(each.box), each.placed) << each.box.x << "," << each.box.y;
  }
}

TEST(LibraryExportOpener, OpensRecordingsOnly) {
  std::vector<std::filesystem::path> opened;
  LibraryExportOpener opener([&](const std::filesystem::path& file) { opened.push_back(file); });
  for (const LibraryItemKind kind :
       {LibraryItemKind::screenshot, LibraryItemKind::gif, LibraryItemKind::series, LibraryItemKind::recording}) {
    opener.exportItem(samples::item(1, kind));
  }
  EXPECT_EQ(opened, std::vector<std::filesystem::path>{samples::item(1).fileURL});
}

}  // namespace
}  // namespace quorvel
