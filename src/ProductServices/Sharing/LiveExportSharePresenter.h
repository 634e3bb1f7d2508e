#pragma once
// Offers an exported movie to other applications, over the export window.
#include "Export/Contracts/ExportSharing.h"
#include "ProductServices/Sharing/PortalFileSharing.h"

namespace quorvel {

class LiveExportSharePresenter final : public ExportSharing {
 public:
  // Set by the shell to the export window's share button, held weakly; none until then.
  PortalFileSharing::Anchor anchor;

  void share(const std::filesystem::path& file) override { PortalFileSharing::share(anchor, file); }
};

}  // namespace quorvel
