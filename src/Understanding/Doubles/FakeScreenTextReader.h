#pragma once
// A screen-text reader with a scripted answer, for previews and tests.
#include <filesystem>
#include <optional>
#include <vector>

#include "Understanding/Text/ScreenTextReading.h"
#include "Understanding/Doubles/ScriptedAnswer.h"
#include "Understanding/Text/ShownText.h"

namespace quorvel {

class FakeScreenTextReader final : public ScreenTextReading {
 public:
  // Two spans of a lecture: "Welcome to the lecture" (0-12 s) and "Part one: the plan" (13-40 s).
  static const OnScreenText& sample();

  explicit FakeScreenTextReader(OnScreenText result = {}, std::optional<UnderstandingError> error = std::nullopt)
      : script_(std::move(result), error) {}

  void setResult(OnScreenText result) { script_.setAnswer(std::move(result)); }
  void setError(std::optional<UnderstandingError> error) { script_.setError(error); }
  // Every movie asked, in order.
  std::vector<std::filesystem::path> requests() const { return script_.requests(); }

  Task<Expected<OnScreenText, UnderstandingError>> readScreenText(std::filesystem::path ofMovieAt) override;

 private:
  ScriptedAnswer<std::filesystem::path, OnScreenText> script_;
};

}  // namespace quorvel
