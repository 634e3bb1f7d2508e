/*
 * Wires a search sample to a panel model, logging opened hits.
 */
#include "ProductUI/Models/Doubles/LibrarySearchPanelSample.h"

#include <utility>

namespace quorvel {

// this->search is the member; the parameter of that name is already moved from.
LibrarySearchPanelSample::LibrarySearchPanelSample(LibrarySearchSample search, std::function<double()> uptime)
    : search(std::move(search)),
      model(std::make_shared<LibrarySearchPanelModel>(
          this->search.model, [opened = opened](const SearchHit& hit) { opened->hits.push_back(hit); },
          std::move(uptime))) {}

}  // namespace quorvel
