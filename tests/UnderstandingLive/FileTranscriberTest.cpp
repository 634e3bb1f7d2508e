/*
 * Runs a FileTranscriber over small movies in a temporary folder, with a fake recogniser behind
 * it, and checks the outcome, the calls made and the scratch folder left behind. A test sets the
 * fake's state or answer, calls transcribe, then reads what the fake noted. The expectations
 * follow one path: a language is chosen, its model is looked up, sound goes into a scratch file,
 * the file is recognised and then removed. The last test wraps the same transcriber in a
 * LiveTranscriber and reads the log instead.
 */
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FakeSpeechFileRecogniser.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "RunToEnd.h"
#include "TestMovie.h"
#include "UnderstandingLive/FileTranscriber.h"
#include "UnderstandingLive/LiveTranscriber.h"
#include "UnderstandingLive/UnderstandingLiveModule.h"

namespace quorvel {
namespace {

using testing::FakeSpeechFileRecogniser;
using testing::TemporaryFolder;
using testing::TestSoundTrack;
using Outcome = Expected<TranscriptionOutcome, UnderstandingError>;

// The folder is declared before the two paths because they are built from it; members are
// initialised in that order and before the constructor body writes the movie.
class FileTranscriberTest : public ::testing::Test {
 protected:
  FileTranscriberTest() {
    testing::writeTestMovie(movie, {TestSoundTrack{.samples = testing::constantSound(1000, 16000)}});
  }

  // The callback counts its calls through `this`, so a transcriber must not outlive the fixture.
  // The fake is shared, which lets a test inspect it after the transcriber is gone.
  FileTranscriber transcriber() {
    return FileTranscriber(
        speech,
        [this] {
          ++defaultLanguageCalls;
          return std::string("en-US");
        },
        scratch);
  }

  Outcome transcribe(std::optional<std::string> language, bool cancelled = false) {
    FileTranscriber made = transcriber();
    return testing::runToEnd(made.transcribe(movie, std::move(language)), cancelled);
  }

  // A scratch folder that was never made counts as empty; is_empty would throw on a missing path.
  bool scratchIsEmpty() const { return !std::filesystem::exists(scratch) || std::filesystem::is_empty(scratch); }

  TemporaryFolder folder;
  std::filesystem::path movie = folder / "movie.mov";
  std::filesystem::path scratch = folder / "scratch";
  std::shared_ptr<FakeSpeechFileRecogniser> speech = std::make_shared<FakeSpeechFileRecogniser>();
  int defaultLanguageCalls = 0;
};

TEST_F(FileTranscriberTest, RecognisedRunsBecomeWordsAndTheScratchFileGoes) {
  // The first run lasts from 1.0 to 2.0 and holds two words, so each gets 0.5 and the second
  // starts at 1.5. The run of one word keeps its own times.
  speech->answer = RecognisedSpeech{{TimedTextRun{"Hi, you", 1.0, 1.0}, TimedTextRun{"there", 2.5, 0.5}}, "en-US"};
  const Outcome outcome = transcribe("en");
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome,
            TranscriptionOutcome(Transcript{{{"Hi,", 1.0, 0.5}, {"you", 1.5, 0.5}, {"there", 2.5, 0.5}}, "en-US"}));
  EXPECT_EQ(speech->askedStates, std::vector<std::string>{"en"});
  EXPECT_EQ(speech->recognisedLanguages, std::vector<std::string>{"en"});
  EXPECT_EQ(defaultLanguageCalls, 0);

  ASSERT_EQ(speech->files.size(), 1U);
  EXPECT_TRUE(speech->fileWasWav);
  EXPECT_EQ(speech->files[0].parent_path(), scratch);
  const std::string name = speech->files[0].filename();
  // The name is the prefix of 7 characters, 36 that differ from file to file, and the ending of 4.
  EXPECT_TRUE(name.starts_with("speech-") && name.ends_with(".wav") && name.size() == 7 + 36 + 4) << name;
  EXPECT_TRUE(scratchIsEmpty());
  struct stat status {};
  ASSERT_EQ(::stat(scratch.c_str(), &status), 0);
  // The mask drops the file type bits from st_mode; what remains must give access to the owner
  // alone.
  EXPECT_EQ(status.st_mode & 0777, 0700U);
}

TEST_F(FileTranscriberTest, WordsAfterALongSilenceKeepTheirMovieTimes) {
  // The scratch file keeps a pause of one second of the hour: half before the cut, half after.
  testing::writeTestMovie(
      movie, {TestSoundTrack{.firstSample = 3600 * 16000, .samples = testing::constantSound(1000, 16000)}});
  // The cut lies at 0.5 in the scratch file, where the movie jumps to 3599.5. Both words come
  // after it and so move by 3599: 0.75 becomes 3599.75 and 1.5 becomes 3600.5.
  speech->answer = RecognisedSpeech{{TimedTextRun{"early", 0.75, 0.5}, TimedTextRun{"timely", 1.5, 0.5}}, "en-US"};
  EXPECT_EQ(transcribe("en"), Outcome(Transcript{{{"early", 3599.75, 0.5}, {"timely", 3600.5, 0.5}}, "en-US"}));
}

TEST_F(FileTranscriberTest, TheDefaultLanguageIsAskedOnceAndOnlyWhenNoneIsGiven) {
  ASSERT_TRUE(transcribe(std::nullopt));
  EXPECT_EQ(defaultLanguageCalls, 1);
  EXPECT_EQ(speech->askedStates, std::vector<std::string>{"en-US"});
  EXPECT_EQ(speech->recognisedLanguages, std::vector<std::string>{"en-US"});
}

TEST_F(FileTranscriberTest, AMissingModelIsAReasonAndNoSoundIsExtracted) {
  const std::vector<std::pair<SpeechAssetState, TranscriptionUnavailable>> cases = {
      {SpeechAssetState::notSupported, TranscriptionUnavailable::languageNotSupported},
      {SpeechAssetState::notInstalled, TranscriptionUnavailable::assetNotInstalled},
      {SpeechAssetState::downloading, TranscriptionUnavailable::assetNotInstalled},
  };
  // A model still downloading gives the same reason as one not installed.
  for (const auto& [state, reason] : cases) {
    speech->state = state;
    const Outcome outcome = transcribe("en");
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, TranscriptionOutcome(reason));
  }
  // The scratch folder must not even exist, which shows that the model is looked up before
  // extraction begins.
  EXPECT_TRUE(speech->files.empty());
  EXPECT_FALSE(std::filesystem::exists(scratch));

  // The recogniser may still find the model gone when it looks again.
  speech->state = SpeechAssetState::installed;
  // This time the state lets extraction go ahead and the refusal comes from recognise, so there is
  // a scratch file to clean up.
  speech->answer = TranscriptionUnavailable::assetNotInstalled;
  EXPECT_EQ(transcribe("en"), Outcome(TranscriptionUnavailable::assetNotInstalled));
  EXPECT_TRUE(scratchIsEmpty());
}

TEST_F(FileTranscriberTest, AMovieWithoutSoundHasNoWordsInTheChosenLanguage) {
  testing::writeTestMovie(movie, {}, true);
  EXPECT_EQ(transcribe(std::nullopt), Outcome(Transcript{{}, "en-US"}));
  // The fake's answer says "en-US", so "de-DE" can come from nothing but the argument.
  EXPECT_EQ(transcribe("de-DE"), Outcome(Transcript{{}, "de-DE"}));
  EXPECT_TRUE(speech->files.empty());
  EXPECT_TRUE(scratchIsEmpty());
}

TEST_F(FileTranscriberTest, ErrorsPassUnchangedAndLeaveNoScratchFile) {
  speech->answer = unexpected(UnderstandingError::failed(7));
  EXPECT_EQ(transcribe("en"), Outcome(unexpected(UnderstandingError::failed(7))));
  // One noted file proves that the error came after extraction, when a scratch file had to be
  // removed.
  EXPECT_EQ(speech->files.size(), 1U);
  EXPECT_TRUE(scratchIsEmpty());

  std::filesystem::remove(movie);
  EXPECT_EQ(transcribe("en"), Outcome(unexpected(UnderstandingError::unreadable())));
  EXPECT_TRUE(scratchIsEmpty());
}

TEST_F(FileTranscriberTest, CancellationStopsBeforeAnySoundIsExtracted) {
  EXPECT_EQ(transcribe("en", true), Outcome(unexpected(UnderstandingError::cancelled())));
  EXPECT_TRUE(speech->files.empty());
  EXPECT_TRUE(scratchIsEmpty());
}

TEST_F(FileTranscriberTest, AScratchFolderThatIsALinkIsRefused) {
  TemporaryFolder elsewhere;
  // ELOOP is the system's error for a link met where none may be followed. The link's target must
  // stay empty, so nothing was written through it.
  std::filesystem::create_directory_symlink(elsewhere.path(), scratch);
  EXPECT_EQ(transcribe("en"), Outcome(unexpected(UnderstandingError::failed(ELOOP))));
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

TEST_F(FileTranscriberTest, TheLiveTranscriberLogsHowEachTranscriptionEnded) {
  struct Case {
    Expected<SpeechFileRecognition, UnderstandingError> answer;
    spdlog::level::level_enum level;
    std::string message;
  };
  const std::vector<Case> cases = {
      {RecognisedSpeech{{TimedTextRun{"one two", 0.0, 1.0}}, "en-US"}, spdlog::level::info, "transcribed 2 in "},
      {TranscriptionUnavailable::assetNotInstalled, spdlog::level::info, "no transcription: assetNotInstalled"},
      {unexpected(UnderstandingError::failed(7)), spdlog::level::err, "transcription ended: failed(code: 7)"},
      {unexpected(UnderstandingError::unreadable()), spdlog::level::err, "transcription ended: unreadable"},
      // A quit or a recording that starts ends a transcription on purpose: no error.
      {unexpected(UnderstandingError::cancelled()), spdlog::level::info, "transcription ended: cancelled"},
  };
  for (const Case& c : cases) {
    speech->answer = c.answer;
    // A new capture for each case keeps the records apart, so exactly one line is expected every
    // time.
    QuorvelCore::LogCapture capture;
    LiveTranscriber live(transcriber());
    testing::runToEnd(live.transcribe(movie, "en"));
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1U) << c.message;
    EXPECT_EQ(records[0].category, UnderstandingLiveModule::logCategory);
    EXPECT_EQ(records[0].level, c.level);
    EXPECT_TRUE(records[0].message.starts_with(c.message)) << records[0].message;
    // The time taken varies between runs, so the message is checked by its start and its unit.
    // "one two" counts as 2 words.
    if (c.level == spdlog::level::info && c.message.starts_with("transcribed")) {
      EXPECT_TRUE(records[0].message.ends_with(" ms")) << records[0].message;
    }
  }
}

}  // namespace
}  // namespace quorvel
