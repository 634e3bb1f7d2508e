/*
 * Checks that track names stored in a QuickTime movie come back from the matching tracks, and that
 * they sit in the file where other players look. The first test reads through the container, the
 * second searches the raw bytes.
 */
#include "MovieFiles/StoredTrackName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

#include "MovieFiles/MovieContainer.h"
#include "NamedTrackMovie.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using ::quorvel::testing::TemporaryFolder;
using ::quorvel::testing::writeNamedTrackMovie;

TEST(StoredTrackNameTest, NamesReadBackTrackByTrackAndUnnamedTracksAreNotTheMicrophone) {
  TemporaryFolder folder;
  writeNamedTrackMovie(folder / "named.mov", {std::nullopt, "Microphone", "microphone"});
  auto container = MovieContainer::open(folder / "named.mov");
  ASSERT_TRUE(container);
  AVFormatContext* format = container->format();
  ASSERT_EQ(format->nb_streams, 3u);
  // Only a match is ruled out, not a name as such, since the container may supply a default one.
  EXPECT_NE(storedTrackName(*format->streams[0]), std::optional<std::string>("Microphone"));
  EXPECT_EQ(storedTrackName(*format->streams[1]), std::optional<std::string>("Microphone"));
  // Case is kept, so this track is not taken for the microphone.
  EXPECT_EQ(storedTrackName(*format->streams[2]), std::optional<std::string>("microphone"));
}

TEST(StoredTrackNameTest, TheNameIsAlsoTheTracksUserDataNameThatPlayersShow) {
  TemporaryFolder folder;
  writeNamedTrackMovie(folder / "named.mov", {"Microphone"});
  const std::string bytes = ::quorvel::testing::readFile(folder / "named.mov");
  // A track's user-data name atom holds the text right after its type.
  EXPECT_NE(bytes.find("udta"), std::string::npos);
  // Type and text must touch, with no length or language field between them.
  EXPECT_NE(bytes.find("nameMicrophone"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
