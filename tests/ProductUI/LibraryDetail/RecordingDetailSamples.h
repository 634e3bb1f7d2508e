#pragma once
// An opened recording's detail model over doubles, for the recording detail's view tests: a playback
// the test drives, stored texts, a clipboard and a saver that record what they get.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../Models/Detail/DetailDoubles.h"
#include "../Models/LibrarySamples.h"
#include "ProductUI/Models/Detail/LibraryRecordingDetailModel.h"
#include "ProductUI/Models/Doubles/FakeLibraryItemTexts.h"
#include "ProductUI/Models/Doubles/FakeLibraryPlayback.h"
#include "ProductUI/Models/Doubles/FakeLibraryReadingRetrier.h"
#include "ProductUI/Models/Doubles/FakeLibraryTextSaver.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel::samples {

// Words starting every `every` seconds from `from`, each 0.3 s long, named "w0", "w1", ...
inline std::vector<TranscriptWord> spokenWords(std::size_t count, double from, double every) {
  std::vector<TranscriptWord> words;
  for (std::size_t i = 0; i < count; ++i) words.push_back({"w" + std::to_string(i), from + every * i, 0.3});
  return words;
}

inline LibraryItem sampleRecording(double duration = 60) {
  LibraryItem made = item(1, LibraryItemKind::recording);
  made.fileURL = "/movies/Meeting.mov";
  made.durationSeconds = duration;
  made.pixelWidth = 1600;
  made.pixelHeight = 1000;
  made.indexing.transcript = IndexingState::done;
  made.indexing.screenText = IndexingState::done;
  return made;
}

struct RecordingDetailSample {
  explicit RecordingDetailSample(ManualExecutor& main, double duration = 60, bool plays = true)
      : main(main), playback(FakeLibraryPlayback::make(main, duration, plays)) {}
  // No model listens to the player once the test is over.
  ~RecordingDetailSample() {
    playback->finish();
    main.runUntilIdle();
  }
  RecordingDetailSample(const RecordingDetailSample&) = delete;
  RecordingDetailSample& operator=(const RecordingDetailSample&) = delete;

  void setTexts(std::vector<TranscriptWord> words, std::vector<ShownText> shown = {}) {
    texts->set(LibraryItemTexts{std::nullopt, Transcript{std::move(words), "en"}, OnScreenText{std::move(shown)},
                                std::nullopt},
               id(1));
  }

  std::shared_ptr<LibraryRecordingDetailModel> make(std::optional<SearchHit> from = std::nullopt,
                                                    std::shared_ptr<LibraryPlayback> playing = nullptr) {
    return LibraryRecordingDetailModel::make(
        main, item, std::move(from), texts, retrier, playing ? std::move(playing) : playback, pasteboard, saver,
        speechAsset, {"Transcript", "Screen text", [](const std::string& name, LibraryRecordingPane) { return name; }},
        false);
  }

  // Made and started, its texts loaded and the movie ready.
  std::shared_ptr<LibraryRecordingDetailModel> started(std::optional<SearchHit> from = std::nullopt) {
    auto model = make(std::move(from));
    spawn(main, model->start());
    main.runUntilIdle();
    return model;
  }

  ManualExecutor& main;
  LibraryItem item = sampleRecording();
  std::shared_ptr<FakeLibraryPlayback> playback;
  std::shared_ptr<FakeLibraryItemTexts> texts = std::make_shared<FakeLibraryItemTexts>();
  std::shared_ptr<FakeLibraryReadingRetrier> retrier = std::make_shared<FakeLibraryReadingRetrier>();
  std::shared_ptr<CollectingPasteboard> pasteboard = std::make_shared<CollectingPasteboard>();
  std::shared_ptr<FakeLibraryTextSaver> saver =
      std::make_shared<FakeLibraryTextSaver>(main, LibraryTextSaveOutcome::saved);
  std::shared_ptr<SpeechAssetModel> speechAsset;
};

}  // namespace quorvel::samples
