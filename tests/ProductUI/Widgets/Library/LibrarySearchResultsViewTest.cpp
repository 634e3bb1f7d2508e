// The search results over a search model: the height estimate, rows and their choosing, the scroll to
// a selection, the marker behind the found words in either contrast, the empty forms, and pictures for
// a person to look at (library/search-*.png).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "../../Models/Search/SearchSamples.h"
#include "LibraryWindowSamples.h"
#include "LookPixels.h"
#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Models/Doubles/FakeLibrarySearcher.h"
#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Models/Search/LibrarySearchTexts.h"
#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"
#include "ProductUI/Widgets/Library/LibrarySearchEmptyView.h"
#include "ProductUI/Widgets/Library/LibrarySearchResultsView.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/WidgetPicture.h"

namespace quorvel {
namespace {

// Builds a group of default rows for the height estimate, which is given no model and no view.
// `more` sets the group's count apart from the rows it holds.
LibrarySearchGroup groupOf(std::size_t rows, std::int64_t more) {
  LibrarySearchGroup group;
  group.rows.resize(rows);
  group.more = more;
  return group;
}

// The estimate is a plain function of the groups and the second argument, so it is checked without
// a widget. Four further hits add to the height of a group with one row, and an empty list still
// has a height, 64 at 16, not zero.
TEST(LibrarySearchResultsView, theHeightEstimateFollowsTheLayout) {
  EXPECT_EQ(LibrarySearchResultsView::height({groupOf(2, 0), groupOf(1, 0)}, 12), 226);
  EXPECT_EQ(LibrarySearchResultsView::height({groupOf(1, 4)}, 12), 24 + 18 + 14 + 84);
  EXPECT_EQ(LibrarySearchResultsView::height({}, 16), 64);
}

// Shows the results view over a search model with twelve items, a fake searcher and a list of the
// rows chosen. The model has no change stream, so results change only through the query.
class LibrarySearchResultsFixture : public ::testing::Test {
 protected:
  LibrarySearchResultsFixture() {
    items = samples::sampleItems(12, 3);
    std::unordered_map<Uuid, LibraryItemTexts> texts;
    for (std::size_t index = 0; index < items.size(); ++index) {
      // Each item holds "invoice", so that word finds all twelve; "draft" and "total" take turns
      // by even and odd index.
      texts[items[index].id] = samples::shotTexts({"invoice", index % 2 ? "total" : "draft", "invoice"});
      items[index].kind = LibraryItemKind::screenshot;
      // Items 0, 3, 6 and 9 get an empty application name and the rest get one, so the first two
      // groups cover a heading without an application and one with it.
      items[index].appName = index % 3 ? "Text Editor" : "";
    }
    searcher = std::make_shared<FakeLibrarySearcher>(main, items, texts);
    search = LibrarySearchModel::make(main, searcher, nullptr, 50);
    results =
        std::make_unique<LibrarySearchResultsView>(main, search, libraryThumbnailCacheSample(items), Calendar{"UTC"},
                                                   16, [this](const LibrarySearchRow& row) { chosen.push_back(row); });
    results->resize(720, 420);
    results->show();
  }

  // Sets the query on the model rather than through a field, then runs the executor until the
  // results are in.
  void type(const std::string& words) {
    search->setQuery(words);
    main.runUntilIdle();
  }

  ManualExecutor main;
  std::vector<LibraryItem> items;
  std::shared_ptr<FakeLibrarySearcher> searcher;
  std::shared_ptr<LibrarySearchModel> search;
  std::unique_ptr<LibrarySearchResultsView> results;
  std::vector<LibrarySearchRow> chosen;
};

TEST_F(LibrarySearchResultsFixture, aClickedRowIsChosen) {
  type("invoice");
  ASSERT_FALSE(search->groups().get().empty());
  // A row of the second group is clicked, so choosing the first row by default would not pass.
  const LibrarySearchRow& second = search->groups().get()[1].rows.front();
  // Row frames are in content coordinates. The view is not scrolled yet, so here they are the same
  // as viewport coordinates.
  const QRectF frame = *results->rowFrame(second.id);
  QTest::mouseClick(results->viewport(), Qt::LeftButton, Qt::NoModifier, frame.center().toPoint());
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].id, second.id);
  QTest::mouseClick(results->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(chosen.size(), 1u) << "empty space chooses nothing";
}

// The accessible children run in the order shown, a heading and then its rows, so child 0 is the
// first group's heading and child 1 its first row. The children cover the groups in view, not the
// whole result.
TEST_F(LibrarySearchResultsFixture, assistiveTechnologiesReadHeadersAndRowsInViewAndChooseARow) {
  type("invoice");
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(results.get());
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->childCount(), 2);
  EXPECT_LT(list->childCount(), 3 * static_cast<int>(search->groups().get().size())) << "only the groups in view";
  const LibrarySearchGroup& group = search->groups().get().front();
  QAccessibleInterface* header = list->child(0);
  EXPECT_EQ(header->role(), QAccessible::Heading);
  EXPECT_EQ(header->text(QAccessible::Name).toStdString(),
            L10n::Library::searchItemTitle(group.item, Calendar{"UTC"}, TextLocale::current()))
      << "a group without an application is its title alone";
  QAccessibleInterface* row = list->child(1);
  EXPECT_EQ(row->role(), QAccessible::ListItem);
  EXPECT_EQ(row->text(QAccessible::Name).toStdString(),
            L10n::Library::searchRowLabel(group.rows.front(), Calendar{"UTC"}, TextLocale::current()));
  EXPECT_EQ(row->state().selected, search->selectedID().get() == group.rows.front().id);
  // Pressing through accessibility must end in the same callback as a mouse click.
  row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].id, group.rows.front().id);

  const LibrarySearchGroup& second = search->groups().get()[1];
  // Skips the first heading and the rows, checks the next heading, which belongs to the second
  // group, and stops there.
  for (int index = 0; index < list->childCount(); ++index) {
    if (list->child(index)->role() != QAccessible::Heading || index == 0) continue;
    EXPECT_EQ(list->child(index)->text(QAccessible::Name).toStdString(),
              L10n::Library::searchItemTitle(second.item, Calendar{"UTC"}, TextLocale::current()) + ", " +
                  *second.item.appName)
        << "the title and the application, one heading";
    break;
  }
}

// Scrolls no further than needed: the selected row's bottom, rounded up to a whole pixel, meets
// the viewport's lower edge. Selecting an identifier that no row has must leave the offset alone.
TEST_F(LibrarySearchResultsFixture, movingTheSelectionScrollsItsRowJustIntoView) {
  type("invoice");
  EXPECT_EQ(results->verticalScrollBar()->value(), 0);
  for (int step = 0; step < 6; ++step) search->moveSelection(1);
  const QRectF frame = *results->rowFrame(*search->selectedID().get());
  EXPECT_EQ(std::ceil(frame.bottom()), results->verticalScrollBar()->value() + results->viewport()->height());
  const int offset = results->verticalScrollBar()->value();
  search->select("no such row");
  EXPECT_EQ(results->verticalScrollBar()->value(), offset);
}

// The found words' marker is outlined in the mark's edge colour exactly when the desktop asks for
// increased contrast, as the marker behind a transcript's words is. In the dark appearances the edge
// (white under increased contrast) stands apart from the window, the band and the words alike.
TEST_F(LibrarySearchResultsFixture, theFoundWordsMarkerIsOutlinedUnderIncreasedContrast) {
  type("invoice");
  const LibrarySearchRow& row = search->groups().get()[1].rows.front();
  // The selected row is drawn with a ring, which the pixel scan below could take for the marker's
  // edge.
  ASSERT_NE(search->selectedID().get(), row.id) << "a row that carries no selection ring";
  const QRect frame = results->rowFrame(row.id)->toAlignedRect();
  // Under standard contrast the edge token is the band's own yellow, so both passes look for the edge
  // that increased contrast gives.
  std::optional<QColor> edge;
  // Increased contrast must come first, as the edge colour is taken in the first pass and looked
  // for in both.
  for (const bool increased : {true, false}) {
    ManualAppearanceSource appearance(DesktopAppearance{true, increased, false});
    Palette::follow(appearance);
    const QImage picture = results->viewport()->grab().toImage();
    const QColor mark = Palette::color(Palette::Token::mark);
    if (!edge) edge = Palette::color(Palette::Token::markEdge);
    const int middle = frame.center().y();
    // Walks right along the row's middle line to the first pixel in the mark's colour, which is
    // where the band begins. Reaching the row's right side means no band was drawn.
    int bandStart = frame.left();
    while (bandStart < frame.right() && !testing::sameColor(picture.pixelColor(bandStart, middle), mark)) ++bandStart;
    ASSERT_LT(bandStart, frame.right()) << "the band shows behind the words";
    // Down the band's column from the row's top to the band: its top edge, then the band.
    const int column = bandStart + 10;
    bool edged = false;
    // Stops at the first pixel of the band itself, so just the part above it is searched for the
    // edge. The tolerance of 64 lets edge pixels count that are blended with their surroundings.
    for (int y = frame.top(); y < middle && !testing::sameColor(picture.pixelColor(column, y), mark); ++y) {
      edged = edged || testing::sameColor(picture.pixelColor(column, y), *edge, 64);
    }
    EXPECT_EQ(edged, increased) << (increased ? "increased contrast" : "standard contrast");
    if (increased) {
      EXPECT_TRUE(testing::savePicture(*results, "library", "search-results-increased-contrast"));
    }
  }
  // The loop's last pass leaves a dark appearance in force; following a default source ends the
  // test with the default one.
  ManualAppearanceSource standard;
  Palette::follow(standard);
}

TEST_F(LibrarySearchResultsFixture, picturesForAPersonToLookAt) {
  type("invoice total");
  search->moveSelection(1);
  EXPECT_TRUE(testing::savePicture(*results, "library", "search-results"));
}

// With the filter already at all there is nothing wider to search, so no button is offered. Under
// the GIF filter the button runs the first callback, to search everything, and the unavailable
// form's button runs the second, to try again. The counters show that neither button sets off the
// other's action.
TEST(LibrarySearchEmptyView, buttonsByKindAndForm) {
  using Kind = LibrarySearchEmptyView::Kind;
  const auto everything = LibrarySearchEmptyView::content({Kind::Case::nothingFound, "cat", LibraryFilter::all});
  EXPECT_FALSE(everything.button);
  EXPECT_EQ(everything.symbol, QStringLiteral("magnifyingglass"));
  int searchedAll = 0;
  int retried = 0;
  // The false asks for the compact form, which drops the symbol; the unavailable view below is
  // made with true.
  LibrarySearchEmptyView gifs(
      {Kind::Case::nothingFound, "cat", LibraryFilter::gifs}, false, [&] { ++searchedAll; }, [&] { ++retried; });
  EXPECT_EQ(gifs.presentation()->content().message,
            QString::fromStdString(L10n::Library::searchNone("cat", LibraryFilter::gifs).resolved()));
  EXPECT_TRUE(gifs.presentation()->content().symbol.isEmpty()) << "the compact form shows no symbol";
  gifs.presentation()->button()->click();
  EXPECT_EQ(searchedAll, 1);
  LibrarySearchEmptyView unavailable(
      {Kind::Case::unavailable}, true, [&] { ++searchedAll; }, [&] { ++retried; });
  unavailable.presentation()->button()->click();
  EXPECT_EQ(retried, 1);
  unavailable.resize(600, 400);
  EXPECT_TRUE(testing::savePicture(unavailable, "library", "search-unavailable"));
  gifs.resize(420, 160);
  EXPECT_TRUE(testing::savePicture(gifs, "library", "search-nothing-compact"));
}

}  // namespace
}  // namespace quorvel
