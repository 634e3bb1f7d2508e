#pragma once
// The search panel's model over a search sample, recording every hit it opens, for previews and tests.
// Nothing in the running application builds it.
#include <functional>
#include <memory>
#include <vector>

#include "ProductUI/Models/Doubles/LibrarySearchSample.h"
#include "ProductUI/Models/Search/LibrarySearchPanelModel.h"

namespace quorvel {

struct LibrarySearchPanelSample {
  struct Opened {
    std::vector<SearchHit> hits;
  };

  // `uptime` reads the clock of the shortcut's press times, in seconds.
  LibrarySearchPanelSample(LibrarySearchSample search, std::function<double()> uptime);

  LibrarySearchSample search;
  std::shared_ptr<Opened> opened = std::make_shared<Opened>();
  std::shared_ptr<LibrarySearchPanelModel> model;
};

}  // namespace quorvel
