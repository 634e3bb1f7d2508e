/*
 * GIF bytes are checked in both directions: the file header and frame records that are written,
 * and the parts that are parsed back into frames. The tests are built from small hand-made byte
 * strings, so every field sits at a known offset. layoutFrame supplies frames for writing and
 * layoutPart a complete part for reading, and both use the same pixel data, which is compared but
 * not decompressed.
 */
#include "Export/Engine/GIF/GIFFileLayout.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

const GIFBytes layoutPixels{2, 2, 0x44, 0x01, 0};

// A frame of a 2 x 2 image whose table, held by `table`, has `tableEntries` entries.
GIFFrame layoutFrame(GIFBytes& table, std::size_t tableEntries) {
  // Three bytes per entry, so 256 entries take 768. The bytes live in the caller's buffer, which
  // is kept as long as the frame is used.
  table.assign(3 * tableEntries, 7);
  GIFFrame frame;
  frame.placement = {0, 0, 0, 0, 2, 0, 2, 0};
  frame.colorTable = table;
  frame.pixels = layoutPixels;
  return frame;
}

TEST(GIFFileLayoutTest, HeaderNamesTheScreenAndLoopsForEver) {
  const GIFBytes expected{0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x40, 0x01, 0xB4, 0x00, 0x70,
                          0x00, 0x00, 0x21, 0xFF, 0x0B, 0x4E, 0x45, 0x54, 0x53, 0x43, 0x41,
                          0x50, 0x45, 0x32, 0x2E, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00};
  EXPECT_EQ(gifFileHeader(320, 180), expected);
  // Sides are limited to what 16 bits can hold: 70000 becomes 65535, and a negative side becomes
  // 0.
  const GIFBytes wide = gifFileHeader(70'000, -5);
  EXPECT_EQ((GIFBytes{wide[6], wide[7], wide[8], wide[9]}), (GIFBytes{0xFF, 0xFF, 0x00, 0x00}));
}

// Each record goes after the ones before it in the same buffer; a refused frame leaves it as it was.
TEST(GIFFileLayoutTest, RecordsCarryTheDelayAndALocalTableOfTheirOwn) {
  // The packed byte is 0x80 for a local table, plus 0x40 when interlaced, plus n for a table of
  // 2^(n+1) entries: 256 entries give 7, so 0x87, or 0xC7 interlaced. Sizes such as 255, 1 and 257
  // can't be expressed that way and are refused.
  const struct {
    std::size_t entries;
    bool interlaced;
    std::optional<std::uint8_t> packed;
  } cases[] = {{256, false, 0x87},         {256, true, 0xC7},        {2, false, 0x80},
               {255, false, std::nullopt}, {1, false, std::nullopt}, {257, false, std::nullopt}};
  // Starts with one byte in the buffer, so a record that overwrote instead of appending would
  // show.
  GIFBytes records{0x3B};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    GIFBytes table;
    GIFFrame frame = layoutFrame(table, c.entries);
    frame.isInterlaced = c.interlaced;
    const GIFBytes before = records;
    ASSERT_EQ(frame.appendRecord(records, 10, false), c.packed.has_value());
    ASSERT_EQ(GIFBytes(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(before.size())), before);
    if (!c.packed) {
      EXPECT_EQ(records.size(), before.size());
      continue;
    }
    const GIFBytes record(records.begin() + static_cast<std::ptrdiff_t>(before.size()), records.end());
    EXPECT_EQ((GIFBytes(record.begin(), record.begin() + 9)),
              (GIFBytes{0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2C}));
    // Offset 17 follows 8 bytes of control block, the image separator and 8 bytes of placement.
    // The table starts right after it and runs up to the 5 bytes of pixel data.
    EXPECT_EQ(record[17], *c.packed);
    EXPECT_EQ(GIFBytes(record.begin() + 18, record.end() - 5), table);
    EXPECT_EQ(GIFBytes(record.end() - 5, record.end()), layoutPixels);
  }

  GIFBytes table;
  GIFFrame kept = layoutFrame(table, 2);
  kept.control = GIFFrame::Control{0x05, 0x07, 0x00, 0x03};
  GIFBytes record;
  // With true as the last argument the frame's own control bytes are kept, so the delay is its 7
  // and not the 10 passed in.
  ASSERT_TRUE(kept.appendRecord(record, 10, true));
  EXPECT_EQ((GIFBytes(record.begin() + 3, record.begin() + 7)), (GIFBytes{0x05, 0x07, 0x00, 0x03}));
}

// A part of two images: the first after two control blocks, the second after none.
GIFBytes layoutPart(bool withTrailer) {
  // 13 bytes of header, then a table of two colours at bytes 13 to 18. Neither image brings a
  // table of its own, so both depend on this one.
  GIFBytes part{'G', 'I', 'F', '8', '7', 'a', 2, 0, 2, 0, 0x80, 0, 0, 1, 2, 3, 4, 5, 6};
  const GIFBytes firstControl{0x21, 0xF9, 0x04, 0x01, 0x0A, 0x00, 0x01, 0x00};
  const GIFBytes secondControl{0x21, 0xF9, 0x04, 0x09, 0x14, 0x00, 0x02, 0x00};
  const GIFBytes comment{0x21, 0xFE, 0x03, 'a', 'b', 'c', 0x00};
  const GIFBytes image{0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0x40, 2, 2, 0x44, 0x01, 0};
  for (const GIFBytes* block : {&firstControl, &comment, &secondControl, &image, &image}) {
    part.insert(part.end(), block->begin(), block->end());
  }
  if (withTrailer) part.push_back(0x3B);
  return part;
}

TEST(GIFFileLayoutTest, PartsAreParsedIntoTheirImagesAndRefusedWhenCutShort) {
  const GIFBytes part = layoutPart(true);
  const auto parsed = GIFFrame::frames(part);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->width, 2);
  ASSERT_EQ(parsed->frames.size(), 2U);
  const GIFFrame& first = parsed->frames[0];
  // Of two control blocks before an image the later one counts, even with a comment between them.
  EXPECT_EQ(first.control, (GIFFrame::Control{0x09, 0x14, 0x00, 0x02}));
  // A control block applies to the next image only and isn't carried over to the one after.
  EXPECT_FALSE(parsed->frames[1].control);
  EXPECT_TRUE(first.isInterlaced);
  EXPECT_EQ(first.placement, (std::array<std::uint8_t, 8>{0, 0, 0, 0, 2, 0, 2, 0}));
  EXPECT_EQ(GIFBytes(first.colorTable.begin(), first.colorTable.end()), (GIFBytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(GIFBytes(first.pixels.begin(), first.pixels.end()), layoutPixels);

  EXPECT_FALSE(GIFFrame::frames(layoutPart(false)));
  // Every shorter length is refused, from the empty part to the one that lacks just its trailer.
  for (std::size_t length = 0; length < part.size(); ++length) {
    EXPECT_FALSE(GIFFrame::frames(std::span(part).first(length))) << length;
  }
  GIFBytes noTable = part;
  // Clears the table flag and takes the six table bytes out, which leaves a well-formed part whose
  // images have no colours from anywhere.
  noTable[10] = 0;
  noTable.erase(noTable.begin() + 13, noTable.begin() + 19);
  EXPECT_FALSE(GIFFrame::frames(noTable));
}

}  // namespace
}  // namespace quorvel
