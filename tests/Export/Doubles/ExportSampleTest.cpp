/*
 * These tests check a ready-made export setup for other tests: a model wired to fakes with fixed
 * folders and a fixed clock. The file it predicts for a shown source is compared with the one a
 * real run of the model reports.
 */
#include "Export/Doubles/ExportSample.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

class ExportSampleTest : public ::testing::Test {
 protected:
  ManualExecutor main;
  ExportSample sample{main, ExportSample::plainSource()};
};

TEST_F(ExportSampleTest, StartsEmptyAndReportsNoFileUntilASourceIsShown) {
  EXPECT_FALSE(sample.model->exportModel());
  EXPECT_EQ(sample.file(1), std::nullopt);
  EXPECT_EQ(ExportSample::plainSource().duration(), 12.0);
}

TEST_F(ExportSampleTest, TheMovieFileIsTheOneATrimmedExportReportsWithTheGivenSize) {
  const std::shared_ptr<ExportModel> shown = sample.show(ExportSample::plainSource(), ExportFormat::mp4);
  ASSERT_TRUE(shown);
  // Thirty frames make one second here, so the 12 second source shrinks to 11.
  sample.model->step(ExportTrimEdge::start, 30);
  // The size is larger than 32 bits can hold and must come back whole.
  const std::optional<ExportedFile> file = sample.file(123'456'789'012);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->url, "/nonexistent/Exports/Lecture 2026-10-08 09.15.00.mp4");
  EXPECT_EQ(file->bytes, 123'456'789'012);
  EXPECT_DOUBLE_EQ(file->duration, 11.0);

  sample.model->start();
  main.runUntilIdle();
  ASSERT_EQ(sample.destination->suggestedNames().size(), 1u);
  const ExportedFile* exported = sample.model->exportedFile();
  ASSERT_NE(exported, nullptr);
  ExportedFile expected = *file;
  // The size passed to file is made up, so the exported one is taken over before all the other
  // fields are compared.
  expected.bytes = exported->bytes;
  EXPECT_EQ(*exported, expected);
}

TEST_F(ExportSampleTest, AGIFIsNamedByTheFixedClockInUTCInTheLibraryFolder) {
  sample.show(ExportSample::plainSource(), ExportFormat::gif);
  const std::optional<ExportedFile> file = sample.file(0);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->url, "/nonexistent/Pictures/Library/GIF 2026-09-21 14.13.20.gif");
  EXPECT_EQ(file->bytes, 0);
}

// The name is the source's file name without its extension, but the folder is the fixed movie
// folder, not the source's. It is set even while a GIF is chosen.
TEST_F(ExportSampleTest, TheSaveQuestionAnswersTheSourcesOwnNameInTheMovieFolder) {
  const ExportSource other("/elsewhere/Talk.mov", {640, 480}, ExportFrames::regular(30, 30), 30, false, true);
  ExportSample made(main, other);
  made.show(other, ExportFormat::gif);
  EXPECT_EQ(made.destination->answer, (ExportDestination{"/nonexistent/Exports", "Talk", std::nullopt}));
}

}  // namespace
}  // namespace quorvel
