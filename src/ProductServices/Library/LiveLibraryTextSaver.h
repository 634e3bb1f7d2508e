#pragma once
// Saves a text to a plain-text file the person picks in a save dialog: window-modal on the active
// window when there is one, free-standing otherwise. The file is replaced whole or not at all, so a
// failed write leaves an earlier file as it was. Runs on the main executor.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "ProductUI/Models/Library/LibraryTextSaving.h"

namespace quorvel {

class LiveLibraryTextSaver final : public LibraryTextSaving {
 public:
  // Where to save, or nothing when the person cancelled.
  using FileChoosing = std::function<Task<std::optional<std::filesystem::path>>(std::string suggestedName)>;

  explicit LiveLibraryTextSaver(FileChoosing choose = &chooseWithDialog) : choose_(std::move(choose)) {}

  // The save dialog, offering plain-text files; a name that does not end in ".txt" gets it.
  static Task<std::optional<std::filesystem::path>> chooseWithDialog(std::string suggestedName);

  Task<LibraryTextSaveOutcome> save(std::string text, std::string suggestedName) override;

 private:
  FileChoosing choose_;
};

}  // namespace quorvel
