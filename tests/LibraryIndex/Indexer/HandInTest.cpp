/*
 * Checks three separate pieces of the hand-in side: equality of the records, the fallback that
 * files a series through `fileSaved`, and the log category of the module. The series test runs a
 * coroutine on a manual executor, so its result may be read only after `runUntilIdle`.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LibraryIndex/Items/HandInRecords.h"
#include "LibraryIndex/LibraryIndexModule.h"
#include "LibraryIndex/Store/LibraryIngesting.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

TEST(HandInRecordsTest, EveryFieldTakesPartInEquality) {
  const SavedShotFile shot{"/p/a.png", {}};
  // A copy with one field altered, so the inequality below can come from that field alone.
  SavedShotFile named = shot;
  named.appName = "Editor";
  EXPECT_EQ(shot, (SavedShotFile{"/p/a.png", {}}));
  EXPECT_NE(shot, named);

  const SavedRecordingFile recording{std::nullopt, "/m/a.mov", {}, 12.5, std::nullopt, false};
  SavedRecordingFile recovered = recording;
  recovered.wasRecovered = true;
  SavedRecordingFile announced = recording;
  announced.id = Uuid::random();
  EXPECT_NE(recording, recovered);
  EXPECT_NE(recording, announced);
}

// Provides the first four operations only.
class FileCollector : public LibraryIngesting {
 public:
  Task<void> shotSaved(SavedShotFile) override { co_return; }
  Task<void> recordingStarted(StartedRecording) override { co_return; }
  Task<void> recordingSaved(SavedRecordingFile) override { co_return; }
  Task<void> fileSaved(fs::path fileURL) override {
    // The one operation here that keeps its argument, so a path in `files` proves that the call
    // ended in `fileSaved`.
    files.push_back(std::move(fileURL));
    co_return;
  }

  std::vector<fs::path> files;
};

TEST(LibraryIngestingTest, ASeriesIsHandedInAsItsFolderByDefault) {
  ManualExecutor executor;
  FileCollector collector;
  const SavedSeriesFolder series{Uuid::random(), "/p/Series 1", {}, 60, 800, 600, SeriesFacts{3}};
  // The lambda borrows `collector` and `series`, so the executor must be run until idle before
  // either leaves scope.
  spawn(executor, [&]() { return collector.seriesSaved(series); });
  executor.runUntilIdle();
  EXPECT_EQ(collector.files, std::vector<fs::path>{"/p/Series 1"});
}

TEST(LibraryIndexModuleTest, LogsUnderItsOwnCategory) {
  EXPECT_EQ(LibraryIndexModule::logCategory, "LibraryIndex");
  // The capture has to exist before the message is logged.
  const QuorvelCore::LogCapture capture;
  LibraryIndexModule::logger()->info("filled the index");
  EXPECT_EQ(capture.messages("LibraryIndex"), std::vector<std::string>{"filled the index"});
}

}  // namespace
}  // namespace quorvel
