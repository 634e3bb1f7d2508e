#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "PictureFiles.h"
#include "PictureFiles/BoundedHeicDecoder.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Product/Logging.h"
#include "MisbehavingHeicDecoders.h"
#include "Support/Eventually.h"
#include "Support/OpenDescriptors.h"
#include "Support/TaskEnd.h"
#include "TextPicture.h"

namespace quorvel {
namespace {

BoundedHeicDecoder::Outcome decodeBounded(
    const std::string& bytes, bool keepAlpha,
    const BoundedHeicDecoder::Bounds& bounds = BoundedHeicDecoder::standardBounds()) {
  return BoundedHeicDecoder::decode(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), keepAlpha,
      bounds);
}

const std::uint8_t* pixelAt(const PixelImage& image, std::int64_t x, std::int64_t y) {
  return image.bgra.bytes().data() + y * image.bytesPerRow + 4 * x;
}

void expectColour(const PixelImage& image, std::int64_t x, std::int64_t y, std::uint32_t bgra) {
  const std::uint8_t* pixel = pixelAt(image, x, y);
  SCOPED_TRACE(::testing::Message() << "at " << x << ", " << y);
  EXPECT_NEAR(pixel[0], bgra >> 24 & 0xFF, 8);
  EXPECT_NEAR(pixel[1], bgra >> 16 & 0xFF, 8);
  EXPECT_NEAR(pixel[2], bgra >> 8 & 0xFF, 8);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool slowedBySanitizer = true;
#else
constexpr bool slowedBySanitizer = false;
#endif

// The child's own figures stay within what it was allowed, whatever its ending. Not under the
// sanitizers: the child's shadow memory counts in its peak, several times what it decodes, and its many
// slowed threads run past the processor bound before its signal ends them (38 s against a bound of 30
// beside the whole ThreadSanitizer pass on a loaded machine).
void expectWithinBounds(const BoundedHeicDecoder::Outcome& outcome) {
  if constexpr (slowedBySanitizer) return;
  const BoundedHeicDecoder::Bounds bounds = BoundedHeicDecoder::standardBounds();
  // The soft bound signals the child, the hard one a second later kills it; the count adds a little.
  EXPECT_LE(outcome.cpuSeconds, static_cast<double>(bounds.cpuSeconds + 2));
  // Its code and libraries come on top of what the decoding may map.
  const std::int64_t residentBound = bounds.addressSpaceBytes + (std::int64_t{128} << 20);
  // A spawned child's peak starts at this process's own (the two share memory until the exec), so it
  // tells the child's only while ours lies below the bound.
  rusage self{};
  ::getrusage(RUSAGE_SELF, &self);
  if (std::int64_t{self.ru_maxrss} * 1024 < residentBound) {
    EXPECT_LT(outcome.peakResidentBytes, residentBound);
  }
}

// No child unreaped, no memory file open here, and no process reading `file`, a grandchild included
// (killed with its group, then reaped by whoever took it on).
void expectNothingLeftBehind(const std::string& file) {
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  EXPECT_TRUE(testing::descriptorsOpenOn("/memfd:quorvel-heic-file (deleted)").empty());
  EXPECT_TRUE(testing::descriptorsOpenOn("/memfd:quorvel-heic-pixels (deleted)").empty());
  EXPECT_TRUE(testing::eventually([&] { return !testing::anyReading(file); }));
}

constexpr std::uint32_t blue = 0xE0602000;
constexpr std::uint32_t red = 0x2020E000;

// A picture whose left half is blue and right half red: a turn or a mirror shows in the pixels.
PixelImage halvedPicture(std::int64_t width, std::int64_t height) {
  PixelImage picture = testing::filledPicture(width, height, blue | 0xFF);
  testing::fillRect(picture, {width / 2, 0, width - width / 2, height}, red | 0xFF);
  return picture;
}

// Blue at the top left and the bottom right, red at the others: a mirror about either axis swaps them.
PixelImage quarteredPicture(std::int64_t width, std::int64_t height) {
  PixelImage picture = testing::filledPicture(width, height, blue | 0xFF);
  testing::fillRect(picture, {width / 2, 0, width - width / 2, height / 2}, red | 0xFF);
  testing::fillRect(picture, {0, height / 2, width / 2, height - height / 2}, red | 0xFF);
  return picture;
}

TEST(BoundedHeicDecoderTest, OrdinaryFilesAreDecodedWithTheirPixels) {
  using testing::HeicItem;
  const std::string tile = testing::heicBytes(testing::filledPicture(256, 256, blue | 0xFF));
  const std::string halves = testing::heicBytes(halvedPicture(320, 160));
  const std::string quarters = testing::heicBytes(quarteredPicture(320, 160));
  std::vector<HeicItem> grid = testing::heicTiles(4, 256, 256);
  grid.push_back({"grid", 512, 512, testing::gridData(2, 2, 512, 512), {1, 2, 3, 4}, false});
  std::vector<HeicItem> identity = grid;
  identity.push_back({"iden", 512, 512, {}, {5}, false});
  struct Case {
    std::string name;
    std::string file;
    std::int64_t width;
    std::int64_t height;
    // Colours at the top left and the bottom right.
    std::uint32_t first;
    std::uint32_t last;
  };
  const std::vector<Case> cases = {
      {"one coded picture", halves, 320, 160, blue, red},
      {"a grid of 2 x 2 tiles", testing::heicItems(tile, grid), 512, 512, blue, blue},
      {"an identity over a grid", testing::heicItems(tile, identity), 512, 512, blue, blue},
      // A quarter turn anticlockwise puts the right half on top.
      {"a picture turned a quarter", testing::heicItems(halves, {{"hvc1", 320, 160, {}, {}, true}}), 160, 320, red,
       blue},
      {"a picture coded in AV1", testing::avifBytes(halvedPicture(320, 160)), 320, 160, blue, red},
      {"a picture coded at 10 bits in 4:4:4", testing::heicBytesDeep(halvedPicture(320, 160)), 320, 160, blue, red},
      {"a picture mirrored",
       testing::heicItems(quarters, {{.type = "hvc1", .width = 320, .height = 160, .mirrored = true}}), 320, 160, red,
       red},
      // Its centre 80 pixels right of the picture's, so within the red half.
      {"a picture cropped",
       testing::heicItems(halves,
                          {{.type = "hvc1", .width = 320, .height = 160, .crop = testing::Crop{100, 80, 80, 0}}}),
       100, 80, red, red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BoundedHeicDecoder::Outcome outcome = decodeBounded(c.file, false);
    EXPECT_EQ(outcome.ending, BoundedHeicDecoder::Ending::decoded);
    ASSERT_TRUE(outcome.picture.has_value());
    const PixelImage& pixels = outcome.picture->pixels;
    EXPECT_EQ(pixels.width, c.width);
    EXPECT_EQ(pixels.height, c.height);
    ASSERT_TRUE(pixels.isValid());
    expectColour(pixels, 2, 2, c.first);
    expectColour(pixels, c.width - 3, c.height - 3, c.last);
    expectWithinBounds(outcome);
  }
}

TEST(BoundedHeicDecoderTest, TransparencyIsKeptOrBlendedOntoWhite) {
  const std::string file = testing::heicBytesWithAlpha(testing::filledPicture(64, 64, 0x2060E080));
  const BoundedHeicDecoder::Outcome kept = decodeBounded(file, true);
  ASSERT_TRUE(kept.picture.has_value());
  EXPECT_TRUE(kept.picture->hasAlpha);
  EXPECT_NEAR(pixelAt(kept.picture->pixels, 10, 10)[3], 0x80, 4);
  expectColour(kept.picture->pixels, 10, 10, 0x2060E000);

  const BoundedHeicDecoder::Outcome blended = decodeBounded(file, false);
  ASSERT_TRUE(blended.picture.has_value());
  EXPECT_FALSE(blended.picture->hasAlpha);
  // Half of the colour over half of white.
  expectColour(blended.picture->pixels, 10, 10, 0x8FAFEF00);
}

// Files crafted so that libheif would take far more than the box reader predicted of them: the reader
// refuses each before libheif sees it, and the child stays within its bounds whatever it does.
TEST(BoundedHeicDecoderTest, CraftedFilesAreRefusedWithinTheBound) {
  using testing::HeicItem;
  const std::string tile = testing::heicBytes(testing::filledPicture(256, 256, blue | 0xFF));
  // One tile named by every cell of a grid of 255 x 255, its configuration holding 1,000 parameter sets.
  HeicItem repeated{"grid", 65280, 65280, testing::gridData(255, 255, 65280, 65280), std::vector<int>(65025, 1)};
  const HeicItem manyParameterSets{
      "hvc1", 256, 256, {}, {}, false, testing::codedAs(tile, {256, 256, false, {}, 1000})};
  const HeicItem largeAlpha{"hvc1", 256, 256, {}, {}, false, testing::codedAs(tile, {32000, 32000}), 2};
  // libheif takes the first configuration; a reader that kept the last counted 256 x 256.
  const HeicItem twoConfigurations{
      "hvc1",
      256,
      256,
      {},
      {},
      false,
      testing::configurationOf(testing::codedAs(tile, {9984, 9984})) + testing::codedAs(tile, {256, 256})};
  // The configuration's header claims 8-bit monochrome.
  const HeicItem deepSampling{"hvc1", 256, 256, {}, {}, false, testing::codedAs(tile, {7496, 7496, false, {{3, 10}}})};
  const std::string av1Tile = testing::avifBytes(testing::filledPicture(64, 64, blue | 0xFF));
  const HeicItem largeAv1{"av01", 64, 64, {}, {}, false, testing::av1CodedAs(av1Tile, 20000, 20000)};
  // An alpha grid whose canvas is 9000 x 9000 under a primary picture of 256 x 256, claiming 256 x 256:
  // libheif would make it at its canvas, within what may be held, before finding it of another size than
  // its picture.
  std::vector<HeicItem> largeAlphaGrid = testing::heicTiles(36 * 36, 256, 256);
  std::vector<int> alphaTiles(largeAlphaGrid.size());
  std::iota(alphaTiles.begin(), alphaTiles.end(), 1);
  largeAlphaGrid.push_back({.type = "grid",
                            .width = 256,
                            .height = 256,
                            .data = testing::gridData(36, 36, 9000, 9000),
                            .sources = alphaTiles,
                            .alphaOf = 36 * 36 + 2});
  largeAlphaGrid.push_back({"hvc1", 256, 256});
  struct Case {
    std::string name;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"a tile named 65,025 times", testing::heicItems(tile, {manyParameterSets, repeated})},
      {"an alpha picture coded at 32000 x 32000", testing::heicItems(tile, {largeAlpha, {"hvc1", 256, 256}})},
      {"an alpha grid of 9000 x 9000 claiming 256 x 256", testing::heicItems(tile, largeAlphaGrid)},
      {"a second configuration coding 9984 x 9984", testing::heicItems(tile, {twoConfigurations})},
      {"a parameter set coding 4:4:4 at 10 bits", testing::heicItems(tile, {deepSampling})},
      {"an AV1 sequence header allowing 20000 x 20000", testing::heicItems(av1Tile, {largeAv1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BoundedHeicDecoder::Outcome outcome = decodeBounded(c.file, false);
    // Refused, or stopped by the processor bound where a sanitizer slows the decoder several times over.
    EXPECT_TRUE(outcome.ending == BoundedHeicDecoder::Ending::refused ||
                (slowedBySanitizer && outcome.ending == BoundedHeicDecoder::Ending::cpuTimeBound))
        << static_cast<int>(outcome.ending);
    EXPECT_FALSE(outcome.picture.has_value());
    expectWithinBounds(outcome);
  }
}

// A decoding the system stops is reaped, its memory files closed, and the log names the bound.
TEST(BoundedHeicDecoderTest, ADecodingStoppedByItsBoundLeavesNothingBehind) {
  const std::string tile = testing::heicBytes(testing::filledPicture(256, 256, blue | 0xFF));
  struct Case {
    std::string name;
    std::string file;
    BoundedHeicDecoder::Bounds bounds;
    BoundedHeicDecoder::Ending ending;
    std::string logged;
  };
  const BoundedHeicDecoder::Bounds standard = BoundedHeicDecoder::standardBounds();
  // Tiles of noise, which take their decoder far longer than a plain colour: a quiet computer decodes a
  // plain grid of this size within the second.
  PixelImage noise = testing::filledPicture(256, 256, 0xFF);
  std::uint32_t seed = 1;
  for (std::int64_t y = 0; y < 256; ++y) {
    for (std::int64_t x = 0; x < 256; ++x) {
      seed = seed * 1664525 + 1013904223;
      testing::fillRect(noise, {x, y, 1, 1}, seed | 0xFF);
    }
  }
  const std::string large = testing::heicGrid(testing::heicBytes(noise), 25, 25, 6400, 6400, 6400, 6400);
  std::vector<Case> cases = {
      {"6400 x 6400 pixels in a second of CPU time",
       large,
       {standard.addressSpaceBytes, 1, standard.wallSeconds},
       BoundedHeicDecoder::Ending::cpuTimeBound,
       "CPU time bound of 1 s"},
      // A child that waits without using CPU time is stopped the same way.
      {"6400 x 6400 pixels in a second",
       large,
       {standard.addressSpaceBytes, standard.cpuSeconds, 1},
       BoundedHeicDecoder::Ending::wallTimeBound,
       "time bound of 1 s"},
  };
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // The sanitizers' allocators end the process themselves when the address space runs out.
  cases.push_back({"2048 x 2048 pixels in 4 MB",
                   testing::heicGrid(tile, 8, 8, 2048, 2048, 2048, 2048),
                   {std::int64_t{4} << 20, standard.cpuSeconds, standard.wallSeconds},
                   BoundedHeicDecoder::Ending::addressSpaceBound,
                   "address space bound of 4 MB"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuorvelCore::LogCapture log;
    const BoundedHeicDecoder::Outcome outcome = decodeBounded(c.file, false, c.bounds);
    EXPECT_EQ(outcome.ending, c.ending);
    EXPECT_FALSE(outcome.picture.has_value());
    const std::vector<std::string> messages = log.messages("pictures");
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_NE(messages[0].find(c.logged), std::string::npos) << messages[0];
    expectNothingLeftBehind(c.file);
  }
}

// Each of the ways a decoder might fail the application, as a child in its place: each refused, named
// in the log by its cause, and nothing of it left behind.
TEST(BoundedHeicDecoderTest, AChildThatMisbehavesIsRefusedByItsCauseAndLeavesNothingBehind) {
  struct Case {
    std::string way;
    std::int64_t cpuSeconds;
    BoundedHeicDecoder::Ending ending;
    // Nothing where the ending is the usual refusal, which the log does not tell.
    std::optional<std::string> logged;
  };
  const std::int64_t standardCpu = BoundedHeicDecoder::standardBounds().cpuSeconds;
  const std::vector<Case> cases = {
      {"claims-large", standardCpu, BoundedHeicDecoder::Ending::failed, "a picture of 1000 x 1000 in 4112 bytes"},
      {"claims-largest", standardCpu, BoundedHeicDecoder::Ending::failed,
       "a picture of 4294967295 x 4294967295 in 4112 bytes"},
      {"writes-nothing", standardCpu, BoundedHeicDecoder::Ending::failed, "said it decoded a picture but wrote none"},
      {"ignores-cpu-signal", 1, BoundedHeicDecoder::Ending::cpuTimeBound, "CPU time bound of 1 s"},
      {"leaves-grandchild", standardCpu, BoundedHeicDecoder::Ending::refused, std::nullopt},
      {"crashes", standardCpu, BoundedHeicDecoder::Ending::crashed, "decoder crashed with signal 6 (SIGABRT)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    const BoundedHeicDecoder::SubstitutedChild substituted({QUORVEL_MISBEHAVING_HEIC_DECODER, c.way});
    QuorvelCore::LogCapture log;
    const std::string file = testing::markedFile(c.way);
    BoundedHeicDecoder::Bounds bounds = BoundedHeicDecoder::standardBounds();
    bounds.cpuSeconds = c.cpuSeconds;
    const BoundedHeicDecoder::Outcome outcome = decodeBounded(file, false, bounds);
    EXPECT_EQ(outcome.ending, c.ending);
    EXPECT_FALSE(outcome.picture.has_value());
    const std::vector<std::string> messages = log.messages("pictures");
    if (c.logged) {
      ASSERT_EQ(messages.size(), 1U);
      EXPECT_NE(messages[0].find(*c.logged), std::string::npos) << messages[0];
    } else {
      EXPECT_TRUE(messages.empty());
    }
    expectNothingLeftBehind(file);
  }
}

// More decodings than may run at once: never more children than that, the others waiting their turn;
// a decoding stopped while its child runs ends with the child reaped, one stopped while it waits ends
// without a child, and its turn passes on.
TEST(BoundedHeicDecoderTest, DecodingsBeyondThoseAllowedAtOnceWaitAndAStoppedOneEndsAtOnce) {
  const BoundedHeicDecoder::SubstitutedChild substituted({QUORVEL_MISBEHAVING_HEIC_DECODER, "sleeps"});
  constexpr int allowed = BoundedHeicDecoder::decodingsAtOnce;
  constexpr int reads = allowed + 4;
  // Long enough that only a stop ends a child within a test's time.
  BoundedHeicDecoder::Bounds bounds = BoundedHeicDecoder::standardBounds();
  bounds.wallSeconds = 600;
  std::vector<std::string> files;
  for (int read = 0; read < reads; ++read) files.push_back(testing::markedFile("read " + std::to_string(read)));
  // The child of each read that has one.
  const auto running = [&] {
    std::map<int, pid_t> readers;
    for (const auto& [process, file] : testing::misbehavingDecoders()) {
      const auto read = std::ranges::find(files, file);
      if (read != files.end()) readers.emplace(static_cast<int>(read - files.begin()), process);
    }
    return readers;
  };
  std::vector<std::stop_source> stops(reads);
  std::vector<std::optional<BoundedHeicDecoder::Ending>> endings(reads);
  std::vector<std::jthread> threads;
  for (int read = 0; read < reads; ++read) {
    threads.emplace_back([&, read] {
      const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(files[read].data()),
                                                files[read].size());
      endings[read] = BoundedHeicDecoder::decode(bytes, false, bounds, stops[read].get_token()).ending;
    });
  }
  // Counted all along, with a pause between looks that leaves the processor to the decodings: a child
  // beyond those allowed sleeps until stopped, so it could not be missed.
  std::atomic<bool> sampling = true;
  std::atomic<std::size_t> mostAlive = 0;
  std::jthread sampler([&] {
    while (sampling) {
      mostAlive = std::max(mostAlive.load(), running().size());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  // Whatever fails, every read is stopped before the threads are joined.
  const std::shared_ptr<void> stopAll(nullptr, [&](void*) {
    for (std::stop_source& stop : stops) stop.request_stop();
    sampling = false;
  });
  const auto runningAtLeast = [&](std::size_t count) {
    std::map<int, pid_t> now;
    return testing::eventually([&] { return (now = running()).size() >= count; }) ? now : std::map<int, pid_t>{};
  };
  const auto stop = [&](int read) {
    stops[read].request_stop();
    threads[read].join();
    EXPECT_EQ(endings[read], BoundedHeicDecoder::Ending::cancelled) << "read " << read;
  };

  const std::map<int, pid_t> first = runningAtLeast(allowed);
  ASSERT_EQ(first.size(), static_cast<std::size_t>(allowed));
  int waitingRead = 0;
  while (first.contains(waitingRead)) ++waitingRead;
  stop(waitingRead);
  EXPECT_EQ(running(), first);
  const auto [runningRead, child] = *first.begin();
  stop(runningRead);
  // Reaped before the call returned.
  EXPECT_NE(::kill(child, 0), 0);
  EXPECT_FALSE(running().contains(runningRead));
  // The turn passed to a read that waited.
  EXPECT_EQ(runningAtLeast(allowed).size(), static_cast<std::size_t>(allowed));
  for (int read = 0; read < reads; ++read) {
    if (read != waitingRead && read != runningRead) stop(read);
  }
  sampling = false;
  sampler.join();
  EXPECT_LE(mostAlive.load(), static_cast<std::size_t>(allowed));
  for (const std::string& file : files) expectNothingLeftBehind(file);
}

// A task that awaits a turn while the turns are held waits in line without a thread; cancelled, it leaves
// the line at once, and the next task in line gets the turn the first decoding to end gives back.
TEST(BoundedHeicDecoderTest, ATaskAwaitsItsTurnInLineAndLeavesTheLineWhenCancelled) {
  const BoundedHeicDecoder::SubstitutedChild substituted({QUORVEL_MISBEHAVING_HEIC_DECODER, "sleeps"});
  constexpr int allowed = BoundedHeicDecoder::decodingsAtOnce;
  std::vector<std::string> files;
  std::vector<std::stop_source> stops(allowed);
  std::vector<std::jthread> holders;
  for (int read = 0; read < allowed; ++read) files.push_back(testing::markedFile("holder " + std::to_string(read)));
  for (int read = 0; read < allowed; ++read) {
    holders.emplace_back([&, read] {
      const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(files[read].data()),
                                                files[read].size());
      BoundedHeicDecoder::decode(bytes, false, BoundedHeicDecoder::standardBounds(), stops[read].get_token());
    });
  }
  const std::shared_ptr<void> stopAll(nullptr, [&](void*) {
    for (std::stop_source& stop : stops) stop.request_stop();
  });
  ASSERT_TRUE(testing::eventually(
      [&] { return std::ranges::all_of(files, [](const std::string& file) { return testing::anyReading(file); }); }));
  SerialExecutor executor("test.turns");
  // Whether a turn came; it goes back as the task ends.
  const auto awaitTurn = []() -> Task<bool> {
    Task<std::optional<BoundedHeicDecoder::Turn>> waiting = BoundedHeicDecoder::nextTurn();
    const std::optional<BoundedHeicDecoder::Turn> turn = co_await std::move(waiting);
    co_return turn.has_value();
  };
  const TaskHandle<bool> cancelled = spawn(executor, awaitTurn());
  const TaskHandle<bool> next = spawn(executor, awaitTurn());
  cancelled.cancel();
  EXPECT_FALSE(testing::endedWith(cancelled, "a cancelled wait for a turn"));
  EXPECT_FALSE(next.isFinished()) << "no turn was free";
  stops[0].request_stop();
  holders[0].join();
  EXPECT_TRUE(testing::endedWith(next, "the next wait for a turn"));
}

}  // namespace
}  // namespace quorvel
