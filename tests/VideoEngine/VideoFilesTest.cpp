/*
 * Checks how recordings are named, how their own files are removed and how a finished movie is
 * placed in a library. Naming is checked on fixed inputs with an explicit time zone, so the
 * results do not depend on the machine. Removing and placing work on real files in a temporary
 * folder, and both tests read files back to see that their contents were left alone.
 */
#include <gtest/gtest.h>

#include "QuorvelCore/TemporaryFolder.h"
#include "VideoEngine/VideoFiles.h"

namespace quorvel::testing {
namespace {

const std::chrono::system_clock::time_point newYear = std::chrono::sys_days(std::chrono::year(2026) / 1 / 1);

// Leaves display unset, which is what tells a window from a display or an area here.
VideoSource namedWindow(std::optional<std::string> app, std::optional<std::string> title) {
  VideoSource source;
  source.appName = std::move(app);
  source.windowTitle = std::move(title);
  return source;
}

VideoSource namedDisplay(std::optional<CaptureRect> area) {
  VideoSource source;
  source.display = VideoDisplayArea{1, area};
  return source;
}

TEST(VideoFilesTest, NamesARecordingByItsSourceAndItsStartInTheZone) {
  // Longer than a name may be: 77 letters and three dots, 80 characters in all, stay in front of
  // the time.
  const std::string longTitle(200, 'a');
  const struct {
    const char* what;
    std::optional<VideoSource> source;
    std::string expected;
  } cases[] = {
      {"no source", std::nullopt, "Window 2026-01-01 00.00.00.mov"},
      {"window", namedWindow("Notes", "Shopping list"), "Notes – Shopping list 2026-01-01 00.00.00.mov"},
      {"window without names", namedWindow(" ", std::nullopt), "Window 2026-01-01 00.00.00.mov"},
      {"display", namedDisplay(std::nullopt), "Screen recording 2026-01-01 00.00.00.mov"},
      {"area", namedDisplay(CaptureRect{0, 0, 10, 10}), "Area recording 2026-01-01 00.00.00.mov"},
      {"long title", namedWindow(std::nullopt, longTitle), std::string(77, 'a') + "... 2026-01-01 00.00.00.mov"},
      {"unsafe title", namedWindow(std::nullopt, "a/b: c?"), "a_b_ c_ 2026-01-01 00.00.00.mov"},
  };
  // A blank app name counts as none and falls back to "Window", and the slash, colon and question
  // mark each become an underscore.
  for (const auto& asked : cases) {
    EXPECT_EQ(VideoFiles::fileName(asked.source, newYear, "UTC", "mov"), asked.expected) << asked.what;
  }
}

TEST(VideoFilesTest, StampsTheWallTimeOfTheZoneGiven) {
  EXPECT_EQ(VideoFiles::timestamp(newYear, "UTC"), "2026-01-01 00.00.00");
  // New York is five hours behind UTC in winter, so midnight on 1 January is 19:00 on the day
  // before.
  EXPECT_EQ(VideoFiles::timestamp(newYear, "America/New_York"), "2025-12-31 19.00.00");
}

TEST(VideoFilesTest, RemovesOnlyItsOwnFilesAndNeverThroughALink) {
  TemporaryFolder folder;
  writeFile(folder / "target", "keep");
  std::filesystem::create_symlink(folder / "target", folder / "link");
  std::filesystem::create_directory(folder / "inner");
  writeFile(folder / "inner" / "file", "keep");
  EXPECT_TRUE(VideoFiles::exists(folder / "target"));
  EXPECT_FALSE(VideoFiles::folderExists(folder / "target"));
  EXPECT_TRUE(VideoFiles::folderExists(folder / "inner"));

  VideoFiles::removeOwnFile(folder / "link");
  VideoFiles::removeOwnFile(folder / "inner");
  VideoFiles::removeOwnFile(folder / "missing");
  // The link is gone but its target stays, the folder is left with its content, and the missing
  // name did no harm.
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"inner", "target"}));
  EXPECT_EQ(readFile(folder / "inner" / "file"), "keep");
}

TEST(VideoFilesTest, PlacesBesideAnExistingMovieOfTheSameNameWithoutTouchingIt) {
  TemporaryFolder folder;
  std::filesystem::create_directories(folder / "Videos");
  writeFile(folder / "Videos" / "Clip.mov", "old");
  writeFile(folder / "new.mov", "new");
  const auto placed = VideoFiles::place(folder / "new.mov", folder.path(), "Clip.mov");
  ASSERT_TRUE(placed);
  EXPECT_NE(placed->filename(), "Clip.mov");
  EXPECT_EQ(readFile(*placed), "new");
  EXPECT_EQ(readFile(folder / "Videos" / "Clip.mov"), "old");
  // A movie that does not exist gives an error instead of a path.
  EXPECT_FALSE(VideoFiles::place(folder / "gone.mov", folder.path(), "Clip.mov"));
}

}  // namespace
}  // namespace quorvel::testing
