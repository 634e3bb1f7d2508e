/*
 * Compares whole arguments with the known switches to tell how the run was started and whether it
 * only asks for usage, and composes that usage text.
 */
#include "ProductServices/Session/LiveLaunchEvent.h"

#include <fmt/format.h>

#include <algorithm>

namespace quorvel {

LaunchReason LiveLaunchEvent::reason(const std::vector<std::string>& arguments) {
  return std::ranges::find(arguments, loginSwitch) != arguments.end() ? LaunchReason::login : LaunchReason::person;
}

bool LiveLaunchEvent::asksForUsage(const std::vector<std::string>& arguments) {
  // Independent of reason(): arguments with both switches count as a login launch and ask for
  // usage too, so the caller's order decides.
  return std::ranges::any_of(arguments,
                             [](const std::string& argument) { return argument == helpSwitch || argument == "-h"; });
}

std::string LiveLaunchEvent::usage(std::string_view program, std::string_view productName) {
  return fmt::format(
      "Usage: {0} [{1}]\n"
      "Starts {2}, or shows the running {2}'s library window.\n"
      "\n"
      "  {1}  start as the login entry does: no window opens until one is asked for\n"
      "  -h, {3}    print this usage and end\n"
      "\n"
      "Other arguments are ignored.\n",
      program, loginSwitch, productName, helpSwitch);
}

}  // namespace quorvel
