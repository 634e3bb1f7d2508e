// The detail frame: the identity of its content, which openings make a new content and model, the
// closing of the model when the frame leaves or its window closes, and its header.
#include "ProductUI/LibraryDetail/LibraryDetailView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

#include "../Models/Detail/DetailDoubles.h"
#include "../Models/LibrarySamples.h"
#include "ProductUI/Models/Doubles/FakeLibraryItemTexts.h"
#include "ProductUI/Models/Doubles/FakeLibraryReadingRetrier.h"
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

using Key = LibraryDetailView::DetailKey;
using Opened = LibraryOpenedDetail::Opened;

// Keeps the model it was made for and every item handed to it.
class ContentDouble final : public LibraryDetailContent {
 public:
  // The list begins with the item the content was made for, so front() is that item and back() the
  // latest one handed over.
  ContentDouble(LibraryDetailModels::Detail model, const LibraryItem& item, QWidget* parent)
      : LibraryDetailContent(parent), model(std::move(model)), items{item} {}
  void itemChanged(const LibraryItem& item) override { items.push_back(item); }
  void keysRouteChanged() override {}

  LibraryDetailModels::Detail model;
  std::vector<LibraryItem> items;
};

// Runs the real frame and the real models over fakes. Of the content makers only the one for
// pictures is set, and it returns a double, so a test can compare the content's address and its
// model to see whether either was made anew.
class LibraryDetailFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LibraryDetailModels::Parts parts;
    parts.texts = std::make_shared<FakeLibraryItemTexts>();
    parts.retrier = std::make_shared<FakeLibraryReadingRetrier>();
    parts.pasteboard = std::make_shared<samples::CollectingPasteboard>();
    models = std::make_shared<LibraryDetailModels>(main, parts);
    // The content is returned as a bare pointer and handed the parent, which owns it by Qt's rule
    // for children.
    contents.picture = [](const LibraryDetailModels::Picture& model, const LibraryItem& item,
                          const LibraryDetailContext&,
                          QWidget* parent) -> LibraryDetailContent* { return new ContentDouble(model, item, parent); };
  }

  std::unique_ptr<LibraryDetailView> makeFrame(QWidget* parent = nullptr) {
    return std::make_unique<LibraryDetailView>(
        main, main, models, libraryThumbnailCacheSample({}), Calendar{"UTC"}, contents, [this] { ++backs; }, nullptr,
        parent);
  }

  // The frame makes its content when events run, not within open(), so they are run before
  // looking. The result is null when the frame shows no content.
  static ContentDouble* contentOf(const LibraryDetailView& frame) {
    QApplication::processEvents();
    return dynamic_cast<ContentDouble*>(frame.content());
  }

  ManualExecutor main;
  std::shared_ptr<LibraryDetailModels> models;
  LibraryDetailContents contents;
  // Counts how often the frame asked to go back.
  int backs = 0;
  const LibraryItem shot = samples::item(1);
};

// Two openings with equal keys share one content, so the cases fix which differences must give a
// new one. The item counts by identity, not by its values: a changed first word leaves the key
// equal.
TEST_F(LibraryDetailFrameTest, theKeyIsTheItemTheHitItsFirstSecondAndTheOpening) {
  const SearchHit typed = samples::hit(shot, SearchSource::shotText, {samples::match("total")});
  // A spoken match has a time, 2.5 seconds; the typed one above has none.
  const SearchHit spoken = samples::hit(shot, SearchSource::spoken, {samples::match("total", 2.5)});
  LibraryItem changed = shot;
  changed.firstWords = "Invoice";
  struct Case {
    const char* name;
    Opened a;
    Opened b;
    bool equal;
  };
  // A hit with no matches and a hit whose match has no time both lack a first second, so their
  // keys are equal.
  const std::vector<Case> cases{
      {"a changed value of the item", {shot, typed, 1}, {changed, typed, 1}, true},
      {"no second on either side", {shot, typed, 1}, {shot, samples::hit(shot, SearchSource::shotText, {}), 1}, true},
      {"a new opening", {shot, typed, 1}, {shot, typed, 2}, false},
      {"a hit of another source", {shot, typed, 1}, {shot, spoken, 1}, false},
      {"a hit and none", {shot, typed, 1}, {shot, std::nullopt, 1}, false},
      {"another first second",
       {shot, spoken, 1},
       {shot, samples::hit(shot, SearchSource::spoken, {samples::match("total", 3)}), 1},
       false},
      {"another item", {shot, std::nullopt, 1}, {samples::item(2), std::nullopt, 1}, false},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(Key::of(each.a) == Key::of(each.b), each.equal) << each.name;
  }
  EXPECT_EQ(Key::of({shot, spoken, 1}).second, 2.5);
  EXPECT_EQ(Key::of({shot, spoken, 1}).hit, spoken.id());
}

TEST_F(LibraryDetailFrameTest, aChangedItemReachesTheSameContentAndANewOpeningMakesANewOne) {
  const std::unique_ptr<LibraryDetailView> frame = makeFrame();
  frame->open({shot, std::nullopt, 1});
  ContentDouble* first = contentOf(*frame);
  ASSERT_NE(first, nullptr);

  LibraryItem changed = shot;
  changed.firstWords = "Invoice";
  // The same opening number with changed values: the existing content is told of the new item and
  // is not replaced.
  frame->open({changed, std::nullopt, 1});
  EXPECT_EQ(contentOf(*frame), first);
  EXPECT_EQ(first->items.back(), changed);
  // Asking the models for the key that is already open gives back the open model, so an equal
  // result shows that it was not closed and made again.
  EXPECT_EQ(models->detail(changed, std::nullopt, 1), first->model) << "the model stays open";

  const SearchHit typed = samples::hit(shot, SearchSource::shotText, {samples::match("total")});
  // Both the hit and the opening number differ from before; either one is enough for a new key.
  frame->open({changed, typed, 2});
  ContentDouble* second = contentOf(*frame);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_NE(second->model, first->model);
}

TEST_F(LibraryDetailFrameTest, changesInOneTurnMakeOneModelAndOneContent) {
  int made = 0;
  // Replaced before makeFrame(), because the frame is given the content makers when it is
  // constructed.
  contents.picture = [&made](const LibraryDetailModels::Picture& model, const LibraryItem& item,
                             const LibraryDetailContext&, QWidget* parent) -> LibraryDetailContent* {
    ++made;
    return new ContentDouble(model, item, parent);
  };
  const std::unique_ptr<LibraryDetailView> frame = makeFrame();
  const SearchHit typed = samples::hit(shot, SearchSource::shotText, {samples::match("total")});
  // No events run between these three calls, so the first two openings are overtaken and only the
  // last, item 2 with opening 1, gets a content.
  frame->open({shot, typed, 0});
  frame->open({samples::item(2), typed, 0});
  frame->open({samples::item(2), typed, 1});
  QApplication::processEvents();
  EXPECT_EQ(made, 1);
  // front() is the item the content was made with, which shows that it was not made for the first
  // shot and updated afterwards.
  EXPECT_EQ(contentOf(*frame)->items.front(), samples::item(2));
}

TEST_F(LibraryDetailFrameTest, leavingClosesTheModelButAFrameLeftBeforeNeverClosesANewerOne) {
  QWidget holder;
  // The frame is a child of the holder but owned by this pointer. The holder is declared first and
  // so destroyed last; in the other order it would delete the frame, and the pointer would delete
  // it again.
  std::unique_ptr<LibraryDetailView> old = makeFrame(&holder);
  holder.show();
  old->open({shot, std::nullopt, 1});
  ASSERT_NE(contentOf(*old), nullptr);
  old->hide();
  EXPECT_FALSE(models->hasOpenDetail()) << "hidden by the window: the detail is left";

  const std::unique_ptr<LibraryDetailView> reopened = makeFrame(&holder);
  reopened->open({shot, std::nullopt, 2});
  ASSERT_NE(contentOf(*reopened), nullptr);
  // The old frame goes away while the newer one has its model open. Its leaving may close only the
  // model it opened itself, for opening 1, not the one for opening 2.
  old.reset();
  EXPECT_TRUE(models->hasOpenDetail());
  // An open model alone could be a different one; this shows that it is still the model the
  // visible content uses.
  EXPECT_EQ(models->detail(shot, std::nullopt, 2), contentOf(*reopened)->model);
}

TEST_F(LibraryDetailFrameTest, closingTheWindowClosesTheModelAndGoesBack) {
  QWidget window;
  const std::unique_ptr<LibraryDetailView> frame = makeFrame(&window);
  window.show();
  frame->open({shot, std::nullopt, 1});
  ASSERT_NE(contentOf(*frame), nullptr);
  // Closing the window also hides the frame inside it, yet the way back must be taken exactly
  // once.
  window.close();
  EXPECT_FALSE(models->hasOpenDetail());
  EXPECT_EQ(backs, 1);
}

TEST_F(LibraryDetailFrameTest, aRecordingOpensNothingUntilARecordingViewIsGiven) {
  const std::unique_ptr<LibraryDetailView> frame = makeFrame();
  // A shot is opened first so that there is a model to close: the checks below then show both that
  // the old model is gone and that no new one took its place.
  frame->open({shot, std::nullopt, 1});
  ASSERT_NE(contentOf(*frame), nullptr);
  frame->open({samples::item(3, LibraryItemKind::recording), std::nullopt, 2});
  QApplication::processEvents();
  EXPECT_EQ(frame->content(), nullptr);
  EXPECT_FALSE(models->hasOpenDetail()) << "no player started for a view that is not there";
}

TEST_F(LibraryDetailFrameTest, theHeaderNamesTheFileCutInTheMiddleAndTheWholeDate) {
  LibraryItem named = shot;
  named.fileURL = "/library/Screenshot 2026-12-14 at 10.15.42 with a very long name that goes on and on.png";
  QWidget window;
  // Too narrow for the whole file name beside the date, so the title has to be shortened.
  window.resize(640, 300);
  const std::unique_ptr<LibraryDetailView> frame = makeFrame(&window);
  frame->resize(640, 300);
  window.show();
  frame->open({named, std::nullopt, 1});
  QApplication::processEvents();
  EXPECT_EQ(frame->titleText(), QString::fromStdString(named.fileURL.filename().string()));
  // Takes the date to be the label found last, so a label added after it in the header would break
  // this lookup.
  const auto* date = frame->findChildren<QLabel*>().last();
  EXPECT_EQ(date->text(), frame->dateText());
  // The date comes from the item, not from the file name, which says 2026. A narrow no-break
  // space, U+202F, stands before PM.
  EXPECT_EQ(frame->dateText(), QStringLiteral("November 14, 2023 at 10:13\u202fPM"));
  EXPECT_GE(date->width(), date->sizeHint().width()) << "the date is never cut";
  for (const QLabel* label : frame->findChildren<QLabel*>()) {
    // The title label is found by its accessible name, which keeps the whole file name while the
    // visible text is cut. The cut must leave both the beginning and the extension to be read.
    if (label->accessibleName() == frame->titleText()) {
      EXPECT_TRUE(label->text().contains(QStringLiteral("…"))) << label->text().toStdString();
      EXPECT_TRUE(label->text().startsWith(QStringLiteral("Screenshot 2026"))) << label->text().toStdString();
      EXPECT_TRUE(label->text().endsWith(QStringLiteral(".png")));
    }
  }
  // Escape pressed on the button and a click on it each go back once, which makes two.
  QTest::keyClick(frame->backButton(), Qt::Key_Escape);
  frame->backButton()->click();
  EXPECT_EQ(backs, 2);
  EXPECT_TRUE(frame->backButton()->toolTip().contains(QStringLiteral("Esc")));
}

}  // namespace
}  // namespace quorvel
