#pragma once
// Offers an exported file for sharing.
#include <filesystem>
#include <functional>

namespace quorvel {

class ExportSharing {
 public:
  virtual ~ExportSharing() = default;

  // Returns at once; `failed`, when given, runs on the main executor once it is clear that nothing will
  // offer the file to the person.
  virtual void share(const std::filesystem::path& file, std::function<void()> failed) = 0;
};

}  // namespace quorvel
