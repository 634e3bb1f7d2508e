#include "QuorvelCore/PosixHelpers.h"

#include <unistd.h>

#include <array>
#include <cstring>

namespace quorvel {

std::string PosixError::reason() const { return POSIXHelpers::errnoText(errorNumber) + "."; }

namespace POSIXHelpers {

int closeDescriptor(int descriptor) { return ::close(descriptor); }

std::string errnoText(int errorNumber) {
  std::array<char, 256> buffer{};
  // The GNU strerror_r: it answers either a static text or the text it wrote into the buffer.
  return ::strerror_r(errorNumber, buffer.data(), buffer.size());
}

locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return locale;
}

}  // namespace POSIXHelpers
}  // namespace quorvel
