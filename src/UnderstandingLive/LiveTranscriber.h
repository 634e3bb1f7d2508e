#pragma once
// The transcriber the understanding queue is given: the file transcriber over PocketSphinx, with the
// user's temporary folder for its scratch files and the current language as the default. It times
// every transcription and writes one log line about how it ended.
#include <filesystem>
#include <optional>
#include <string>

#include "Understanding/Speech/Transcribing.h"
#include "UnderstandingLive/FileTranscriber.h"

namespace quorvel {

class LiveTranscriber final : public Transcribing {
 public:
  LiveTranscriber();
  explicit LiveTranscriber(FileTranscriber transcriber) : transcriber_(std::move(transcriber)) {}

  // The file transcriber's outcome and errors, unchanged.
  Task<Expected<TranscriptionOutcome, UnderstandingError>> transcribe(std::filesystem::path mediaAt,
                                                                      std::optional<std::string> language) override;

 private:
  FileTranscriber transcriber_;
};

}  // namespace quorvel
