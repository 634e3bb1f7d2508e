#pragma once
// Offers a finished picture to other applications, over the markup editor.
#include <functional>
#include <memory>
#include <utility>

#include "Markup/Window/MarkupSharing.h"
#include "ProductServices/Panels/PanelWindow.h"
#include "ProductServices/Sharing/PortalFileSharing.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class LiveMarkupSharePresenter final : public MarkupSharing {
 public:
  // Beside the share anchor of `window` when there is one; failures are told on `main`.
  LiveMarkupSharePresenter(Executor& main, std::shared_ptr<const PanelWindow> window)
      : main_(main), window_(std::move(window)) {}

  void share(const std::filesystem::path& file, std::function<void()> failed) override {
    PortalFileSharing::share(
        main_, [window = window_] { return window->shareAnchor(); }, file, std::move(failed));
  }

 private:
  Executor& main_;
  std::shared_ptr<const PanelWindow> window_;
};

}  // namespace quorvel
