#include "AppShell/LaunchSweep.h"

#include "Library/ExportLeftovers.h"
#include "QuorvelCore/Files/HiddenLeftovers.h"

namespace quorvel {

std::filesystem::path LaunchSweep::exportRecordIn(const std::filesystem::path& dataFolder) {
  return dataFolder / "Exports in progress.json";
}

void LaunchSweep::recordExports() const { ExportLeftovers::configure(exportRecord, launchedAt); }

void LaunchSweep::sweep() const {
  for (const std::filesystem::path& folder : folders) HiddenLeftovers::sweep(folder, prefixes, launchedAt);
  // A folder the person chose for an export is never listed: only the files the record names go.
  ExportLeftovers::sweep();
}

}  // namespace quorvel
