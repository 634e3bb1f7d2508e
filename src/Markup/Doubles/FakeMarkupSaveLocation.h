#pragma once
// Answers every question for a save location with one fixed answer and records the questions.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Markup/Window/MarkupSaveLocationChoosing.h"

namespace quorvel {

class FakeMarkupSaveLocation final : public MarkupSaveLocationChoosing {
 public:
  explicit FakeMarkupSaveLocation(std::optional<std::filesystem::path> answer) : answer(std::move(answer)) {}

  Task<std::optional<std::filesystem::path>> chooseSaveLocation(std::string suggestedName,
                                                                MarkupPictureFormat format) override;

  std::optional<std::filesystem::path> answer;
  // Suggested name and format, in order.
  std::vector<std::pair<std::string, MarkupPictureFormat>> questions;
};

}  // namespace quorvel
