#pragma once
// The share of an export's work done, 0 to 1.
namespace quorvel {

struct ExportProgress {
  double fraction = 0;

  bool operator==(const ExportProgress&) const = default;
};

}  // namespace quorvel
