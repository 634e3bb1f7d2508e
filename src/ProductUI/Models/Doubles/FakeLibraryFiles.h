#pragma once
// Revealing, copying, annotating and exporting library items in memory: each request is recorded and
// copying and revealing answer what the test chose. Main executor only.
#include <filesystem>
#include <functional>
#include <utility>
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

  // Records the files; when nothing is to show them, tells `failed` at once, or keeps it for
  // failHeldReveals() while `failsLater`, as a file manager that is slow to answer.
  void revealInFileViewer(const std::vector<std::filesystem::path>& files, std::function<void()> failed) override {
    revealed.push_back(files);
    if (reveals || !failed) return;
    if (failsLater) {
      heldFailures_.push_back(std::move(failed));
    } else {
      failed();
    }
  }
  // Tells every kept reveal that nothing showed its files, once, in the order they were asked.
  void failHeldReveals() {
    for (const auto& failed : std::exchange(heldFailures_, {})) failed();
  }
  // A refused copy records nothing.
  Task<bool> copy(std::vector<LibraryItem> items) override;
  void annotate(const LibraryItem& item) override { annotated.push_back(item); }
  void exportItem(const LibraryItem& item) override { exported.push_back(item); }

  // Whether copying succeeds.
  bool copies;
  // Whether something shows revealed files.
  bool reveals = true;
  bool failsLater = false;
  std::vector<std::vector<std::filesystem::path>> revealed;
  std::vector<std::vector<LibraryItem>> copied;
  std::vector<LibraryItem> annotated;
  std::vector<LibraryItem> exported;

 private:
  std::vector<std::function<void()>> heldFailures_;
};

}  // namespace quorvel
