// The library window over a window model: its content by phase and search, its header, status line,
// trash confirmation, announcements, keyboard route and menu commands, and pictures of it
// (library/window-*.png).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFocusFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "../../../QuorvelCore/TemporaryFolder.h"
#include "../../../UnderstandingLive/FrameMovie.h"
#include "../../Models/Search/SearchSamples.h"
#include "LibraryWindowSamples.h"
#include "LookPixels.h"
#include "ProductUI/Models/Doubles/FakeLibraryBrowser.h"
#include "ProductUI/Models/Doubles/FakeLibrarySearcher.h"
#include "ProductUI/Models/Doubles/FakeLibraryTrash.h"
#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Models/Search/LibrarySearchTexts.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Thumbnails/Doubles/FakeLibraryThumbnails.h"
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"
#include "ProductUI/Widgets/Library/LibraryEmptyView.h"
#include "ProductUI/Widgets/Library/LibraryGridView.h"
#include "ProductUI/Widgets/Library/LibraryQuickLookWindow.h"
#include "ProductUI/Widgets/Library/LibrarySearchEmptyView.h"
#include "ProductUI/Widgets/Library/LibrarySearchFieldView.h"
#include "ProductUI/Widgets/Library/LibraryWindowCloseObserver.h"
#include "ProductUI/Widgets/Library/LibraryWindowOpener.h"
#include "ProductUI/Widgets/Library/LibraryWindowView.h"
#include "ProductUI/Widgets/Library/MoviePicture.h"
#include "ProductUI/Widgets/Library/VideoFrameView.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/CaptureButtonStyles.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/HangGuard.h"
#include "Support/Patience.h"
#include "Support/TestFolders.h"
#include "Support/UnsafeMovieFiles.h"
#include "Support/WidgetPicture.h"

namespace quorvel {
namespace {

// Keeps what the window hands it.
class OpenedItemDouble final : public LibraryOpenedDetail {
 public:
  using LibraryOpenedDetail::LibraryOpenedDetail;
  // Keeps each opening in order, repeats included, so a test can tell how often the window handed
  // one over and what the latest was.
  void open(const Opened& opened) override { handed.push_back(opened); }
  void keysRouteChanged() override {}
  std::vector<Opened> handed;
};

// Holds the window, its model and the doubles behind them. Nothing is built until a test calls
// make(), since tests differ in the number of items and in whether there is a search or a detail.
class LibraryWindowFixture : public ::testing::Test {
 protected:
  // Builds the doubles, the model and the window in that order, then shows the window and runs
  // what that set going, so a test starts from a settled state. A test may call it again; the new
  // window then takes the place of the last one.
  void make(std::uint32_t count, bool withSearch, bool withDetail) {
    items = samples::sampleItems(count, 5);
    std::unordered_map<Uuid, LibraryItemTexts> texts;
    // Each item holds the same two words, so "invoice" finds all of them and a word outside the
    // two finds none.
    for (const LibraryItem& item : items) texts[item.id] = samples::shotTexts({"invoice", "total"});
    std::shared_ptr<LibrarySearchModel> search;
    if (withSearch) {
      searcher = std::make_shared<FakeLibrarySearcher>(main, items, texts);
      search = LibrarySearchModel::make(main, searcher, nullptr, 50);
    }
    LibraryWindowModel::Services services;
    services.trash = trash;
    library = std::make_shared<FakeLibraryBrowser>(items);
    // The model is preset with the same items, so a test that needs changes from this browser
    // calls the model's start() itself.
    services.browser = library;
    model = samples::sampleWindowModel(main, items, services, search);
    // Left empty without a detail, which is how the window knows that it cannot open items.
    LibraryWindowView::DetailBuilder detail;
    if (withDetail) {
      detail = [](LibraryKeysFocus::RouteSource, QWidget* parent) -> LibraryOpenedDetail* {
        return new OpenedItemDouble(parent);
      };
    }
    window = std::make_unique<LibraryWindowView>(main, model,
                                                 thumbnails ? thumbnails : libraryThumbnailCacheSample(items), detail);
    window->show();
    QApplication::processEvents();
    main.runUntilIdle();
  }

  // Held searches go on and the library's change streams end; the window and its model go, and the main
  // executor runs what that resumes before the fixture takes it down.
  void TearDown() override {
    // Both are null when a test did not ask for them, as the search is optional and make() may not
    // have run.
    if (searcher) searcher->release();
    if (library) library->finish();
    window.reset();
    model.reset();
    main.runUntilIdle();
  }

  // Declared first and so destroyed last, after the model and the window that run on it.
  ManualExecutor main;
  std::vector<LibraryItem> items;
  std::shared_ptr<FakeLibrarySearcher> searcher;
  std::shared_ptr<FakeLibraryBrowser> library;
  std::shared_ptr<FakeLibraryTrash> trash = std::make_shared<FakeLibraryTrash>();
  std::shared_ptr<LibraryWindowModel> model;
  // The sample cache unless a test sets its own before make().
  std::shared_ptr<LibraryThumbnailCache> thumbnails;
  std::unique_ptr<LibraryWindowView> window;
};

// Of twelve samples, numbers 3 and 8 are GIFs, so the GIF filter still shows a grid. The filter
// stays on GIFs to the end, which is why the content for "zebra" carries it, and clearing the
// query returns to the grid.
TEST_F(LibraryWindowFixture, theContentFollowsThePhaseTheFilterAndTheSearch) {
  make(12, true, true);
  EXPECT_EQ(window->content().kind, LibraryWindowView::Content::Kind::grid);
  EXPECT_NE(dynamic_cast<LibraryGridView*>(window->contentView()), nullptr);
  model->setFilter(LibraryFilter::gifs);
  EXPECT_EQ(window->content().kind, LibraryWindowView::Content::Kind::grid) << "every fifth sample is a GIF";
  // With no items at all the content is the empty library, although the GIF filter is still on.
  model->preset({}, LibraryWindowModel::Phase::ready);
  EXPECT_EQ(window->content().kind, LibraryWindowView::Content::Kind::noItems);
  model->preset(items, LibraryWindowModel::Phase::ready);
  model->setSearchQuery("invoice");
  main.runUntilIdle();
  EXPECT_EQ(window->content().kind, LibraryWindowView::Content::Kind::searchFound);
  model->setSearchQuery("zebra");
  main.runUntilIdle();
  EXPECT_EQ(window->content(), (LibraryWindowView::Content{LibraryWindowView::Content::Kind::searchNothing, "zebra",
                                                           LibraryFilter::gifs}));
  model->setSearchQuery("");
  main.runUntilIdle();
  EXPECT_EQ(window->content().kind, LibraryWindowView::Content::Kind::grid);
}

// Typed key by key: "t" and "to" find the samples' "total", then every longer query finds nothing,
// and the text quotes each one in full, not the first that found nothing.
TEST_F(LibraryWindowFixture, theNothingFoundTextQuotesTheWholeQueryAtEveryKey) {
  make(6, true, true);
  window->activateWindow();
  window->searchField()->setFocus();
  QApplication::processEvents();
  std::string typed;
  for (const char key : std::string("toxic")) {
    typed += key;
    QTest::keyClick(window->searchField(), key);
    // Run after each key, so the search for this query has ended before the next letter makes a
    // new one.
    main.runUntilIdle();
    QApplication::processEvents();
    ASSERT_EQ(window->searchField()->text().toStdString(), typed);
    if (typed.size() < 3) {
      EXPECT_EQ(window->content().kind, LibraryWindowView::Content::Kind::searchFound) << typed;
      continue;
    }
    // The content view is looked up again at each key, because the window may have replaced it.
    const auto* nothing = dynamic_cast<LibrarySearchEmptyView*>(window->contentView());
    ASSERT_NE(nothing, nullptr) << typed;
    EXPECT_EQ(nothing->presentation()->content().message.toStdString(),
              L10n::Library::searchNone(typed, LibraryFilter::all).resolved());
  }
}

// Clicked through to a kind the library does not hold (the three samples have no GIF), the grid that
// held the keyboard gives way to the empty view: the keyboard's place must not fall on to another
// segment, whose ring would make two segments look chosen. And once the keyboard is in the filter, a
// click takes it along to the chosen segment.
TEST_F(LibraryWindowFixture, onlyTheChosenFilterSegmentLooksChosenAfterClicks) {
  // Samples 0 to 2 are a screenshot, a recording and a screenshot.
  make(3, true, true);
  window->activateWindow();
  QApplication::processEvents();
  std::map<LibraryFilter, StyledButton*> segments;
  // Segments are recognised by their titles among all styled buttons; the count of four after the
  // loop shows that each title was found.
  for (StyledButton* button : window->findChildren<StyledButton*>()) {
    for (const LibraryFilter filter :
         {LibraryFilter::all, LibraryFilter::screenshots, LibraryFilter::recordings, LibraryFilter::gifs}) {
      if (button->text().toStdString() == L10n::Library::filter(filter).resolved()) segments[filter] = button;
    }
  }
  ASSERT_EQ(segments.size(), 4u);
  const auto click = [&](LibraryFilter filter) {
    QTest::mouseClick(segments[filter], Qt::LeftButton);
    main.runUntilIdle();
    QApplication::processEvents();
  };
  // The titles of the segments that look chosen or carry the focus ring, other than `chosen`.
  const auto markedBesides = [&](LibraryFilter chosen) {
    std::vector<std::string> marked;
    for (const auto& [filter, segment] : segments) {
      // A segment can look chosen in three ways, each of them checked: its style says selected, it
      // holds the focus, or a visible focus frame is around it. The frame is a widget of its own,
      // so it could stay behind on a segment that no longer has the focus.
      const auto& look = dynamic_cast<const SegmentButtonStyle&>(segment->buttonStyle());
      bool ringed = segment->hasFocus();
      for (const QFocusFrame* ring : window->findChildren<QFocusFrame*>()) {
        ringed = ringed || (ring->widget() == segment && ring->isVisible());
      }
      if (filter != chosen && (look.isSelected() || ringed)) marked.push_back(segment->text().toStdString());
    }
    return marked;
  };

  for (const LibraryFilter filter : {LibraryFilter::recordings, LibraryFilter::screenshots, LibraryFilter::gifs}) {
    click(filter);
    EXPECT_EQ(model->filter().get(), filter);
    EXPECT_TRUE(dynamic_cast<const SegmentButtonStyle&>(segments[filter]->buttonStyle()).isSelected());
    EXPECT_EQ(markedBesides(filter), std::vector<std::string>{}) << L10n::Library::filter(filter).resolved();
  }
  ASSERT_EQ(window->content().kind, LibraryWindowView::Content::Kind::nothingForFilter);
  EXPECT_TRUE(testing::savePicture(*window, "library", "window-filter-clicked-to-nothing"));
  {
    // Another window takes the activation and goes away at the end of the block. Activating the
    // library window again gives the focus back to a widget, and that must not put a ring on a
    // segment that is not chosen.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_FALSE(window->isActiveWindow());
  }
  window->activateWindow();
  QApplication::processEvents();
  ASSERT_TRUE(window->isActiveWindow());
  EXPECT_EQ(markedBesides(LibraryFilter::gifs), std::vector<std::string>{}) << "activated again";

  click(LibraryFilter::recordings);
  // Places the focus on a segment that is not the chosen one, so the click that follows has to
  // bring it along to the GIFs.
  segments[LibraryFilter::all]->setFocus(Qt::TabFocusReason);
  click(LibraryFilter::gifs);
  EXPECT_TRUE(segments[LibraryFilter::gifs]->hasFocus()) << "the keyboard's place goes with the click";
  EXPECT_EQ(markedBesides(LibraryFilter::gifs), std::vector<std::string>{});

  // A click leaves the keyboard in the search field; from there Tab reaches the picker at the chosen
  // segment, not at the one that held the keyboard last.
  QTest::mouseClick(window->searchField(), Qt::LeftButton);
  click(LibraryFilter::recordings);
  ASSERT_TRUE(window->searchField()->hasFocus());
  const auto inPicker = [&] {
    return std::ranges::any_of(segments, [](const auto& entry) { return entry.second->hasFocus(); });
  };
  // Ten presses are the limit, so a picker that Tab cannot reach fails the expectation below
  // instead of looping forever.
  for (int press = 0; press < 10 && !inPicker(); ++press) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
  }
  EXPECT_TRUE(segments[LibraryFilter::recordings]->hasFocus());
  EXPECT_EQ(markedBesides(LibraryFilter::recordings), std::vector<std::string>{});

  // Within the picker the arrow keys move and choose, as in a group of radio buttons; the grid that comes
  // back with the recordings leaves the keyboard in the picker.
  for (const auto& [key, filter] :
       {std::pair{Qt::Key_Right, LibraryFilter::gifs}, std::pair{Qt::Key_Left, LibraryFilter::recordings},
        std::pair{Qt::Key_Left, LibraryFilter::screenshots}}) {
    // The key goes to whichever widget has the focus, so each round starts where the last one
    // ended: recordings, right to GIFs, left to recordings, left to screenshots.
    QTest::keyClick(QApplication::focusWidget(), key);
    main.runUntilIdle();
    QApplication::processEvents();
    EXPECT_EQ(model->filter().get(), filter);
    EXPECT_TRUE(segments[filter]->hasFocus());
    EXPECT_EQ(markedBesides(filter), std::vector<std::string>{}) << L10n::Library::filter(filter).resolved();
  }
}

// With no detail to build, open is missing from the actions, and opening an item through the model
// still leaves the grid in place. With no search there is no field and no find action, and the
// Find command is disabled.
TEST_F(LibraryWindowFixture, withoutADetailOpenIsNeverOfferedAndNothingReplacesTheContent) {
  make(6, false, false);
  const std::vector<LibraryAction> shown = window->shownActions();
  EXPECT_EQ(std::ranges::find(shown, LibraryAction::open), shown.end());
  EXPECT_EQ(window->searchField(), nullptr);
  EXPECT_FALSE(window->findAction());
  model->open(items[0].id);
  EXPECT_EQ(window->content().kind, LibraryWindowView::Content::Kind::grid);
  EXPECT_FALSE(window->commands().find()->isEnabled()) << "Find needs a search";
}

TEST_F(LibraryWindowFixture, oneDetailStaysWhileItemsStayOpenAndHearsEveryOpening) {
  make(6, false, true);
  model->open(items[0].id);
  auto* detail = dynamic_cast<OpenedItemDouble*>(window->contentView());
  ASSERT_NE(detail, nullptr);
  // Opening the same item a second time counts as an opening of its own, which makes the one after
  // it the third.
  model->open(items[0].id);
  model->open(items[1].id);
  EXPECT_EQ(window->contentView(), detail) << "a new opening is the detail's to show, not a new detail";
  ASSERT_FALSE(detail->handed.empty());
  // The 3 is the number of the opening: item 0 twice, then item 1.
  EXPECT_EQ(detail->handed.back(), (LibraryOpenedDetail::Opened{items[1], std::nullopt, 3}));
  EXPECT_EQ(detail->handed.front().item, items[0]);

  model->closeDetail();
  // No events are processed between closing and this check, so the pointer is used before the
  // window's cleanup can delete the detail.
  EXPECT_TRUE(detail->isHidden()) << "hidden at once, before it is let go";
  EXPECT_EQ(window->content().kind, LibraryWindowView::Content::Kind::grid);
}

// With nothing selected the line gives the total of 6, and with one item selected it gives 1 of 6.
TEST_F(LibraryWindowFixture, theStatusLineCountsAndNamesTheReading) {
  make(6, true, true);
  EXPECT_EQ(window->countText(), QString::fromStdString(L10n::Library::count(6).resolved()));
  model->select(items[1].id);
  EXPECT_EQ(window->countText(), QString::fromStdString(L10n::Library::selected(1, 6).resolved()));
  EXPECT_TRUE(window->remarkText().isEmpty());
}

// The empty library names the capture shortcut in force: a new shortcut shows as soon as the model is
// told it changed, and one that is no longer registered gives way to the capture menu.
TEST(LibraryWindowEmptyState, NamesTheCaptureShortcutInForceAsSoonAsItChanges) {
  ManualExecutor main;
  std::optional<std::string> shortcut = "Ctrl+Shift+5";
  // The shortcut is captured by reference and asked for through the lambda, so changing the
  // variable alone tells the model nothing; captureShortcutChanged() is what makes it ask again.
  const auto model = LibraryWindowModel::make(
      main, {}, nullptr, [&shortcut] { return shortcut; }, Calendar{"UTC"},
      [] { return std::chrono::system_clock::time_point(std::chrono::seconds(samples::sampleNoon)); });
  model->preset({}, LibraryWindowModel::Phase::ready);
  LibraryWindowView window(main, model, libraryThumbnailCacheSample({}));
  window.show();
  // Looks up the content view at each call and wants the message in one of its labels, not just in
  // the computed content. The two failure texts tell a missing empty view from a message that did
  // not reach a label.
  const auto shownMessage = [&]() -> std::string {
    const auto* empty = dynamic_cast<const LibraryEmptyView*>(window.contentView());
    if (empty == nullptr) return "no empty state";
    const QString message = LibraryEmptyView::content(empty->kind()).message;
    const QList<QLabel*> labels = empty->findChildren<QLabel*>();
    const bool onScreen = std::ranges::any_of(labels, [&](const QLabel* label) { return label->text() == message; });
    return onScreen ? message.toStdString() : "not shown: " + message.toStdString();
  };
  EXPECT_EQ(shownMessage(), L10n::Library::emptyMessage(std::string("Ctrl+Shift+5")).resolved());

  shortcut = "Ctrl+Alt+K";
  model->captureShortcutChanged();
  EXPECT_EQ(shownMessage(), L10n::Library::emptyMessage(std::string("Ctrl+Alt+K")).resolved());

  shortcut = std::nullopt;
  model->captureShortcutChanged();
  EXPECT_EQ(shownMessage(), L10n::Library::emptyMessage(std::nullopt).resolved());
}

// What the window shows follows every change the library sends: a GIF exported while a recording is
// selected is counted with the rest, the last item going leaves the empty state and no count, and the
// first one coming in brings the grid back with its count.
TEST_F(LibraryWindowFixture, theShownCountAndContentFollowEveryChange) {
  make(4, true, true);
  // From here on the model follows the fake browser, so what is put or removed there arrives once
  // the executor has run.
  model->start();
  main.runUntilIdle();
  const QList<QLabel*> labels = window->findChildren<QLabel*>();
  // The status label is recognised by the text it shows now, then kept by reference. The same
  // label therefore has to carry each later count, which a count read from the window alone would
  // not prove.
  const auto found =
      std::ranges::find_if(labels, [&](const QLabel* label) { return label->text() == window->countText(); });
  ASSERT_NE(found, labels.end());
  const QLabel& shownCount = **found;
  // Grid and empty view are checked both ways, so exactly the expected one of the two is present.
  const auto expectShown = [&](bool grid, const std::string& count) {
    EXPECT_EQ(dynamic_cast<LibraryGridView*>(window->contentView()) != nullptr, grid);
    EXPECT_EQ(dynamic_cast<LibraryEmptyView*>(window->contentView()) != nullptr, !grid);
    EXPECT_EQ(shownCount.text().toStdString(), count);
  };
  model->select(items[1].id);
  ASSERT_EQ(items[1].kind, LibraryItemKind::recording);

  // Number 8 leaves 3 when divided by 5, so it is a GIF, and its identifier is not among the four
  // items shown. Adding it makes 5, with the recording still selected: 1 of 5.
  const LibraryItem gif = samples::sampleItems(9)[8];
  ASSERT_EQ(gif.kind, LibraryItemKind::gif);
  library->put(gif);
  main.runUntilIdle();
  expectShown(true, L10n::Library::selected(1, 5).resolved());

  // The GIF was added after `items` was filled, so it has to be listed apart for the library to
  // end up empty.
  std::vector<Uuid> all{gif.id};
  for (const LibraryItem& item : items) all.push_back(item.id);
  library->remove(all);
  main.runUntilIdle();
  expectShown(false, "");

  // The item comes back without a selection, so the line is the plain count of 1 again.
  library->put(items[0]);
  main.runUntilIdle();
  expectShown(true, L10n::Library::count(1).resolved());
}

// Confirming closes the dialog as well, and closing clears the request. The items have to be taken
// from the request before that, or nothing would be moved; two trashed items show that the order
// holds.
TEST_F(LibraryWindowFixture, trashingTakesTheItemsBeforeTheDismissalClearsTheRequest) {
  make(6, true, true);
  model->select(items[0].id);
  model->toggle(items[1].id);
  model->perform(LibraryAction::moveToTrash);
  QMessageBox* dialog = window->trashDialog();
  ASSERT_NE(dialog, nullptr);
  // The confirming button is found by its role, so the test does not depend on its title.
  for (QAbstractButton* button : dialog->buttons()) {
    if (dialog->buttonRole(button) == QMessageBox::DestructiveRole) button->click();
  }
  main.runUntilIdle();
  EXPECT_TRUE(model->trashRequest().get().empty());
  EXPECT_EQ(trash->trashed().size(), 2u);

  model->select(items[2].id);
  model->perform(LibraryAction::moveToTrash);
  ASSERT_NE(window->trashDialog(), nullptr);
  // Rejecting is the same as cancelling: the request is cleared and the trash keeps its two items.
  window->trashDialog()->reject();
  main.runUntilIdle();
  EXPECT_TRUE(model->trashRequest().get().empty());
  EXPECT_EQ(trash->trashed().size(), 2u) << "cancelled: nothing more moved";
}

// Setting an equal notice again, or clearing it, must not be read out, so three calls give one
// announcement.
TEST_F(LibraryWindowFixture, eachNewNoticeIsAnnouncedOnce) {
  make(6, true, true);
  LibraryWindowNotice copied;
  copied.count = 2;
  model->notice().set(copied);
  model->notice().set(copied);
  model->notice().set(std::nullopt);
  EXPECT_EQ(window->announcements(), 1);
}

// At 1080 wide several tool buttons are visible, and at 560 just one. The wide count is taken
// before the resize, since the lambda counts what is visible at the moment it is called.
TEST_F(LibraryWindowFixture, aNarrowWindowTradesTheButtonsForTheMenu) {
  make(6, true, true);
  window->resize(1080, 600);
  QApplication::processEvents();
  const auto buttons = window->findChildren<QToolButton*>();
  const auto visible = [&buttons] {
    return std::ranges::count_if(buttons, [](QToolButton* button) { return button->isVisible(); });
  };
  const auto wide = visible();
  window->resize(560, 600);
  QApplication::processEvents();
  EXPECT_EQ(visible(), 1) << "only the actions menu";
  EXPECT_GT(wide, 1);
}

// The focus and the model's route have to agree in both directions. Find moves the focus and the
// model then names the search field; cancelling the search starts in the model and the focus has
// to follow it back to the grid.
TEST_F(LibraryWindowFixture, theKeysFollowTheRouteAndFindFocusesTheField) {
  make(6, true, true);
  window->activateWindow();
  QApplication::processEvents();
  auto* grid = dynamic_cast<LibraryGridView*>(window->contentView());
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->hasFocus());
  window->commands().find()->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(window->searchField()->hasFocus());
  EXPECT_EQ(model->keys().get(), LibraryKeys::searchField);
  model->cancelSearch();
  QApplication::processEvents();
  EXPECT_TRUE(grid->hasFocus()) << "the model handed the keys back to the grid";
}

// A grey frame for the preview's test movie: Qt 6.4's FFmpeg back end gives the red and blue of
// RGB-coded pictures swapped, which grey does not show.
PixelImage quickLookFrame(std::uint8_t level) {
  PixelImage image;
  image.width = 64;
  image.height = 48;
  image.bytesPerRow = 64 * 4;
  // Fills all four bytes of each pixel with the level, then sets each fourth one, from index 3, to
  // 0xFF so that the picture is opaque. That is 64 * 48 * 4 = 12,288 bytes.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(64 * 48 * 4), level);
  for (std::size_t alpha = 3; alpha < bytes.size(); alpha += 4) bytes[alpha] = 0xFF;
  image.bgra = PixelBytes(std::move(bytes));
  return image;
}

// Also under a window recording's name, which holds a character beyond ASCII.
TEST_F(LibraryWindowFixture, quickLookPlaysARecordingAndStopsWhenItCloses) {
  const testing::TemporaryFolder folder;
  make(6, true, false);
  for (const char* name : {"Meeting.mov", "ffplay \u2013 anim 2026-12-15 04.33.55.mov"}) {
    const std::filesystem::path movie = folder.path() / name;
    testing::writeFrameMovie(movie, {{0, quickLookFrame(200)}, {0.2, quickLookFrame(200)}, {0.4, quickLookFrame(200)}});
    // Sample 1 is a recording. Its copy gets the path of the real movie, and the preset below
    // hands the changed list to the model, which holds its own items.
    LibraryItem recording = items[1];
    recording.fileURL = movie;
    items[1] = recording;
    model->preset(items, LibraryWindowModel::Phase::ready);
    model->select(recording.id);
    model->perform(LibraryAction::quickLook);
    main.runUntilIdle();
    LibraryQuickLookWindow& preview = *window->quickLook();
    ASSERT_NE(preview.movie(), nullptr) << name;
    // Decoding takes real time outside the manual executor, so the test waits, with a limit, for
    // the movie to be visible and to hold a frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.movie()->isHidden() && !preview.movie()->frame().isNull(); },
                                testing::patienceMs))
        << name;
    const QImage& frame = preview.movie()->frame();
    EXPECT_EQ(preview.movie()->picture()->shape(), QSize(64, 48)) << name;
    // The frame is scaled to the rectangle it is shown in, not kept at the movie's 64 by 48; one
    // pixel is allowed for rounding.
    EXPECT_NEAR(frame.width(), preview.movie()->pictureRect().width(), 1) << name << ": drawn at the size shown";
    // The three levels either way leave room for what video coding and colour conversion change.
    EXPECT_NEAR(frame.pixelColor(32, 24).green(), 200, 3) << name;
    ASSERT_TRUE(QDir().mkpath(QString(quorvel::testing::testBinaryFolder()) + "/library"));
    ASSERT_TRUE(preview.grab().save(QString(quorvel::testing::testBinaryFolder()) + "/library/quick-look-movie.png"));

    // Closing hides the movie view and drops its picture but keeps the view, and the second name
    // goes through the same steps after that.
    QTest::keyClick(&preview, Qt::Key_Escape);
    EXPECT_TRUE(preview.movie()->isHidden()) << name;
    EXPECT_EQ(preview.movie()->picture(), nullptr) << name << ": the movie let go";
  }
}

// A recording whose file was replaced by one that is no plain movie keeps its still frame: its player refuses
// the file without following the link or waiting for the FIFO's writer, and the preview goes on answering.
TEST_F(LibraryWindowFixture, quickLookOfAMovieReplacedByALinkOrAFifoKeepsItsStillAndAnswers) {
  const testing::TemporaryFolder folder;
  make(6, true, false);
  const std::filesystem::path elsewhere = folder.path() / "Elsewhere.mov";
  testing::writeFrameMovie(elsewhere, {{0, quickLookFrame(200)}, {0.2, quickLookFrame(200)}});
  const std::filesystem::path listed = folder.path() / "Listed.mov";
  for (const testing::UnsafeMovieFile& unsafe : testing::unsafeMovieFiles()) {
    SCOPED_TRACE(unsafe.name);
    // Puts each kind of file at the same listed path, with the real movie elsewhere for a link to
    // point to.
    unsafe.put(listed, elsewhere);
    LibraryItem recording = items[1];
    recording.fileURL = listed;
    items[1] = recording;
    model->preset(items, LibraryWindowModel::Phase::ready);
    model->select(recording.id);
    // Lives until the end of the round, so it covers the opening, the waiting and the closing.
    const testing::HangGuard guard(std::string("quick look opening ") + unsafe.name);
    model->perform(LibraryAction::quickLook);
    main.runUntilIdle();
    LibraryQuickLookWindow& preview = *window->quickLook();
    bool turned = false;
    // A timer of 0 ms fires as soon as the event loop turns, so this shows that opening the file
    // did not block the main thread.
    QTimer::singleShot(0, &preview, [&turned] { turned = true; });
    ASSERT_TRUE(QTest::qWaitFor([&turned] { return turned; }, testing::patienceMs));
    ASSERT_TRUE(preview.isVisible());
    // The player refuses the file on its own thread, and the still stays.
    EXPECT_TRUE(QTest::qWaitFor(
        [&preview] { return preview.movie() == nullptr || preview.movie()->picture() == nullptr; }, testing::patienceMs))
        << "the movie played";
    // The still is all there is to see, and the preview must still take its key and close.
    QTest::keyClick(&preview, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible()) << "the preview did not answer its key";
  }
}

// The preview steps through the selection and tells the model where it is: item 0, then item 1
// after Right. Another Right stays on item 1 instead of going round, and Escape clears the model's
// address along with hiding the window.
TEST_F(LibraryWindowFixture, quickLookShowsTheSelectedFilesOneByOne) {
  make(6, true, false);
  model->select(items[0].id);
  model->toggle(items[1].id);
  model->perform(LibraryAction::quickLook);
  main.runUntilIdle();
  LibraryQuickLookWindow& preview = *window->quickLook();
  ASSERT_TRUE(preview.isVisible());
  EXPECT_FALSE(preview.shown().isNull());
  QTest::keyClick(&preview, Qt::Key_Right);
  main.runUntilIdle();
  EXPECT_EQ(model->quickLookURL().get(), items[1].fileURL);
  QTest::keyClick(&preview, Qt::Key_Right);
  EXPECT_EQ(model->quickLookURL().get(), items[1].fileURL) << "the last stays";
  QTest::keyClick(&preview, Qt::Key_Escape);
  EXPECT_FALSE(model->quickLookURL().get());
  EXPECT_FALSE(preview.isVisible());
}

// Full-size pictures that never come, each counting its task's cancellation; the grid's come at once.
class EndlessPreviews final : public LibraryThumbnailing {
 public:
  // Answers grid sizes at once, and holds a request of the preview's size until endAll(). The
  // handler lives across the wait, so a cancellation is counted while the task is suspended.
  // Cancelling does not resume the task: its continuation stays in `held`.
  Task<std::optional<LibraryThumbnail>> thumbnail(LibraryItem item, std::int64_t maxPixelSize,
                                                  LibraryLoadingPlace = {}) override {
    if (maxPixelSize != LibraryQuickLookWindow::previewPixelSize) {
      co_return FakeLibraryThumbnails::picture(item, maxPixelSize);
    }
    const CancellationHandler stopped([this] { ++cancelled; });
    auto wait = [this](Continuation<void> end) { held.push_back(std::move(end)); };
    co_await withContinuation<void>(std::move(wait));
    co_return std::nullopt;
  }

  void endAll() {
    // The list is emptied before the first resume, so a task that asks for another picture as it
    // runs on cannot change the list being walked.
    for (const Continuation<void>& end : std::exchange(held, {})) end.resume();
  }

  std::vector<Continuation<void>> held;
  int cancelled = 0;
};

// A picture still loading when the preview closes, by Escape or by Space, is given up as one stepped away from.
TEST_F(LibraryWindowFixture, closingQuickLookEndsItsLoadAsSteppingDoes) {
  const auto previews = std::make_shared<EndlessPreviews>();
  // Has to be set before make(), which otherwise gives the window the sample cache.
  thumbnails = LibraryThumbnailCache::make(previews, 1 << 26, 512, 4);
  make(6, true, false);
  model->select(items[0].id);
  // Items 0 and 2 are both screenshots, so each preview is a picture to load and not a movie to
  // play.
  model->toggle(items[2].id);
  model->perform(LibraryAction::quickLook);
  main.runUntilIdle();
  LibraryQuickLookWindow& preview = *window->quickLook();
  QTest::keyClick(&preview, Qt::Key_Right);
  main.runUntilIdle();
  // Stepping from item 0 to item 2 gives up the first load. Escape then gives up the second, and
  // Space the one begun by opening the preview again, so the count goes 1, 2, 3.
  EXPECT_EQ(previews->cancelled, 1) << "stepped on";
  QTest::keyClick(&preview, Qt::Key_Escape);
  main.runUntilIdle();
  EXPECT_EQ(previews->cancelled, 2) << "closed by Escape";
  model->perform(LibraryAction::quickLook);
  main.runUntilIdle();
  ASSERT_TRUE(preview.isVisible());
  QTest::keyClick(&preview, Qt::Key_Space);
  main.runUntilIdle();
  EXPECT_FALSE(preview.isVisible());
  EXPECT_EQ(previews->cancelled, 3) << "closed by Space";
  // All three loads are still suspended, as cancelling alone does not end them. They are resumed
  // and run to their end here, while the window and the cache still exist.
  EXPECT_EQ(previews->held.size(), 3U);
  previews->endAll();
  main.runUntilIdle();
}

// The enabled states are read after refresh(), which brings the commands in line with the
// selection. With one item, show in folder is enabled; with two, the first two commands are
// disabled.
TEST_F(LibraryWindowFixture, itemCommandsFollowTheSelection) {
  make(6, true, true);
  const auto& commands = window->commands().itemCommands();
  model->select(items[0].id);
  window->commands().refresh();
  EXPECT_TRUE(commands[2]->isEnabled()) << "show in folder";
  model->toggle(items[1].id);
  window->commands().refresh();
  EXPECT_FALSE(commands[0]->isEnabled());
  EXPECT_FALSE(commands[1]->isEnabled());
}

TEST_F(LibraryWindowFixture, picturesForAPersonToLookAt) {
  make(40, true, true);
  window->resize(1100, 760);
  model->select(items[2].id);
  QApplication::processEvents();
  EXPECT_TRUE(testing::savePicture(*window, "library", "window-grid"));
  model->setSearchQuery("invoice");
  main.runUntilIdle();
  QApplication::processEvents();
  EXPECT_TRUE(testing::savePicture(*window, "library", "window-search"));
  model->setSearchQuery("");
  // The query is cleared first, so the last picture shows the empty library and not a search.
  model->preset({}, LibraryWindowModel::Phase::ready);
  main.runUntilIdle();
  QApplication::processEvents();
  EXPECT_TRUE(testing::savePicture(*window, "library", "window-empty"));
}

// The header and the status line stand on the window's own background, which follows a switch as the grid
// does, from light to dark and back; the thumbnails keep their own colours, so the strips are looked at
// on their own.
TEST_F(LibraryWindowFixture, theWholeWindowTakesTheAppearanceTheDesktopSwitchesTo) {
  // One source serves the whole test, so the window sees a switch of the appearance it already
  // follows, not a new source.
  ManualAppearanceSource appearance;
  Palette::follow(appearance);
  for (const bool madeDark : {false, true}) {
    SCOPED_TRACE(madeDark ? "made dark" : "made light");
    // Set before make(), so the window is built in this appearance. With the inner loop this
    // covers a window made light and one made dark, each in its own appearance and then in the
    // other.
    appearance.set(DesktopAppearance{.dark = madeDark});
    make(12, true, true);
    QWidget& header = *window->searchField()->parentWidget();
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    // The strip has no accessor here, so it is reached as the parent of the label that shows the
    // count.
    const auto countLine =
        std::ranges::find_if(labels, [&](const QLabel* label) { return label->text() == window->countText(); });
    ASSERT_NE(countLine, labels.end());
    QWidget& statusLine = *(*countLine)->parentWidget();
    for (const bool dark : {madeDark, !madeDark}) {
      appearance.set(DesktopAppearance{.dark = dark});
      QApplication::processEvents();
      const QColor background = Palette::color(Palette::Token::window, Palette::currentAppearance());
      const QImage whole = window->grab().toImage();
      // Cuts a widget's area out of one picture of the whole window. A picture of the strip by
      // itself would not prove what the window shows behind it.
      const auto part = [&](QWidget& widget) {
        return whole.copy(QRect(widget.mapTo(window.get(), QPoint()), widget.size()));
      };
      EXPECT_TRUE(testing::drawnIn(part(header), background)) << "the header";
      EXPECT_TRUE(testing::drawnIn(part(statusLine), background)) << "the status line";
      // The thumbnails cover part of the grid in their own colours, so the background is asked for
      // in more than half of the picture and not in all of it.
      EXPECT_GT(testing::shareOf(whole, background), 0.5) << "the grid's background";
    }
  }
  // Puts the default appearance back while the source still exists, so the last switch does not
  // stay in force.
  appearance.set(DesktopAppearance{});
}

// The captured action is shared by the whole program, so the test clears it first, in case another
// one left an action behind. It clears it again at the end, because the action refers to the local
// counter.
TEST(LibraryWindowOpener, opensOnlyOnceAnActionWasCaptured) {
  LibraryWindowOpener::capture(nullptr);
  EXPECT_FALSE(LibraryWindowOpener::open());
  int opened = 0;
  LibraryWindowOpener::capture([&opened] { ++opened; });
  EXPECT_TRUE(LibraryWindowOpener::open());
  EXPECT_EQ(opened, 1);
  LibraryWindowOpener::capture(nullptr);
}

TEST(LibraryWindowCloseObserver, reportsTheClosingOfTheWindowItIsIn) {
  QWidget first;
  QWidget second;
  auto* held = new QWidget(&first);
  int closed = 0;
  new LibraryWindowCloseObserver(*held, [&closed] { ++closed; });
  // The widget moves to another window after the observer was made. Closing the first window must
  // then report nothing, and closing the second must report once, so the observer has to follow
  // the widget and not remember the window it began in.
  held->setParent(&second);
  first.show();
  second.show();
  first.close();
  EXPECT_EQ(closed, 0);
  second.close();
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace quorvel
