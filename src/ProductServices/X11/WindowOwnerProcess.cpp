/*
 * Believes or rejects a window's claimed process number by comparing host names as text, without
 * asking the network.
 */
#include "ProductServices/X11/WindowOwnerProcess.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>

namespace quorvel::WindowOwnerProcess {
namespace {

bool sameLetters(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// `longer` is `shorter` itself or `shorter` with a domain after it.
bool namesHost(std::string_view longer, std::string_view shorter) {
  // An empty name would otherwise begin every other; so an empty host matches no machine.
  if (shorter.empty() || longer.size() < shorter.size()) return false;
  if (!sameLetters(longer.substr(0, shorter.size()), shorter)) return false;
  // The dot keeps "desk" from matching "desktop", while "desk.lan" still matches.
  return longer.size() == shorter.size() || longer[shorter.size()] == '.';
}

bool isThisHost(std::string_view machine, std::string_view host) {
  return namesHost(machine, host) || namesHost(host, machine);
}

}  // namespace

std::string thisHost() {
  std::array<char, HOST_NAME_MAX + 1> name{};
  // The last byte stays zero, as a name cut short may come without its end.
  if (gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
}

std::int32_t owner(std::optional<std::uint32_t> claimed, const std::optional<std::string>& clientMachine,
                   std::string_view host) {
  // Larger numbers would turn negative in the cast below.
  if (!claimed || *claimed > static_cast<std::uint32_t>(INT32_MAX)) return -1;
  if (clientMachine && !isThisHost(*clientMachine, host)) return -1;
  return static_cast<std::int32_t>(*claimed);
}

}  // namespace quorvel::WindowOwnerProcess
