/*
 * Builds fixed library content, mostly once on first use, and wires detail models to in-memory
 * services. Items come from the window sample by position, and the texts are keyed by those items'
 * identifiers. Search hits pick words out of the same texts by index, so editing a sentence or a
 * receipt line can move a hit to another word. The constructor makes the services first and the
 * factory last; the three model functions draw on the same services.
 */
#include "ProductUI/Models/Doubles/LibraryDetailSample.h"

#include <sstream>
#include <string>
#include <utility>

#include "ProductUI/Models/Doubles/LibraryWindowSample.h"

namespace quorvel {

namespace {

// The words of the line share its width in proportion to their letters, 0.012 apart.
RecognisedLine recognisedLine(const std::string& text, NormalisedRect box) {
  // "Thank you" in a box 0.28 wide at 0.36 leaves 0.268 for 8 letters: "Thank" gets 0.1675, and
  // "you" starts at 0.5395 with 0.1005, ending at the box's right edge, 0.64.
  std::vector<std::string> words;
  std::istringstream pieces(text);
  for (std::string word; pieces >> word;) words.push_back(word);
  std::size_t letters = 0;
  for (const std::string& word : words) letters += word.size();
  const double gap = 0.012;
  // With no words the unsigned count wraps, but the loop below then never uses the result.
  const double left = box.width - gap * static_cast<double>(words.size() - 1);
  RecognisedLine line{.text = text, .box = box, .confidence = 0.98, .words = {}};
  double x = box.x;
  for (const std::string& word : words) {
    double width = left * static_cast<double>(word.size());
    // Skipping the division for a single letter changes nothing, and a count of zero never
    // divides.
    if (letters > 1) width /= static_cast<double>(letters);
    line.words.push_back({word, {x, box.y, width, box.height}});
    x += width + gap;
  }
  return line;
}

// Word i of a sentence starts 0.38 s after word i - 1 and lasts 0.3 s.
void appendSentence(std::vector<TranscriptWord>& words, double start, const std::string& sentence) {
  // Splitting at whitespace alone leaves punctuation on the words, so a sentence's last word is
  // "gas." with its full stop.
  std::istringstream pieces(sentence);
  double at = start;
  for (std::string word; pieces >> word; at += 0.38) words.push_back({word, at, 0.3});
}

// As the index stores it.
double single(double value) { return static_cast<double>(static_cast<float>(value)); }

// Values such as 0.05 change slightly in the rounding, so a hit's box need not equal the box of
// the word it came from.
NormalisedRect single(NormalisedRect box) {
  return {single(box.x), single(box.y), single(box.width), single(box.height)};
}

SearchMatch wordMatch(const RecognisedWord& word) { return {word.text, std::nullopt, std::nullopt, {single(word.box)}}; }

// Start and end are rounded separately. The list of boxes stays empty, as a spoken word has a time
// but no place.
SearchMatch spokenMatch(const TranscriptWord& word) {
  return {word.text, single(word.start), single(word.end()), {}};
}

Task<void> nothingAfterInstallation() { co_return; }

}  // namespace

// Each position is one less than the item's number, so inserting or reordering items in the window
// sample changes what these four return.
const LibraryItem& LibraryDetailSample::shot() { return LibraryWindowSample::items()[0]; }
const LibraryItem& LibraryDetailSample::recording() { return LibraryWindowSample::items()[1]; }
// Item 8 has the transcript state assetNotInstalled, which is why texts() gives it screen text but
// no transcript.
const LibraryItem& LibraryDetailSample::recordingWithoutSpeechFiles() { return LibraryWindowSample::items()[7]; }
// Item 5 has the transcript state languageNotSupported and likewise has only screen text.
const LibraryItem& LibraryDetailSample::recordingInUnknownLanguage() { return LibraryWindowSample::items()[4]; }

const LibraryItem& LibraryDetailSample::series() {
  static const LibraryItem made = [] {
    Uuid::Bytes bytes{};
    // The window sample's numbers end at 11, so 12 keeps this identifier apart from theirs in the
    // texts map.
    bytes.front() = 12;
    bytes.back() = 12;
    LibraryItem item;
    item.id = Uuid(bytes);
    item.kind = LibraryItemKind::series;
    item.fileURL = "/nonexistent/Pictures/Product/Screenshot Series 2026-11-18 08.00.00";
    // Four hours before the sample's noon, which agrees with the 08.00.00 in the folder name.
    item.createdAt = LibraryWindowSample::now() - std::chrono::seconds(14'400);
    item.sizeBytes = 37'000'000;
    // 37 screenshots at 3 seconds each make 111; change the three numbers together.
    item.durationSeconds = 111;
    item.pixelWidth = 2880;
    item.pixelHeight = 1800;
    item.indexing.seriesText = IndexingState::done;
    item.firstWords = "Notes for the week";
    item.series = SeriesFacts{.screenshots = 37,
                              .firstPicture = "Screenshot 1.heic",
                              .intervalSeconds = 3,
                              .endReason = "stopped",
                              .recovered = std::nullopt};
    return item;
  }();
  return made;
}

const std::shared_ptr<FakeSeriesPictures>& LibraryDetailSample::seriesPictures() {
  // The count and interval repeat those in series(). One instance serves the whole process, so
  // whatever a test changes on it is still there for the next.
  static const auto pictures = std::make_shared<FakeSeriesPictures>(37, 3.0, series().fileURL);
  return pictures;
}

const std::vector<ShownText>& LibraryDetailSample::seriesText() {
  // The spans overlap on purpose of content: at second 40 all three lines are present, and the
  // first covers the full 111 seconds.
  static const std::vector<ShownText> lines{
      {"Notes for the week", 0, 111}, {"Water the plants", 30, 45}, {"Call about the garden plan", 33, 60}};
  return lines;
}

const OnScreenText& LibraryDetailSample::screenText() {
  // The spans follow one another without overlap and end at 754, the duration of recording(). The
  // other two recordings are given the same text.
  static const OnScreenText text{{{"Lecture 4: Bread", 0, 4},
                                  {"How bread rises", 5, 128},
                                  {"Yeast, sugar, gas", 130, 488},
                                  {"Chapter two: Ovens", 490, 738},
                                  {"Next week: baking day", 740, 754}}};
  return text;
}

const RecognisedText& LibraryDetailSample::shotText() {
  static const RecognisedText text{{
      recognisedLine("Corner Bakery", {0.3, 0.1, 0.4, 0.07}),
      recognisedLine("Sourdough loaf 6.20", {0.12, 0.3, 0.56, 0.05}),
      recognisedLine("Oat milk flat white 4.10", {0.12, 0.4, 0.68, 0.05}),
      recognisedLine("Cinnamon bun 2.10", {0.12, 0.5, 0.5, 0.05}),
      recognisedLine("Total 12.40", {0.12, 0.66, 0.34, 0.06}),
      recognisedLine("Thank you", {0.36, 0.84, 0.28, 0.05}),
  }};
  return text;
}

const Transcript& LibraryDetailSample::transcript() {
  static const Transcript made = [] {
    Transcript lecture{{}, "en-US"};
    // Each sentence must start after the one before has ended: the third ends at 131 + 6 * 0.38 +
    // 0.3 = 133.58, ahead of 134.5. The starts also fall within the matching spans of
    // screenText(), as 492 does within 490 to 738.
    appendSentence(lecture.words, 2, "Welcome to the lecture.");
    appendSentence(lecture.words, 5.5, "Today we look at how bread rises, and why it sometimes does not.");
    appendSentence(lecture.words, 131, "Yeast eats sugar and gives off gas.");
    appendSentence(lecture.words, 134.5, "The gas is caught in the dough, so the loaf grows in the oven.");
    appendSentence(lecture.words, 492, "A hot oven sets the crust before the loaf has finished growing.");
    appendSentence(lecture.words, 741, "Next week we bake.");
    return lecture;
  }();
  return made;
}

const LibraryDetailSample::Texts& LibraryDetailSample::texts() {
  // The first call builds the other functions' statics as it needs them, so no initialisation
  // order has to be arranged. The map holds copies of their texts.
  static const Texts all{
      {series().id, {.text = std::nullopt, .transcript = std::nullopt, .screenText = std::nullopt,
                     .seriesText = seriesText()}},
      {shot().id, {.text = shotText(), .transcript = std::nullopt, .screenText = std::nullopt,
                   .seriesText = std::nullopt}},
      {recording().id, {.text = std::nullopt, .transcript = transcript(), .screenText = screenText(),
                        .seriesText = std::nullopt}},
      {recordingWithoutSpeechFiles().id, {.text = std::nullopt, .transcript = std::nullopt,
                                          .screenText = screenText(), .seriesText = std::nullopt}},
      {recordingInUnknownLanguage().id, {.text = std::nullopt, .transcript = std::nullopt,
                                         .screenText = screenText(), .seriesText = std::nullopt}},
  };
  return all;
}

const SearchHit& LibraryDetailSample::shotHit() {
  static const SearchHit hit{shot(), SearchSource::shotText, {wordMatch(shotText().lines[4].words[0])}};
  return hit;
}

const SearchHit& LibraryDetailSample::oatMilkHit() {
  // One match for each word, so "Oat" and "milk" keep separate boxes.
  static const SearchHit hit{shot(), SearchSource::shotText,
                             {wordMatch(shotText().lines[2].words[0]), wordMatch(shotText().lines[2].words[1])}};
  return hit;
}

const SearchHit& LibraryDetailSample::spokenHit() {
  // The first two sentences have 4 and 13 words, so word 17 opens the third: "Yeast", at 131
  // seconds.
  static const SearchHit hit{recording(), SearchSource::spoken, {spokenMatch(transcript().words[17])}};
  return hit;
}

const SearchHit& LibraryDetailSample::loafHit() {
  // Word 33 is the tenth of the fourth sentence, at 134.5 + 9 * 0.38 = 137.92; word 46 is the
  // ninth of the fifth, at 495.04.
  static const SearchHit hit{recording(), SearchSource::spoken,
                             {spokenMatch(transcript().words[33]), spokenMatch(transcript().words[46])}};
  return hit;
}

const SearchHit& LibraryDetailSample::shownHit() {
  // Whole seconds of this size are exact in single precision, so they need no rounding here.
  static const SearchHit hit{recording(), SearchSource::shown, {{"Ovens", 490.0, 738.0, {}}}};
  return hit;
}

// Members are initialised in declaration order, so the speech service exists before the model that
// takes it, and every service before the factory. The playback has the length of recording(), 754
// seconds, whichever item is shown later. The factory's lambdas hold their own shared pointers,
// not the sample. Only the executor's address is kept, so the executor must outlive the sample.
LibraryDetailSample::LibraryDetailSample(Executor& main, Texts texts, SpeechAssetState speechState,
                                         std::optional<UnderstandingError> installError, bool plays)
    : main(&main),
      itemTexts(std::make_shared<FakeLibraryItemTexts>(std::move(texts))),
      retrier(std::make_shared<FakeLibraryReadingRetrier>()),
      pasteboard(std::make_shared<FakePasteboard>(true)),
      saver(std::make_shared<FakeLibraryTextSaver>(main, LibraryTextSaveOutcome::saved)),
      files(std::make_shared<FakeLibraryFiles>(true)),
      playback(FakeLibraryPlayback::make(main, recording().durationSeconds.value_or(60), plays)),
      speech(std::make_shared<FakeSpeechAssets>(speechState, installError)),
      speechAsset(SpeechAssetModel::make(main, speech, speech, "en-US", &nothingAfterInstallation)),
      models(std::make_shared<LibraryDetailModels>(
          main, LibraryDetailModels::Parts{
                    .texts = itemTexts,
                    .retrier = retrier,
                    .pasteboard = pasteboard,
                    .saver = saver,
                    .makePlayback = [playback = playback] { return playback; },
                    .makeSpeechAsset = [speechAsset = speechAsset] { return speechAsset; },
                    .playsFromHit = false,
                    .seriesPictures = seriesPictures(),
                    .revealer = files,
                })) {}

std::shared_ptr<LibraryShotDetailModel> LibraryDetailSample::shotModel(const LibraryItem& item,
                                                                       std::optional<SearchHit> hit) const {
  return LibraryShotDetailModel::make(item, std::move(hit), itemTexts, retrier, pasteboard);
}

std::shared_ptr<LibraryRecordingDetailModel> LibraryDetailSample::recordingModel(const LibraryItem& item,
                                                                                 std::optional<SearchHit> hit,
                                                                                 bool playsFromHit) const {
  // Models made here share one playback and one speech-file model, so two of them from the same
  // sample are not independent.
  return LibraryRecordingDetailModel::make(*main, item, std::move(hit), itemTexts, retrier, playback, pasteboard,
                                           saver, speechAsset, LibraryRecordingDetailModel::Labels::standard(),
                                           playsFromHit);
}

std::shared_ptr<LibrarySeriesDetailModel> LibraryDetailSample::seriesModel(
    const LibraryItem& item, std::optional<SearchHit> hit, std::shared_ptr<SeriesPictureListing> pictures) const {
  // The caller chooses the pictures; seriesPictures() is not used unless it is passed in.
  return LibrarySeriesDetailModel::make(item, std::move(hit), std::move(pictures), itemTexts, pasteboard, files);
}

}  // namespace quorvel
