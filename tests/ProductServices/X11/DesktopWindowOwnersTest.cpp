/*
 * Checks which windows on a real X server count as owned by an application, and how the claims
 * they make about themselves are cleaned. The first test reads the owners directly from a mix of
 * windows; the second passes the same reading to LiveProcessInfoProvider, where owning a window is
 * what makes a process a regular application.
 */
#include "ProductServices/X11/DesktopWindowOwners.h"

#include <gtest/gtest.h>

#include <string>

#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

class DesktopWindowOwnersTest : public ScreenFixture {
 protected:
  void setApplicationID(xcb_window_t window, const std::string& id) {
    // Format 8 means the length counts bytes, and no terminating zero is sent.
    client.setProperty(window, "_GTK_APPLICATION_ID", client.atom("UTF8_STRING"), 8, id.data(),
                       static_cast<std::uint32_t>(id.size()));
  }
};

TEST_F(DesktopWindowOwnersTest, TheOwnersOfOrdinaryWindowsOnScreenWithTheirClaimsMadeSafe) {
  const xcb_window_t player = client.create({.rect = {0, 0, 100, 100}, .appClass = "Player", .processID = 4001});
  setApplicationID(player, "org.example.Player");
  // This window and the next four are each left out for one reason: no process ID,
  // override-redirect, unmapped, a process ID from another machine, and the dock type.
  client.create({.rect = {0, 0, 100, 100}, .appClass = "Anonymous"});
  client.create({.rect = {0, 0, 100, 100}, .overrideRedirect = true, .appClass = "Menu", .processID = 4002});
  client.create({.rect = {0, 0, 100, 100}, .appClass = "Unmapped", .processID = 4003, .mapped = false});
  client.create({.rect = {0, 0, 100, 100}, .appClass = "Forwarded", .processID = 4007, .clientMachine = "far.example"});
  const xcb_window_t dock = client.create({.rect = {0, 0, 100, 100}, .appClass = "Dock", .processID = 4004});
  client.setAtoms(dock, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"});
  ownPanel({0, 0, 50, 50}, 0x00FF00);
  const xcb_window_t broken = client.create({.rect = {0, 0, 100, 100}, .processID = 4005});
  // The byte 0xFF never occurs in valid UTF-8; it is expected back as the replacement character,
  // EF BF BD.
  setApplicationID(broken, "org.\xFF");
  const xcb_window_t huge = client.create({.rect = {0, 0, 100, 100}, .processID = 4006});
  setApplicationID(huge, std::string(5000, 'a'));

  const auto owners = DesktopWindowOwners::read(*connect(), marker);
  // The newest window comes first, the reverse of the order of creation. The ID of 5000 bytes is
  // cut to 4096, and a window without a class has no name.
  EXPECT_EQ(owners, (std::vector<DesktopWindowOwner>{{4006, std::string(4096, 'a'), std::nullopt},
                                                     {4005, "org.\xEF\xBF\xBD", std::nullopt},
                                                     {4001, "org.example.Player", "Player"}}));
}

TEST_F(DesktopWindowOwnersTest, AWindowOfAProcessMakesItARegularApplication) {
  // The provider is built before the window exists, so the second query passes only if the windows
  // are read again after the first.
  const LiveProcessInfoProvider provider(DesktopWindowOwners::reader(connect(), marker));
  EXPECT_EQ(provider.runningApplication(static_cast<std::int32_t>(ownProcess)), std::nullopt);

  client.create({.rect = {0, 0, 100, 100}, .appClass = "QuorvelHelper", .processID = ownProcess});
  const auto app = provider.runningApplication(static_cast<std::int32_t>(ownProcess));
  ASSERT_TRUE(app.has_value());
  EXPECT_TRUE(app->isRegular);
  EXPECT_EQ(app->localizedName, "QuorvelHelper");
  ASSERT_EQ(provider.regularApplications().size(), 1u);
  EXPECT_EQ(provider.regularApplications().front(), *app);
}

}  // namespace
}  // namespace quorvel::testing
