/*
 * Checks that picture files are decoded to the right pixels or refused, and that a HEIC decoding
 * which is shared, crashes, meets its time limit or is stopped has the right effect on whoever
 * waits for it. The plain cases write files made by the encoders in PictureFiles and load them
 * through loadFile. The others put a misbehaving program in the HEIC decoder's place while a
 * SubstitutedChild is in scope, and follow the outcome through log messages, child processes,
 * queue events and the journal.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "MisbehavingHeicDecoders.h"
#include "PictureFiles.h"
#include "PictureFiles/BoundedHeicDecoder.h"
#include "PictureFiles/LibraryPictureFile.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "RunToEnd.h"
#include "Support/Eventually.h"
#include "Support/TaskEnd.h"
#include "TextPicture.h"
#include "Understanding/Doubles/FakeScreenTextReader.h"
#include "Understanding/Doubles/FakeTranscriber.h"
#include "Understanding/Doubles/InMemoryResultStore.h"
#include "Understanding/Jobs/ManualPauseSource.h"
#include "Understanding/Jobs/UnderstandingJobQueue.h"
#include "UnderstandingLive/LiveTextRecogniser.h"
#include "UnderstandingLive/PictureLoader.h"

namespace quorvel {
namespace {

using testing::TemporaryFolder;

// Left half orange, right half dark blue.
PixelImage twoColours() {
  // The number gives the channels in memory order: 0x2060E0FF is blue 0x20, green 0x60, red 0xE0
  // and opaque, the order expectPixel takes too.
  PixelImage image = testing::filledPicture(64, 48, 0x2060E0FF);
  std::span<std::uint8_t> bytes = image.bgra.mutableBytes();
  for (std::int64_t y = 0; y < 48; ++y) {
    for (std::int64_t x = 32; x < 64; ++x) {
      std::uint8_t* pixel = &bytes[static_cast<std::size_t>(y * image.bytesPerRow + 4 * x)];
      // The fourth byte is left at 0xFF, so this half stays opaque.
      pixel[0] = 0x80;
      pixel[1] = 0x20;
      pixel[2] = 0x10;
    }
  }
  return image;
}

// Compares blue, green, red and alpha in turn and reports each channel that is off. The tolerance
// allows for lossy coding; 0 asks for the exact value. The point has to lie inside the picture, as
// it is not checked here.
void expectPixel(const PixelImage& image, std::int64_t x, std::int64_t y, std::vector<int> bgra, int tolerance) {
  const std::uint8_t* pixel = image.bgra.bytes().data() + y * image.bytesPerRow + 4 * x;
  for (std::size_t channel = 0; channel < 4; ++channel) {
    EXPECT_NEAR(pixel[channel], bgra[channel], tolerance) << "channel " << channel << " at " << x << ", " << y;
  }
}

Expected<PixelImage, UnderstandingError> loadFile(const std::filesystem::path& path) {
  return PictureLoader::picture(RecognitionImage::file(path));
}

// How many decodings the misbehaving decoder's crashes told of while the file's text was asked for.
int crashedDecodings(const std::filesystem::path& path) {
  QuorvelCore::LogCapture log;
  // The error is the same whether the file was decoded just now or remembered as refused; the log
  // messages are what tells the two apart.
  EXPECT_EQ(loadFile(path), unexpected(UnderstandingError::unreadable()));
  return static_cast<int>(std::ranges::count_if(log.messages("pictures"), [](const std::string& message) {
    return message.find("crashed") != std::string::npos;
  }));
}

// The events of a queue, told on its executor and read on the test's.
class HeardEvents {
 public:
  void add(const UnderstandingQueueEvent& event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(event);
  }

  // What is one of the kinds event.what can hold, such as UnderstandingQueueEvent::Finished.
  template <class What>
  int count() const {
    // The test polls here while the queue's executor adds events, so both take the lock; the mutex
    // is mutable for this const method.
    const std::lock_guard lock(mutex_);
    return static_cast<int>(std::ranges::count_if(
        events_, [](const UnderstandingQueueEvent& event) { return std::holds_alternative<What>(event.what); }));
  }

 private:
  mutable std::mutex mutex_;
  std::vector<UnderstandingQueueEvent> events_;
};

// A queue whose screenshots are read by the live text recogniser, its events told to `heard`.
std::shared_ptr<UnderstandingJobQueue> liveReadingQueue(const UnderstandingJobJournal& journal,
                                                        std::shared_ptr<InMemoryResultStore> results,
                                                        UnderstandingJobQueue::PauseSources pauseSources,
                                                        const std::shared_ptr<HeardEvents>& heard) {
  // The text recogniser alone is live. The tests here enqueue nothing but shotText jobs, so
  // doubles fill the other places.
  const UnderstandingJobQueue::Recognisers recognisers{
      std::make_shared<LiveTextRecogniser>(std::vector<std::string>{"en-US"}, TileLayout::large),
      std::make_shared<FakeTranscriber>(), std::make_shared<FakeScreenTextReader>(), nullptr};
  // The callback shares ownership of heard, so an event told late still finds it alive.
  return UnderstandingJobQueue::make(recognisers, std::move(results), journal, std::move(pauseSources),
                                     [heard](const UnderstandingQueueEvent& event) { heard->add(event); });
}

// Whether the journal holds the job.
bool inJournal(const UnderstandingJobJournal& journal, const Uuid& job) {
  // A journal that cannot be read gives false, like one without the job.
  const auto contents = journal.read();
  return contents && std::ranges::any_of(contents->entries, [&](const auto& entry) { return entry.job.id == job; });
}

TEST(PictureLoaderTest, DecodesEachFormatByItsFirstBytesToOpaquePixels) {
  struct Case {
    const char* name;
    std::function<std::string(const PixelImage&)> encode;
    int tolerance;
  };
  TemporaryFolder folder;
  const PixelImage picture = twoColours();
  // PNG is lossless, so its pixels must match exactly; JPEG and HEIC may be off by 12 and 16 steps
  // of 255.
  for (const Case& c : {Case{"png", testing::pngBytes, 0}, Case{"jpeg", testing::jpegBytes, 12},
                        Case{"heic", testing::heicBytes, 16}}) {
    // The name says nothing about the format.
    const std::filesystem::path path = folder / (std::string(c.name) + ".picture");
    testing::writeFile(path, c.encode(picture));
    const Expected<PixelImage, UnderstandingError> loaded = loadFile(path);
    ASSERT_TRUE(loaded.has_value()) << c.name;
    EXPECT_EQ(loaded->width, 64) << c.name;
    EXPECT_EQ(loaded->height, 48) << c.name;
    // Both points lie 24 columns from the edge at x = 32, where lossy coding would blend the two
    // colours.
    expectPixel(*loaded, 8, 8, {0x20, 0x60, 0xE0, 0xFF}, c.tolerance);
    expectPixel(*loaded, 56, 40, {0x80, 0x20, 0x10, 0xFF}, c.tolerance);
  }
}

TEST(PictureLoaderTest, ReadsAnOddSizedHeicToItsLastPixel) {
  TemporaryFolder folder;
  // Neither 13 nor 7 is even, so colour samples covering 2 × 2 pixels reach past the right and
  // bottom edges. A size rounded down would lose the pixel at 12, 6.
  testing::writeFile(folder / "odd.heic", testing::heicBytes(testing::filledPicture(13, 7, 0x2060E0FF)));
  const Expected<PixelImage, UnderstandingError> loaded = loadFile(folder / "odd.heic");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->width, 13);
  EXPECT_EQ(loaded->height, 7);
  EXPECT_TRUE(loaded->isValid());
  expectPixel(*loaded, 0, 0, {0x20, 0x60, 0xE0, 0xFF}, 16);
  expectPixel(*loaded, 12, 6, {0x20, 0x60, 0xE0, 0xFF}, 16);
}

TEST(PictureLoaderTest, LaysTransparentPixelsOntoWhite) {
  TemporaryFolder folder;
  // Four opaque black pixels in one row; bytes 3 and 7 are the alpha of the first two.
  PixelImage picture = testing::filledPicture(4, 1, 0x000000FF);
  std::span<std::uint8_t> bytes = picture.bgra.mutableBytes();
  bytes[3] = 0;     // clear
  bytes[7] = 0x80;  // half covered
  testing::writeFile(folder / "shadow.png", testing::pngBytes(picture));
  const Expected<PixelImage, UnderstandingError> loaded = loadFile(folder / "shadow.png");
  ASSERT_TRUE(loaded.has_value());
  expectPixel(*loaded, 0, 0, {255, 255, 255, 255}, 0);
  // Black with an alpha of 0x80, 128 of 255, leaves 255 - 128 = 127 of the white; 1 either way
  // allows for rounding.
  expectPixel(*loaded, 1, 0, {127, 127, 127, 255}, 1);
  expectPixel(*loaded, 2, 0, {0, 0, 0, 255}, 0);
}

TEST(PictureLoaderTest, TakesPicturesInMemoryAsTheyAre) {
  const PixelImage picture = twoColours();
  const Expected<PixelImage, UnderstandingError> loaded = PictureLoader::picture(RecognitionImage::pixels(picture));
  ASSERT_TRUE(loaded.has_value());
  // The same address shows that the pixels were handed through without a copy.
  EXPECT_EQ(loaded->bgra.bytes().data(), picture.bgra.bytes().data());

  PixelImage narrowRows = picture;
  // A row of 64 pixels needs 256 bytes; 255 is one too few, so the picture has to be refused.
  narrowRows.bytesPerRow = 4 * picture.width - 1;
  EXPECT_EQ(PictureLoader::picture(RecognitionImage::pixels(narrowRows)), unexpected(UnderstandingError::unreadable()));
}

TEST(PictureLoaderTest, RefusesWhatIsNoPictureOrNotAPlainFile) {
  TemporaryFolder folder;
  const std::string png = testing::pngBytes(twoColours());
  testing::writeFile(folder / "good.png", png);
  testing::writeFile(folder / "text.png", "not a picture at all");
  testing::writeFile(folder / "empty.png", "");
  testing::writeFile(folder / "truncated.png", png.substr(0, png.size() / 2));
  // The data is still that of 64 × 48 pixels. At four bytes a pixel the claimed sizes would take
  // 6.4 GB here and 1.6 GB for the two files after it.
  testing::writeFile(folder / "huge.png", testing::claimingSize(png, 40000, 40000));
  testing::writeFile(folder / "many.png", testing::claimingSize(png, 20000, 20000));
  testing::writeFile(folder / "huge.jpg", testing::claimingSize(testing::jpegBytes(twoColours()), 20000, 20000));
  // The link leads to a readable picture, so a refusal is due to the link itself.
  std::filesystem::create_symlink(folder / "good.png", folder / "link.png");
  // Opening a pipe for reading normally waits for a writer, and there is none: a loader that did
  // so would hang the test rather than fail it.
  ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "folder.png");

  // Shows that the picture the damaged files and the link come from can be read; without this the
  // refusals below would prove little.
  ASSERT_TRUE(loadFile(folder / "good.png").has_value());
  // missing.png is never written, and the bare good.png at the end is a relative path.
  for (const std::filesystem::path& path :
       {folder / "text.png", folder / "empty.png", folder / "truncated.png", folder / "huge.png", folder / "many.png",
        folder / "huge.jpg", folder / "link.png", folder / "pipe.png", folder / "folder.png", folder / "missing.png",
        std::filesystem::path("good.png")}) {
    EXPECT_EQ(loadFile(path), unexpected(UnderstandingError::unreadable())) << path;
  }
}

// A file refused for what it holds is not decoded again for its text while it stays unchanged, and is once
// it changed.
TEST(PictureLoaderTest, AHeicFileRefusedOnceIsNotDecodedAgainWhileUnchanged) {
  // In place until the test ends, so a decoding that is really started crashes and leaves a
  // message to count.
  const BoundedHeicDecoder::SubstitutedChild crashing({QUORVEL_MISBEHAVING_HEIC_DECODER, "crashes"});
  TemporaryFolder folder;
  const std::filesystem::path crafted = folder / "crafted.heic";
  testing::standInHeicFile(crafted, "crafted for its text");
  EXPECT_EQ(crashedDecodings(crafted), 1);
  EXPECT_EQ(crashedDecodings(crafted), 0) << "unchanged";
  // Moves the file's time by a whole second, which coarse time stamps show too, and leaves its
  // bytes alone.
  std::filesystem::last_write_time(crafted, std::filesystem::last_write_time(crafted) + std::chrono::seconds(1));
  EXPECT_EQ(crashedDecodings(crafted), 1) << "modified";
}

// The thumbnail and the text reading of a file that has just arrived ask for it at once: one decoding
// child between them gives both its picture, or finds the file unreadable for both. A thumbnail scrolled
// away meanwhile stops waiting, and the decoding goes on for the reading.
TEST(PictureLoaderTest, TwoReadersAskingForAHeicFileAtOnceShareOneDecoding) {
  struct Case {
    std::string name;
    std::string way;
    // What ends the child.
    int signal;
    // What the reading gets, and the thumbnail as well unless it leaves.
    Expected<PixelImage, LibraryPictureFile::Failure> read;
    bool thumbnailLeaves = false;
  };
  const std::vector<Case> cases = {
      {"decoded", "decodes-when-told", SIGUSR1, testing::filledPicture(2, 1, 0x808080FF)},
      {"refused", "crashes-when-told", SIGABRT, unexpected(LibraryPictureFile::Failure::unreadable)},
      {"decoded after the thumbnail left", "decodes-when-told", SIGUSR1, testing::filledPicture(2, 1, 0x808080FF),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BoundedHeicDecoder::SubstitutedChild substituted({QUORVEL_MISBEHAVING_HEIC_DECODER, c.way});
    TemporaryFolder folder;
    const std::filesystem::path shot = folder / "Screenshot.heic";
    // The case's name goes into the contents, so that decodings() finds the children of this case
    // and not those of another.
    const std::string bytes = testing::standInHeicFile(shot, "asked for twice at once, " + c.name);
    const QuorvelCore::LogCapture log;
    const auto logged = [&log](std::string_view what) {
      return std::ranges::count_if(log.messages("pictures"), [what](const std::string& message) {
        return message.find(what) != std::string::npos;
      });
    };
    // The decoder processes now at work on this file, recognised by the bytes they read.
    const auto decodings = [&bytes] {
      std::vector<pid_t> reading;
      for (const auto& [process, file] : testing::misbehavingDecoders()) {
        if (file == bytes) reading.push_back(process);
      }
      return reading;
    };
    using Read = Expected<PixelImage, LibraryPictureFile::Failure>;
    // No case expects this value of the reading, so an outcome that was never stored fails the
    // comparison.
    Read text = unexpected(LibraryPictureFile::Failure::stopped);
    // The text reading's way: the whole picture, waited for on its own thread.
    std::jthread reading([&](std::stop_token stop) { text = LibraryPictureFile::picture(shot, std::move(stop)); });
    // The reading's child has to be running before the thumbnail asks, so that there is a decoding
    // to share.
    ASSERT_TRUE(testing::eventually([&] { return decodings().size() == 1; }));
    // The thumbnail's way: awaited by a task.
    const Expected<LibraryPictureFile, LibraryPictureFile::Failure> file = LibraryPictureFile::open(shot);
    ASSERT_TRUE(file);
    SerialExecutor showing("test.thumbnail");
    const TaskHandle<Read> thumbnail = spawn(showing, file->heicPicture());
    // Either sign ends the wait: the message that the decoding is shared, or a second child, which
    // the count below then reports without running into the time limit.
    ASSERT_TRUE(
        testing::eventually([&] { return logged("shares the HEIC decoding") == 1 || decodings().size() == 2; }));
    const std::vector<pid_t> children = decodings();
    ASSERT_EQ(children.size(), 1U);
    if (c.thumbnailLeaves) {
      thumbnail.cancel();
      EXPECT_EQ(testing::endedWith(thumbnail, "the thumbnail"), unexpected(LibraryPictureFile::Failure::stopped));
      EXPECT_EQ(decodings(), children) << "the reading's decoding";
    }
    // A SIGUSR1 that arrives before the child has set its handler would end it and pass for a
    // crash, so the test waits until the signal is caught. SIGABRT is meant to end the child and
    // needs no wait.
    if (c.signal == SIGUSR1) {
      ASSERT_TRUE(testing::eventually([&] { return testing::catches(children[0], SIGUSR1); }));
    }
    ::kill(children[0], c.signal);
    // text is written on the other thread, so it may be read only after the join.
    reading.join();
    if (!c.thumbnailLeaves) {
      EXPECT_EQ(testing::endedWith(thumbnail, "the thumbnail"), c.read);
    }
    EXPECT_EQ(text, c.read);
    // One crash is told once, even where two were waiting for the child.
    EXPECT_EQ(logged("crashed"), c.signal == SIGABRT ? 1 : 0);
  }
}

// A decoding that met its clock, or whose decoder could not start, tells nothing of the file: its reading
// is stopped rather than refused, and the file is decoded again when next asked for.
TEST(PictureLoaderTest, AHeicDecodingThatToldNothingOfTheFileStopsTheReadingAndIsNotRemembered) {
  struct Case {
    std::string name;
    std::vector<std::string> child;
    std::optional<std::int64_t> wallSeconds;
  };
  // One second lets the sleeping child meet its clock soon; the other path names no program, so no
  // child can start.
  const std::vector<Case> cases = {
      {"met its clock", {QUORVEL_MISBEHAVING_HEIC_DECODER, "sleeps"}, 1},
      {"whose decoder could not start", {"/nonexistent/quorvel-heic-decoder"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    const std::filesystem::path shot = folder / "Screenshot.heic";
    testing::writeFile(shot, testing::heicBytes(twoColours()));
    {
      // The block ends the substitution, so that the loading after it uses the ordinary decoder.
      const BoundedHeicDecoder::SubstitutedChild substituted(c.child, c.wallSeconds);
      EXPECT_EQ(loadFile(shot), unexpected(UnderstandingError::cancelled()));
    }
    EXPECT_TRUE(loadFile(shot).has_value()) << "remembered as unreadable";
  }
}

// A screenshot whose decoding met the clock is neither refused nor given up: its job stays in the
// journal, runs again at the next launch and stores the words the picture shows.
TEST(PictureLoaderTest, AReadingWhoseDecodingMetTheClockRunsAgainAtTheNextLaunch) {
  TemporaryFolder folder;
  const std::filesystem::path shot = folder / "Screenshot.heic";
  // A true HEIC picture with words in it, because the second launch really decodes and reads it.
  testing::writeFile(
      shot, testing::heicBytes(testing::drawText(900, 120, {{"Quarterly garden club budget", 40, 70}}, 24).image));
  const UnderstandingJobJournal journal(folder / "Understanding jobs.json");
  // The results and the journal are shared by both queues and are what the second launch has from
  // the first.
  const auto results = std::make_shared<InMemoryResultStore>();
  const Uuid item = Uuid::random();
  Uuid job;
  {
    // This block is the first launch: at its end the queue is let go and the sleeping decoder is
    // taken away.
    const BoundedHeicDecoder::SubstitutedChild sleeping({QUORVEL_MISBEHAVING_HEIC_DECODER, "sleeps"}, 1);
    const auto heard = std::make_shared<HeardEvents>();
    const std::shared_ptr<UnderstandingJobQueue> queue = liveReadingQueue(journal, results, {}, heard);
    job = testing::runToEnd(queue->enqueue(UnderstandingJobKind::shotText, item, shot));
    ASSERT_TRUE(testing::eventually([&] { return heard->count<UnderstandingQueueEvent::Failed>() == 1; }));
    EXPECT_EQ(queue->snapshot().jobs.at(0).phase, UnderstandingJobPhase::failed(UnderstandingError::cancelled()));
    // Ends the queue as quitting would, before the journal is looked at.
    testing::runToEnd(queue->finishForTermination());
    ASSERT_TRUE(inJournal(journal, job)) << "given up";
  }
  EXPECT_TRUE(results->stored().empty());

  // A new listener, so that the events counted are those of the second launch.
  const auto heard = std::make_shared<HeardEvents>();
  const std::shared_ptr<UnderstandingJobQueue> relaunched = liveReadingQueue(journal, results, {}, heard);
  // Nothing is enqueued on this queue, so a job that finishes here can only come from the journal.
  testing::runToEnd(relaunched->start());
  ASSERT_TRUE(testing::eventually([&] { return heard->count<UnderstandingQueueEvent::Finished>() == 1; }))
      << "not read at the next launch";
  const std::optional<UnderstandingResult> read = results->result(UnderstandingJobKind::shotText, item);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(std::get<RecognisedText>(read->payload).plainText(), "Quarterly garden club budget");
  testing::runToEnd(relaunched->finishForTermination());
  // A job whose result is stored has no place in the journal any more.
  EXPECT_FALSE(inJournal(journal, job));
}

// A recording that starts stops the reading of a HEIC screenshot, while its picture decodes or while the
// decoding waits for its turn behind others: the job is interrupted, stays in the journal, and runs again
// when the pause ends.
TEST(PictureLoaderTest, AReadingStoppedDuringItsDecodingStaysInTheJournalAndRunsAgain) {
  const BoundedHeicDecoder::SubstitutedChild sleeping({QUORVEL_MISBEHAVING_HEIC_DECODER, "sleeps"});
  struct Case {
    std::string name;
    // Decodings of other files that hold the turns first.
    int before;
  };
  // In the second case as many others as may decode at once hold the turns, so the screenshot's
  // decoding cannot begin.
  const std::vector<Case> cases = {{"while its picture decodes", 0},
                                   {"while it waits for a decoding turn", BoundedHeicDecoder::decodingsAtOnce}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    std::vector<std::string> otherFiles;
    // The threads' function takes no stop token, so jthread's own stop request would not reach the
    // decoding; these sources do.
    std::vector<std::stop_source> otherStops(static_cast<std::size_t>(c.before));
    std::vector<std::jthread> others;
    for (int other = 0; other < c.before; ++other) {
      otherFiles.push_back(testing::markedFile(c.name + ", another file " + std::to_string(other)));
      // The thread gets its own copy of the bytes, as otherFiles may move its strings while it
      // grows.
      others.emplace_back([bytes = otherFiles.back(), stop = otherStops[static_cast<std::size_t>(other)].get_token()] {
        const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        BoundedHeicDecoder::decode(view, false, BoundedHeicDecoder::standardBounds(), stop);
      });
    }
    // Whatever fails, the other decodings are stopped before their threads are joined.
    const std::shared_ptr<void> stopOthers(nullptr, [&](void*) {
      // The deleter runs even though the pointer is null. stopOthers is declared after others and
      // so destroyed before it, which lets the joins end.
      for (std::stop_source& stop : otherStops) stop.request_stop();
    });
    // The turns have to be taken before the screenshot is enqueued, or it could get one itself.
    for (const std::string& other : otherFiles) {
      ASSERT_TRUE(testing::eventually([&] { return testing::anyReading(other); }));
    }

    const std::filesystem::path shot = folder / "Screenshot.heic";
    const std::string bytes = testing::standInHeicFile(shot, c.name);
    const auto recording = std::make_shared<ManualPauseSource>(false);
    const UnderstandingJobJournal journal(folder / "Understanding jobs.json");
    const auto heard = std::make_shared<HeardEvents>();
    const std::shared_ptr<UnderstandingJobQueue> queue = liveReadingQueue(
        journal, std::make_shared<InMemoryResultStore>(), {{UnderstandingPauseReason::recording, recording}}, heard);
    const Uuid job = testing::runToEnd(queue->enqueue(UnderstandingJobKind::shotText, Uuid::random(), shot));
    // A child reading the file shows the first case; a job that has started without such a child
    // shows the second.
    if (c.before == 0) {
      ASSERT_TRUE(testing::eventually([&] { return testing::anyReading(bytes); }));
    } else {
      ASSERT_TRUE(testing::eventually([&] { return heard->count<UnderstandingQueueEvent::Started>() == 1; }));
      EXPECT_FALSE(testing::anyReading(bytes));
    }
    recording->set(true);
    // Waits for either ending, so that a failed job is named by the next check and not by a time
    // limit.
    ASSERT_TRUE(testing::eventually([&] {
      return heard->count<UnderstandingQueueEvent::Interrupted>() + heard->count<UnderstandingQueueEvent::Failed>() ==
             1;
    }));
    ASSERT_EQ(heard->count<UnderstandingQueueEvent::Interrupted>(), 1) << "the job failed";
    // Once the interruption is told, no child may be left at work on the file.
    EXPECT_FALSE(testing::anyReading(bytes));
    EXPECT_TRUE(inJournal(journal, job));
    EXPECT_EQ(queue->snapshot().jobs.at(0).phase, UnderstandingJobPhase::queued());

    // The others give up their turns and are joined before the pause ends, so that the second
    // reading finds a turn free.
    for (std::stop_source& stop : otherStops) stop.request_stop();
    others.clear();
    recording->set(false);
    EXPECT_TRUE(testing::eventually([&] { return testing::anyReading(bytes); })) << "read again after the pause";
    // Ends the queue while the child still sleeps over the file, so the job is unfinished and has
    // to stay in the journal.
    testing::runToEnd(queue->finishForTermination());
    EXPECT_TRUE(inJournal(journal, job)) << "kept for the next launch";
  }
}

}  // namespace
}  // namespace quorvel
