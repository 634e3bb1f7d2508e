#pragma once
// A transcriber with a scripted outcome, for previews and tests.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Understanding/Doubles/ScriptedAnswer.h"
#include "Understanding/Speech/Transcribing.h"
#include "Understanding/Speech/Transcript.h"

namespace quorvel {

class FakeTranscriber final : public Transcribing {
 public:
  struct Request {
    std::filesystem::path url;
    std::optional<std::string> language;
    bool operator==(const Request&) const = default;
  };

  // "Welcome to the lecture" in en-US, four timed words.
  static const Transcript& sample();

  explicit FakeTranscriber(TranscriptionOutcome outcome = Transcript{},
                           std::optional<UnderstandingError> error = std::nullopt)
      : script_(std::move(outcome), error) {}

  void setOutcome(TranscriptionOutcome outcome) { script_.setAnswer(std::move(outcome)); }
  void setError(std::optional<UnderstandingError> error) { script_.setError(error); }
  // Every movie and language asked, in order.
  std::vector<Request> requests() const { return script_.requests(); }

  Task<Expected<TranscriptionOutcome, UnderstandingError>> transcribe(std::filesystem::path mediaAt,
                                                                      std::optional<std::string> language) override;

 private:
  ScriptedAnswer<Request, TranscriptionOutcome> script_;
};

}  // namespace quorvel
