// An opened recording's detail: what the text column holds by pane and state, its actions and notices,
// the player's aspect and the fixed column, the lifetime task, its place in the detail frame, its keys in
// the library window, and pictures of it (library-detail/{light,dark}/recording-*.png).
#include "ProductUI/LibraryDetail/LibraryRecordingDetailView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "Library/LibraryWindowSamples.h"
#include "LookPixels.h"
#include "PicturedPlayback.h"
#include "ProductUI/LibraryDetail/LibraryDetailView.h"
#include "ProductUI/LibraryDetail/LibraryPlayerView.h"
#include "ProductUI/LibraryDetail/LibraryTranscriptListView.h"
#include "ProductUI/LibraryDetail/LibraryTransportView.h"
#include "ProductUI/LibraryDetail/SpeechAssetExplainerView.h"
#include "ProductUI/Models/Doubles/FakeLibraryBrowser.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"
#include "ProductUI/Widgets/Library/LibraryWindowView.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "RecordingDetailSamples.h"
#include "Support/AppearancePictures.h"
#include "Support/Patience.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"

namespace quorvel {
namespace {

using RecordingBody = LibraryRecordingDetailView::Body;

// Opens a sample recording in the real detail view over doubles and compares what the widgets show
// with the state of the model behind them. Tests change the sample first and then call make(),
// which builds a model and a view from it; later changes go through widget clicks or the model's
// own properties. Work queued on the manual executor moves only when settle() runs it, so checks
// on queued results come after a settle(). Three tests go further: one puts the recording in a
// detail frame, one in a whole library window driven by keys, and one saves pictures in each
// appearance.
class LibraryRecordingDetailViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<TranscriptWord> words;
    const std::vector<std::string> said{"So",      "the",    "quarterly", "garden", "budget", "is",     "ready.", "We",
                                        "planted", "tulips", "along",     "the",    "north",  "fence",  "and",    "the",
                                        "roses",   "need",   "more",      "water",  "this",   "summer."};
    // Words start 0.5 apart, with 1.2 more after each seventh because i / 7 is an integer
    // division: word 6 starts at 4.0 and word 7 at 5.7. The 22 texts repeat from word 22 on, so 40
    // words give a longer transcript.
    for (std::size_t i = 0; i < 40; ++i) words.push_back({said[i % said.size()], 1.0 + i * 0.5 + (i / 7) * 1.2, 0.4});
    sample.setTexts(std::move(words), {{"Quarterly garden budget", 2, 20}, {"Tulips: 120, roses: 45", 21, 40}});
  }

  // Each call replaces the model and the view, so widget pointers taken from an earlier view must
  // not be used afterwards. Whatever the sample should differ in has to be set before the call.
  void make(std::optional<SearchHit> from = std::nullopt, std::shared_ptr<LibraryPlayback> playback = nullptr) {
    model = sample.make(std::move(from), std::move(playback));
    const LibraryDetailContext context{&main, &main, libraryThumbnailCacheSample({}), Calendar{"UTC"}, nullptr};
    view = std::make_unique<LibraryRecordingDetailView>(model, sample.item, context);
    view->resize(1100, 560);
    view->show();
    settle();
  }

  // The models a detail frame opens items with, over the sample's doubles.
  std::shared_ptr<LibraryDetailModels> detailModels() {
    LibraryDetailModels::Parts parts;
    parts.texts = sample.texts;
    parts.retrier = sample.retrier;
    parts.pasteboard = sample.pasteboard;
    // Every item opened through these models gets the sample's one playback, so a test can read
    // from it what the opened view did. The capture of this ties the models to the fixture's
    // lifetime.
    parts.makePlayback = [this] { return sample.playback; };
    return std::make_shared<LibraryDetailModels>(main, parts);
  }

  void settle() {
    // Executor work can post Qt events, and handling those can queue executor work again, so the
    // two are run in turn. Three rounds are a fixed bound, not a wait: work that ends later on
    // another thread needs a polling wait around this call.
    for (int turn = 0; turn < 3; ++turn) {
      main.runUntilIdle();
      QApplication::processEvents();
    }
  }

  // Members are destroyed in reverse order, so the view goes first, then the model, then the
  // sample, and last the executor that the sample was built on.
  ManualExecutor main;
  samples::RecordingDetailSample sample{main};
  std::shared_ptr<LibraryRecordingDetailModel> model;
  std::unique_ptr<LibraryRecordingDetailView> view;
};

TEST_F(LibraryRecordingDetailViewTest, TheTextColumnFollowsThePaneAndItsState) {
  // With no indexing state for the screen text, that pane has nothing to list and later offers a
  // sentence with a retry, while the transcript pane still has its lines.
  sample.item.indexing.screenText.reset();
  make();
  EXPECT_EQ(view->body(), RecordingBody::lines);
  EXPECT_NE(view->list(), nullptr);
  // isVisibleTo() asks whether the widget is hidden within the view, whatever the state of the
  // window around it.
  EXPECT_TRUE(view->actions()->isVisibleTo(view.get()));
  EXPECT_EQ(view->copyButton()->text(), "Copy Transcript");
  EXPECT_FALSE(view->followButton()->isVisibleTo(view.get()));

  QTest::mouseClick(view->paneButton(LibraryRecordingPane::screenText), Qt::LeftButton);
  settle();
  EXPECT_EQ(model->pane().get(), LibraryRecordingPane::screenText);
  EXPECT_EQ(view->body(), RecordingBody::sentence);
  EXPECT_FALSE(view->actions()->isVisibleTo(view.get())) << "no actions, follow button or notice";
  ASSERT_NE(view->tryAgainButton(), nullptr);
  QTest::mouseClick(view->tryAgainButton(), Qt::LeftButton);
  settle();
  // The count shows that the button's click got through to the retrier exactly once.
  EXPECT_EQ(sample.retrier->requestCount(), 1);

  struct Case {
    LibraryReadingState state;
    RecordingBody body;
    bool tryAgain;
  };
  // Of these states only the failed one offers a retry, and loading leaves the column empty rather
  // than explaining a wait that may be short.
  for (const auto& [state, body, tryAgain] :
       std::vector<Case>{{LibraryReadingState::loading, RecordingBody::nothing, false},
                         {LibraryReadingState::nothingFound, RecordingBody::sentence, false},
                         {LibraryReadingState::reading, RecordingBody::sentence, false},
                         {LibraryReadingState::off, RecordingBody::sentence, false},
                         {LibraryReadingState::languageNotSupported, RecordingBody::sentence, false},
                         {LibraryReadingState::failed, RecordingBody::sentence, true},
                         {LibraryReadingState::speechFilesMissing, RecordingBody::speechFiles, false}}) {
    // Setting the state directly skips the reading that would lead to it. The view follows within
    // the call, so no settle() is needed before the checks.
    model->screenTextState().set(state);
    EXPECT_EQ(view->body(), body) << static_cast<int>(state);
    // The button is absent, not just hidden, when there is nothing to retry, so callers have to
    // check the pointer.
    EXPECT_EQ(view->tryAgainButton() != nullptr, tryAgain) << static_cast<int>(state);
    EXPECT_FALSE(view->actions()->isVisibleTo(view.get()));
  }
  // The last row left the speech-files body in place, so this also covers the way back from it to
  // a plain sentence.
  model->screenTextState().set(LibraryReadingState::nothingFound);
  EXPECT_EQ(view->bodySentence(), "No text was found on screen.");
}

TEST_F(LibraryRecordingDetailViewTest, MissingSpeechFilesAreExplainedWhenTheyCanBe) {
  sample.item.indexing.transcript = IndexingState::assetNotInstalled;
  make();
  EXPECT_EQ(view->body(), RecordingBody::speechFiles);
  EXPECT_FALSE(view->bodySentence().isEmpty());
  EXPECT_EQ(view->explainer(), nullptr) << "no speech-asset model: the sentence alone";

  // The speech-asset model must be in the sample before the second make(), because the view built
  // above has none and stays without an explainer.
  sample.speechAsset = SpeechAssetModel::make(main, nullptr, std::make_shared<FakeSpeechAssets>(), "en-US",
                                              []() -> Task<void> { co_return; });
  make();
  // During an installation the sentence and the explainer stand together; in the two phases below
  // the explainer stays and the sentence goes.
  sample.speechAsset->phase().set(SpeechAssetPhase::installing(0.4));
  EXPECT_FALSE(view->bodySentence().isEmpty());
  ASSERT_NE(view->explainer(), nullptr);
  for (const auto kind : {SpeechAssetPhase::Kind::installed, SpeechAssetPhase::Kind::notSupported}) {
    sample.speechAsset->phase().set(SpeechAssetPhase::of(kind));
    EXPECT_TRUE(view->bodySentence().isEmpty());
    EXPECT_NE(view->explainer(), nullptr);
  }
}

TEST_F(LibraryRecordingDetailViewTest, NoticesShowInTheirColourAndAreAnnouncedOnce) {
  make();
  const QPalette::ColorRole text = QPalette::WindowText;
  // The pasteboard refuses the text, which turns the click on the copy button into a failure
  // notice.
  sample.pasteboard->accepts = false;
  QTest::mouseClick(view->copyButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(view->noticeLabel()->text(), "Could not copy");
  EXPECT_EQ(view->noticeLabel()->palette().color(text), Palette::color(Palette::Token::error));
  QTest::mouseClick(view->copyButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(view->announcements(), 1) << "the same outcome again is no news";

  // Saving gives a different outcome, so the count goes from 1 to 2, and the same label must drop
  // the error colour left by the failed copy.
  QTest::mouseClick(view->saveButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(view->noticeLabel()->text(), "Saved");
  EXPECT_EQ(view->noticeLabel()->palette().color(text), Palette::color(Palette::Token::textSecondary));
  EXPECT_EQ(view->announcements(), 2);
}

TEST_F(LibraryRecordingDetailViewTest, TheFollowButtonShowsWhileNotFollowing) {
  make();
  // Reports a scroll by hand without moving the list, which is enough to end following.
  model->personScrolled();
  EXPECT_TRUE(view->followButton()->isVisibleTo(view.get()));
  QTest::mouseClick(view->followButton(), Qt::LeftButton);
  // The click takes effect at once: following is on again and the button gone without a settle().
  EXPECT_TRUE(model->follows().get());
  EXPECT_FALSE(view->followButton()->isVisibleTo(view.get()));
}

TEST_F(LibraryRecordingDetailViewTest, ThePlayerKeepsTheRecordingsAspectAndTheColumnItsWidth) {
  struct Case {
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    double ratio;
  };
  // A missing or zero side cannot give a ratio, and a zero height would be a division by zero, so
  // such items fall back to 16:9. The last row reaches the same number from real sizes, 1280 /
  // 720.
  for (const auto& [width, height, ratio] : std::vector<Case>{{1600, 1000, 1.6},
                                                              {std::nullopt, 1000, 16.0 / 9},
                                                              {0, 1000, 16.0 / 9},
                                                              {1600, 0, 16.0 / 9},
                                                              {1280, 720, 16.0 / 9}}) {
    LibraryItem item = sample.item;
    item.pixelWidth = width;
    item.pixelHeight = height;
    EXPECT_DOUBLE_EQ(LibraryRecordingDetailView::aspectRatio(item), ratio);
  }
  make();
  // The narrower window must take its space from the player alone: the column keeps its width and
  // the player shrinks in both directions.
  for (const int windowWidth : {1300, 900}) {
    view->resize(windowWidth, 560);
    QApplication::processEvents();
    EXPECT_EQ(view->textColumn()->width(), LibraryRecordingDetailView::textColumnWidth);
    const QSize player = view->player()->size();
    // Widget sizes are whole pixels, so the ratio can miss 1.6 slightly; a player of 800 by 499
    // would give 1.603, well inside the tolerance.
    EXPECT_NEAR(static_cast<double>(player.width()) / player.height(), 1.6, 0.02) << windowWidth;
  }
}

TEST_F(LibraryRecordingDetailViewTest, AChangedItemRestartsTheLifetimeTask) {
  make();
  // Opening the view has already read the texts, so the checks below compare with this count and
  // not with zero.
  const std::size_t reads = sample.texts->requests().size();
  view->itemChanged(sample.item);
  settle();
  EXPECT_EQ(sample.texts->requests().size(), reads) << "the same value";
  LibraryItem changed = sample.item;
  // Only the indexing state differs, which is enough to make the item a new value: the texts are
  // read once more and the pending state turns into reading.
  changed.indexing.screenText = IndexingState::pending;
  view->itemChanged(changed);
  settle();
  EXPECT_EQ(sample.texts->requests().size(), reads + 1);
  EXPECT_EQ(model->screenTextState().get(), LibraryReadingState::reading);
}

TEST_F(LibraryRecordingDetailViewTest, TheDetailFrameShowsARecordingInThisView) {
  const auto models = detailModels();
  LibraryDetailView frame(
      main, main, models, libraryThumbnailCacheSample({}), Calendar{"UTC"}, LibraryDetailContents::standard(), [] {},
      nullptr);
  frame.open({sample.item, std::nullopt, 1});
  frame.show();
  settle();
  // The frame hands out its content as a general widget, so the cast is what proves which detail
  // view it chose.
  const auto* shown = dynamic_cast<LibraryRecordingDetailView*>(frame.content());
  ASSERT_NE(shown, nullptr);
  // The loaded file shows that the view's task ran inside the frame, and with the playback that
  // the models handed out.
  EXPECT_EQ(sample.playback->loaded(), sample.item.fileURL);
}

// Opened from the grid of the library window, a recording holds the keys whatever its text column shows:
// Space plays and Escape leaves, also when the pane the keys were in made way for a sentence.
TEST_F(LibraryRecordingDetailViewTest, InTheLibraryWindowSpacePlaysAndEscapeLeavesWhateverTheColumnShows) {
  struct Case {
    const char* name;
    bool transcript;
    bool toScreenText;
  };
  // Reset once for all rows, so the screen-text pane ends in a sentence in the row that switches
  // to it.
  sample.item.indexing.screenText.reset();
  for (const auto& [name, transcript, toScreenText] :
       std::vector<Case>{{"the transcript's lines", true, false},
                         {"a sentence, the transcript unread", false, false},
                         {"the lines, then the screen text's sentence", true, true}}) {
    LibraryItem recording = sample.item;
    if (!transcript) recording.indexing.transcript.reset();
    const auto models = detailModels();
    const std::vector<LibraryItem> items{samples::item(2), recording};
    LibraryWindowModel::Services services;
    services.browser = std::make_shared<FakeLibraryBrowser>(items);
    const std::shared_ptr<LibraryWindowModel> window = samples::sampleWindowModel(main, items, services);
    LibraryWindowView view(main, window, libraryThumbnailCacheSample({}),
                           LibraryDetailView::builder(main, main, models, libraryThumbnailCacheSample({}),
                                                      Calendar{"UTC"}, LibraryDetailContents::standard(),
                                                      [window] { window->closeDetail(); }));
    view.resize(1200, 800);
    view.show();
    // Qt reports a focus widget only for an active window, and the keys below are sent to that
    // widget.
    view.activateWindow();
    settle();
    window->select(recording.id);
    settle();
    // Keys go to whatever has the focus at that moment, as they would for a person. Sending them
    // straight to the detail view would pass even if the focus had been lost.
    const auto press = [&view](Qt::Key key) {
      QWidget* keys = QApplication::focusWidget();
      QTest::keyClick(keys ? keys : &view, key);
    };
    press(Qt::Key_Return);
    LibraryRecordingDetailView* detail = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // The executor runs only when told to, so each poll has to settle() or the detail would
          // never load.
          settle();
          // Cleared at every poll, so that no pointer to a view that has since been replaced is
          // kept.
          detail = nullptr;
          for (QWidget* child : view.findChildren<QWidget*>()) {
            if (auto* shown = dynamic_cast<LibraryRecordingDetailView*>(child)) detail = shown;
          }
          // Finding the view is not enough, since its body is empty while the texts load; the wait
          // ends only at the body that the row expects.
          return detail && detail->body() == (transcript ? RecordingBody::lines : RecordingBody::sentence);
        },
        testing::patienceMs))
        << name;
    if (toScreenText) {
      // The list must hold the focus first, otherwise its removal by the sentence would not test
      // where the focus goes next.
      ASSERT_TRUE(detail->list()->hasFocus()) << name;
      QTest::mouseClick(detail->paneButton(LibraryRecordingPane::screenText), Qt::LeftButton);
      settle();
      ASSERT_EQ(detail->body(), RecordingBody::sentence) << name;
    }
    EXPECT_EQ(window->keys().get(), LibraryKeys::opened) << name;

    press(Qt::Key_Space);
    settle();
    EXPECT_TRUE(sample.playback->isPlaying()) << name;
    press(Qt::Key_Escape);
    settle();
    EXPECT_EQ(window->opened().get(), std::nullopt) << name;
    // Leaving must also give the keys back, or the grid would be on screen without reacting to
    // them.
    EXPECT_EQ(window->keys().get(), LibraryKeys::grid) << name;
  }
}

// Pictures a person looks at: a recording opened from a spoken hit (marked words, timeline, playhead),
// the screen-text pane, the speech explainer and a failed player, in light and dark.
TEST_F(LibraryRecordingDetailViewTest, PicturesAreWrittenInLightAndDark) {
  ManualAppearanceSource source;
  Palette::follow(source);
  testing::AppearancePictures pictures{source, "library-detail"};
  // Runs once for each appearance over the same sample, so what the body changes in the sample has
  // to be undone at its end.
  pictures.forEach([&] {
    // Pictured once the transcript has scrolled to the hit.
    const auto write = [this, &pictures](const char* name) {
      settle();
      // A panel without a list has nothing to wait for. On a timeout the assertion leaves only
      // this inner function: that picture is not saved, and the steps after it still run.
      ASSERT_TRUE(QTest::qWaitFor([this] { return view->list() == nullptr || !view->list()->isFollowAnimating(); },
                                  testing::patienceMs))
          << "the follow animation never ended";
      pictures.save(*view, name);
    };

    auto pictured = std::make_shared<samples::PicturedPlayback>(sample.playback);
    make(samples::hit(sample.item, SearchSource::spoken, {samples::match("garden", 2.5), samples::match("roses", 9.3)}),
         pictured);
    // Pushed after make(), when the view's host is there to take the frame. 320 by 200 has the
    // recording's own ratio of 1.6, so it fills the player.
    pictured->push(QSize(320, 200), QColor(70, 110, 150));
    write("recording-hit");

    model->setPane(LibraryRecordingPane::screenText);
    write("recording-screen-text");

    const auto assets = std::make_shared<FakeSpeechAssets>();
    assets->setState(SpeechAssetState::notInstalled);
    sample.speechAsset = SpeechAssetModel::make(main, nullptr, assets, "en-US", []() -> Task<void> { co_return; });
    sample.item.indexing.transcript = IndexingState::assetNotInstalled;
    sample.playback->plays = false;
    // A fresh view picks up all the changes above: the missing speech files bring the explainer,
    // and the playback that does not play brings the failed player, so one picture shows both.
    make();
    write("recording-speech-files-failed-player");
    // Puts the sample back for the next appearance, which starts again with a readable transcript
    // and a playback that plays.
    sample.item.indexing.transcript = IndexingState::done;
    sample.playback->plays = true;
    sample.speechAsset.reset();
  });
  // The palette follows this source, so it is returned to the default appearance before the test
  // ends.
  source.set(DesktopAppearance{});
}

}  // namespace
}  // namespace quorvel
