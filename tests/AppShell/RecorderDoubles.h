#pragma once
// A recorder composition over the recording doubles: its engine can be held while a recording starts,
// so that a quit finds a recording still being finished.
#include <chrono>
#include <memory>

#include "ProductServices/Composition/RecorderComposition.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Recording/Doubles/FakeMicrophoneAccess.h"
#include "Recording/Doubles/FakeScreenRecordingReading.h"
#include "Recording/Doubles/FakeVideoRecordingEngine.h"
#include "Recording/Doubles/InMemoryRecordingSettings.h"
#include "Recording/Doubles/ScriptedWindowChooser.h"
#include "Recording/RecordingFeed.h"
#include "Recording/RecordingModel.h"

namespace quorvel::testing {

struct RecorderDoubles {
  explicit RecorderDoubles(ManualExecutor& main)
      : main(main),
        recorder(std::make_shared<RecorderComposition>(
            main, RecordingFolders({"Recorder App", "org.example.recorder"}, "/movies", "/support"),
            RecordingFeed::make(), [this](const RecordingFolders&, std::shared_ptr<RecordingFeed>) {
              ++partsMade;
              return RecorderParts{engine,
                                   std::make_shared<ScriptedWindowChooser>(WindowChoice::cancelled(),
                                                                           WindowChoice::noPictureInPicture()),
                                   std::make_shared<InMemoryRecordingSettings>(true),
                                   std::make_shared<FakeMicrophoneAccess>(MicrophoneAccessState::allowed,
                                                                          MicrophoneAccessState::allowed),
                                   std::make_shared<FakeScreenRecordingReading>(true)};
            })) {}

  // Leaves the recording starting until the engine's start is released.
  void startHeldRecording() {
    engine->holdStarts();
    const std::shared_ptr<RecordingModel> model = recorder->model();
    spawn(main, [model] {
      return model->start({RecordingRequest::Target::window(42), RecordingRequest::SystemSound::none, false});
    });
    main.runUntilIdle();
  }

  // As a test ends: a held start goes on without a picture, the engine's streams end and the recorder
  // goes, and the main executor runs what that resumes, so that no task of the recorder is left waiting
  // on the engine or on an executor that nobody runs again.
  void end() {
    engine->releaseStart(false);
    engine->finish();
    recorder.reset();
    main.runUntilIdle();
  }

  ManualExecutor& main;
  std::shared_ptr<FakeVideoRecordingEngine> engine =
      FakeVideoRecordingEngine::make({VideoRecorderSnapshot{},
                                      VideoCapabilities{true, true},
                                      std::nullopt,
                                      {},
                                      std::chrono::system_clock::now(),
                                      FakeVideoRecordingEngine::sampleRecordingID(),
                                      nullptr});
  int partsMade = 0;
  std::shared_ptr<RecorderComposition> recorder;
};

}  // namespace quorvel::testing
