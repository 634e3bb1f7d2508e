#pragma once
// Revealing, copying, annotating and exporting library items in memory: each request is recorded and
// copying and revealing answer what the test chose. Main executor only.
#include <filesystem>
#include <functional>
#include <vector>

#include "ProductUI/Models/Library/LibraryFileRevealing.h"
#include "ProductUI/Models/Library/LibraryItemAnnotating.h"
#include "ProductUI/Models/Library/LibraryItemCopying.h"
#include "ProductUI/Models/Library/LibraryItemExporting.h"

namespace quorvel {

class FakeLibraryFiles final : public LibraryFileRevealing,
                               public LibraryItemCopying,
                               public LibraryItemAnnotating,
                               public LibraryItemExporting {
 public:
  explicit FakeLibraryFiles(bool copies = true) : copies(copies) {}

  // Records the files; tells `failed` at once when nothing is to show them.
  void revealInFileViewer(const std::vector<std::filesystem::path>& files, std::function<void()> failed) override {
    revealed.push_back(files);
    if (!reveals && failed) failed();
  }
  // A refused copy records nothing.
  Task<bool> copy(std::vector<LibraryItem> items) override;
  void annotate(const LibraryItem& item) override { annotated.push_back(item); }
  void exportItem(const LibraryItem& item) override { exported.push_back(item); }

  // Whether copying succeeds.
  bool copies;
  // Whether something shows revealed files.
  bool reveals = true;
  std::vector<std::vector<std::filesystem::path>> revealed;
  std::vector<std::vector<LibraryItem>> copied;
  std::vector<LibraryItem> annotated;
  std::vector<LibraryItem> exported;
};

}  // namespace quorvel
