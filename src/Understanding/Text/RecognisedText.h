#pragma once
// What a text recogniser reads in one picture: lines with their boxes, confidence and words. The
// library keeps the lines in its sidecar files in the JSON forms below, so those forms are a file
// format. Texts compare by canonical equivalence.
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "Understanding/Pictures/NormalisedRect.h"

namespace quorvel {

struct RecognisedWord {
  // Without white space.
  std::string text;
  NormalisedRect box;

  bool operator==(const RecognisedWord& other) const;
};

struct RecognisedLine {
  std::string text;
  // Encloses the words' boxes when there are words.
  NormalisedRect box;
  // From 0 (not at all sure) to 1 (certain).
  double confidence = 0;
  // In reading order; empty when the recogniser gave only the line.
  std::vector<RecognisedWord> words;

  bool operator==(const RecognisedLine& other) const;
};

struct RecognisedText {
  // Top to bottom, and left to right within a row.
  std::vector<RecognisedLine> lines;

  bool isEmpty() const { return lines.empty(); }
  // The lines' texts joined by line feeds, none at the end.
  std::string plainText() const;

  bool operator==(const RecognisedText&) const = default;
};

// Writing puts every key, "words" included when empty. Reading needs every key with a value of the
// right type, except that a line's "words" may be missing or null (no words); other keys are
// ignored. Reading throws nlohmann::json::exception.
void to_json(nlohmann::json& json, const RecognisedWord& word);
void from_json(const nlohmann::json& json, RecognisedWord& word);
void to_json(nlohmann::json& json, const RecognisedLine& line);
void from_json(const nlohmann::json& json, RecognisedLine& line);
void to_json(nlohmann::json& json, const RecognisedText& text);
void from_json(const nlohmann::json& json, RecognisedText& text);

}  // namespace quorvel

template <>
struct std::hash<quorvel::RecognisedWord> {
  std::size_t operator()(const quorvel::RecognisedWord& word) const noexcept;
};

template <>
struct std::hash<quorvel::RecognisedLine> {
  std::size_t operator()(const quorvel::RecognisedLine& line) const noexcept;
};

template <>
struct std::hash<quorvel::RecognisedText> {
  std::size_t operator()(const quorvel::RecognisedText& text) const noexcept;
};
