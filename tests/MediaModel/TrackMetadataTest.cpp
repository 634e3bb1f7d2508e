/*
 * Checks how track records treat absent fields: when a record counts as empty, how one record is
 * completed from another, and how equality and hashing tell records apart. Throughout, a field
 * that is present but blank or zero differs from one that is absent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "MediaModel/TrackMetadata.h"

namespace quorvel {
namespace {

// The width is set and the height is not; the last comparison of the hashing test relies on the
// width.
const Artwork cover{.data = {0x89, 0x50, 0x4E, 0x47}, .mimeType = "image/png", .width = 600};

TEST(TrackMetadata, OnlyIdentifyingFieldsMakeARecordNonEmpty) {
  EXPECT_TRUE(TrackMetadata{}.isEmpty());
  // Counts, comments, artwork and the source's own details say nothing about which track it is, so
  // each alone leaves the record empty.
  const std::vector<TrackMetadata> empty = {
      {.trackCount = 3},  {.discCount = 1},        {.comment = "x"},        {.isCompilation = true},
      {.artwork = cover}, {.sourceApp = "player"}, {.sourceTrackID = "42"},
  };
  for (const TrackMetadata& metadata : empty) EXPECT_TRUE(metadata.isEmpty());

  // Presence decides, not content: an empty title or track number 0 is enough.
  const std::vector<TrackMetadata> identifying = {
      {.title = ""},     {.artist = "a"}, {.album = "b"},       {.albumArtist = "c"}, {.trackNumber = 0},
      {.discNumber = 1}, {.year = 1999},  {.releaseDate = "d"}, {.genre = "e"},       {.isrc = "f"},
  };
  for (const TrackMetadata& metadata : identifying) EXPECT_FALSE(metadata.isEmpty());
}

TEST(TrackMetadata, FillingTakesEachAbsentFieldFromTheOther) {
  // The blank title and the zero are present, so they win over the other record's values. Artwork
  // is taken as a whole: the result keeps this cover and takes nothing from the other picture.
  const TrackMetadata own{.title = "", .trackNumber = 0, .artwork = cover};
  const TrackMetadata other{.title = "Other",
                            .artist = "Band",
                            .trackNumber = 5,
                            .year = 2001,
                            .artwork = Artwork{.data = {1}, .mimeType = "image/jpeg"},
                            .sourceTrackID = "id"};

  const TrackMetadata merged = own.filling(other);
  EXPECT_EQ(
      merged,
      (TrackMetadata{
          .title = "", .artist = "Band", .trackNumber = 0, .year = 2001, .artwork = cover, .sourceTrackID = "id"}));
  EXPECT_EQ(own.filling(TrackMetadata{}), own);
  EXPECT_EQ(TrackMetadata{}.filling(other), other);
}

TEST(TrackMetadata, EqualRecordsHashAlike) {
  const TrackMetadata track{.title = "t", .year = 2000, .artwork = cover};
  EXPECT_EQ(std::hash<TrackMetadata>{}(track), std::hash<TrackMetadata>{}(TrackMetadata(track)));
  EXPECT_NE(track, (TrackMetadata{.title = "t", .year = 2000}));
  // A blank title and no title must hash apart too, so the hash has to take in presence.
  EXPECT_NE(std::hash<TrackMetadata>{}(TrackMetadata{.title = ""}), std::hash<TrackMetadata>{}(TrackMetadata{}));
  EXPECT_EQ(std::hash<Artwork>{}(cover), std::hash<Artwork>{}(Artwork(cover)));
  // Same bytes and type, but no width, so the two are unequal.
  EXPECT_NE(cover, (Artwork{.data = cover.data, .mimeType = "image/png"}));
}

}  // namespace
}  // namespace quorvel
