/*
 * Builds the mark's text on the first call and returns a reference to that same string afterwards.
 */
#include "VideoRecorderModel/ClipMark.h"

#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel::ClipMark {

const std::string& text() {
  static const std::string once = ProductIdentity::current().cornerMarkText();
  return once;
}

}  // namespace quorvel::ClipMark
