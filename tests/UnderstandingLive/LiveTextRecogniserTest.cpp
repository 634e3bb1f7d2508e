/*
 * Draws text into pictures, has LiveTextRecogniser read them, and compares the result with what
 * was drawn. The drawing helpers return the picture together with its words and their boxes, which
 * serve as the expected answer for both text and position. For large screens the yardstick is
 * Tesseract run directly on the same picture: a drawn word that it finds must be found by the
 * recogniser too. Further tests cover side by side columns, a picture read in two tiles, an empty
 * picture, and the log lines that successful and failed readings leave.
 */
#include <gtest/gtest.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PictureFiles.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "RunToEnd.h"
#include "TextPicture.h"
#include "UnderstandingLive/LiveTextRecogniser.h"
#include "UnderstandingLive/UnderstandingLiveModule.h"

namespace quorvel {
namespace {

using testing::runToEnd;

// Keeps only the module's own category, so lines logged by other parts do not disturb the counts.
std::vector<std::string> logLines(const QuorvelCore::LogCapture& capture) {
  return capture.messages(UnderstandingLiveModule::logCategory);
}

// The recognised word of that text whose box is nearest the drawn one, in pixels.
void expectWordWhereDrawn(const RecognisedText& text, const testing::DrawnWord& drawn, double width, double height) {
  // Stays this large when no word has the drawn text, so a missing word fails the same check as a
  // misplaced one.
  double nearest = 1e9;
  for (const RecognisedLine& line : text.lines) {
    for (const RecognisedWord& word : line.words) {
      // The text must match exactly, with case and punctuation. Where a word occurs several times,
      // the nearest occurrence counts.
      if (word.text != drawn.text) continue;
      // Recognised boxes are fractions of the picture and drawn ones are pixels: 0.05 of a width
      // of 900 is 45, which is 2 away from a word drawn at 43. The distance is the largest gap
      // among the four edges, so a box of the wrong size fails even if its corner is right.
      const double distance = std::max(
          {std::abs(word.box.x * width - static_cast<double>(drawn.box.x)),
           std::abs(word.box.y * height - static_cast<double>(drawn.box.y)),
           std::abs((word.box.x + word.box.width) * width - static_cast<double>(drawn.box.x + drawn.box.width)),
           std::abs((word.box.y + word.box.height) * height - static_cast<double>(drawn.box.y + drawn.box.height))});
      nearest = std::min(nearest, distance);
    }
  }
  EXPECT_LE(nearest, 3) << drawn.text;
}

TEST(LiveTextRecogniserTest, ReadsDrawnTextWithEachWordWhereItWasDrawn) {
  testing::TemporaryFolder folder;
  const testing::TextPicture picture = testing::drawText(
      900, 200, {{"Quarterly report for the garden club", 40, 70}, {"Invoice number 4821 due Friday", 40, 140}}, 24);
  testing::writeFile(folder / "Screenshot.png", testing::pngBytes(picture.image));
  LiveTextRecogniser recogniser({"en-US"}, TileLayout::large);
  // Capturing starts before the reading, whose log line would otherwise be missed.
  const QuorvelCore::LogCapture capture;

  const auto report = runToEnd(recogniser.read(RecognitionImage::file(folder / "Screenshot.png")));
  ASSERT_TRUE(report.has_value()) << report.error().reason();
  EXPECT_EQ(report->text.plainText(), "Quarterly report for the garden club\nInvoice number 4821 due Friday");
  for (const testing::DrawnWord& word : picture.words) expectWordWhereDrawn(report->text, word, 900, 200);
  for (const RecognisedLine& line : report->text.lines) {
    EXPECT_GT(line.confidence, 0.5);
    EXPECT_LE(line.confidence, 1);
  }
  // A reading logs one line, however many lines of text it finds.
  ASSERT_EQ(logLines(capture).size(), 1u);
  // Only the beginning is compared; what follows the comma is left open.
  EXPECT_TRUE(logLines(capture)[0].starts_with("recognised 2 lines in 1 tiles of 900 x 200 pixels, "))
      << logLines(capture)[0];
}

TEST(LiveTextRecogniserTest, KeepsASideBarApartFromTheContentBesideIt) {
  const std::vector<std::string> sideBar = {"Inbox", "Drafts", "Sent items", "Archive"};
  const std::vector<std::string> content = {"Meeting notes for Tuesday", "Please bring the quarterly figures and the",
                                            "draft of the garden club newsletter."};
  std::vector<testing::PlacedLine> lines;
  // Both columns start at a height of 60, so "Inbox" and "Meeting notes for Tuesday" share a
  // baseline. Below that they drift apart: the side bar steps by 30 and the content by 22.
  for (std::size_t i = 0; i < sideBar.size(); ++i) lines.push_back({sideBar[i], 20, 60 + 30 * static_cast<int>(i)});
  for (std::size_t i = 0; i < content.size(); ++i) lines.push_back({content[i], 300, 60 + 22 * static_cast<int>(i)});
  const testing::TextPicture picture = testing::drawText(1280, 400, lines, 14);
  LiveTextRecogniser recogniser({"en-US"}, TileLayout::large);
  const auto text = runToEnd(recogniser.recogniseText(RecognitionImage::pixels(picture.image)));
  ASSERT_TRUE(text.has_value()) << text.error().reason();
  std::vector<std::string> read;
  for (const RecognisedLine& line : text->lines) read.push_back(line.text);
  // Whole lines are compared, so "Inbox" joined with the text beside it would match neither
  // column. The order in which the lines are read is not checked.
  for (const std::vector<std::string>& expected : {sideBar, content}) {
    for (const std::string& line : expected)
      EXPECT_NE(std::ranges::find(read, line), read.end()) << line << " in:\n" << text->plainText();
  }
}

// A word as a reader would look for it: letters and digits only, in lower case; empty for marks alone.
std::string foldedWord(const std::string& word) {
  // "Friday." and "friday" both become "friday". The casts are needed because std::isalnum and
  // std::tolower are undefined for negative values, which a plain char can hold.
  std::string folded;
  for (const char character : word) {
    if (std::isalnum(static_cast<unsigned char>(character)) != 0)
      folded += static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  }
  return folded;
}

// The set can contain the empty string, from words made of marks alone. That does no harm, as the
// set is only searched for the words expected.
std::set<std::string> foldedWords(const RecognisedText& text) {
  std::set<std::string> words;
  for (const RecognisedLine& line : text.lines) {
    for (const RecognisedWord& word : line.words) words.insert(foldedWord(word.text));
  }
  return words;
}

// The words the engine finds in the whole picture left to its own devices, as its command would read
// the picture from a file: in colour, its automatic layout, no resolution given. The pictures are
// grey, so the order of the colours in a pixel does not matter.
std::set<std::string> plainEngineWords(tesseract::TessBaseAPI& engine, const PixelImage& picture) {
  engine.SetImage(picture.bgra.bytes().data(), static_cast<int>(picture.width), static_cast<int>(picture.height), 4,
                  static_cast<int>(picture.bytesPerRow));
  // Zero means success. The null argument is the progress monitor, so nothing can cut this
  // recognition short.
  EXPECT_EQ(engine.Recognize(nullptr), 0);
  std::set<std::string> words;
  // The caller owns the iterator, and also the text returned for each word, which is an array and
  // needs the array form of unique_ptr.
  const std::unique_ptr<tesseract::ResultIterator> iterator(engine.GetIterator());
  // The loop below reads before it advances, so a result without words has to leave here.
  if (!iterator || iterator->Empty(tesseract::RIL_WORD)) return words;
  do {
    const std::unique_ptr<char[]> text(iterator->GetUTF8Text(tesseract::RIL_WORD));
    if (text) words.insert(foldedWord(text.get()));
  } while (iterator->Next(tesseract::RIL_WORD));
  return words;
}

// Equal values in the three colours make greys, which plainEngineWords relies on.
constexpr std::uint32_t darkPage = 0x1E1E1EFF;
constexpr std::uint32_t white = 0xFFFFFFFF;
constexpr std::uint8_t lightInk = 230;

// The background comes with an empty list of words, so whatever else the desktop shows is not
// expected to be read.
testing::TextPicture windowOnDarkDesktop() { return {testing::windowOnDarkDesktop(), {}}; }

testing::TextPicture fullScreen(std::uint32_t bgra) { return {testing::filledPicture(1920, 1080, bgra), {}}; }

// Lines of body text under a headline whose baseline is at `top`.
testing::TextPicture headlineOverBody(testing::TextPicture canvas, std::int64_t top, const testing::Pen& headline) {
  // Three baselines 24 apart, the first 60 below the headline's: a headline at 420 puts them at
  // 480, 504 and 528.
  const std::vector<testing::PlacedLine> body = {
      {"Please bring the quarterly figures to the meeting on Friday", 280, top + 60},
      {"and the draft of the newsletter for the garden club members.", 280, top + 84},
      {"The invoice is due at the end of the month.", 280, top + 108}};
  // The headline is drawn first and the body onto the result. The body takes the headline's ink,
  // so light text on a dark page stays light throughout.
  return testing::drawText(testing::drawText(std::move(canvas), {{"Minutes", 280, top}}, headline), body,
                           {16, false, headline.ink});
}

// A screen the recogniser reads, drawn only by the test that reads it. `name` names the test.
struct Screen {
  std::string name;
  std::function<testing::TextPicture()> draw;
};

// GoogleTest calls this to show the parameter in its messages; without it a Screen would be
// printed as raw bytes.
void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

// Each name becomes part of a test's name, so it must be unique and made of letters, digits and
// underscores.
std::vector<Screen> screens() {
  std::vector<Screen> screens;
  // The first element is spelled as a pair because the list's type is deduced from it; the bare
  // braces after it cannot supply one.
  for (const auto& [pixelSize, bold] :
       {std::pair{12, false}, {24, true}, {48, false}, {96, true}, {150, true}, {200, false}}) {
    // The pair of 24 and true gives "OneWordOf24PixelsBoldInAWindow". Size and weight are captured
    // by value, because the function runs long after the loop has ended.
    screens.push_back(
        {"OneWordOf" + std::to_string(pixelSize) + (bold ? "PixelsBold" : "Pixels") + "InAWindow", [pixelSize, bold] {
           return testing::drawText(windowOnDarkDesktop(), {{"KESTREL", 280, 600}}, {pixelSize, bold});
         }});
  }
  screens.push_back({"TwoWordsOf200PixelsBoldInAWindow", [] {
                       return testing::drawText(windowOnDarkDesktop(), {{"INVOICE 4711", 260, 600}}, {200, true});
                     }});
  screens.push_back({"LightWordOnDark", [] {
                       return testing::drawText(fullScreen(darkPage), {{"MARLIN", 300, 500}}, {200, false, lightInk});
                     }});
  screens.push_back({"DarkWordOnLight", [] {
                       return testing::drawText(fullScreen(white), {{"MARLIN", 300, 500}}, {200, true});
                     }});
  screens.push_back({"HeadlineOverBodyTextInAWindow", [] {
                       return headlineOverBody(windowOnDarkDesktop(), 420, {150, true});
                     }});
  screens.push_back({"HeadlineOverBodyTextDarkOnLight", [] {
                       return headlineOverBody(fullScreen(white), 300, {96, true});
                     }});
  screens.push_back({"HeadlineOverBodyTextLightOnDark", [] {
                       return headlineOverBody(fullScreen(darkPage), 300, {96, false, lightInk});
                     }});
  return screens;
}

// One test per screen: a reading of a full screen takes long on a busy machine, and each screen is
// given the whole of a test's time.
class LiveTextRecogniserScreenTest : public ::testing::TestWithParam<Screen> {};

TEST_P(LiveTextRecogniserScreenTest, FindsEveryWordThatThePlainEngineFinds) {
  LiveTextRecogniser recogniser({"en-US"}, TileLayout::large);
  tesseract::TessBaseAPI plainEngine;
  // The null path lets Tesseract look for its language data in its default place. Init returns
  // zero on success.
  ASSERT_EQ(plainEngine.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY), 0);
  const testing::TextPicture drawn = GetParam().draw();
  const PixelImage& picture = drawn.image;
  const auto text = runToEnd(recogniser.recogniseText(RecognitionImage::pixels(picture)));
  ASSERT_TRUE(text.has_value()) << text.error().reason();
  const std::set<std::string> read = foldedWords(*text);
  // What the engine makes of shapes that are not text, or of pieces of a word, is no word to find.
  const std::set<std::string> plain = plainEngineWords(plainEngine, picture);
  // Only words both drawn and found by the plain engine are expected. If it read "INVOICE 4711" as
  // "invoice" and "47", just "invoice" would be required: "47" was not drawn, and "4711" was not
  // found.
  std::set<std::string> expected;
  for (const testing::DrawnWord& word : drawn.words) {
    if (plain.contains(foldedWord(word.text))) expected.insert(foldedWord(word.text));
  }
  // Without this check, a plain engine that found nothing would let the test pass with nothing
  // compared.
  EXPECT_FALSE(expected.empty());
  for (const std::string& word : expected) EXPECT_TRUE(read.contains(word)) << word << " in:\n" << text->plainText();
}

// The list is built when the tests are registered, but that stores only the drawing functions; a
// picture is made when its own test runs.
INSTANTIATE_TEST_SUITE_P(Screens, LiveTextRecogniserScreenTest, ::testing::ValuesIn(screens()),
                         [](const ::testing::TestParamInfo<Screen>& info) { return info.param.name; });

TEST(LiveTextRecogniserTest, ReadsAWidePictureInTwoTilesAndAWordOnTheSeamOnce) {
  // The tiles meet at 2700; the line runs from 2300 well into the second tile.
  const std::string line = "alpha bravo charlie delta echo foxtrot golf hotel";
  const testing::TextPicture picture = testing::drawText(5400, 160, {{line, 2300, 90}}, 40);
  LiveTextRecogniser recogniser({"en-US"}, TileLayout::large);
  const auto report = runToEnd(recogniser.read(RecognitionImage::pixels(picture.image)));
  ASSERT_TRUE(report.has_value()) << report.error().reason();
  EXPECT_EQ(report->tiles, 2);
  // Comparing the whole line catches a word on the seam that is read twice, cut in two or lost.
  EXPECT_EQ(report->text.plainText(), line);
  // Positions are checked against the full 5400 pixels, so words from the second tile must have
  // been moved back into the picture's own coordinates.
  for (const testing::DrawnWord& word : picture.words) expectWordWhereDrawn(report->text, word, 5400, 160);
}

TEST(LiveTextRecogniserTest, LogsHowAFailedReadingEnded) {
  LiveTextRecogniser recogniser({"en-US"}, TileLayout::large);
  const QuorvelCore::LogCapture capture;
  const PixelImage picture = testing::filledPicture(64, 64, 0xFFFFFFFF);
  // The second argument of runToEnd cancels the reading; the picture itself is valid, so nothing
  // else accounts for the error.
  EXPECT_EQ(runToEnd(recogniser.recogniseText(RecognitionImage::pixels(picture)), true),
            unexpected(UnderstandingError::cancelled()));
  EXPECT_EQ(runToEnd(recogniser.recogniseText(RecognitionImage::file("/no/such/Screenshot.png"))),
            unexpected(UnderstandingError::unreadable()));
  // Level and message are kept together and in order, so the comparison also fails on an
  // additional line or a wrong level.
  std::vector<std::pair<spdlog::level::level_enum, std::string>> lines;
  for (const QuorvelCore::LogCapture::Record& record : capture.records()) {
    if (record.category == UnderstandingLiveModule::logCategory) lines.emplace_back(record.level, record.message);
  }
  // A cancellation ends a reading on purpose: no error.
  EXPECT_EQ(lines, (std::vector<std::pair<spdlog::level::level_enum, std::string>>{
                       {spdlog::level::info, "recognition ended: cancelled"},
                       {spdlog::level::err, "recognition ended: unreadable"}}));
}

TEST(LiveTextRecogniserTest, ReadsNothingInAnEmptyPicture) {
  LiveTextRecogniser recogniser({"en-US"}, TileLayout::large);
  const auto text =
      runToEnd(recogniser.recogniseText(RecognitionImage::pixels(testing::filledPicture(200, 100, 0xFFFFFFFF))));
  // A picture without text is a successful reading with an empty result, not an error.
  ASSERT_TRUE(text.has_value());
  EXPECT_TRUE(text->isEmpty());
}

}  // namespace
}  // namespace quorvel
