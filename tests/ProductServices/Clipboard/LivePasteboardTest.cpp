/*
 * Checks LivePasteboard from the outside: xclip runs as a second program and reads what the
 * clipboard offers, while a plain X client takes the ownership away or asks who has it. This
 * process itself answers xclip's requests, so pasting and waiting go through helpers that keep
 * Qt's event loop running. The Qt application is started before the first test, and each test then
 * gets its own X client, log capture, pasteboard and executor. Expected bytes come from encoding
 * the same synthetic pixels a second time, so the comparisons rely on equal pixels giving equal
 * bytes.
 */
#include "ProductServices/Clipboard/LivePasteboard.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QByteArray>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Clipboard/OtherProgram.h"
#include "EventLoopWaits.h"
#include "PictureFiles/PictureEncoders.h"
#include "ProductServices/Shots/LiveShotPicture.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/MainExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"

namespace quorvel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Rows of changing colour, so that the encoding has work to do.
PixelImage gradient(std::int64_t width, std::int64_t height) {
  Bytes bytes(static_cast<std::size_t>(width * height * 4));
  // The cast keeps the low eight bits, so the values climb 0, 1, 2, 4, 5, 7 and start over after
  // 255. The fourth byte of a pixel varies too, which gives the alpha case of the file test
  // something to carry.
  for (std::size_t index = 0; index < bytes.size(); ++index) bytes[index] = static_cast<std::uint8_t>(index * 7 / 5);
  return {width, height, width * 4, PixelBytes(std::move(bytes))};
}

std::shared_ptr<LiveShotPicture> screenshot() { return std::make_shared<LiveShotPicture>(gradient(64, 32), false, 2); }

QByteArray qBytes(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Pixels per metre in x of the pHYs chunk; 0 without one.
std::uint32_t pngDensity(const QByteArray& png) {
  // Searches for the chunk's type name, which is directly followed by its data: four bytes for x,
  // four for y and one for the unit. The bound of 12 covers the name and both densities, so the
  // reads below stay inside the array.
  const qsizetype found = png.indexOf("pHYs");
  if (found < 0 || found + 12 > png.size()) return 0;
  std::uint32_t value = 0;
  // Big-endian: the bytes 00 00 16 25 (hex) give 22 × 256 + 37 = 5669. Without the cast a byte
  // above 0x7F could be sign-extended and set the upper bits of the value.
  for (int index = 0; index < 4; ++index) value = (value << 8) | static_cast<std::uint8_t>(png[found + 4 + index]);
  return value;
}

std::size_t countOf(const std::vector<std::string>& messages, std::string_view start) {
  return static_cast<std::size_t>(std::count_if(
      messages.begin(), messages.end(), [&](const std::string& message) { return message.starts_with(start); }));
}

class LivePasteboardTest : public ::testing::Test {
 protected:
  // Runs before the first fixture object is built, so the application exists by the time the
  // pasteboard member is constructed.
  static void SetUpTestSuite() { startClipboardApplication(); }

  // Makes another program the clipboard's owner, as copying there does.
  xcb_window_t copyInOtherProgram() {
    // A selection belongs to a window, but that window need not be visible, so it stays unmapped.
    const xcb_window_t window = client.create({.rect = {0, 0, 10, 10}, .mapped = false});
    xcb_set_selection_owner(client.xcb(), window, client.atom("CLIPBOARD"), XCB_CURRENT_TIME);
    // XCB queues requests, so without this the ownership could change only after the caller has
    // gone on.
    client.sync();
    return window;
  }

  xcb_window_t clipboardOwner() {
    // The caller owns an XCB reply and has to free it. A missing reply reads as no owner, and
    // freeing null does nothing.
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        client.xcb(), xcb_get_selection_owner(client.xcb(), client.atom("CLIPBOARD")), nullptr);
    const xcb_window_t owner = reply != nullptr ? reply->owner : xcb_window_t{XCB_NONE};
    std::free(reply);
    return owner;
  }

  bool copyFile(const std::filesystem::path& file) {
    auto handle = spawn(main, pasteboard.copyShotFile(file));
    // A copy that hung is cancelled and waited for: it uses the pasteboard.
    if (!processEventsUntil([&] { return handle.isFinished(); })) {
      handle.cancel();
      processEventsUntil([&] { return handle.isFinished(); });
    }
    // The handle has normally finished here, so the zero wait only picks up the result. A copy
    // that left no result counts as refused.
    return blockingWait(handle, std::chrono::nanoseconds(0)).value_or(false);
  }

  TestClient client{PrivateXServer::shared().display()};
  // Declared before the pasteboard, so capturing begins before the pasteboard is built and ends
  // after it is destroyed.
  QuorvelCore::LogCapture logs;
  LivePasteboard pasteboard;
  // One for all of the test's copies: the thread that converts a file hands the result back through
  // it, so it outlives every hand-over.
  MainExecutor main;
};

TEST_F(LivePasteboardTest, AScreenshotIsEncodedWhenPastedAndReleasedWhenAnotherProgramCopies) {
  auto picture = screenshot();
  // The picture is moved into the pasteboard below, so this weak pointer shows when the pasteboard
  // lets go of it without keeping it alive itself.
  const std::weak_ptr<LiveShotPicture> held = picture;
  ASSERT_TRUE(pasteboard.copy(std::move(picture)));

  EXPECT_TRUE(pastedByOtherProgram("TARGETS").value_or("").contains("image/png"));
  const auto first = pastedByOtherProgram("image/png");
  const auto second = pastedByOtherProgram("image/png");
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(*first, qBytes(*held.lock()->encoded(ScreenshotFormat::png)));
  // 144 dots per inch, the density of a picture taken at twice the pixels per point.
  EXPECT_EQ(pngDensity(*first), 5669U);
  // One message for each of the two picture pastes; asking for TARGETS adds none.
  EXPECT_EQ(countOf(logs.messages("ProductServices"), "screenshot pasted: "), 2U);

  const xcb_window_t other = copyInOtherProgram();
  // The news of the lost ownership reaches this process as an X event, so the loop has to run
  // before the picture can be released.
  EXPECT_TRUE(processEventsUntil([&] { return held.expired(); })) << "the screenshot was never let go";
  // With the clipboard already lost there is nothing to keep: the other program must stay the
  // owner and no message may be logged.
  pasteboard.keepPromise();
  EXPECT_EQ(clipboardOwner(), other);
  EXPECT_EQ(countOf(logs.messages("ProductServices"), "screenshot kept"), 0U);
}

TEST_F(LivePasteboardTest, AKeptPromiseIsPlainPngAndOnlyWhileTheClipboardHoldsIt) {
  // Encoded from a separate picture with the same pixels, because the one handed over is gone once
  // the promise is kept.
  const Bytes expected = *screenshot()->encoded(ScreenshotFormat::png);
  auto picture = screenshot();
  const std::weak_ptr<LiveShotPicture> held = picture;
  ASSERT_TRUE(pasteboard.copy(std::move(picture)));
  pasteboard.keepPromise();
  EXPECT_TRUE(held.expired());
  EXPECT_EQ(pastedByOtherProgram("image/png"), qBytes(expected));
  EXPECT_EQ(logs.messages("ProductServices").back(),
            "screenshot kept on the pasteboard at quit: " + std::to_string(expected.size()) + " bytes, taken true");

  ASSERT_TRUE(pasteboard.copy(screenshot()));
  // The text replaces the screenshot before the promise is kept. Keeping it now must neither bring
  // the picture back nor log again, so the count below stays at the 1 from the first half.
  ASSERT_TRUE(pasteboard.write({PasteboardText{"later"}}));
  pasteboard.keepPromise();
  EXPECT_EQ(pastedByOtherProgram("UTF8_STRING"), "later");
  EXPECT_EQ(countOf(logs.messages("ProductServices"), "screenshot kept"), 1U);
}

TEST_F(LivePasteboardTest, WritesOneEntryOrRefusesWithTheClipboardEmpty) {
  const Bytes png = *screenshot()->encoded(ScreenshotFormat::png);
  const Bytes jpeg = *screenshot()->encoded(ScreenshotFormat::jpeg);
  struct Case {
    const char* what;
    std::vector<PasteboardItem> items;
    bool written;
    // Target and what another program pastes for it.
    std::vector<std::pair<std::string, std::string>> pasted;
  };
  // A space in a path becomes %20, a line break %0A and the byte 0xFF, which is not valid UTF-8,
  // %FF. The URI list ends every line with CR LF, while the GNOME form starts with "copy" and has
  // no line break after its last entry. An empty TARGETS answer stands for an empty clipboard.
  const std::vector<Case> cases{
      {"nothing", {}, true, {{"TARGETS", ""}}},
      {"files and a text",
       {PasteboardFile{"/tmp/a b.png"}, PasteboardFile{"/tmp/new\nline\xff.png"}, PasteboardText{"héllo"}},
       true,
       {{"text/uri-list", "file:///tmp/a%20b.png\r\nfile:///tmp/new%0Aline%FF.png\r\n"},
        {"x-special/gnome-copied-files", "copy\nfile:///tmp/a%20b.png\nfile:///tmp/new%0Aline%FF.png"},
        {"UTF8_STRING", "héllo"}}},
      {"pictures of two types",
       {PasteboardImage{png, "public.png"}, PasteboardImage{jpeg, "public.jpeg"}},
       true,
       {{"image/png", qBytes(png).toStdString()}, {"image/jpeg", qBytes(jpeg).toStdString()}}},
      {"two texts", {PasteboardText{"one"}, PasteboardText{"two"}}, false, {{"TARGETS", ""}}},
      {"two pictures of one type",
       {PasteboardImage{png, "public.png"}, PasteboardImage{png, "public.png"}},
       false,
       {{"TARGETS", ""}}},
      {"an unknown picture type", {PasteboardImage{png, "public.tiff"}}, false, {{"TARGETS", ""}}},
      {"a relative path", {PasteboardFile{"shot.png"}}, false, {{"TARGETS", ""}}},
  };
  for (const Case& test : cases) {
    // Puts known content there first, so that an empty clipboard afterwards proves that the write
    // cleared it, also when it was refused.
    ASSERT_TRUE(pasteboard.write({PasteboardText{"before"}}));
    EXPECT_EQ(pasteboard.write(test.items), test.written) << test.what;
    for (const auto& [target, content] : test.pasted) {
      // A target that xclip can't read gives no value, which compares here as an empty string.
      EXPECT_EQ(pastedByOtherProgram(target).value_or("").toStdString(), content) << test.what << " " << target;
    }
  }
}

TEST_F(LivePasteboardTest, AFlattenedMarkupPictureIsPastedAsItsOwnBytes) {
  const Bytes png = *screenshot()->encoded(ScreenshotFormat::png);
  const std::string bytes(png.begin(), png.end());
  ASSERT_TRUE(pasteboard.copyPicture(bytes, "public.png"));
  EXPECT_EQ(pastedByOtherProgram("image/png"), qBytes(png));
  // The same bytes are refused once the type is unknown, so the decision rests on the type name.
  EXPECT_FALSE(pasteboard.copyPicture(bytes, "public.bitmap"));
}

TEST_F(LivePasteboardTest, ShotFilesArePastedAsPngWithTheirDensityAndTransparency) {
  TemporaryFolder folder;
  const PixelImage pixels = gradient(48, 24);
  const Bytes png = *PictureEncoders::encodePng({pixels, false, 144});
  writeFile(folder / "shot.png", qBytes(png).toStdString());
  writeFile(folder / "shot.heic", qBytes(*PictureEncoders::encodeHeic({pixels, false, 144})).toStdString());
  writeFile(folder / "window.heic", qBytes(*PictureEncoders::encodeHeic({pixels, true, 144})).toStdString());
  writeFile(folder / "shot.jpeg", qBytes(*PictureEncoders::encodeJpeg({pixels, false, 144})).toStdString());

  ASSERT_TRUE(copyFile(folder / "shot.png"));
  // A PNG file is pasted byte for byte, while the other formats below are converted.
  EXPECT_EQ(pastedByOtherProgram("image/png"), qBytes(png));
  // The PNG colour type: 2 for RGB, 6 for RGB with alpha.
  for (const auto& [name, colourType] : {std::pair{"shot.heic", 2}, {"window.heic", 6}, {"shot.jpeg", 2}}) {
    ASSERT_TRUE(copyFile(folder / name)) << name;
    const auto pasted = pastedByOtherProgram("image/png");
    ASSERT_TRUE(pasted) << name;
    ASSERT_TRUE(pasted->startsWith("\x89PNG")) << name;
    // The signature takes 8 bytes, the chunk's length and name 4 each, width and height 4 each and
    // the bit depth 1: 8 + 8 + 8 + 1 = 25.
    EXPECT_EQ(pasted->at(25), colourType) << name;
    EXPECT_EQ(pngDensity(*pasted), 5669U) << name;
  }

  for (const std::filesystem::path& unreadable :
       {folder / "missing.png", folder.path(), std::filesystem::path("shot.png")}) {
    EXPECT_FALSE(copyFile(unreadable)) << unreadable;
    // A refused file leaves the picture of the last good copy in place, unlike a refused write,
    // which empties the clipboard.
    EXPECT_TRUE(pastedByOtherProgram("image/png").has_value()) << unreadable;
  }
}

}  // namespace
}  // namespace quorvel::testing
