/*
 * Runs the media exporter on small generated recordings and decodes what it wrote, so that the
 * outcome it reports is checked against the file itself. A typical test writes a recording, builds
 * a request from it, waits for the job's outcome and then reads pictures, sound or folder contents
 * back. Pictures carry their own number and tones have known peaks, so trims, held pictures and
 * mixes can be checked by arithmetic. Tests that export several times remove each result before
 * the next, because the requests share one output name. A separate test covers the words in which
 * failures are logged.
 */
#include "Export/Engine/Exporter/MediaExporter.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Export/Engine/Exporter/ExportFailureReason.h"
#include "Export/Engine/Movie/MixLimiter.h"
#include "Export/Plan/ExportPlan.h"
#include "ExportTestMovie.h"
#include "GIFPlayback.h"
#include "MovieFiles/MovieContainer.h"
#include "MovieFiles/MovieFrameDecoder.h"
#include "MovieFiles/MovieSoundReader.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/Eventually.h"
#include "Support/TaskEnd.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::ExportTestMovie;
using testing::ExportTestTone;

// Bridges coroutines to a plain test body: the task is spawned on the global executor and the test
// gets the value it ended with.
template <class T>
T exporterAwait(Task<T> task) {
  return testing::endedWith(spawn(globalExecutor(), std::move(task)), "the exporter's task");
}

// Takes the job's final result, and may be called after its progress stream has been read to the
// end, as the GIF test does.
ExportOutcome exporterOutcome(const ExportJob& job) { return testing::endedWith(job.task(), "the export"); }

// Every progress fraction the job yields, read until the stream ends.
Task<std::vector<double>> exporterFractions(ExportJob job) {
  // The job is a by-value parameter, so the coroutine keeps its own copy alive across every
  // suspension.
  std::vector<double> fractions;
  for (;;) {
    std::optional<ExportProgress> next = co_await job.progress().next();
    if (!next) break;
    fractions.push_back(next->fraction);
  }
  co_return fractions;
}

// What reading a movie back reveals. The two vectors run in parallel: entry i of one is the number
// shown by picture i, entry i of the other its time in seconds.
struct ExporterDecodedMovie {
  std::vector<int> indices;
  std::vector<double> times;
  bool hasSound = false;
  // Starts true and is cleared by the first video packet whose stamp does not rise.
  bool decodeOrderIsShowOrder = true;
  std::string codec;
  // FFmpeg's name of the YCbCr matrix the video track states.
  std::string colourMatrix;
  double videoSeconds = 0;
  int width = 0;
  int height = 0;
};

// Reads the file twice: once as packets, for the track's facts and the packet order, and once
// through the frame decoder, for the pictures. A file that does not open fails the test and comes
// back with the defaults.
ExporterDecodedMovie exporterDecode(const fs::path& file) {
  ExporterDecodedMovie decoded;
  auto container = MovieContainer::open(file);
  EXPECT_TRUE(container);
  if (!container) return decoded;
  AVFormatContext* format = container->format();
  const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  decoded.hasSound = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
  decoded.codec = avcodec_get_name(format->streams[video]->codecpar->codec_id);
  decoded.colourMatrix = av_color_space_name(format->streams[video]->codecpar->color_space);
  decoded.width = format->streams[video]->codecpar->width;
  decoded.height = format->streams[video]->codecpar->height;
  // The duration counts units of the stream's time base, so it becomes seconds only when
  // multiplied by it: 600 units of 1/600 are one second.
  decoded.videoSeconds =
      static_cast<double>(format->streams[video]->duration) * av_q2d(format->streams[video]->time_base);
  AVPacket* packet = av_packet_alloc();
  std::int64_t lastStamp = INT64_MIN;
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == video) {
      // Packets arrive in decode order. Stamps of 0, 2, 1, as reordered pictures give, clear the
      // flag at the third packet; an equal stamp clears it too.
      if (packet->pts <= lastStamp) decoded.decodeOrderIsShowOrder = false;
      lastStamp = packet->pts;
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  auto decoder = MovieFrameDecoder::open(file);
  EXPECT_TRUE(decoder);
  for (;;) {
    // The requested time stays at 0, so the loop relies on the decoder moving on by one picture
    // with each call. An error ends it just as the end of the file does, which then shows as too
    // few indices.
    auto frame = decoder->frameAtOrAfter(0);
    if (!frame || !*frame) break;
    decoded.indices.push_back(testing::pictureIndex((*frame)->image));
    decoded.times.push_back((*frame)->time);
  }
  return decoded;
}

// Measured over the whole file. For a sine of peak p the level is p / √2, which is what the tests
// compare against.
struct ExporterSound {
  // Root mean square and the largest magnitude, of the mean of the channels.
  double level = 0;
  double peak = 0;
};

// Gathers the sum of squares and the largest magnitude block by block, so the sound is never held
// in memory as a whole. A file without sound fails the expectation and yields zeros.
ExporterSound exporterSound(const fs::path& file) {
  auto reader = MovieSoundReader::open(file, 48000);
  EXPECT_TRUE(reader && *reader);
  if (!reader || !*reader) return {};
  double sum = 0;
  double peak = 0;
  std::int64_t count = 0;
  for (;;) {
    auto more = (*reader)->readNext([&](const MovieSoundReader::Block& block) {
      for (const float sample : block.samples) {
        sum += static_cast<double>(sample) * sample;
        peak = std::max(peak, std::fabs(static_cast<double>(sample)));
        ++count;
      }
    });
    if (!more || !*more) break;
  }
  // No samples at all give level 0 instead of a division of zero by zero.
  return {count == 0 ? 0 : std::sqrt(sum / static_cast<double>(count)), peak};
}

double exporterSoundLevel(const fs::path& file) { return exporterSound(file).level; }

// Each channel of the movie's sound, decoded sample by sample as a player decodes it.
std::vector<std::vector<float>> exporterChannels(const fs::path& file) {
  std::vector<std::vector<float>> channels;
  auto container = MovieContainer::open(file);
  EXPECT_TRUE(container);
  if (!container) return channels;
  AVFormatContext* format = container->format();
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  EXPECT_GE(stream, 0);
  if (stream < 0) return channels;
  const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  EXPECT_GE(avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar), 0);
  EXPECT_GE(avcodec_open2(decoder, codec, nullptr), 0);
  // One packet may yield no frame or several, so the decoder is drained after each packet it
  // accepts.
  const auto receive = [&] {
    while (avcodec_receive_frame(decoder, frame) == 0) {
      // Planar float keeps one buffer per channel; the cast and the per-channel append below
      // depend on that layout.
      EXPECT_EQ(frame->format, AV_SAMPLE_FMT_FLTP);
      channels.resize(static_cast<std::size_t>(frame->ch_layout.nb_channels));
      for (std::size_t channel = 0; channel < channels.size(); ++channel) {
        const auto* samples = reinterpret_cast<const float*>(frame->extended_data[channel]);
        channels[channel].insert(channels[channel].end(), samples, samples + frame->nb_samples);
      }
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) >= 0) receive();
    av_packet_unref(packet);
  }
  // A null packet tells the decoder that the input has ended, and it then hands out the frames it
  // still held back. Without this the tail of the sound would be missing.
  if (avcodec_send_packet(decoder, nullptr) >= 0) receive();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  return channels;
}

// The log names a failure by its number, and one of the media library or the system by its words too.
TEST(ExportFailureReason, NamesTheFailuresOfTheMediaLibraryAndTheSystemByTheirWords) {
  struct Case {
    ExportError error;
    std::string reason;
  };
  // AVERROR(EIO) is the negated system number, so -5 goes in and 5 is expected, with the system's
  // words. A code that is the library's own keeps its negative number. The failure with code 0 is
  // expected as 9, while the one with code -3 is named by that code.
  for (const Case& c : std::vector<Case>{
           {ExportError::of(ExportError::Kind::sourceUnreadable), "2"},
           {ExportError::of(ExportError::Kind::cancelled), "8"},
           {ExportError::failed(0), "9"},
           {ExportError::failed(-3), "-3"},
           {ExportError::fromMediaCode(AVERROR_INVALIDDATA), "-1094995529 (Invalid data found when processing input)"},
           // In the words of the locale the system speaks.
           {ExportError::fromMediaCode(AVERROR(EIO)), "5 (" + std::string(std::strerror(EIO)) + ")"},
           {ExportError::fromPosixCode(ENOTSUP), "95 (" + std::string(std::strerror(ENOTSUP)) + ")"},
       }) {
    EXPECT_EQ(exportFailureReason(c.error), c.reason);
  }
}

// Keeps recordings and exports in two folders under one temporary folder, so that a listing of the
// exports shows only what exporting left there. GoogleTest builds a new fixture for each test, so
// no files pass from one test to another.
class MediaExporterTest : public ::testing::Test {
 protected:
  // With the default name, repeated calls in one test write to the same path; a loop therefore has
  // to finish with one recording before it makes the next.
  fs::path recording(const ExportTestMovie& movie, const std::string& name = "Clip.mov") {
    fs::create_directories(folder / "Recordings");
    const fs::path file = folder / "Recordings" / name;
    testing::writeExportTestMovie(file, movie);
    return file;
  }

  // Without a trim the whole recording is exported. The output name is always Clip, with the
  // extension left to the kind, and the Exports folder is not created here.
  ExportRequest request(const fs::path& source, ExportKind kind, std::optional<ExportTrim> trim = std::nullopt) {
    return ExportRequest{source, trim, std::move(kind), folder / "Exports", "Clip", std::nullopt};
  }

  // The microphone's gain defaults to 1.0, its recorded level; an empty optional leaves the
  // microphone out of the movie.
  static ExportKind movieKind(ExportVideoCodec codec, ExportMicrophone microphone = {1.0}) {
    return ExportKind{ExportMovieOptions{codec, ExportPictureSize::original, microphone}};
  }
  static ExportKind gifKind() { return ExportKind{ExportGIFOptions{ExportGIFWidth::w320, ExportGIFFrameRate::fps10}}; }

  std::vector<std::string> exports() const { return testing::namesIn(folder / "Exports"); }

  // Declared before the exporter, so it is destroyed after it and the folder outlives the exporter
  // that writes there.
  testing::TemporaryFolder folder;
  MediaExporter exporter{ProductIdentity::current()};
};

// Ten seconds of 300 pictures become 100 pictures at ten a second, so every third one is taken.
// The 64 by 48 picture is narrower than the 320 asked for and keeps its size.
TEST_F(MediaExporterTest, ARecordingBecomesAGIFUnderItsName) {
  ExportTestMovie movie;
  movie.frameCount = 300;
  const fs::path source = recording(movie);
  const auto facts = exporterAwait(exporter.source(source));
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->frames.count(), 300);

  const ExportJob job = exporter.exportRecording(request(source, gifKind()));
  // Reading the progress to its end comes first; the last fraction must be 1.0 and none may be
  // lower than the one before.
  const auto fractions = exporterAwait(exporterFractions(job));
  const ExportOutcome outcome = exporterOutcome(job);
  ASSERT_TRUE(outcome) << static_cast<int>(outcome.error().kind) << " " << outcome.error().code;
  EXPECT_EQ(outcome->url, folder / "Exports" / "Clip.gif");
  EXPECT_EQ(outcome->frameCount, 100);
  EXPECT_DOUBLE_EQ(outcome->duration, 10.0);
  EXPECT_EQ(outcome->pixelSize, (ExportPixelSize{64, 48}));
  EXPECT_EQ(outcome->bytes, static_cast<std::int64_t>(fs::file_size(outcome->url)));
  ASSERT_FALSE(fractions.empty());
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  EXPECT_EQ(fractions.back(), 1.0);
  EXPECT_EQ(exports(), std::vector<std::string>{"Clip.gif"});
  const auto playback = testing::gifPlayback(outcome->url);
  ASSERT_TRUE(playback);
  ASSERT_EQ(playback->pictures.size(), 100U);
  for (std::size_t index = 0; index < playback->pictures.size(); ++index) {
    // The bars hold eight bits of the recording's picture number.
    EXPECT_EQ(testing::pictureIndex(playback->pictures[index]), static_cast<int>(3 * index % 256)) << index;
  }
}

// Exports the same stretch once with each codec and checks the decoded pictures, timing and track
// facts.
TEST_F(MediaExporterTest, AMovieIsTrimmedToThePicture) {
  ExportTestMovie movie;
  movie.frameCount = 90;
  movie.tones = {{"Computer", 440, 0.2}};
  const fs::path source = recording(movie);
  const auto facts = exporterAwait(exporter.source(source));
  ASSERT_TRUE(facts);
  // The end boundary is exclusive: from 25 to 55 the pictures are 25 to 54, 30 in all, which last
  // one second.
  const ExportTrim trim{facts->cuts.boundary(25), facts->cuts.boundary(55)};
  for (const ExportVideoCodec codec : {ExportVideoCodec::h264, ExportVideoCodec::hevc}) {
    SCOPED_TRACE(std::string(rawValue(codec)));
    const ExportOutcome outcome = exporterOutcome(exporter.exportRecording(request(source, movieKind(codec), trim)));
    ASSERT_TRUE(outcome) << static_cast<int>(outcome.error().kind) << " " << outcome.error().code;
    EXPECT_EQ(outcome->frameCount, 30);
    EXPECT_NEAR(outcome->duration, 1.0, 1e-9);
    const ExporterDecodedMovie decoded = exporterDecode(outcome->url);
    ASSERT_EQ(decoded.indices.size(), 30U);
    for (std::size_t index = 0; index < decoded.indices.size(); ++index) {
      EXPECT_EQ(decoded.indices[index], static_cast<int>(25 + index)) << index;
    }
    // Times in the export start again at zero, although the stretch began at picture 25 of the
    // recording.
    EXPECT_NEAR(decoded.times.front(), 0.0, 1e-3);
    EXPECT_NEAR(decoded.videoSeconds, 1.0, 2.0 / 30);
    EXPECT_TRUE(decoded.decodeOrderIsShowOrder);
    EXPECT_TRUE(decoded.hasSound);
    EXPECT_EQ(decoded.codec, codec == ExportVideoCodec::hevc ? "hevc" : "h264");
    EXPECT_EQ(decoded.colourMatrix, "smpte170m");
    const std::string bytes = testing::readFile(outcome->url);
    // The index must come before the media data, so that a player can begin before it has the
    // whole file. A missing index fails as well, since find then returns the largest possible
    // position.
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
    // Frees the name for the next codec, and lets the check after the loop show whether anything
    // else was left in the folder.
    fs::remove(outcome->url);
  }
  EXPECT_TRUE(exports().empty());
}

// Picture 60 starts at 60/30 s and the next stamp is 150/30 s, so it stays on screen for three
// seconds. The trim ends exactly where picture 61 would begin and leaves that one out.
TEST_F(MediaExporterTest, ALastPictureTheRecordingHeldIsShownToTheEnd) {
  ExportTestMovie movie;
  movie.video = testing::ExportTestVideo::intra;
  movie.frameCount = 62;
  for (std::int64_t index = 0; index < 61; ++index) movie.stamps.emplace_back(index, index);
  movie.stamps.emplace_back(150, 150);
  const fs::path source = recording(movie);
  const ExportTrim trim{ExportTime(0, 30), ExportTime(150, 30)};
  const ExportOutcome outcome =
      exporterOutcome(exporter.exportRecording(request(source, movieKind(ExportVideoCodec::h264), trim)));
  ASSERT_TRUE(outcome) << static_cast<int>(outcome.error().kind) << " " << outcome.error().code;
  EXPECT_EQ(outcome->frameCount, 61);
  const ExporterDecodedMovie decoded = exporterDecode(outcome->url);
  // One more picture is decoded than the outcome counts: the held picture is written a second time
  // for the last step, at 149/30 s, so that the track reaches the full five seconds.
  ASSERT_EQ(decoded.indices.size(), 62U);
  EXPECT_EQ(decoded.indices.back(), 60);
  EXPECT_NEAR(decoded.times.back(), 5.0 - 1.0 / 30, 1e-3);
}

// Scaled pictures come from buffers the export reuses: each one still shows its own picture, the last
// one held to the end included.
TEST_F(MediaExporterTest, ARecordingAbove1080pIsScaledDownWithEveryPictureInPlace) {
  ExportTestMovie movie;
  movie.width = 2560;
  movie.height = 1440;
  movie.frameCount = 13;
  // Pictures 0 to 10 follow each other, picture 11 stands from 20/30 to 30/30 s, and picture 12
  // begins where the trim ends, so it is not exported.
  for (std::int64_t index = 0; index < 11; ++index) movie.stamps.emplace_back(index, index);
  movie.stamps.emplace_back(20, 20);
  movie.stamps.emplace_back(30, 30);
  movie.video = testing::ExportTestVideo::intra;
  const fs::path source = recording(movie);
  const ExportKind kind{ExportMovieOptions{ExportVideoCodec::h264, ExportPictureSize::upTo1080p, {1.0}}};
  const ExportOutcome outcome = exporterOutcome(
      exporter.exportRecording(request(source, kind, ExportTrim{ExportTime(0, 30), ExportTime(30, 30)})));
  ASSERT_TRUE(outcome) << static_cast<int>(outcome.error().kind) << " " << outcome.error().code;
  const ExporterDecodedMovie decoded = exporterDecode(outcome->url);
  EXPECT_EQ(decoded.width, 1920);
  EXPECT_EQ(decoded.height, 1080);
  // Picture 11 appears twice, at its own time and again to hold it to the end. A reused buffer
  // overwritten too early would show up here as a wrong number.
  EXPECT_EQ(decoded.indices, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11}));
}

// Trims that hold no more than one picture's worth of time must still give a movie of one picture,
// shown for one step of the recording's frame rate.
TEST_F(MediaExporterTest, AStretchOfOnePictureOrLessHoldsThatPictureForAStep) {
  struct Case {
    const char* name;
    ExportTestMovie movie;
    ExportTrim trim;
    int picture;
    double step;
  };
  ExportTestMovie regular;
  // Two pictures close together, then a long still one whose time is cut into steps.
  ExportTestMovie sparse;
  sparse.video = testing::ExportTestVideo::intra;
  sparse.framesPerSecond = 120;
  sparse.frameCount = 3;
  // At 120 steps a second picture 1 lasts from step 1 to step 120, so a trim from step 60 to 61
  // lies wholly inside it.
  sparse.stamps = {{0, 0}, {1, 1}, {120, 120}};
  const Case cases[] = {
      {"one whole picture", regular, {ExportTime(15, 30), ExportTime(15, 30)}, 15, 1.0 / 30},
      {"a part of a picture", sparse, {ExportTime(60, 120), ExportTime(61, 120)}, 1, 1.0 / 120},
  };
  // The first case starts and ends at the same time, 15/30, and still expects picture 15 for 1/30
  // s; the second expects picture 1 for 1/120 s.
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const fs::path source = recording(each.movie);
    const ExportOutcome outcome =
        exporterOutcome(exporter.exportRecording(request(source, movieKind(ExportVideoCodec::h264), each.trim)));
    ASSERT_TRUE(outcome) << static_cast<int>(outcome.error().kind) << " " << outcome.error().code;
    EXPECT_EQ(outcome->frameCount, 1);
    const ExporterDecodedMovie decoded = exporterDecode(outcome->url);
    EXPECT_EQ(decoded.indices, std::vector<int>{each.picture});
    EXPECT_NEAR(decoded.videoSeconds, each.step, 1e-3);
    fs::remove(outcome->url);
  }
}

// Exports the tone at gains 1 and 2 and compares the two levels, so the encoder's own small loss
// mostly cancels out. A peak of 0.2 doubles to 0.4, well below full scale.
TEST_F(MediaExporterTest, TheMicrophoneIsMixedAtItsLevelOrLeftOut) {
  ExportTestMovie movie;
  movie.frameCount = 300;
  movie.tones = {{"Microphone", 330, 0.2}};
  const fs::path source = recording(movie);
  std::vector<double> levels;
  for (const double level : {1.0, 2.0}) {
    const ExportOutcome outcome =
        exporterOutcome(exporter.exportRecording(request(source, movieKind(ExportVideoCodec::h264, {level}))));
    ASSERT_TRUE(outcome);
    levels.push_back(exporterSoundLevel(outcome->url));
    const ExporterDecodedMovie decoded = exporterDecode(outcome->url);
    ASSERT_EQ(decoded.indices.size(), 300U);
    for (std::size_t index = 0; index < decoded.indices.size(); ++index) {
      // Picture numbers wrap after 255: picture 256 reads as 0 and the last, 299, as 43.
      EXPECT_EQ(decoded.indices[index], static_cast<int>(index % 256)) << index;
    }
    fs::remove(outcome->url);
  }
  EXPECT_GT(levels[0], 0.05);
  EXPECT_NEAR(levels[1] / levels[0], 2.0, 0.1);

  const ExportOutcome off =
      exporterOutcome(exporter.exportRecording(request(source, movieKind(ExportVideoCodec::h264, {std::nullopt}))));
  ASSERT_TRUE(off);
  // With the microphone off and no other track, the movie must have no sound stream at all, not a
  // silent one.
  EXPECT_FALSE(exporterDecode(off->url).hasSound);
}

// A track of either kind, mono or stereo, reaches both channels at its gain: a sine of peak p mixed at
// gain g keeps the level g × p / √2 (the reader takes the mean of the channels).
TEST_F(MediaExporterTest, MonoAndStereoTracksKeepTheirLevelInBothChannels) {
  // The gain is passed as the microphone's level, so the computer's cases use 1.0. The microphone
  // at 0.4 should measure 0.4 × 0.5 / √2, about 0.141.
  struct Case {
    const char* track;
    int channels;
    double gain;
  };
  constexpr double peak = 0.5;
  for (const Case& c :
       {Case{"Computer", 1, 1.0}, Case{"Computer", 2, 1.0}, Case{"Microphone", 1, 0.4}, Case{"Microphone", 2, 0.4}}) {
    ExportTestMovie movie;
    movie.frameCount = 60;
    movie.tones = {{c.track, 440, peak, c.channels}};
    const fs::path source = recording(movie);
    const ExportOutcome outcome =
        exporterOutcome(exporter.exportRecording(request(source, movieKind(ExportVideoCodec::h264, {c.gain}))));
    ASSERT_TRUE(outcome);
    // Were one channel silent, the mean of the two would halve the level, far outside the 5 %
    // allowed.
    EXPECT_NEAR(exporterSoundLevel(outcome->url) / (c.gain * peak / std::sqrt(2.0)), 1.0, 0.05)
        << c.track << ", " << c.channels << " channels";
    fs::remove(outcome->url);
  }
}

// Two tones of peaks a and b at gain g sum to a level of √((a² + (g b)²) / 2) and peak near a + g b.
TEST_F(MediaExporterTest, AMixOverFullScaleIsBroughtWithinItAndOneThatFitsIsLeftAlone) {
  // Covers sums of 1.24, 1.86, 1.0 and 0.8. The gain applies to the microphone alone, so the
  // second case is 0.62 + 2 × 0.62.
  struct Case {
    double computer;
    double microphone;
    double gain;
  };
  // A sum right at full scale fits the mix but comes out of the sound encoder a little over it.
  for (const Case& c : {Case{0.62, 0.62, 1.0}, Case{0.62, 0.62, 2.0}, Case{0.5, 0.5, 1.0}, Case{0.4, 0.4, 1.0}}) {
    ExportTestMovie movie;
    movie.frameCount = 60;
    movie.tones = {{"Computer", 440, c.computer}, {"Microphone", 550, c.microphone}};
    const fs::path source = recording(movie);
    const ExportOutcome outcome =
        exporterOutcome(exporter.exportRecording(request(source, movieKind(ExportVideoCodec::h264, {c.gain}))));
    ASSERT_TRUE(outcome);
    const ExporterSound sound = exporterSound(outcome->url);
    // The tones differ in frequency, so at some moments their peaks nearly meet and add up, while
    // their powers add on average. Two tones of 0.4 give a sum of 0.8 and a level of 0.4.
    const double sum = c.computer + c.gain * c.microphone;
    const double level = std::sqrt((c.computer * c.computer + c.gain * c.gain * c.microphone * c.microphone) / 2);
    SCOPED_TRACE(::testing::Message() << c.computer << " + " << c.gain << " x " << c.microphone << ": level "
                                      << sound.level << ", peak " << sound.peak);
    if (sum > MixLimiter::ceiling) {
      EXPECT_LE(sound.peak, 1.0);
      // For 0.62 + 0.62 the level before limiting is 0.62, and scaled by 1 / 1.24 it is 0.5, so
      // the movie must stay above 0.4. This catches a limiter that turns the sound down too far.
      EXPECT_GT(sound.level, 0.8 * level / sum) << "no quieter than the sum scaled down to full scale";
    } else {
      EXPECT_NEAR(sound.level / level, 1.0, 0.03);
      EXPECT_NEAR(sound.peak, sum, 0.05);
    }
    fs::remove(outcome->url);
  }
}

// Sharp clicks whose onsets the sound encoder lifts by more than a decibel: raised to 200 %, the
// limiter brought them to its ceiling and the movie still went over full scale. Decoded, no sample of
// any channel reaches -0.5 dBFS, each click is heard once and no quieter than the ceiling asks, and
// clicks under the ceiling, alone or over a tone, keep their level.
TEST_F(MediaExporterTest, SharpClicksRaisedToAnyLevelDecodeUnderFullScale) {
  struct Case {
    double amplitude;
    double gain;
    // A tone of the computer's sound beneath the clicks.
    double tone;
    // The decoded peak the movie keeps at least.
    double peak;
    // In fragments as the recorder writes, exported from half a second on: the first two clicks are cut.
    bool asRecorded;
  };
  constexpr double clickSeconds = 0.25;
  constexpr int clicks = 12;
  // Half a decibel under full scale as a plain factor, about 0.944.
  const double mostDecoded = std::pow(10.0, -0.5 / 20);
  for (const Case& c : {Case{0.8, 2.0, 0, MixLimiter::ceiling, true}, Case{0.5, 2.0, 0.3, MixLimiter::ceiling, true},
                        Case{0.76, 1.0, 0, 0.76, false}, Case{0.4, 2.0, 0, 0.8, false}}) {
    ExportTestMovie movie;
    // Twelve clicks a quarter of a second apart take three seconds, hence 90 pictures.
    movie.frameCount = static_cast<int>(clicks * clickSeconds * 30);
    movie.sampleRate = 48000;
    movie.fragmented = c.asRecorded;
    movie.tones = {{"Microphone", 3000, c.amplitude, 1, clickSeconds}};
    if (c.tone > 0) movie.tones.push_back({"Computer", 220, c.tone});
    const fs::path source = recording(movie);
    std::optional<ExportTrim> trim;
    // Starting at 15/30 s drops the clicks at 0 and 0.25 s; the one at 0.5 s is the first that
    // stays.
    if (c.asRecorded) trim = ExportTrim{ExportTime(15, 30), ExportTime(movie.frameCount, 30)};
    const ExportOutcome outcome =
        exporterOutcome(exporter.exportRecording(request(source, movieKind(ExportVideoCodec::h264, {c.gain}), trim)));
    ASSERT_TRUE(outcome);
    const auto channels = exporterChannels(outcome->url);
    ASSERT_EQ(channels.size(), 2U);
    // Halfway between the tone and the quietest a click can be: over the tone's trough, or limited.
    const double loud = (c.tone + std::min(c.peak, c.amplitude * c.gain - c.tone)) / 2;
    for (const auto& channel : channels) {
      // Peak and clicks are judged channel by channel, so a fault in one cannot be averaged away.
      // In the case of 0.76 at gain 1 without a tone, the threshold is half of 0.76, that is 0.38.
      float peak = 0;
      int heard = 0;
      std::size_t lastLoud = 0;
      for (std::size_t index = 0; index < channel.size(); ++index) {
        const float level = std::fabs(channel[index]);
        peak = std::max(peak, level);
        // A click begins where the sound is loud after a quiet tenth of a second.
        if (level > loud) {
          // At 48000 samples a second 4800 is a tenth of a second, while clicks are 12000 samples
          // apart. Loud samples within one click keep moving the last loud position, so it counts
          // once. The test for zero is needed because that position starts at 0, and a click at
          // the very start would otherwise not count.
          if (heard == 0 || index - lastLoud > 4800) ++heard;
          lastLoud = index;
        }
      }
      SCOPED_TRACE(::testing::Message() << c.amplitude << " x " << c.gain << " over " << c.tone << ": peak " << peak);
      EXPECT_LT(peak, mostDecoded);
      // For the 0.76 case the peak must exceed about 0.717.
      EXPECT_GT(peak, c.peak * mostDecoded) << "no more than half a decibel under what was asked";
      EXPECT_EQ(heard, c.asRecorded ? clicks - 2 : clicks);
    }
    fs::remove(outcome->url);
  }
}

// Reading the facts, exporting and estimating a GIF all report the missing file in the same way.
TEST_F(MediaExporterTest, AMissingRecordingIsMissingAndAMovieHasNoEstimate) {
  const fs::path gone = folder / "Recordings" / "Gone.mov";
  const auto missing = ExportError::of(ExportError::Kind::sourceMissing);
  EXPECT_EQ(exporterAwait(exporter.source(gone)).error(), missing);
  EXPECT_EQ(exporterOutcome(exporter.exportRecording(request(gone, gifKind()))).error(), missing);
  // A movie's estimate is an empty value, not an error, even though the recording does not exist.
  EXPECT_EQ(exporterAwait(exporter.estimate(request(gone, movieKind(ExportVideoCodec::h264)))),
            (Expected<std::optional<ExportEstimate>, ExportError>(std::nullopt)));
  EXPECT_EQ(exporterAwait(exporter.estimate(request(gone, gifKind()))).error(), missing);
}

// The bound is inclusive: one byte too few is refused with the number of bytes lacking, and
// exactly enough is accepted.
TEST_F(MediaExporterTest, TheFreeSpaceMustHoldTheExportAndTheReserve) {
  ExportTestMovie movie;
  movie.frameCount = 30;
  const fs::path source = recording(movie);
  const std::int64_t expected = ExportPlan::expectedBytes(gifKind(), {64, 48}, 30, 1.0);
  // The refused export has to run first, since its check that the folder is empty would fail once
  // the other had written its file.
  for (const std::int64_t shortBy : {1, 0}) {
    // Replaces the measuring of free space with a fixed answer, so the result does not depend on
    // the disk the test runs on.
    MediaExporter measured(ProductIdentity::current(), [&](const fs::path&) -> std::optional<std::int64_t> {
      return expected + ExportPlan::reservedBytes - shortBy;
    });
    const ExportOutcome outcome = exporterOutcome(measured.exportRecording(request(source, gifKind())));
    if (shortBy == 1) {
      EXPECT_EQ(outcome.error(), ExportError::notEnoughSpace(1));
      EXPECT_TRUE(exports().empty());
    } else {
      EXPECT_TRUE(outcome);
    }
  }
}

// Two seconds at ten a second are 20 pictures, few enough for the estimate to call itself exact.
// It must then match the size of the written file to the byte.
TEST_F(MediaExporterTest, AnEstimateOfAFewPicturesIsTheFileItWouldWrite) {
  ExportTestMovie movie;
  movie.frameCount = 60;
  const fs::path source = recording(movie);
  const auto estimate = exporterAwait(exporter.estimate(request(source, gifKind())));
  ASSERT_TRUE(estimate && *estimate);
  EXPECT_TRUE((*estimate)->isExact());
  const ExportOutcome outcome = exporterOutcome(exporter.exportRecording(request(source, gifKind())));
  ASSERT_TRUE(outcome);
  EXPECT_EQ((*estimate)->bytes, outcome->bytes);
}

// Cancels at three moments: right after the start, at the first progress report, and while the
// export is stalled with its staged file in the folder. The text file put there beforehand must be
// all that remains.
TEST_F(MediaExporterTest, ACancelLeavesTheFolderAsItWas) {
  ExportTestMovie movie;
  movie.frameCount = 150;
  const fs::path source = recording(movie);
  fs::create_directories(folder / "Exports");
  testing::writeFile(folder / "Exports" / "Mine.txt", "mine");
  const auto cancelled = ExportError::of(ExportError::Kind::cancelled);

  const ExportJob early = exporter.exportRecording(request(source, gifKind()));
  early.cancel();
  EXPECT_EQ(exporterOutcome(early).error(), cancelled);

  std::atomic<bool> tapped{false};
  ExportJob* running = nullptr;
  std::mutex runningMutex;
  exporter.setProgressTap([&](double) {
    // Only the first report after each reset cancels; later ones return before they touch the
    // mutex.
    if (tapped.exchange(true)) return;
    const std::lock_guard lock(runningMutex);
    if (running != nullptr) running->cancel();
  });
  for (const ExportKind& kind : {gifKind(), movieKind(ExportVideoCodec::h264)}) {
    tapped = false;
    // Held until the job's address is stored. A report that came earlier would otherwise find a
    // null pointer, use up its one chance and never cancel; now it waits at the mutex.
    std::unique_lock lock(runningMutex);
    ExportJob job = exporter.exportRecording(request(source, kind));
    running = &job;
    lock.unlock();
    EXPECT_EQ(exporterOutcome(job).error(), cancelled);
    lock.lock();
    // Cleared under the lock before the job goes out of scope, so a late report cannot reach a
    // destroyed job.
    running = nullptr;
  }

  auto stall = std::make_shared<ExportStall>();
  stall->set(true);
  // The tap captures locals of this test by reference, while the exporter belongs to the fixture
  // and outlives them, so it is taken off here.
  exporter.setProgressTap({});
  exporter.setStall(stall);
  const ExportJob stalled = exporter.exportRecording(request(source, movieKind(ExportVideoCodec::h264)));
  // Two names mean the text file and the staged movie. Waiting for both proves that the cancel
  // below has something to remove.
  EXPECT_TRUE(testing::eventually([&] { return exports().size() >= 2; })) << "the staged movie never appeared";
  EXPECT_EQ(exports().size(), 2U);
  stalled.cancel();
  EXPECT_EQ(exporterOutcome(stalled).error(), cancelled);
  EXPECT_EQ(exports(), std::vector<std::string>{"Mine.txt"});
}

}  // namespace
}  // namespace quorvel
