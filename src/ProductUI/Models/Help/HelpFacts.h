#pragma once
// The live facts the help pages put in: the product's name, the shortcuts and library folders in force,
// the packages credited, and the longest series.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Settings/ShellFolders.h"
#include "ProductUI/Models/Settings/ShellShortcuts.h"
#include "QuorvelCore/Product/AcknowledgementRecord.h"

namespace quorvel {

struct HelpFacts {
  std::string productName;
  ShellShortcuts shortcuts;
  // None until the folders are read.
  std::optional<ShellFolders> folders;
  // Empty until loaded.
  std::vector<Acknowledgement> acknowledgements;
  // None leaves its sentence out.
  std::optional<std::int64_t> seriesHours;

  bool operator==(const HelpFacts&) const = default;
};

}  // namespace quorvel
