/*
 * Checks which windows of an X server are listed, in what order, and with what title, application
 * name, owner and frame. The windows are real ones made by a test client; the order comes from a
 * window manager's properties set by hand, from a real manager, or from the root's children when
 * there is neither. Lists run from the front window to the back one. The later tests also check
 * which windows count as this process's own and which of them a picture of the whole display
 * leaves out.
 */
#include <gtest/gtest.h>

#include "ProductServices/X11/WindowOwnerProcess.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

class WindowListerTest : public ScreenFixture {
 protected:
  std::vector<ListedWindow> list(LiveWindowLister& lister) {
    // The listing is a task, so the executor is run until nothing is left to do before the result
    // is taken out.
    ManualExecutor main;
    auto listed = *runUntilIdle(main, [&] { return lister.listWindows(); });
    EXPECT_TRUE(listed.has_value());
    // A failed listing is reported by the expectation above and then becomes an empty list, so the
    // calling test goes on to its own comparisons.
    return listed.value_or(std::vector<ListedWindow>{});
  }

  // A window manager's marks on the root, without one running: the check window names itself and the
  // stacking list gives the managed windows from the bottom up.
  void fakeWindowManager(const std::vector<xcb_window_t>& bottomUp) {
    const xcb_window_t check = client.create({.rect = {0, 0, 1, 1}, .mapped = false});
    // The window manager specification wants the same id on the root and on the check window
    // itself; a property left on the root by a manager that has gone would not pass that
    // comparison.
    client.setWindows(check, "_NET_SUPPORTING_WM_CHECK", {check});
    client.setWindows(client.root(), "_NET_SUPPORTING_WM_CHECK", {check});
    client.setWindows(client.root(), "_NET_CLIENT_LIST_STACKING", bottomUp);
  }
};

// A window without a title stays an empty optional here, so it cannot be mistaken for one whose
// title is an empty string.
std::vector<std::optional<std::string>> titles(const std::vector<ListedWindow>& windows) {
  std::vector<std::optional<std::string>> result;
  for (const ListedWindow& window : windows) result.push_back(window.title);
  return result;
}

TEST_F(WindowListerTest, ListsTheWindowsAPersonCanPickInTheManagersOrder) {
  const xcb_window_t front =
      client.create({.rect = {100, 100, 300, 200}, .title = "Front", .appClass = "Editor", .processID = otherProcess});
  const xcb_window_t back = client.create({.rect = {150, 150, 300, 200}, .title = "Back", .processID = otherProcess});
  // Only its width of 20 sets this window apart from the listed ones, so its size is what keeps it
  // out.
  const xcb_window_t small = client.create({.rect = {600, 100, 20, 200}, .title = "Small"});
  const xcb_window_t hidden = client.create({.rect = {600, 400, 100, 100}, .title = "Hidden"});
  client.setAtoms(hidden, "_NET_WM_STATE", {"_NET_WM_STATE_HIDDEN"});
  // An empty state list is not the same as a hidden window: Back must still be listed.
  client.setAtoms(back, "_NET_WM_STATE", {});
  const xcb_window_t clear = client.create({.rect = {700, 400, 100, 100}, .title = "Clear"});
  // Opacity 0 is fully transparent: the window is mapped, but a person sees nothing to pick.
  client.setCardinals(clear, "_NET_WM_WINDOW_OPACITY", {0});
  const xcb_window_t elsewhere = client.create({.rect = {800, 400, 100, 100}, .title = "Elsewhere"});
  client.setCardinals(elsewhere, "_NET_WM_DESKTOP", {3});
  const xcb_window_t unmapped = client.create({.rect = {900, 400, 100, 100}, .title = "Unmapped", .mapped = false});
  // Another program's override-redirect window is not in the manager's stacking list and is left
  // out, while this process's own panel, also missing from that list, is expected in front.
  client.create(
      {.rect = {100, 500, 100, 100}, .overrideRedirect = true, .title = "Foreign menu", .processID = otherProcess});
  const xcb_window_t panel = ownPanel({300, 500, 200, 50}, 0x00FF00);
  // The byte FF cannot occur in UTF-8. The title must still arrive, with that byte replaced by
  // U+FFFD, which is EF BF BD in UTF-8.
  client.setProperty(panel, "_NET_WM_NAME", client.atom("UTF8_STRING"), 8, "Bar\xFF", 4);
  const xcb_window_t latin = client.create({.rect = {500, 600, 100, 100}});
  // A WM_NAME of type STRING is Latin-1, so the single byte E9 has to come back as the two UTF-8
  // bytes C3 A9.
  client.setProperty(latin, "WM_NAME", XCB_ATOM_STRING, 8, "Caf\xE9", 4);
  // Stacked by the manager as Back below Front, the reverse of their creation.
  fakeWindowManager({latin, back, front, small, hidden, clear, elsewhere, unmapped});

  auto listed = list(*lister());
  // The stacking list reads latin, back, front from the bottom up, so reversed it gives Front,
  // Back and the Latin-1 title, after the panel.
  EXPECT_EQ(titles(listed),
            (std::vector<std::optional<std::string>>{"Bar\xEF\xBF\xBD", "Front", "Back", "Caf\xC3\xA9"}));
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_TRUE(listed[0].isOwn);
  EXPECT_FALSE(listed[1].isOwn);
  EXPECT_EQ(listed[1].id, WindowID{front});
  EXPECT_EQ(listed[1].appName, "Editor");
  EXPECT_EQ(listed[1].frame, (ScreenRect{100, 100, 300, 200}));
  // Back was created without an application class, so it has no name to show.
  EXPECT_EQ(listed[2].appName, std::nullopt);
}

TEST_F(WindowListerTest, WithoutAManagerTheRootsChildrenGiveTheOrder) {
  // The X server gives the root's children from the bottom up and puts a new window on top, so
  // Upper, made second, is expected first.
  client.create({.rect = {100, 100, 300, 200}, .title = "Lower"});
  const xcb_window_t upper = client.create({.rect = {150, 150, 300, 200}, .title = "Upper"});
  EXPECT_EQ(titles(list(*lister())), (std::vector<std::optional<std::string>>{"Upper", "Lower"}));
  client.raise(client.create({.rect = {10, 10, 50, 50}, .title = "Top"}));
  client.unmap(upper);
  EXPECT_EQ(titles(list(*lister())), (std::vector<std::optional<std::string>>{"Top", "Lower"}));
}

TEST_F(WindowListerTest, FramesAreInPointsOfThePixelScale) {
  client.create({.rect = {100, 60, 300, 200}, .title = "Scaled"});
  const auto listed = list(*lister(2));
  ASSERT_EQ(listed.size(), 1u);
  // At scale 2 each pixel value is halved: 100, 60, 300, 200 become 50, 30, 150, 100.
  EXPECT_EQ(listed[0].frame, (ScreenRect{50, 30, 150, 100}));
}

TEST_F(WindowListerTest, UnderARealManagerTheFrameIsListedForItsClient) {
  server.startWindowManager();
  const xcb_window_t window = client.create({.rect = {200, 200, 300, 200}, .title = "Managed", .appClass = "Tool"});
  const auto listed = list(*lister());
  ASSERT_EQ(listed.size(), 1u);
  // A reparenting manager puts the client inside a frame window of its own. The id must stay the
  // client's, while the rectangle is the outer one, higher than the 200 pixels the client asked
  // for.
  EXPECT_EQ(listed[0].id, WindowID{window});
  EXPECT_EQ(listed[0].title, "Managed");
  EXPECT_GT(listed[0].frame.height, 200) << "the frame holds the title bar";
}

TEST_F(WindowListerTest, TheDisplayFilterLeavesOutOnlyThisProcesssPanels) {
  const xcb_window_t ordinary = client.create({.rect = {0, 0, 100, 100}, .title = "Library", .processID = ownProcess});
  const xcb_window_t panel = ownPanel({50, 50, 100, 100}, 0x00FF00);
  client.create({.rect = {300, 0, 100, 100}, .overrideRedirect = true, .processID = otherProcess});
  auto windows = lister();
  // The content has to be listed first: the own windows and the displays read below come from that
  // listing.
  ASSERT_TRUE(windows->listContent().has_value());
  EXPECT_EQ(windows->ownWindows().size(), 1u);
  EXPECT_EQ(windows->ownWindows()[0].id, WindowID{ordinary});
  const auto filter = windows->displayFilter(windows->content()->displays.front());
  ASSERT_TRUE(filter.has_value());
  // The ordinary window belongs to this process too, yet it stays in the picture, as does the
  // other program's floating window; the panel alone is excluded.
  EXPECT_EQ(filter->excludedTopLevels, std::vector<std::uint32_t>{panel});
}

// A program on another host reaches this display with a process number of that host, which may be ours.
TEST_F(WindowListerTest, AWindowFromAnotherMachineIsNeverThisProcesss) {
  const xcb_window_t here = client.create({.rect = {0, 0, 100, 100},
                                           .title = "Here",
                                           .processID = ownProcess,
                                           .clientMachine = WindowOwnerProcess::thisHost()});
  client.create(
      {.rect = {200, 0, 100, 100}, .title = "Forwarded", .processID = ownProcess, .clientMachine = "far.example"});
  // The process number equals ours, but the host name differs, so this menu must not be taken for
  // one of our panels.
  client.create({.rect = {400, 0, 100, 100},
                 .overrideRedirect = true,
                 .title = "Forwarded menu",
                 .processID = ownProcess,
                 .clientMachine = "far.example"});
  auto windows = lister();
  // Forwarded was created after Here and so lies above it. It is listed as an ordinary window, but
  // does not count as our own below.
  EXPECT_EQ(titles(list(*windows)), (std::vector<std::optional<std::string>>{"Forwarded", "Here"}))
      << "a floating window is listed only when it is this process's";
  ASSERT_EQ(windows->ownWindows().size(), 1u);
  EXPECT_EQ(windows->ownWindows()[0].id, WindowID{here});
  const auto filter = windows->displayFilter(windows->content()->displays.front());
  ASSERT_TRUE(filter.has_value());
  EXPECT_EQ(filter->excludedTopLevels, std::vector<std::uint32_t>{}) << "the forwarded menu stays in the picture";
}

}  // namespace
}  // namespace quorvel::testing
