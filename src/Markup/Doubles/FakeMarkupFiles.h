#pragma once
// Keeps written files in memory; drag-out files get made-up paths under /nonexistent/markup-drag/.
// Thread-safe.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Markup/HandOut/MarkupFileWriting.h"

namespace quorvel {

class FakeMarkupFiles final : public MarkupFileWriting {
 public:
  Expected<void, MarkupStoreError> write(const std::string& bytes, const std::filesystem::path& file) override;
  // The n-th drag-out file of name a.png is /nonexistent/markup-drag/<n>/a.png.
  std::filesystem::path dragFile(std::string_view name) override;
  void removeDragFile(const std::filesystem::path& file) override;

  void setFailure(std::optional<MarkupStoreError> failure);
  std::map<std::filesystem::path, std::string> files() const;
  int drags() const;

 private:
  mutable std::mutex lock_;
  std::map<std::filesystem::path, std::string> files_;
  std::optional<MarkupStoreError> failure_;
  int drags_ = 0;
};

}  // namespace quorvel
