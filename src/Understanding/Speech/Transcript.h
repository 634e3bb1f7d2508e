#pragma once
// The words spoken in a recording with their times, in seconds from the start of the movie. The
// library keeps the words in its sidecar files in the JSON forms below, so those forms are a file
// format. Texts compare by canonical equivalence.
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>
#include <vector>

#include "Understanding/Speech/SpeechAssetState.h"

namespace quorvel {

struct TranscriptWord {
  // With the punctuation and symbols that follow it glued on.
  std::string text;
  double start = 0;
  double duration = 0;

  double end() const { return start + duration; }

  bool operator==(const TranscriptWord& other) const;
};

struct Transcript {
  // In spoken order.
  std::vector<TranscriptWord> words;
  // BCP 47 tag of the locale the speech was recognised in (for a silent movie, the one asked for).
  std::string language;

  bool isEmpty() const { return words.empty(); }
  // The words' texts joined by single spaces.
  std::string plainText() const;

  bool operator==(const Transcript&) const = default;
};

// What a transcriber answers: a transcript (possibly without words), or why none can be made now.
using TranscriptionOutcome = std::variant<Transcript, TranscriptionUnavailable>;

// {"text", "start", "duration"} and {"words", "language"}; every key is written, and reading needs
// every key with a value of the right type (others are ignored). Reading throws
// nlohmann::json::exception.
void to_json(nlohmann::json& json, const TranscriptWord& word);
void from_json(const nlohmann::json& json, TranscriptWord& word);
void to_json(nlohmann::json& json, const Transcript& transcript);
void from_json(const nlohmann::json& json, Transcript& transcript);

}  // namespace quorvel

template <>
struct std::hash<quorvel::TranscriptWord> {
  std::size_t operator()(const quorvel::TranscriptWord& word) const noexcept;
};

template <>
struct std::hash<quorvel::Transcript> {
  std::size_t operator()(const quorvel::Transcript& transcript) const noexcept;
};
