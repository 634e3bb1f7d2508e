/*
 * Checks which movies are shown with the recorder's colour treatment, judged from the colour tags
 * in the file. Each test writes small files, opens them through the untrusted-file wrapper, reads
 * the tags from its descriptor and passes them to the decision. Tags that are missing and tags
 * that cannot be read are different results, and they lead to opposite answers.
 */
#include "MovieFiles/RecordedColours.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "Export/Engine/ExportTestMovie.h"
#include "MovieFiles/MovieColourTags.h"
#include "QuorvelCore/Files/UntrustedFile.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using testing::ExportTestColourTags;

// The tags read from a movie opened as a player opens it, which must find the file's offset where it was.
std::optional<MovieColourTags> tagsAsThePlayerOpensThem(const std::filesystem::path& path) {
  // The wrapper has to outlive the reading, which works on its descriptor.
  auto file = UntrustedFile::open(path);
  EXPECT_TRUE(file) << path;
  if (!file) return std::nullopt;
  std::optional<MovieColourTags> tags = readMovieColourTags(file->get());
  // Seeking by 0 from the current place moves nothing and returns the offset.
  EXPECT_EQ(::lseek(file->get(), 0, SEEK_CUR), 0) << "the reading moved the offset the player reads at";
  return tags;
}

TEST(RecordedColoursTest, MoviesTaggedAsTheRecorderTagsThemOrUntaggedAreColouredAsRecorded) {
  const testing::TemporaryFolder folder;
  struct Case {
    const char* name;
    ExportTestColourTags written;
    MovieColourTags read;
    bool recorded;
  };
  // The matrix and the range decide. Added BT.601 primaries change nothing, but full range alone
  // is enough to refuse, even with no matrix given.
  const Case cases[] = {
      {"the recorder's tags", ExportTestColourTags::recorder, {AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG, {}}, true},
      {"untagged", ExportTestColourTags::none, {}, true},
      {"BT.601 primaries besides", ExportTestColourTags::withPrimaries,
       {AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG, AVCOL_PRI_SMPTE170M}, true},
      {"BT.709", ExportTestColourTags::bt709, {AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, AVCOL_PRI_BT709}, false},
      {"BT.709 at full range", ExportTestColourTags::bt709FullRange,
       {AVCOL_SPC_BT709, AVCOL_RANGE_JPEG, AVCOL_PRI_BT709}, false},
      {"full range", ExportTestColourTags::fullRange, {{}, AVCOL_RANGE_JPEG, {}}, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    testing::ExportTestMovie movie;
    movie.frameCount = 3;
    movie.colourTags = each.written;
    movie.tones = {{}};
    const std::filesystem::path path = folder / (std::string(each.name) + ".mov");
    testing::writeExportTestMovie(path, movie);
    const std::optional<MovieColourTags> tags = tagsAsThePlayerOpensThem(path);
    // An untagged movie must yield an empty set of tags, not the absent value, or this comparison
    // fails.
    EXPECT_EQ(tags, each.read);
    EXPECT_EQ(colouredAsRecorded(tags), each.recorded);
  }
}

// A file whose tags cannot be read is none of ours: a player reads it as it says.
TEST(RecordedColoursTest, FilesWithoutAPictureToReadAreNotColouredAsRecorded) {
  // One movie has sound but no picture and one file is empty. The other two are playlist texts,
  // M3U and FFmpeg's concat form, under movie names; libavformat recognises formats by content, so
  // the name alone would not keep it from following them.
  const testing::TemporaryFolder folder;
  testing::ExportTestMovie soundOnly;
  soundOnly.video = testing::ExportTestVideo::none;
  soundOnly.tones = {{}};
  testing::writeExportTestMovie(folder / "Sound.mov", soundOnly);
  testing::writeFile(folder / "Empty.mov", "");
  testing::writeFile(folder / "List.mov", "#EXTM3U\n" + (folder / "Sound.mov").string() + "\n");
  testing::writeFile(folder / "Concat.mov", "ffconcat version 1.0\nfile '" + (folder / "Sound.mov").string() + "'\n");
  for (const char* name : {"Sound.mov", "Empty.mov", "List.mov", "Concat.mov"}) {
    SCOPED_TRACE(name);
    const std::optional<MovieColourTags> tags = tagsAsThePlayerOpensThem(folder / name);
    // Absent tags mean not recorded, whereas the empty tags of an untagged movie mean recorded.
    EXPECT_EQ(tags, std::nullopt);
    EXPECT_FALSE(colouredAsRecorded(tags));
  }
}

}  // namespace
}  // namespace quorvel
