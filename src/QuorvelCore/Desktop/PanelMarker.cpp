/*
 * Derives the marker's name from the product's slug: "my-app" gives "_MY_APP_PANEL".
 */
#include "QuorvelCore/Desktop/PanelMarker.h"

#include <cctype>

namespace quorvel::PanelMarker {

std::string atomName(const ProductIdentity& identity) {
  std::string name = "_";
  for (const char c : identity.slug()) {
    // The casts matter because isalnum() and toupper() are undefined for negative char values.
    name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                                                        : '_';
  }
  return name + "_PANEL";
}

}  // namespace quorvel::PanelMarker
