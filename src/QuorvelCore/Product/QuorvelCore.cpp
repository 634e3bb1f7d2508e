/*
 * Joins the current identity with the core's version and platform, and keeps a copy of the bundle
 * identifier.
 */
#include "QuorvelCore/Product/QuorvelCore.h"

#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel::QuorvelCore {

std::string userAgent() { return ProductIdentity::current().userAgent(version, platformName); }

const std::string& logSubsystem() {
  static const std::string subsystem = ProductIdentity::current().bundleID;
  return subsystem;
}

}  // namespace quorvel::QuorvelCore
