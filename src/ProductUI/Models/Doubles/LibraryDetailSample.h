#pragma once
// The library detail models over in-memory services, with the fixed content the detail views show: a
// recognised receipt, a lecture's transcript and on-screen text, a series with its pictures and shown
// text, and search hits into them. For previews and tests; nothing in the running application builds
// it. Its screenshot and recordings are items of the library window sample, and its texts are what the
// window and search samples search.
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "LibraryIndex/Items/LibraryItem.h"
#include "LibraryIndex/Search/SearchHit.h"
#include "ProductUI/Models/Detail/LibraryDetailModels.h"
#include "ProductUI/Models/Detail/LibraryItemTexts.h"
#include "ProductUI/Models/Detail/LibraryRecordingDetailModel.h"
#include "ProductUI/Models/Detail/LibrarySeriesDetailModel.h"
#include "ProductUI/Models/Detail/LibraryShotDetailModel.h"
#include "ProductUI/Models/Detail/SpeechAssetModel.h"
#include "ProductUI/Models/Doubles/FakeLibraryFiles.h"
#include "ProductUI/Models/Doubles/FakeLibraryItemTexts.h"
#include "ProductUI/Models/Doubles/FakeLibraryPlayback.h"
#include "ProductUI/Models/Doubles/FakeLibraryReadingRetrier.h"
#include "ProductUI/Models/Doubles/FakeLibraryTextSaver.h"
#include "ProductUI/Models/Doubles/FakePasteboard.h"
#include "Understanding/Doubles/FakeSeriesPictures.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"

namespace quorvel {

struct LibraryDetailSample {
  using Texts = std::unordered_map<Uuid, LibraryItemTexts>;

  // `speech` and `installError` are what the speech files report; `plays` whether the playback can play
  // what it loads. The factory hands out the one playback and the one speech-file model, and plays
  // nothing from a hit by itself.
  LibraryDetailSample(Executor& main, Texts texts, SpeechAssetState speech = SpeechAssetState::installed,
                      std::optional<UnderstandingError> installError = std::nullopt, bool plays = true);

  // Items 1, 2, 8 and 5 of the library window sample, and a series of 37 pictures.
  static const LibraryItem& shot();
  static const LibraryItem& recording();
  static const LibraryItem& recordingWithoutSpeechFiles();
  static const LibraryItem& recordingInUnknownLanguage();
  static const LibraryItem& series();

  static const std::shared_ptr<FakeSeriesPictures>& seriesPictures();
  static const std::vector<ShownText>& seriesText();
  static const OnScreenText& screenText();
  static const RecognisedText& shotText();
  static const Transcript& transcript();
  // The texts of the five items above.
  static const Texts& texts();

  // "Total" and "Oat milk" in the receipt, "Yeast" and "loaf" spoken, "Ovens" shown in the lecture.
  // Seconds and boxes passed through single precision, as the index stores them.
  static const SearchHit& shotHit();
  static const SearchHit& oatMilkHit();
  static const SearchHit& spokenHit();
  static const SearchHit& loafHit();
  static const SearchHit& shownHit();

  // One detail model over the sample's services, without the factory.
  std::shared_ptr<LibraryShotDetailModel> shotModel(const LibraryItem& item, std::optional<SearchHit> hit) const;
  std::shared_ptr<LibraryRecordingDetailModel> recordingModel(const LibraryItem& item, std::optional<SearchHit> hit,
                                                              bool playsFromHit) const;
  std::shared_ptr<LibrarySeriesDetailModel> seriesModel(const LibraryItem& item, std::optional<SearchHit> hit,
                                                        std::shared_ptr<SeriesPictureListing> pictures) const;

  Executor* main;
  std::shared_ptr<FakeLibraryItemTexts> itemTexts;
  std::shared_ptr<FakeLibraryReadingRetrier> retrier;
  std::shared_ptr<FakePasteboard> pasteboard;
  std::shared_ptr<FakeLibraryTextSaver> saver;
  std::shared_ptr<FakeLibraryFiles> files;
  std::shared_ptr<FakeLibraryPlayback> playback;
  std::shared_ptr<FakeSpeechAssets> speech;
  std::shared_ptr<SpeechAssetModel> speechAsset;
  std::shared_ptr<LibraryDetailModels> models;
};

}  // namespace quorvel
