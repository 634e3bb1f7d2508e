#include "ProductServices/Session/LiveLaunchEvent.h"

#include <algorithm>

namespace quorvel {

LaunchReason LiveLaunchEvent::reason(const std::vector<std::string>& arguments) {
  return std::ranges::find(arguments, loginSwitch) != arguments.end() ? LaunchReason::login : LaunchReason::person;
}

}  // namespace quorvel
