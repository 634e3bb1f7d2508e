#include <gtest/gtest.h>
#include <sched.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CoreLimit.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "RunToEnd.h"
#include "Support/Eventually.h"
#include "Support/TaskEnd.h"
#include "TextPicture.h"
#include "Understanding/Pictures/Brightness.h"
#include "UnderstandingLive/LiveVisionTextReader.h"

namespace quorvel {
namespace {

using testing::runToEnd;

// A word and its box in pixels of the picture, top-left origin.
struct PlacedWord {
  std::string text;
  double left = 0, top = 0, right = 0, bottom = 0;
};

// A full-HD screen: a title, a side bar, two columns of text with paragraphs, and a status line.
const testing::TextPicture& renderedScreen() {
  static const testing::TextPicture drawn = [] {
    const std::vector<std::string> sideBar = {"Inbox",    "Drafts",      "Sent items", "Archive", "Junk",
                                              "Projects", "Garden club", "Invoices",   "Travel"};
    const std::vector<std::string> column = {
        "Please bring the quarterly figures to the meeting on Friday morning",
        "and the draft of the newsletter for the garden club members.",
        "The invoice number 4821 is due at the end of the month,",
        "before the review of the budget with the project manager.",
        "Delivery of the order to the customer address was delayed",
        "until the station reopened after the winter holidays.",
    };
    std::vector<testing::PlacedLine> lines = {{"Quarterly report - Team notes", 320, 40}};
    for (std::size_t i = 0; i < sideBar.size(); ++i) lines.push_back({sideBar[i], 24, 110 + 44 * std::int64_t(i)});
    for (int paragraph = 0; paragraph < 4; ++paragraph) {
      for (std::size_t i = 0; i < column.size(); ++i) {
        const std::int64_t baseline = 110 + 200 * paragraph + 26 * std::int64_t(i);
        lines.push_back({column[i], 320, baseline});
        lines.push_back({column[(i + 3) % column.size()], 1120, baseline});
      }
    }
    lines.push_back({"Saved at 10:42 - 3 items selected", 24, 1060});
    return testing::drawText(1920, 1080, lines, 16);
  }();
  return drawn;
}

std::vector<PlacedWord> wordsOf(const std::vector<RawTextLine>& lines, double width, double height) {
  std::vector<PlacedWord> words;
  for (const RawTextLine& line : lines) {
    for (const RawTextWord& word : line.words) {
      words.push_back({word.text, word.box.x * width, height - (word.box.y + word.box.height) * height,
                       (word.box.x + word.box.width) * width, height - word.box.y * height});
    }
  }
  return words;
}

// The reading as it was before bands: one engine on the whole picture, set up as the reader sets up
// its engines.
std::vector<PlacedWord> readByOneEngine(const PixelImage& picture) {
  std::vector<std::uint8_t> levels;
  const std::uint8_t* bytes = picture.bgra.bytes().data();
  for (std::int64_t y = 0; y < picture.height; ++y) {
    for (std::int64_t x = 0; x < picture.width; ++x)
      levels.push_back(brightness(bytes + y * picture.bytesPerRow + 4 * x));
  }
  tesseract::TessBaseAPI engine;
  EXPECT_EQ(engine.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY), 0);
  engine.SetVariable("debug_file", "/dev/null");
  engine.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
  engine.SetImage(levels.data(), static_cast<int>(picture.width), static_cast<int>(picture.height), 1,
                  static_cast<int>(picture.width));
  engine.SetSourceResolution(96);
  EXPECT_EQ(engine.Recognize(nullptr), 0);
  std::vector<PlacedWord> words;
  const std::unique_ptr<tesseract::ResultIterator> iterator(engine.GetIterator());
  if (!iterator || iterator->Empty(tesseract::RIL_WORD)) return words;
  do {
    const std::unique_ptr<char[]> text(iterator->GetUTF8Text(tesseract::RIL_WORD));
    int left = 0, top = 0, right = 0, bottom = 0;
    iterator->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom);
    if (text && *text.get() != '\0')
      words.push_back({text.get(), double(left), double(top), double(right), double(bottom)});
  } while (iterator->Next(tesseract::RIL_WORD));
  return words;
}

int usableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  return sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
}

TEST(LiveVisionTextReaderTest, BandsFindTheWordsOneEngineFindsInTheWholePictureWithinAPixel) {
  if (usableCores() < 2) GTEST_SKIP() << "one core reads the picture in one band";
  const PixelImage& picture = renderedScreen().image;
  LiveVisionTextReader reader({"en-US"});
  const auto lines = runToEnd(reader.readLines(picture));
  ASSERT_TRUE(lines.has_value()) << lines.error().reason();
  std::vector<PlacedWord> banded = wordsOf(*lines, 1920, 1080);
  const std::vector<PlacedWord> whole = readByOneEngine(picture);
  ASSERT_GT(whole.size(), 300u);
  EXPECT_EQ(banded.size(), whole.size());
  // Each word of the whole reading pairs with a banded word of the same text, each used once.
  for (const PlacedWord& word : whole) {
    auto nearest = banded.end();
    double distance = 1e9;
    for (auto candidate = banded.begin(); candidate != banded.end(); ++candidate) {
      if (candidate->text != word.text) continue;
      const double apart =
          std::max({std::abs(candidate->left - word.left), std::abs(candidate->top - word.top),
                    std::abs(candidate->right - word.right), std::abs(candidate->bottom - word.bottom)});
      if (apart < distance) {
        distance = apart;
        nearest = candidate;
      }
    }
    EXPECT_LE(distance, 1.0) << word.text << " at " << word.left << ", " << word.top;
    if (nearest != banded.end()) banded.erase(nearest);
  }
}

TEST(LiveVisionTextReaderTest, ReadersMakeTheirEnginesAtTheSameTime) {
  // Each reader makes engines of its own: their readings started together make them all at once.
  const testing::TextPicture picture = testing::drawText(480, 80, {{"Several engines at once", 10, 50}}, 24);
  std::vector<std::unique_ptr<LiveVisionTextReader>> readers;
  SerialExecutor executor("test.readers");
  std::vector<TaskHandle<Expected<std::vector<RawTextLine>, UnderstandingError>>> readings;
  for (int i = 0; i < 4; ++i) {
    readers.push_back(std::make_unique<LiveVisionTextReader>(std::vector<std::string>{"en-US"}));
    readings.push_back(spawn(executor, readers.back()->readLines(picture.image)));
  }
  // Every reading has ended before any is looked at, so that none outlives its reader.
  std::vector<std::optional<Expected<std::vector<RawTextLine>, UnderstandingError>>> ended;
  for (const auto& reading : readings) ended.push_back(testing::endOf(reading, "a reading"));
  for (const auto& lines : ended) {
    if (!lines) continue;
    ASSERT_TRUE(lines->has_value()) << lines->error().reason();
    ASSERT_EQ((*lines)->size(), 1u);
    EXPECT_EQ((**lines)[0].text, "Several engines at once");
  }
}

// The processor time the process's threads other than the calling one have used: the work of a
// reading running elsewhere, which a loaded machine stretches in time but does not add to.
std::chrono::nanoseconds workOfOtherThreads() {
  const auto used = [](clockid_t clock) {
    timespec time{};
    ::clock_gettime(clock, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
  };
  return used(CLOCK_PROCESS_CPUTIME_ID) - used(CLOCK_THREAD_CPUTIME_ID);
}

TEST(LiveVisionTextReaderTest, CancellingMidwayStopsEveryBand) {
  // Two bands, so that the layout analysis, which cannot be cancelled, is a small part of the reading.
  const testing::CoreLimit twoCores(2);
  if (!twoCores.held()) GTEST_SKIP() << "one core reads the picture in one band";
  const PixelImage& picture = renderedScreen().image;
  LiveVisionTextReader reader({"en-US"});
  SerialExecutor executor("test.reading");
  const auto readingWork = [&] {
    const auto before = workOfOtherThreads();
    auto reading = spawn(executor, reader.readLines(picture));
    const auto lines = testing::endedWith(reading, "the reading");
    EXPECT_TRUE(lines.has_value()) << lines.error().reason();
    return workOfOtherThreads() - before;
  };
  // The first reading loads the engines; the lesser of two more is the reading's work.
  readingWork();
  const auto whole = std::min(readingWork(), readingWork());

  // Cancelled once half the work is done, when every band is part way through: a state of the reading,
  // however slowly a busy machine lets it get there. One that hangs before is given up after `patience`.
  const auto started = workOfOtherThreads();
  const auto halfDone = [&] { return workOfOtherThreads() - started >= whole / 2; };
  auto reading = spawn(executor, reader.readLines(picture));
  const bool hung =
      !testing::eventuallyEvery(std::chrono::milliseconds(1), [&] { return reading.isFinished() || halfDone(); });
  const auto cancelled = workOfOtherThreads();
  reading.cancel();
  const auto lines = testing::endedWith(reading, "the cancelled reading");
  [[maybe_unused]] const auto stopping = workOfOtherThreads() - cancelled;
  ASSERT_FALSE(hung) << "the reading did not get half-way";
  EXPECT_EQ(lines, unexpected(UnderstandingError::cancelled()));
  // From half-way a band left reading would do about a quarter of the whole reading's work. Not weighed
  // under the sanitizers, whose own threads and instrumentation take a share of the process's time that
  // has nothing to do with the reading (AddressSanitizer's runs unwind a full stack at every allocation, a
  // cost that falls unevenly on reading and on stopping); the cancellation itself is checked there all the
  // same.
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(stopping, whole / 8) << std::chrono::duration_cast<std::chrono::milliseconds>(stopping).count()
                                 << " ms of work to stop a reading of "
                                 << std::chrono::duration_cast<std::chrono::milliseconds>(whole).count() << " ms";
#endif
  // Every engine came back fit to read.
  readingWork();
}

}  // namespace
}  // namespace quorvel
