#pragma once
// A finished export, placed in its folder.
#include <cstdint>
#include <filesystem>

#include "Export/Values/ExportKind.h"
#include "Export/Values/ExportPixelSize.h"

namespace quorvel {

struct ExportedFile {
  std::filesystem::path url;
  ExportKind kind;
  std::int64_t bytes = 0;
  ExportPixelSize pixelSize;
  std::int64_t frameCount = 0;
  // Seconds of the output.
  double duration = 0;
  // Seconds the export took.
  double workSeconds = 0;

  bool operator==(const ExportedFile&) const = default;
};

}  // namespace quorvel
