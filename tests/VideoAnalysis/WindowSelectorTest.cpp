/*
 * Checks how a window to record is chosen from a list of ProbeWindow values, and how such a value
 * turns into text and JSON. The tests build their lists in memory with window() and compare window
 * IDs, which tell apart windows of the same name and size. The lists for sorting and for picking
 * by app are not in the expected order, so merely keeping list order would fail.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "VideoAnalysis/WindowSelector.h"

namespace quorvel {
namespace {

// The defaults make an ordinary window, so a test spells out only what ranks or rules one out.
// Values fill ProbeWindow by position and must follow its member order.
ProbeWindow window(std::uint32_t id, std::string app, std::string bundle, double width, double height,
                   bool onScreen = true, std::string title = "", std::int64_t layer = 0) {
  return {id, std::move(app), std::move(bundle), 100, std::move(title), width, height, onScreen, layer};
}

std::vector<std::uint32_t> idsOf(const std::vector<ProbeWindow>& windows) {
  std::vector<std::uint32_t> ids;
  for (const ProbeWindow& each : windows) ids.push_back(each.windowID);
  return ids;
}

TEST(WindowSelectorTest, CandidatesAreOrdinaryWindowsSortedByName) {
  // Windows 3, 5, 6 and 7 each fail one condition: a side under 100, an empty bundle, a layer
  // other than 0, a height that is NaN. Window 1 at exactly 100 × 100 stays. Windows 8 and 9 tie
  // on name and area, so the number decides.
  const std::vector<ProbeWindow> list{
      window(1, "Zed", "org.zed", 100, 100),
      window(2, "zed", "org.zed", 500, 500),
      window(3, "Alpha", "org.alpha", 99.9, 500),
      window(4, "Alpha", "org.alpha", 300, 300, false),
      window(5, "Alpha", "", 300, 300),
      window(6, "Alpha", "org.alpha", 300, 300, true, "", 3),
      window(7, "Alpha", "org.alpha", 300, std::numeric_limits<double>::quiet_NaN()),
      window(8, "\u00C9clair", "org.eclair", 300, 300),
      window(9, "E\u0301clair", "org.eclair", 300, 300),
  };
  // Case and canonical equivalence make one name; within it, on screen and larger first, then number.
  EXPECT_EQ(idsOf(WindowSelector::candidates(list)), (std::vector<std::uint32_t>{4, 2, 1, 8, 9}));
}

TEST(WindowSelectorTest, SelectsByNumberWhateverTheWindow) {
  // Two windows share ID 7 and the first in the list wins, although it is small, off screen and on
  // layer 20.
  const std::vector<ProbeWindow> list{window(7, "A", "a", 10, 10, false, "", 20), window(7, "B", "b", 500, 500)};
  EXPECT_EQ(WindowSelector::select({WindowSelection::WindowID{7}}, list)->appName, "A");
  const auto missing = WindowSelector::select({WindowSelection::WindowID{8}}, list);
  EXPECT_EQ(missing.error().reason(),
            "No capturable window has the ID 8. Run `Pellix list` for the current IDs; an ID changes when the window "
            "is closed and opened again.");
  EXPECT_FALSE(WindowSelector::select({WindowSelection::WindowID{1}}, {}));
}

TEST(WindowSelectorTest, SelectsTheBestWindowOfAnApplication) {
  const std::vector<ProbeWindow> list{
      window(9, "Web", "org.web", 800, 600, false, "Caf\u00E9 menu"),
      window(5, "Web", "org.web", 400, 400, true, "News"),
      window(3, "Web", "org.web", 400, 400, true, "CAFE NEWS"),
  };
  const auto select = [&](std::string bundle, std::optional<std::string> title) {
    return WindowSelector::select({WindowSelection::App{std::move(bundle), std::move(title)}}, list);
  };
  // Window 9 is the largest but off screen; 5 and 3 tie at an area of 160,000, so the lower number
  // wins over list order.
  EXPECT_EQ(select("ORG.WEB", std::nullopt)->windowID, 3u);
  EXPECT_EQ(select("org.web", "")->windowID, 3u);
  EXPECT_EQ(select("org.web", "caf\u00E9 m")->windowID, 9u) << "off screen when nothing on screen qualifies";
  EXPECT_EQ(select("org.web", "CAFÉ")->windowID, 3u) << "case and accents are ignored in titles";
  EXPECT_FALSE(select("org.w\u00E9b", std::nullopt)) << "accents count in bundle identifiers";
}

TEST(WindowSelectorTest, ExplainsWhyNoWindowFits) {
  // Windows 1 to 3 each miss differently: both sides short, one side short, layer 8. The messages
  // still count all three, even when a title is asked for.
  const std::vector<ProbeWindow> small{window(1, "Tiny", "org.tiny", 50, 50), window(2, "Tiny", "org.tiny", 50, 500),
                                       window(3, "Tiny", "org.tiny", 500, 500, true, "", 8),
                                       window(4, "Nameless", "", 500, 500)};
  const auto select = [&](std::string bundle, std::optional<std::string> title) {
    return WindowSelector::select({WindowSelection::App{std::move(bundle), std::move(title)}}, small).error();
  };
  EXPECT_EQ(select("org.tiny", std::nullopt).reason(),
            "No window of org.tiny to record. The app has 3 window(s), none of them an ordinary window of at least "
            "100 \u00D7 100 points. Run `Pellix list` to see the windows.");
  EXPECT_EQ(select("org.tiny", "Inbox").reason(),
            "No window of org.tiny whose title contains \u201CInbox\u201D to record. The app has 3 window(s), none of "
            "them an ordinary window of at least 100 \u00D7 100 points whose title contains \u201CInbox\u201D. Run "
            "`Pellix list` to see the windows.");
  EXPECT_EQ(select("org.none", "").reason(),
            "No window of org.none to record. The app has no capturable window (is it running, with a window open?). "
            "Run `Pellix list` to see the windows.");
  // Window 4 has an empty bundle, so an empty request counts it but cannot choose it.
  EXPECT_EQ(select("", std::nullopt), (WindowSelectorError{WindowSelectorError::NoWindowForApp{"", std::nullopt, 1}}));
}

TEST(ProbeWindowTest, SizeTextAreaAndJson) {
  // Halves round away from zero, so -0.5 becomes -1, and an infinite side shows as a question
  // mark.
  EXPECT_EQ(window(1, "A", "a", 799.5, 600.4).sizeText(), "800x600");
  EXPECT_EQ(window(1, "A", "a", -0.5, std::numeric_limits<double>::infinity()).sizeText(), "-1x?");
  EXPECT_EQ(window(1, "A", "a", -5, 10).area(), 0);
  const ProbeWindow probe = window(42, "App", "org.app", 640, 480, true, "Title", 0);
  const nlohmann::json json = probe;
  EXPECT_EQ(json.size(), 9u);
  EXPECT_EQ(json.get<ProbeWindow>(), probe);
}

}  // namespace
}  // namespace quorvel
