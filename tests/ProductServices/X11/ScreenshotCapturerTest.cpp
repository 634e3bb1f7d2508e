/*
 * Captures real windows on a private X server and compares the pixels, sizes and names that come
 * back with what the test client drew. The client changes the screen over its own connection while
 * the capturer reads over the lister's, so a change has to reach the server before the capture
 * asks for it. Most cases hold a lease on the windows' pixels, which lets covered windows be read
 * whole; the last one works without it to watch the lease itself. Expected errors are compared as
 * values, since a refused capture is an ordinary result here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ProductServices/Series/LiveSeriesCapturer.h"
#include "ProductServices/X11/DrawablePixels.h"
#include "ProductServices/X11/LiveScreenPixelReader.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Product/Logging.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t red = 0xFF0000;
constexpr std::uint32_t green = 0x00FF00;
constexpr std::uint32_t blue = 0x0000FF;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t yellow = 0xFFFF00;

class ScreenshotCapturerTest : public ScreenFixture {
 protected:
  // Declared before the capturer and the lease because both are made from it, and members are
  // initialised in the order they are declared.
  std::shared_ptr<LiveWindowLister> windows = lister();
  LiveScreenshotCapturer capturer{windows};
  // As the capture bar holds it from before its panels show.
  const std::shared_ptr<const X11Connection::WindowPixelsLease> pixelsKept = windows->connection()->leaseWindowPixels();

  DisplayID display() const { return LiveDisplayLister(windows->connection(), 1).currentLayout().displays.at(0).id; }

  // The defaults ask for the shadow and leave the cursor out. The executor lives for one capture
  // only, so the task is run to its end here and a failure comes back as a value for the test to
  // judge.
  Expected<CapturedShot, ScreenshotError> capture(ScreenshotTarget target, bool shadow = true, bool cursor = false) {
    ManualExecutor main;
    return endedOn(main, [&] { return capturer.capture({target, shadow, cursor}); });
  }

  // Whether every pixel of the shot has this colour.
  static bool allOf(const CapturedShot& shot, std::uint32_t colour) {
    // Stops at the first pixel that differs. A shot without pixels would pass, so a check of the
    // size says more beside it.
    for (std::int64_t y = 0; y < shot.pixelHeight(); ++y) {
      for (std::int64_t x = 0; x < shot.pixelWidth(); ++x) {
        if (colourAt(shot, x, y) != colour) return false;
      }
    }
    return true;
  }
};

TEST_F(ScreenshotCapturerTest, ADisplayShowsTheOrdinaryWindowsButNotThePanels) {
  // Of this process but without the marker, so it has to stay in the shot: the process alone does
  // not make a window a panel.
  client.create({.rect = {0, 0, 200, 200}, .colour = red, .title = "Library", .processID = ownProcess});
  // Covers 100 to 299 both ways: (150, 150) lies over the red window, which ends at 199, and (250,
  // 250) over the bare root.
  ownPanel({100, 100, 200, 200}, green);
  // Bypasses the window manager as the panel does, but belongs to another process and has no
  // marker, so this trait alone must not hide it.
  client.create({.rect = {400, 0, 100, 100}, .colour = blue, .overrideRedirect = true, .processID = otherProcess});
  const auto shot = capture(DisplayTarget{display()});
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->pixelWidth(), 1280);
  EXPECT_EQ(shot->pixelHeight(), 800);
  EXPECT_EQ(colourAt(*shot, 150, 150), red) << "the panel over the window is left out";
  EXPECT_EQ(colourAt(*shot, 250, 250), black) << "and so over the desktop";
  EXPECT_EQ(colourAt(*shot, 450, 50), blue) << "another program's floating window stays";
  EXPECT_EQ(shot->sourceAppName, std::nullopt);
}

// The root's background set as the tools of bare window managers set it: the attribute, and at most a
// property that names the picture, never drawn into by anyone.
class RootBackgroundTest : public ScreenshotCapturerTest {
 protected:
  // A picture of the root's depth: its left half `left`, its right half `right`.
  xcb_pixmap_t halves(std::uint16_t width, std::uint16_t height, std::uint32_t left, std::uint32_t right) {
    xcb_connection_t* xcb = client.xcb();
    const xcb_pixmap_t pixmap = xcb_generate_id(xcb);
    // A background pixmap must have the depth of its window or the server refuses it, so 24 has to
    // match the root's depth.
    xcb_create_pixmap(xcb, 24, pixmap, client.root(), width, height);
    const xcb_gcontext_t pen = xcb_generate_id(xcb);
    xcb_create_gc(xcb, pen, pixmap, XCB_GC_FOREGROUND, &left);
    // Integer halves: an odd width would leave the last column undrawn. The widths used, 64 and
    // 1280, are even.
    const xcb_rectangle_t leftHalf{0, 0, static_cast<std::uint16_t>(width / 2), height};
    xcb_poly_fill_rectangle(xcb, pixmap, pen, 1, &leftHalf);
    xcb_change_gc(xcb, pen, XCB_GC_FOREGROUND, &right);
    const xcb_rectangle_t rightHalf{static_cast<std::int16_t>(width / 2), 0, static_cast<std::uint16_t>(width / 2),
                                    height};
    xcb_poly_fill_rectangle(xcb, pixmap, pen, 1, &rightHalf);
    // Only the pen is given back. The pixmap goes to the caller and has to outlast this call,
    // since the root's property may go on naming it.
    xcb_free_gc(xcb, pen);
    return pixmap;
  }

  // 0xRRGGBB of each pixel of the whole screen, as it shows now.
  std::vector<std::uint32_t> screen() {
    // Reads the root through a connection of its own, so it depends on neither the capturer nor
    // its lister. A failed read gives an empty list, which the caller's size check turns into a
    // stop.
    DrawablePixels reader(connect());
    const auto read = reader.read(client.root(), {0, 0, 1280, 800});
    EXPECT_TRUE(read.has_value());
    std::vector<std::uint32_t> colours;
    if (!read) return colours;
    for (std::int64_t y = 0; y < read->height; ++y) {
      const std::uint8_t* row = read->bgra.bytes().data() + y * read->bytesPerRow;
      for (std::int64_t x = 0; x < read->width; ++x) {
        const std::uint8_t* pixel = row + x * 4;
        colours.push_back((std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0]);
      }
    }
    return colours;
  }
};

TEST_F(RootBackgroundTest, ADisplayWithAPanelIsTheScreenAsItShowsWithoutThePanel) {
  server.startWindowManager();
  client.create({.rect = {500, 100, 200, 200}, .colour = green, .title = "Editor", .processID = otherProcess});
  // The manager draws the window's frame in its own time; a frame drawn between the capture and the look
  // at the screen would count as a difference.
  client.managerCaughtUp();
  // Off the tile's grid and across the published picture's halves, so that a background drawn from the
  // wrong origin shows.
  const PixelRect panelRect{601, 151, 300, 300};
  const xcb_window_t panel = ownPanel(panelRect, white);
  struct Case {
    const char* name;
    std::function<void()> set;
    std::uint32_t outside;
    std::uint32_t beneath;
    // Makes the root paint what the shot should show beneath the panel, where it painted something else.
    std::function<void()> paintExpected;
  };
  const xcb_pixmap_t published = halves(1280, 800, blue, yellow);
  // Two probes per case: (100, 600) is clear of the panel and (790, 420) lies beneath it. On the
  // 64-pixel tile, 100 falls on column 36, the yellow half, and 790 on column 22, the blue half.
  // In the published picture 790 is past the middle at 640, so yellow.
  const Case cases[] = {
      {"a colour", [&] { setRootBackground(XCB_CW_BACK_PIXEL, red); }, red, red, nullptr},
      {"a tile", [&] { setRootBackground(XCB_CW_BACK_PIXMAP, halves(64, 64, blue, yellow)); }, yellow, blue, nullptr},
      // The picture a desktop program names wins over the root's own background, which another tool may
      // have set since.
      {"a picture named for other programs",
       [&] {
         // This case has to stay last: the property remains on the root and would win over the
         // background of a case that came after it.
         client.setProperty(client.root(), "ESETROOT_PMAP_ID", XCB_ATOM_PIXMAP, 32, &published, 1);
         setRootBackground(XCB_CW_BACK_PIXEL, red);
       },
       red, yellow, [&] { setRootBackground(XCB_CW_BACK_PIXMAP, published); }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // Each round ends with the panel unmapped, so it is shown again before the capture; without it
    // the shot would have nothing to leave out.
    client.map(panel);
    each.set();
    const auto shot = capture(DisplayTarget{display()});
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(colourAt(*shot, 100, 600), each.outside);
    EXPECT_EQ(colourAt(*shot, 790, 420), each.beneath);
    client.unmap(panel);
    client.sync();
    // Taken before the root is painted anew: outside the panel the shot must match the screen as
    // it was at the capture. With the panel gone the server has filled its place with the root's
    // own background, which in the published case is red and not the yellow expected there.
    const std::vector<std::uint32_t> shown = screen();
    if (each.paintExpected) each.paintExpected();
    // Equal to the first look unless the case repainted the root; used only for the panel's place.
    const std::vector<std::uint32_t> shownBeneath = screen();
    ASSERT_EQ(shown.size(), 1280U * 800U);
    ASSERT_EQ(shownBeneath.size(), shown.size());
    // Counted and checked once, as an expectation per pixel could print up to 1,024,000 failures.
    std::size_t differing = 0;
    for (std::int64_t y = 0; y < 800; ++y) {
      for (std::int64_t x = 0; x < 1280; ++x) {
        const bool underPanel = x >= panelRect.x && x < panelRect.maxX() && y >= panelRect.y && y < panelRect.maxY();
        const auto index = static_cast<std::size_t>(y * 1280 + x);
        // Inside the panel's rectangle the pixel comes from the repainted screen, elsewhere from
        // the first look. Both lists run row by row, so (601, 151) is at 151 * 1280 + 601 =
        // 193881.
        if (colourAt(*shot, x, y) != (underPanel ? shownBeneath : shown)[index]) ++differing;
      }
    }
    EXPECT_EQ(differing, 0U);
  }
}

TEST_F(ScreenshotCapturerTest, ADisplayWithoutPanelsIsReadAsItShows) {
  client.create({.rect = {0, 0, 200, 200}, .colour = red});
  // A new window is stacked on top, so green wins where the two overlap, from 100 to 199.
  client.create({.rect = {100, 100, 200, 200}, .colour = green});
  const auto shot = capture(DisplayTarget{display()});
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(colourAt(*shot, 150, 150), green);
  EXPECT_EQ(colourAt(*shot, 50, 50), red);
}

TEST_F(ScreenshotCapturerTest, CoveredAndPartlyOffScreenWindowsAreTakenWhole) {
  const xcb_window_t covered =
      client.create({.rect = {400, 100, 200, 150}, .colour = blue, .title = "Covered", .appClass = "Viewer"});
  // Lies wholly inside the blue window, so any white pixel in the shot would show that the screen
  // was read and not the window.
  client.create({.rect = {450, 150, 100, 50}, .colour = white});
  // Only 80 by 100 of its 200 by 150 pixels are on the 1280 by 800 screen.
  const xcb_window_t outside = client.create({.rect = {1200, 700, 200, 150}, .colour = red});
  ASSERT_TRUE(windows->listContent().has_value());

  const auto coveredShot = capture(WindowTarget{WindowID{covered}});
  ASSERT_TRUE(coveredShot.has_value());
  EXPECT_EQ(coveredShot->pixelWidth(), 200);
  EXPECT_EQ(coveredShot->pixelHeight(), 150);
  EXPECT_TRUE(allOf(*coveredShot, blue));
  EXPECT_EQ(coveredShot->sourceAppName, "Viewer");
  EXPECT_EQ(coveredShot->windowTitle, "Covered");

  const auto outsideShot = capture(WindowTarget{WindowID{outside}});
  ASSERT_TRUE(outsideShot.has_value());
  EXPECT_EQ(outsideShot->pixelWidth(), 200);
  EXPECT_TRUE(allOf(*outsideShot, red));
  // Created without a title, which must come back as none and not as an empty text.
  EXPECT_EQ(outsideShot->windowTitle, std::nullopt);
}

TEST_F(ScreenshotCapturerTest, AWindowOpenedSinceTheListingIsFoundByListingAgain) {
  // The listing has to come before the window is created; otherwise the lister would know the
  // window already and the second listing would go untested.
  ASSERT_TRUE(windows->listContent().has_value());
  const xcb_window_t late = client.create({.rect = {10, 10, 50, 50}, .colour = green});
  const auto shot = capture(WindowTarget{WindowID{late}});
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(allOf(*shot, green));
}

TEST_F(ScreenshotCapturerTest, AWindowResizedSinceTheListingIsTakenAtItsNewSize) {
  const xcb_window_t window = client.create({.rect = {10, 10, 200, 100}, .colour = green});
  ASSERT_TRUE(windows->listContent().has_value());
  const std::uint32_t size[] = {120, 80};
  // The values are read in the order of the mask's bits, width before height.
  xcb_configure_window(client.xcb(), window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  // The capturer asks over another connection, and the server keeps no order between clients: the
  // round trip makes sure the new size is in place first.
  client.sync();
  const auto shot = capture(WindowTarget{WindowID{window}});
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->pixelWidth(), 120);
  EXPECT_EQ(shot->pixelHeight(), 80);
  EXPECT_TRUE(allOf(*shot, green));
}

TEST_F(ScreenshotCapturerTest, AWindowGoneSinceTheListingIsUnavailableWithoutALogLine) {
  const xcb_window_t window = client.create({.rect = {10, 10, 50, 50}, .colour = green});
  ASSERT_TRUE(windows->listContent().has_value());
  // The window still exists and is only unmapped; that is enough to make it unavailable. The two
  // ids after it were not taken from a listing at all.
  client.unmap(window);
  // Made after the listing, so that only the captures' own messages could count.
  QuorvelCore::LogCapture log;
  EXPECT_EQ(capture(WindowTarget{WindowID{window}}), unexpected(ScreenshotError::targetUnavailable()));
  EXPECT_EQ(capture(WindowTarget{WindowID{12345}}), unexpected(ScreenshotError::targetUnavailable()));
  EXPECT_EQ(capture(DisplayTarget{DisplayID{7}}), unexpected(ScreenshotError::targetUnavailable()));
  EXPECT_TRUE(log.messages("ProductServices").empty());
}

TEST_F(ScreenshotCapturerTest, TheClientsOwnShadowIsCroppedUnlessAskedFor) {
  const xcb_window_t window = client.create({.rect = {100, 100, 200, 100}, .colour = blue});
  // The extents are left, right, top and bottom: 200 - 10 - 20 = 170 wide and 100 - 5 - 15 = 80
  // high once cropped.
  client.setCardinals(window, "_GTK_FRAME_EXTENTS", {10, 20, 5, 15});
  ASSERT_TRUE(windows->listContent().has_value());
  const auto without = capture(WindowTarget{WindowID{window}}, false);
  ASSERT_TRUE(without.has_value());
  EXPECT_EQ(without->pixelWidth(), 170);
  EXPECT_EQ(without->pixelHeight(), 80);
  const auto with = capture(WindowTarget{WindowID{window}}, true);
  ASSERT_TRUE(with.has_value());
  EXPECT_EQ(with->pixelWidth(), 200);
}

TEST_F(ScreenshotCapturerTest, A32BitWindowKeepsItsAlphaStraight) {
  // Half-transparent red, premultiplied as the server keeps it.
  const xcb_window_t window = client.create({.rect = {100, 100, 40, 40}, .colour = 0x80800000, .argb = true});
  ASSERT_TRUE(windows->listContent().has_value());
  const auto shot = capture(WindowTarget{WindowID{window}});
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(pictureOf(*shot).hasAlpha());
  const std::uint8_t* pixel = pictureOf(*shot).pixels().bgra.bytes().data();
  // Bytes lie as blue, green, red, alpha. The stored red 0x80 divided by the alpha 0x80 gives full
  // red, 0xFF, while the alpha itself stays.
  EXPECT_EQ(pixel[3], 0x80);
  EXPECT_EQ(pixel[2], 0xFF);
}

TEST_F(ScreenshotCapturerTest, TheCursorIsDrawnOnlyWhenAskedFor) {
  xcb_warp_pointer(client.xcb(), XCB_NONE, client.root(), 0, 0, 0, 0, 600, 400);
  client.sync();
  // Centred on the pointer at (600, 400), so the cursor's image falls inside wherever its hot spot
  // lies near. No window is there: without the cursor the area is the black root alone.
  const AreaTarget around{{580, 380, 40, 40}, display()};
  const auto without = capture(around, true, false);
  const auto with = capture(around, true, true);
  ASSERT_TRUE(without.has_value() && with.has_value());
  EXPECT_TRUE(allOf(*without, black));
  EXPECT_FALSE(allOf(*with, black));
}

TEST_F(ScreenshotCapturerTest, AreasAreClippedToTheirDisplayAndTooSmallOnesRefused) {
  client.create({.rect = {0, 0, 1280, 800}, .colour = green});
  // Reaches to 1300 and 820, of which the 1280 by 800 display leaves 10 by 10.
  const auto clipped = capture(AreaTarget{{1270, 790, 30, 30}, display()});
  ASSERT_TRUE(clipped.has_value());
  EXPECT_EQ(clipped->pixelWidth(), 10);
  EXPECT_EQ(clipped->pixelHeight(), 10);
  EXPECT_TRUE(allOf(*clipped, green));
  // At scale 1 this is 0.4 of a pixel, too little for a picture; the area after it starts right of
  // the display, so clipping leaves nothing.
  EXPECT_EQ(capture(AreaTarget{{5, 5, 0.4, 0.4}, display()}), unexpected(ScreenshotError::emptyArea()));
  EXPECT_EQ(capture(AreaTarget{{2000, 5, 10, 10}, display()}), unexpected(ScreenshotError::emptyArea()));

  // At scale 2 the same 0.4 points make 0.8 of a pixel, which is taken as one. The scale belongs
  // to the lister, so a second capturer is made over the new one.
  windows = lister(2);
  LiveScreenshotCapturer scaled(windows);
  ManualExecutor main;
  const auto tiny = endedOn(main, [&] {
    return scaled.capture({AreaTarget{{5, 5, 0.4, 0.4}, display()}, false, false});
  });
  ASSERT_TRUE(tiny.has_value());
  EXPECT_EQ(tiny->pixelWidth(), 1);
  EXPECT_EQ(tiny->pixelScale, 2);
}

TEST_F(ScreenshotCapturerTest, TheMagnifierReadsAStillTakenWithoutThePanels) {
  client.create({.rect = {0, 0, 100, 100}, .colour = red});
  // Covers the very pixel the magnifier is centred on, so green there would mean the panel got
  // into the still.
  ownPanel({0, 0, 50, 50}, green);
  auto shots = std::make_shared<LiveScreenshotCapturer>(windows);
  LiveScreenPixelReader reader(shots);
  const DisplayDescription description = LiveDisplayLister(windows->connection(), 1).currentLayout().displays.at(0);
  ManualExecutor main;
  // The still has to be complete before pixels are asked for; the reader answers from it until it
  // is discarded.
  endedOn(main, [&] { return reader.freeze({description}); });
  const Magnifier corner({0, 0}, description, std::nullopt);
  const auto pixels = reader.pixels(corner);
  ASSERT_TRUE(pixels.has_value());
  EXPECT_EQ(pixels->centre(), red);
  // Centred on the display's corner, the magnifier reaches past the left and top edges, and cells
  // out there have no colour.
  EXPECT_EQ(pixels->colour(0, 0), std::nullopt);
  reader.discard();
  EXPECT_EQ(reader.pixels(corner), std::nullopt);
}

using WindowPixelsLeaseTest = ScreenFixture;

// Without a compositing manager a window kept off screen makes the server composite it at each of its
// drawings: the application's capturers made as at launch keep none, and a window is kept only while a
// lease lives, whoever else held one.
TEST_F(WindowPixelsLeaseTest, WindowsAreKeptOffScreenOnlyWhileALeaseLives) {
  // Built on the plain fixture: the capturer tests hold a lease for their whole life, and the
  // first check could not pass beside it.
  const xcb_window_t window = client.create({.rect = {10, 10, 100, 100}, .colour = red});
  const std::shared_ptr<LiveWindowLister> windows = lister();
  ManualExecutor main;
  const LiveScreenshotCapturer capturer(windows);
  // Made but not started; its mere existence must not keep the window either.
  const LiveSeriesCapturer series(
      windows, [this]() -> Expected<std::shared_ptr<LiveWindowLister>, int> { return lister(); }, main);
  // The server takes each client's requests in its own order: one round trip over the lister's
  // connection, and what it asked before is done.
  const auto keptNow = [&] {
    xcb_connection_t* xcb = windows->connection()->xcb();
    // The reply's content does not matter, only that it arrived. It is allocated by xcb for the
    // caller, hence the free.
    std::free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
    return isKeptOffScreen(window);
  };
  EXPECT_FALSE(keptNow()) << "kept while idle";

  auto first = windows->connection()->leaseWindowPixels();
  auto second = windows->connection()->leaseWindowPixels();
  EXPECT_TRUE(keptNow());
  first.reset();
  EXPECT_TRUE(keptNow()) << "given back while a lease lives";
  second.reset();
  EXPECT_FALSE(keptNow()) << "kept after the last lease";
  // A lease taken after the count fell to nothing has to start the keeping anew, not find it used
  // up.
  const auto again = windows->connection()->leaseWindowPixels();
  EXPECT_TRUE(keptNow());
}

}  // namespace
}  // namespace quorvel::testing
