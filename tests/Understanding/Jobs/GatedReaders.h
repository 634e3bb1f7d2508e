#pragma once
// Readers and a result store whose calls hold until the test opens their gate.
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "Gate.h"
#include "Understanding/Doubles/InMemoryResultStore.h"
#include "Understanding/Text/TextRecognising.h"
#include "Understanding/Speech/Transcribing.h"
#include "Understanding/Jobs/UnderstandingResultStoring.h"

namespace quorvel {

class GatedTextRecogniser final : public TextRecognising {
 public:
  Gate<RecognisedText> gate;

  Task<Expected<RecognisedText, UnderstandingError>> recogniseText(RecognitionImage) override {
    co_return co_await gate.pass();
  }
};

class GatedTranscriber final : public Transcribing {
 public:
  Gate<TranscriptionOutcome> gate;

  Task<Expected<TranscriptionOutcome, UnderstandingError>> transcribe(std::filesystem::path,
                                                                      std::optional<std::string>) override {
    co_return co_await gate.pass();
  }
};

// Keeps results in memory; while `gated`, each store waits for the gate first, cancelled or not.
class GatedResultStore final : public UnderstandingResultStoring {
 public:
  InMemoryResultStore kept;
  Gate<bool> gate{false};
  std::atomic<bool> gated = false;

  using UnderstandingResultStoring::hasResult;
  Task<bool> hasResult(UnderstandingJobKind kind, Uuid forItem) override {
    co_return co_await kept.hasResult(kind, forItem);
  }

  Task<Expected<void, UnderstandingError>> store(UnderstandingResult result, UnderstandingJob job) override {
    if (gated) {
      auto opened = co_await gate.pass();
      if (!opened) co_return unexpected(opened.error());
    }
    co_return co_await kept.store(std::move(result), std::move(job));
  }
};

}  // namespace quorvel
