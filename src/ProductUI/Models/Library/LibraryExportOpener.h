#pragma once
// Hands a recording's file to a function that opens the export window on it; other kinds go nowhere.
#include <filesystem>
#include <functional>
#include <utility>

#include "ProductUI/Models/Library/LibraryItemExporting.h"

namespace quorvel {

class LibraryExportOpener final : public LibraryItemExporting {
 public:
  explicit LibraryExportOpener(std::function<void(const std::filesystem::path&)> open) : open_(std::move(open)) {}

  void exportItem(const LibraryItem& item) override {
    if (item.kind == LibraryItemKind::recording) open_(item.fileURL);
  }

 private:
  std::function<void(const std::filesystem::path&)> open_;
};

}  // namespace quorvel
