/*
 * Runs speech recognition with the real model, from a movie's sound track to timed words, and
 * checks how it ends when it cannot go on. The first test goes through FileTranscriber, which is
 * handed the recogniser, a source for the language and a scratch folder. The others call the
 * recogniser directly on a WAV file of silence. An outcome has two layers: an error, or a value
 * that is itself either speech or a reason why transcription is unavailable. The last test
 * replaces the executors with manual ones, so that it decides when the model's loading runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "RunToEnd.h"
#include "SpokenSentence.h"
#include "TestMovie.h"
#include "UnderstandingLive/FileTranscriber.h"
#include "UnderstandingLive/LiveSpeechFileRecogniser.h"
#include "UnderstandingLive/WavWriter.h"

namespace quorvel {
namespace {

using testing::TemporaryFolder;
using Outcome = Expected<TranscriptionOutcome, UnderstandingError>;

// The recogniser is imperfect with synthetic speech: these are the words it hears reliably.
const std::vector<std::string> spokenWords = {"hello", "world", "this", "is", "a",    "test",
                                              "i",     "want",  "to",   "go", "home", "now"};

// A second of silence at the recogniser's rate.
void writeSilence(const std::filesystem::path& wav) {
  // The ASSERT macros return from this helper only, so callers wrap it in ASSERT_NO_FATAL_FAILURE
  // to stop as well.
  auto writer = WavWriter::create(wav, 16000);
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->appendSilence(16000));
  ASSERT_TRUE(writer->finish());
}

TEST(LiveSpeechTest, SpeechInAMovieBecomesTimedWords) {
  TemporaryFolder folder;
  const testing::SpokenSentence spoken =
      testing::speak("Hello world. This is a test. I want to go home now.", folder.path());
  ASSERT_GT(spoken.samples.size(), 0U);
  // The speech begins one second into the movie.
  const auto movie = folder / "speech.mov";
  testing::writeTestMovie(
      movie, {testing::TestSoundTrack{
                 .sampleRate = spoken.sampleRate, .firstSample = spoken.sampleRate, .samples = spoken.samples}});
  // In seconds of the movie, with the leading second included: 88,200 samples at 22,050 a second
  // would end at 5.0.
  const double speechEnd = 1.0 + static_cast<double>(spoken.samples.size()) / spoken.sampleRate;

  FileTranscriber transcriber(
      std::make_shared<LiveSpeechFileRecogniser>(), [] { return std::string("en-US"); }, folder / "scratch");
  const Outcome outcome = testing::runToEnd(transcriber.transcribe(movie, std::nullopt));
  ASSERT_TRUE(outcome) << outcome.error().reason();
  // Success alone does not mean words: the outcome can also say that transcription is unavailable,
  // and then the pointer is null.
  const auto* transcript = std::get_if<Transcript>(&*outcome);
  ASSERT_NE(transcript, nullptr);
  EXPECT_EQ(transcript->language, "en-US");

  // A set, so a word heard twice counts once and the order does not matter.
  std::set<std::string> heard;
  for (const TranscriptWord& word : transcript->words) {
    heard.insert(word.text);
  }
  const auto recognised = std::count_if(spokenWords.begin(), spokenWords.end(),
                                        [&heard](const std::string& word) { return heard.contains(word); });
  // Half of the list is enough: 6 of the 12 words. Doubling the count avoids a division.
  EXPECT_GE(recognised * 2, static_cast<long>(spokenWords.size())) << transcript->plainText();

  ASSERT_FALSE(transcript->words.empty());
  // Were the silence dropped, the first word would start near 0. The tenth of a second below 1.0
  // allows for imprecise timing.
  EXPECT_GE(transcript->words.front().start, 0.9) << "the silence before the speech keeps its length";
  for (std::size_t index = 0; index < transcript->words.size(); ++index) {
    const TranscriptWord& word = transcript->words[index];
    EXPECT_GT(word.duration, 0) << word.text;
    EXPECT_LE(word.end(), speechEnd + 0.5) << word.text;
    if (index > 0) {
      // Words come in order and do not overlap; the tiny allowance absorbs rounding in start plus
      // duration.
      EXPECT_GE(word.start, transcript->words[index - 1].end() - 1e-9) << word.text;
    }
  }
}

TEST(LiveSpeechTest, TheRecogniserChecksLanguageModelAndFile) {
  TemporaryFolder folder;
  const auto wav = folder / "silence.wav";
  ASSERT_NO_FATAL_FAILURE(writeSilence(wav));
  testing::writeFile(folder / "not sound.wav", "RIFF but nothing more");

  using Recognition = Expected<SpeechFileRecognition, UnderstandingError>;
  LiveSpeechFileRecogniser live;
  // This folder is not created, so the recogniser finds no model in it.
  LiveSpeechFileRecogniser withoutModel(SpeechModel{folder / "no model here"});
  // A missing language or model is a value of the recognition, not an error; the unreadable file
  // and the cancellation below are errors.
  EXPECT_EQ(testing::runToEnd(live.recognise(wav, "fr-FR")),
            Recognition(TranscriptionUnavailable::languageNotSupported));
  EXPECT_EQ(testing::runToEnd(withoutModel.recognise(wav, "en")),
            Recognition(TranscriptionUnavailable::assetNotInstalled));
  EXPECT_EQ(testing::runToEnd(live.recognise(folder / "not sound.wav", "en")),
            Recognition(unexpected(UnderstandingError::unreadable())));
  EXPECT_EQ(testing::runToEnd(live.recognise(wav, "en"), true),
            Recognition(unexpected(UnderstandingError::cancelled())));
  // Silence is a success with no words. The plain "en" that was asked for comes back as "en-US".
  EXPECT_EQ(testing::runToEnd(live.recognise(wav, "en")), Recognition(RecognisedSpeech{{}, "en-US"}));
}

// A quit, or a recording that starts, cancels the transcription under way. Loading the model takes
// seconds and cannot be stopped, so the recognition does not wait for it: it ends cancelled at once,
// and the loading ends later by itself, its decoder unused.
TEST(LiveSpeechTest, ACancelledRecognitionEndsWhileTheModelStillLoads) {
  TemporaryFolder folder;
  const auto wav = folder / "silence.wav";
  ASSERT_NO_FATAL_FAILURE(writeSilence(wav));

  // Neither executor runs anything until told to. `caller` carries the recognition and `work` the
  // model's loading, so the test can cancel exactly between the two.
  ManualExecutor caller;
  ManualExecutor work;
  LiveSpeechFileRecogniser live(SpeechModel::packaged(), work);
  const TaskHandle<Expected<SpeechFileRecognition, UnderstandingError>> recognition =
      spawn(caller, live.recognise(wav, "en"));
  // Takes the recognition as far as its wait for the loading, which is now queued on `work`.
  caller.runUntilIdle();
  ASSERT_EQ(work.pendingCount(), 1U) << "the model's loading is held, not begun";

  // Only `caller` runs after the cancellation. With `work` left untouched, a recognition that
  // waited for the loading could not finish here.
  recognition.cancel();
  caller.runUntilIdle();
  ASSERT_TRUE(recognition.isFinished()) << "the recognition waits for the model to load";
  // With a timeout of zero, the result has to be there already.
  EXPECT_EQ(*blockingWait(recognition, std::chrono::nanoseconds(0)), unexpected(UnderstandingError::cancelled()));

  // One task is the loading itself; a higher count would mean that the cancelled recognition had
  // queued further work.
  EXPECT_EQ(work.runUntilIdle(), 1U) << "the loading ends by itself and nothing follows it";
}

}  // namespace
}  // namespace quorvel
