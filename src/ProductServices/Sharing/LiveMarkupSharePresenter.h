#pragma once
// Offers a finished picture to other applications, over the markup editor.
#include "Markup/Window/MarkupSharing.h"
#include "ProductServices/Sharing/PortalFileSharing.h"

namespace quorvel {

class LiveMarkupSharePresenter final : public MarkupSharing {
 public:
  // Set by the shell to the markup editor's share button, held weakly; none until then.
  PortalFileSharing::Anchor anchor;

  void share(const std::filesystem::path& file) override { PortalFileSharing::share(anchor, file); }
};

}  // namespace quorvel
