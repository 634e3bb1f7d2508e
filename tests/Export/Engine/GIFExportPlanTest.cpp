/*
 * GIF export plans are run against recordings whose pictures carry their own index, so each
 * picture of a GIF can be traced to the recorded one it came from. planFor writes and opens a
 * recording and builds the plan; the tests then write the GIF, estimate its size or read pictures
 * from its source. The plan points to the movie held by the fixture, and cancellation is shared
 * through the fixture as well. The last test ends an export by killing a forked process, then
 * sweeps up what it left.
 */
#include "Export/Engine/GIF/GIFExportPlan.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Export/Placer/ExportFilePlacer.h"
#include "Export/Plan/ExportPlan.h"
#include "Library/ExportLeftovers.h"
#include "ExportTestMovie.h"
#include "GIFPlayback.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/TestFolders.h"

namespace quorvel {
namespace {

// One plan at a time: the plan keeps a pointer to `opened`, and a second planFor in the same test
// would replace the movie behind the first plan.
class GIFExportPlanTest : public ::testing::Test {
 protected:
  // A GIF plan over the whole of a recording of `frames` pictures at 30 per second.
  GIFExportPlan planFor(int frames, ExportGIFFrameRate rate, std::int64_t framesPerPart) {
    testing::ExportTestMovie movie;
    movie.frameCount = frames;
    const std::filesystem::path file = folder / "Recording.mov";
    testing::writeExportTestMovie(file, movie);
    auto loaded = ExportOpenedMovie::load(file, ExportCancellation());
    EXPECT_TRUE(loaded);
    opened.emplace(std::move(*loaded));
    const ExportFrames& cuts = opened->facts().cuts;
    GIFExportPlan plan;
    // Points into the fixture rather than to the local result, so the movie outlives this
    // function.
    plan.movie = &*opened;
    plan.first = cuts.start();
    plan.end = cuts.end();
    // The 320 setting doesn't enlarge: a 64 x 48 recording yields a 64 x 48 GIF.
    plan.size = ExportPlan::gifSize(opened->storedSize(), ExportGIFWidth::w320);
    plan.frameRate = rate;
    // The count follows from the duration: 120 pictures at 30 per second last 4 s, which makes 40
    // at 10 per second.
    plan.frameCount = ExportPlan::gifFrameCount(plan.end.seconds() - plan.first.seconds(), rate);
    plan.framesPerPart = framesPerPart;
    return plan;
  }

  testing::TemporaryFolder folder;
  std::optional<ExportOpenedMovie> opened;
  ExportCancellation cancellation;
};

TEST_F(GIFExportPlanTest, WritesEveryPictureInOrderAcrossParts) {
  const GIFExportPlan plan = planFor(120, ExportGIFFrameRate::fps10, 4);
  ASSERT_EQ(plan.frameCount, 40);
  std::vector<double> fractions;
  const std::filesystem::path file = folder / "out.gif";
  const auto written = plan.writeFile(file, cancellation, [&](double fraction) { fractions.push_back(fraction); });
  ASSERT_TRUE(written) << static_cast<int>(written.error().kind) << " " << written.error().code;
  // 40 pictures in parts of 4 make 10 parts.
  EXPECT_EQ(*written, (GIFExportWritten{40, 10}));

  const auto playback = testing::gifPlayback(file);
  ASSERT_TRUE(playback);
  EXPECT_EQ(playback->width, 64);
  EXPECT_EQ(playback->height, 48);
  EXPECT_TRUE(playback->loopsForEver);
  ASSERT_EQ(playback->pictures.size(), 40U);
  for (std::size_t index = 0; index < playback->pictures.size(); ++index) {
    // Going from 30 to 10 per second takes every third picture, so GIF picture 39 shows recorded
    // picture 117.
    EXPECT_EQ(testing::pictureIndex(playback->pictures[index]), static_cast<int>(3 * index)) << index;
    // GIF delays count hundredths of a second: 10 is the 0.1 s between pictures at 10 per second.
    EXPECT_EQ(playback->delays[index], 10);
  }
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  // Even with the file complete, the reported progress stays below 1.
  EXPECT_LE(fractions.back(), 0.99);
  EXPECT_EQ(::access(file.c_str(), F_OK), 0);
  // The umask can be read only by setting a new one, which returns the old. The file was written
  // under the old one, so that is what the expected mode is reduced by.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0644) & ~std::filesystem::perms(::umask(022)));
}

TEST_F(GIFExportPlanTest, AnExactEstimateIsTheFileLength) {
  const GIFExportPlan plan = planFor(125, ExportGIFFrameRate::fps25, 50);
  // 125 pictures last 4.17 s, and at 25 per second that gives 104 whole frames.
  ASSERT_EQ(plan.frameCount, 104);
  const auto estimate = plan.estimate(cancellation);
  ASSERT_TRUE(estimate);
  EXPECT_TRUE(estimate->isExact());
  const std::filesystem::path file = folder / "out.gif";
  ASSERT_TRUE(plan.writeFile(file, cancellation, [](double) {}));
  // An exact estimate has to match to the byte, unlike the sampled one in the next test.
  EXPECT_EQ(estimate->bytes, static_cast<std::int64_t>(std::filesystem::file_size(file)));
}

TEST_F(GIFExportPlanTest, ALongerGIFIsEstimatedFromSampledRuns) {
  const GIFExportPlan plan = planFor(150, ExportGIFFrameRate::fps25, 50);
  ASSERT_EQ(plan.frameCount, 125);
  const auto estimate = plan.estimate(cancellation);
  ASSERT_TRUE(estimate);
  // Only 104 of the 125 frames are read, so the total is projected from them.
  EXPECT_EQ(estimate->sampledFrames, 104);
  EXPECT_FALSE(estimate->isExact());
  const std::filesystem::path file = folder / "out.gif";
  ASSERT_TRUE(plan.writeFile(file, cancellation, [](double) {}));
  const auto length = static_cast<double>(std::filesystem::file_size(file));
  // Half the file's length is allowed either way, as the unread frames may compress differently.
  EXPECT_NEAR(static_cast<double>(estimate->bytes), length, 0.5 * length);
}

// The size estimate reads its sampled runs with one source, started again at each: after a run read to
// the recording's end and past its last picture, back to its start, and forward over pictures never
// decoded.
TEST_F(GIFExportPlanTest, ASourceStartedAgainGivesThePicturesOfTheNewStretch) {
  const GIFExportPlan plan = planFor(120, ExportGIFFrameRate::fps10, 4);
  ASSERT_EQ(plan.frameCount, 40);
  auto source = plan.source(20, 24);
  ASSERT_TRUE(source);
  // The order matters: back from 20 to 8, forward to the end, back to the very start, then forward
  // again to 30.
  for (const auto& [from, to] :
       std::vector<std::pair<std::int64_t, std::int64_t>>{{20, 24}, {8, 12}, {36, 40}, {0, 3}, {30, 33}}) {
    SCOPED_TRACE(from);
    // The source was created for the first stretch, so only the later ones need a restart.
    if (from != 20) {
      const auto [start, end] = plan.sourceRange(from, to);
      ASSERT_TRUE(source->restart(start, end));
    }
    for (std::int64_t index = from; index < to; ++index) {
      const auto picture = source->image(plan.pictureTime(index));
      ASSERT_TRUE(picture) << index;
      EXPECT_EQ(testing::pictureIndex(*picture), static_cast<int>(3 * index)) << index;
    }
    // Asking for the plan's end goes beyond the last GIF picture, 117, to the recording's final
    // one, 119. The next restart therefore begins from a source that has been read right through.
    if (to == plan.frameCount) {
      const auto last = source->image(plan.end);
      ASSERT_TRUE(last);
      EXPECT_EQ(testing::pictureIndex(*last), 119) << "the recording's last picture";
    }
  }
}

TEST_F(GIFExportPlanTest, NeverWritesOverAFileAndLeavesNothingWhenCancelled) {
  const GIFExportPlan plan = planFor(60, ExportGIFFrameRate::fps10, 4);
  const std::filesystem::path taken = folder / "taken.gif";
  testing::writeFile(taken, "mine");
  // The error carries EEXIST and the old contents stay, so an existing file is neither replaced
  // nor emptied.
  EXPECT_EQ(plan.writeFile(taken, cancellation, [](double) {}).error(), ExportError::failed(EEXIST));
  EXPECT_EQ(testing::readFile(taken), "mine");

  const std::filesystem::path link = folder / "link.gif";
  // Writing through the link would change the file it points to, so the link itself must be
  // refused.
  std::filesystem::create_symlink(taken, link);
  EXPECT_FALSE(plan.writeFile(link, cancellation, [](double) {}));
  EXPECT_EQ(testing::readFile(taken), "mine");

  const std::filesystem::path file = folder / "cancelled.gif";
  int calls = 0;
  const auto written = plan.writeFile(file, cancellation, [&](double) {
    // Cancels at the third progress report, when the export is already under way. The fixture's
    // cancellation stays set, so nothing may be exported after this in the test.
    if (++calls == 3) cancellation.cancel();
  });
  EXPECT_EQ(written.error(), ExportError::of(ExportError::Kind::cancelled));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(GIFExportPlanTest, AKilledExportLeavesOnlyItsStagedFileForTheSweep) {
  const GIFExportPlan plan = planFor(120, ExportGIFFrameRate::fps10, 4);
  const std::filesystem::path exports = folder / "Exports";
  std::filesystem::create_directories(exports);
  testing::writeFile(exports / "Clip.gif", "person");
  // Outside the test's folder: later tests in this process still write the journal.
  const std::filesystem::path journal = std::filesystem::path(quorvel::testing::testBinaryFolder()) / "gif-crash-journal.json";
  // The journal lies outside the temporary folder, so one left by an earlier run would still be
  // there.
  std::filesystem::remove(journal);
  const pid_t child = ::fork();
  if (child == 0) {
    ExportLeftovers::configure(journal, std::chrono::system_clock::now());
    const ExportStagedFile staged = ExportFilePlacer(ProductIdentity::current()).stage(exports, "gif");
    ExportCancellation never;
    (void)plan.writeFile(staged.url, never, [](double fraction) {
      // SIGKILL can't be caught: no destructor or cleanup code runs in the child, and the staged
      // file stays as it is.
      if (fraction > 0.2) ::kill(::getpid(), SIGKILL);
    });
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // True only for a death by signal. A child that finished its export and reached _exit(1) fails
  // here.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(testing::namesIn(exports).size(), 2U) << "the person's file and the staged GIF";

  // The parent takes up the child's journal with a time one second ahead of now, which is certain
  // to be later than the child's.
  ExportLeftovers::configure(journal, std::chrono::system_clock::now() + std::chrono::seconds(1));
  // One file is removed, the staged one; the person's GIF in the same folder has to survive.
  EXPECT_EQ(ExportLeftovers::sweep(), 1);
  EXPECT_EQ(testing::namesIn(exports), std::vector<std::string>{"Clip.gif"});
}

}  // namespace
}  // namespace quorvel
