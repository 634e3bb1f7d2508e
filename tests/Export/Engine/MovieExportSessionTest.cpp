/*
 * Runs whole movie export sessions on real files: each test writes a small movie, opens it, plans
 * an export of its full length and starts a session. The session answers through a completion that
 * stores its result under a lock, and the test blocks until one is there. The plan points at the
 * opened movie and the completion points at the result store, so both have to outlive the
 * session's work. The tests then compare the result with what is left at the staged path, which
 * should be a file only after a success.
 */
#include "Export/Engine/Movie/MovieExportSession.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

#include "Export/Plan/ExportPlan.h"
#include "ExportTestMovie.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/Patience.h"

extern "C" {
#include <libavutil/log.h>
}

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The results a session delivered, counted.
class SessionResults {
 public:
  // The callback keeps a plain pointer to this object, so the object has to stay in place until
  // the last delivery. Notifying with the lock still held keeps a waiter from returning, and from
  // destroying this object, before the notification is done.
  MovieExportSession::Completion completion() {
    return [this](MovieExportSession::Result result) {
      const std::lock_guard lock(mutex_);
      results_.push_back(std::move(result));
      changed_.notify_all();
    };
  }
  // The first result, once there. Past the tests' patience the test fails saying that the session hangs
  // and waits on, so that nothing the session still uses is destroyed under it.
  MovieExportSession::Result first() {
    std::unique_lock lock(mutex_);
    // Testing the list, not just the signal, makes a result that came before the wait count as
    // well.
    const auto delivered = [this] { return !results_.empty(); };
    if (!changed_.wait_for(lock, testing::patience, delivered)) {
      ADD_FAILURE() << "the session never delivered its result: it hangs";
      changed_.wait(lock, delivered);
    }
    // This gives a copy and leaves the stored result in place, so a later count still includes it.
    return results_.front();
  }
  std::size_t count() {
    const std::lock_guard lock(mutex_);
    return results_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<MovieExportSession::Result> results_;
};

class MovieExportSessionTest : public ::testing::Test {
 protected:
  ExportOpenedMovie open(const testing::ExportTestMovie& movie, const std::string& name) {
    const fs::path file = folder / name;
    testing::writeExportTestMovie(file, movie);
    auto opened = ExportOpenedMovie::load(file, ExportCancellation());
    EXPECT_TRUE(opened);
    return std::move(*opened);
  }

  // Covers the movie from its first cut to its last, at its own frame step and original size. Only
  // the address of `movie` is kept, so the movie must neither move nor go away while the plan is
  // in use.
  MovieExportPlan plan(const ExportOpenedMovie& movie, const std::string& hidden) {
    const ExportFrames& cuts = movie.facts().cuts;
    return MovieExportPlan{&movie,
                           cuts.start(),
                           cuts.end(),
                           movie.facts().frames.stepSeconds(),
                           ExportMovieOptions{ExportVideoCodec::h264, ExportPictureSize::original, {1.0}},
                           ExportPlan::movieSize(movie.facts().pixelSize, ExportPictureSize::original),
                           folder / hidden};
  }

  // Destroyed after the locals of a test body, so movies and session handles declared there go
  // first.
  testing::TemporaryFolder folder;
};

TEST_F(MovieExportSessionTest, AFullDiskWithBothTracksOpenEndsTheExportAndItsFile) {
  testing::ExportTestMovie recording;
  // 100 frames at 10 a second make ten seconds of movie.
  recording.framesPerSecond = 10;
  recording.frameCount = 100;
  recording.tones = {{"Computer", 440, 0.3}, {"Microphone", 660, 0.3}};
  const ExportOpenedMovie movie = open(recording, "Clip.mov");
  const MovieExportPlan written = plan(movie, ".staged.mp4");
  // Creates the real staged file first, so that there is something to remove, then hands the
  // session a descriptor of /dev/full instead. Every write to that device fails with ENOSPC, which
  // has to come back as `diskFull`.
  auto full = [](const fs::path& path) -> Expected<FileDescriptor, int> {
    auto created = MovieOutputFile::create(path);
    if (!created) return created;
    return FileDescriptor(::open("/dev/full", O_RDWR | O_CLOEXEC));
  };
  SessionResults results;
  // The only handle the test has is gone at the end of this statement, so the session must keep
  // itself alive until it has delivered.
  MovieExportSession::make(written, "test.movie", nullptr, {}, full)->start(results.completion());
  const auto result = results.first();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), ExportError::of(ExportError::Kind::diskFull));
  EXPECT_FALSE(fs::exists(written.hidden));
}

TEST_F(MovieExportSessionTest, NeverWritesThroughALinkAtTheStagedName) {
  const ExportOpenedMovie movie = open(testing::ExportTestMovie{}, "Clip.mov");
  const MovieExportPlan written = plan(movie, ".staged.mp4");
  testing::writeFile(folder / "Mine.txt", "mine");
  fs::create_symlink(folder / "Mine.txt", written.hidden);
  SessionResults results;
  MovieExportSession::make(written, "test.movie", nullptr, {})->start(results.completion());
  const auto result = results.first();
  ASSERT_FALSE(result);
  // A link at the staged name counts as an existing file, even though its target could be written.
  // The failed session also has to leave the link alone, since it did not make it.
  EXPECT_EQ(result.error(), ExportError::failed(EEXIST));
  EXPECT_EQ(testing::readFile(folder / "Mine.txt"), "mine");
  EXPECT_TRUE(fs::is_symlink(written.hidden));
}

TEST_F(MovieExportSessionTest, ACancelBeforeTheStartMakesNoFile) {
  const ExportOpenedMovie movie = open(testing::ExportTestMovie{}, "Clip.mov");
  const MovieExportPlan written = plan(movie, ".staged.mp4");
  SessionResults results;
  auto session = MovieExportSession::make(written, "test.movie", nullptr, {});
  // The start still has to deliver a result after this, or the wait below would hang.
  session->cancel();
  session->start(results.completion());
  const auto result = results.first();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), ExportError::of(ExportError::Kind::cancelled));
  EXPECT_FALSE(fs::exists(written.hidden));
  session->cancel();
}

TEST_F(MovieExportSessionTest, CancelsRacingTheEndDeliverOneResultEach) {
  constexpr int sessionCount = 12;
  testing::ExportTestMovie recording;
  recording.frameCount = 20;
  recording.tones = {{"Computer", 440, 0.3}};
  std::vector<ExportOpenedMovie> movies;
  // All movies are opened before the first plan is made, because plans keep addresses of elements
  // in this vector and a later push_back could move them.
  for (int index = 0; index < sessionCount; ++index) {
    movies.push_back(open(recording, "Clip " + std::to_string(index) + ".mov"));
  }
  // Held by pointer because a mutex cannot be moved and the callbacks keep each object's address.
  std::vector<std::unique_ptr<SessionResults>> results;
  std::vector<std::shared_ptr<MovieExportSession>> sessions;
  std::vector<MovieExportPlan> plans;
  for (int index = 0; index < sessionCount; ++index) {
    plans.push_back(plan(movies[static_cast<std::size_t>(index)], ".staged " + std::to_string(index) + ".mp4"));
    results.push_back(std::make_unique<SessionResults>());
    sessions.push_back(MovieExportSession::make(plans.back(), "test.movie", nullptr, {}));
    sessions.back()->start(results.back()->completion());
  }
  std::thread canceller([&] {
    for (int index = 0; index < sessionCount; ++index) {
      // The growing pause spreads the cancels over the sessions' lives: the first is cancelled at
      // once, the last after 22,000 more yields than the one before it.
      for (int spin = 0; spin < index * 2000; ++spin) std::this_thread::yield();
      sessions[static_cast<std::size_t>(index)]->cancel();
    }
  });
  canceller.join();
  for (int index = 0; index < sessionCount; ++index) {
    SCOPED_TRACE(index);
    const auto result = results[static_cast<std::size_t>(index)]->first();
    // A cancel after the delivery must not bring a second result.
    sessions[static_cast<std::size_t>(index)]->cancel();
    const bool cancelled = !result && result.error() == ExportError::of(ExportError::Kind::cancelled);
    EXPECT_TRUE(result || cancelled);
    // The staged file is there exactly when the export succeeded, whichever side won the race.
    EXPECT_EQ(fs::exists(plans[static_cast<std::size_t>(index)].hidden), result.has_value());
  }
  // The handles are dropped before counting, so a delivery made on release would be counted too.
  sessions.clear();
  for (const auto& counted : results) EXPECT_EQ(counted->count(), 1U);
}

// What FFmpeg warned of while the test ran, each call's text as it came.
std::mutex ffmpegWarningsMutex;
std::vector<std::string> ffmpegWarnings;
void keepFFmpegWarnings(void*, int level, const char* format, va_list arguments) {
  // The low byte holds the level, and bits above it can carry a colour. Lower numbers are more
  // severe, so this drops info and debug messages and keeps warnings and errors.
  if ((level & 0xFF) > AV_LOG_WARNING) return;
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  const std::lock_guard lock(ffmpegWarningsMutex);
  ffmpegWarnings.emplace_back(text);
}

// A cancel is the person's choice, not a fault: the sound encoder's look-ahead is given up without a
// warning.
TEST_F(MovieExportSessionTest, ACancelHalfwayWarnsOfNothing) {
  testing::ExportTestMovie recording;
  recording.framesPerSecond = 10;
  recording.frameCount = 40;
  recording.tones = {{"Computer", 440, 0.3}};
  const ExportOpenedMovie movie = open(recording, "Clip.mov");
  const MovieExportPlan written = plan(movie, ".staged.mp4");
  ffmpegWarnings.clear();
  // The callback holds for the whole process, so it is put back before the first assertion that
  // could leave the test early.
  av_log_set_callback(keepFFmpegWarnings);
  SessionResults results;
  // Declared apart from its making because the progress callback captures it by reference.
  std::shared_ptr<MovieExportSession> session;
  // Progress comes only after the start, by when the session is set.
  session = MovieExportSession::make(written, "test.movie", nullptr, [&session](double fraction) {
    // With 40 frames at 10 a second this falls about two seconds into the movie. Later progress
    // may cancel again.
    if (fraction >= 0.5) session->cancel();
  });
  session->start(results.completion());
  const auto result = results.first();
  av_log_set_callback(av_log_default_callback);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), ExportError::of(ExportError::Kind::cancelled));
  const std::lock_guard lock(ffmpegWarningsMutex);
  EXPECT_EQ(ffmpegWarnings, std::vector<std::string>{});
}

}  // namespace
}  // namespace quorvel
