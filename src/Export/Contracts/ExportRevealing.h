#pragma once
// Shows an exported file in the file manager.
#include <filesystem>
#include <functional>

namespace quorvel {

class ExportRevealing {
 public:
  virtual ~ExportRevealing() = default;

  // Returns at once; `failed`, when given, runs on the main executor once it is clear that nothing showed
  // the file.
  virtual void reveal(const std::filesystem::path& file, std::function<void()> failed) = 0;
};

}  // namespace quorvel
