#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "QuorvelCore/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "RunToEnd.h"
#include "TextPicture.h"
#include "UnderstandingLive/LiveTextRecogniser.h"
#include "UnderstandingLive/UnderstandingLiveModule.h"

namespace quorvel {
namespace {

using testing::runToEnd;

std::vector<std::string> logLines(const QuorvelCore::LogCapture& capture) {
  return capture.messages(UnderstandingLiveModule::logCategory);
}

// The recognised word of that text whose box is nearest the drawn one, in pixels.
void expectWordWhereDrawn(const RecognisedText& text, const testing::DrawnWord& drawn, double width, double height) {
  double nearest = 1e9;
  for (const RecognisedLine& line : text.lines) {
    for (const RecognisedWord& word : line.words) {
      if (word.text != drawn.text) continue;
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
  const QuorvelCore::LogCapture capture;

  const auto report = runToEnd(recogniser.read(RecognitionImage::file(folder / "Screenshot.png")));
  ASSERT_TRUE(report.has_value()) << report.error().reason();
  EXPECT_EQ(report->text.plainText(), "Quarterly report for the garden club\nInvoice number 4821 due Friday");
  for (const testing::DrawnWord& word : picture.words) expectWordWhereDrawn(report->text, word, 900, 200);
  for (const RecognisedLine& line : report->text.lines) {
    EXPECT_GT(line.confidence, 0.5);
    EXPECT_LE(line.confidence, 1);
  }
  ASSERT_EQ(logLines(capture).size(), 1u);
  EXPECT_TRUE(logLines(capture)[0].starts_with("recognised 2 lines in 1 tiles of 900 x 200 pixels, "))
      << logLines(capture)[0];
}

TEST(LiveTextRecogniserTest, KeepsASideBarApartFromTheContentBesideIt) {
  const std::vector<std::string> sideBar = {"Inbox", "Drafts", "Sent items", "Archive"};
  const std::vector<std::string> content = {"Meeting notes for Tuesday", "Please bring the quarterly figures and the",
                                            "draft of the garden club newsletter."};
  std::vector<testing::PlacedLine> lines;
  for (std::size_t i = 0; i < sideBar.size(); ++i) lines.push_back({sideBar[i], 20, 60 + 30 * static_cast<int>(i)});
  for (std::size_t i = 0; i < content.size(); ++i) lines.push_back({content[i], 300, 60 + 22 * static_cast<int>(i)});
  const testing::TextPicture picture = testing::drawText(1280, 400, lines, 14);
  LiveTextRecogniser recogniser({"en-US"}, TileLayout::large);
  const auto text = runToEnd(recogniser.recogniseText(RecognitionImage::pixels(picture.image)));
  ASSERT_TRUE(text.has_value()) << text.error().reason();
  std::vector<std::string> read;
  for (const RecognisedLine& line : text->lines) read.push_back(line.text);
  for (const std::vector<std::string>& expected : {sideBar, content}) {
    for (const std::string& line : expected)
      EXPECT_NE(std::ranges::find(read, line), read.end()) << line << " in:\n" << text->plainText();
  }
}

TEST(LiveTextRecogniserTest, ReadsAWidePictureInTwoTilesAndAWordOnTheSeamOnce) {
  // The tiles meet at 2700; the line runs from 2300 well into the second tile.
  const std::string line = "alpha bravo charlie delta echo foxtrot golf hotel";
  const testing::TextPicture picture = testing::drawText(5400, 160, {{line, 2300, 90}}, 40);
  LiveTextRecogniser recogniser({"en-US"}, TileLayout::large);
  const auto report = runToEnd(recogniser.read(RecognitionImage::pixels(picture.image)));
  ASSERT_TRUE(report.has_value()) << report.error().reason();
  EXPECT_EQ(report->tiles, 2);
  EXPECT_EQ(report->text.plainText(), line);
  for (const testing::DrawnWord& word : picture.words) expectWordWhereDrawn(report->text, word, 5400, 160);
}

TEST(LiveTextRecogniserTest, LogsHowAFailedReadingEnded) {
  LiveTextRecogniser recogniser({"en-US"}, TileLayout::large);
  const QuorvelCore::LogCapture capture;
  const PixelImage picture = testing::filledPicture(64, 64, 0xFFFFFFFF);
  EXPECT_EQ(runToEnd(recogniser.recogniseText(RecognitionImage::pixels(picture)), true),
            unexpected(UnderstandingError::cancelled()));
  EXPECT_EQ(runToEnd(recogniser.recogniseText(RecognitionImage::file("/no/such/Screenshot.png"))),
            unexpected(UnderstandingError::unreadable()));
  EXPECT_EQ(logLines(capture),
            (std::vector<std::string>{"recognition ended: cancelled", "recognition ended: unreadable"}));
}

TEST(LiveTextRecogniserTest, ReadsNothingInAnEmptyPicture) {
  LiveTextRecogniser recogniser({"en-US"}, TileLayout::large);
  const auto text =
      runToEnd(recogniser.recogniseText(RecognitionImage::pixels(testing::filledPicture(200, 100, 0xFFFFFFFF))));
  ASSERT_TRUE(text.has_value());
  EXPECT_TRUE(text->isEmpty());
}

}  // namespace
}  // namespace quorvel
