/*
 * Builds export models whose clock, time zone, folders and exporter are fixed, so that file names
 * and estimates can be compared exactly. A test changes the model, then calls run() to let the
 * queued work go on until nothing is left.
 */
#pragma once
// The export models on a manual main executor, with the in-memory exporter running its exports there
// too, so that every turn is the test's to take.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Export/Doubles/FakeExportDestination.h"
#include "Export/Doubles/FakeExporter.h"
#include "Export/Models/ExportModel.h"
#include "Export/Placer/FixedExportFolders.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel::testing {

// 2026-10-08 14:03:22 UTC.
inline std::chrono::system_clock::time_point exportTestNow() {
  using namespace std::chrono;
  // Shows up in names as "2026-10-08 14.03.22", given the UTC zone passed to the model.
  return sys_days(year(2026) / October / 8) + hours(14) + minutes(3) + seconds(22);
}

// 90 frames at 30 a second, so three seconds at whatever size.
inline ExportSource exportTestSource(std::int64_t width, std::int64_t height, bool hasMicrophone = true) {
  return ExportSource("/Recordings/Clip.mov", {width, height}, ExportFrames::regular(90, 30), 30, true, hasMicrophone);
}

class ExportModelFixture : public ::testing::Test {
 protected:
  // Without a destination chooser a movie goes straight to the fixed folder.
  std::shared_ptr<ExportModel> makeModel(ExportFormat format,
                                         std::shared_ptr<ExportDestinationChoosing> destination = nullptr,
                                         const ExportSource& source = FakeExporter::sampleSource()) {
    return ExportModel::make(main, source, exporter, folders, std::move(destination), format, exportTestNow,
                             std::string("UTC"));
  }
  void run() { main.runUntilIdle(); }

  // Declared before the exporter, which is built with it, and so destroyed after it.
  ManualExecutor main;
  std::shared_ptr<FakeExporter> exporter =
      std::make_shared<FakeExporter>(FakeExporter::sampleSource(), 5'000, std::vector<double>{0.25, 0.5}, main);
  std::shared_ptr<FixedExportFolders> folders = std::make_shared<FixedExportFolders>("/GIFs", "/Movies");
};

}  // namespace quorvel::testing
