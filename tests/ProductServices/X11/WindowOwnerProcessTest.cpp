/*
 * Checks when the process number claimed by a window is accepted as its owner: the machine it
 * names must be this host, or be left unnamed; otherwise the owner is -1.
 */
#include "ProductServices/X11/WindowOwnerProcess.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(WindowOwnerProcess, AClaimIsBelievedOnlyFromThisMachine) {
  struct Case {
    std::optional<std::uint32_t> claimed;
    std::optional<std::string> machine;
    std::int32_t owner;
  };
  // Case is ignored and a short name matches the first label of a full one, but a mere common
  // beginning does not match. 0x80000000 is one more than a signed 32-bit number can hold.
  const Case cases[] = {
      {4242, "studio", 4242},
      {4242, "STUDIO", 4242},
      {4242, "studio.example.org", 4242},
      {4242, std::nullopt, 4242},
      {4242, "render-farm", -1},
      {4242, "studio2", -1},
      {4242, "stud", -1},
      {4242, "", -1},
      {std::nullopt, "studio", -1},
      {0x80000000u, "studio", -1},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(WindowOwnerProcess::owner(each.claimed, each.machine, "studio"), each.owner)
        << each.machine.value_or("(no machine)");
  }
  EXPECT_EQ(WindowOwnerProcess::owner(4242, "studio", "studio.example.org"), 4242) << "a short name for this host";
  EXPECT_EQ(WindowOwnerProcess::owner(4242, "studio", ""), -1) << "no name of our own to match";
}

TEST(WindowOwnerProcess, ThisHostIsTheSystemsName) { EXPECT_FALSE(WindowOwnerProcess::thisHost().empty()); }

}  // namespace
}  // namespace quorvel
