#include "QuorvelCore/ProductIdentity.h"
#include "QuorvelCore/QuorvelCore.h"

#include <cstdio>

int main() {
  const auto& identity = quorvel::ProductIdentity::current();
  std::printf("%s %s (%s)\n", identity.name.c_str(), std::string(quorvel::QuorvelCore::version).c_str(),
              identity.bundleID.c_str());
  return 0;
}
