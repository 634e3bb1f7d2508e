#pragma once
// Text that was on screen for a while: one line with the span of time it was shown, in seconds from
// the start of the movie (or of the series). The library keeps the spans in its sidecar files in the
// JSON forms below, so those forms are a file format. Texts compare by canonical equivalence.
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace quorvel {

struct ShownText {
  // As read in the picture that opened the span.
  std::string text;
  // When the line was first read.
  double start = 0;
  // The latest time up to which the line is known to have stayed on screen.
  double end = 0;

  // Never negative.
  double duration() const { return end - start > 0 ? end - start : 0; }

  bool operator==(const ShownText& other) const;
};

struct OnScreenText {
  // In the order the spans were opened.
  std::vector<ShownText> lines;

  bool isEmpty() const { return lines.empty(); }
  // The lines' texts joined by line feeds, none at the end.
  std::string plainText() const;

  bool operator==(const OnScreenText&) const = default;
};

// The lines' texts joined by line feeds, none at the end.
std::string joinedLines(const std::vector<ShownText>& lines);

// {"text", "start", "end"} and {"lines"}; reading needs every key with a value of the right type
// (others are ignored) and throws nlohmann::json::exception.
void to_json(nlohmann::json& json, const ShownText& shown);
void from_json(const nlohmann::json& json, ShownText& shown);
void to_json(nlohmann::json& json, const OnScreenText& text);
void from_json(const nlohmann::json& json, OnScreenText& text);

}  // namespace quorvel

template <>
struct std::hash<quorvel::ShownText> {
  std::size_t operator()(const quorvel::ShownText& shown) const noexcept;
};

template <>
struct std::hash<quorvel::OnScreenText> {
  std::size_t operator()(const quorvel::OnScreenText& text) const noexcept;
};
