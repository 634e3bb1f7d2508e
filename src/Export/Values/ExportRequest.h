#pragma once
// One export or size estimate to perform: which recording, the kept stretch, what to make and where.
#include <filesystem>
#include <optional>
#include <string>

#include "Export/Values/ExportKind.h"
#include "Export/Values/ExportTrim.h"

namespace quorvel {

struct ExportRequest {
  std::filesystem::path source;
  // None keeps the whole recording.
  std::optional<ExportTrim> trim;
  ExportKind kind;
  std::filesystem::path folder;
  // The file name without extension.
  std::string baseName;
  // An existing file the person agreed to replace.
  std::optional<std::filesystem::path> replaces;

  bool operator==(const ExportRequest&) const = default;
};

}  // namespace quorvel
