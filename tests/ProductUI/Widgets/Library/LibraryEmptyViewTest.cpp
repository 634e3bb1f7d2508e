// The library's empty states by kind, and pictures of them (library/empty-*.png).
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Library/LibraryEmptyView.h"
#include "Support/WidgetPicture.h"

namespace quorvel {
namespace {

// Checks the empty view twice: first as plain data, then as a widget. The static content() turns a
// Kind into symbol, title, message and optional button, so most expectations need no widget. The
// last test builds real views with counting callbacks, clicks what they show, and reuses two of
// them for the saved pictures.
TEST(LibraryEmptyView, kindsCompareByCaseAndPayload) {
  EXPECT_NE(LibraryEmptyView::Kind::noItems("Ctrl+Shift+5"), LibraryEmptyView::Kind::noItems("Ctrl+Shift+6"));
  EXPECT_EQ(LibraryEmptyView::Kind::noItems(std::nullopt), LibraryEmptyView::Kind::noItems(std::nullopt));
  EXPECT_NE(LibraryEmptyView::Kind::unavailable(), LibraryEmptyView::Kind::loading());
}

// A given shortcut appears in the message as it stands. Without one, the message must contain both
// the capture menu's title and its show-bar entry, so the user still learns where to start.
TEST(LibraryEmptyView, theMessageNamesTheShortcutOrTheMenu) {
  const auto withShortcut = LibraryEmptyView::content(LibraryEmptyView::Kind::noItems("Ctrl+Shift+5"));
  EXPECT_EQ(withShortcut.message,
            QString::fromStdString(L10n::Library::emptyMessage(std::string("Ctrl+Shift+5")).resolved()));
  for (const std::optional<std::string>& none : {std::optional<std::string>(), std::optional<std::string>("")}) {
    const auto message = LibraryEmptyView::content(LibraryEmptyView::Kind::noItems(none)).message.toStdString();
    EXPECT_NE(message.find(L10n::Capture::showBar().resolved()), std::string::npos);
    EXPECT_NE(message.find(L10n::Capture::menuTitle().resolved()), std::string::npos);
  }
}

TEST(LibraryEmptyView, symbolsAndButtonsByKind) {
  struct Case {
    LibraryEmptyView::Kind kind;
    QString symbol;
    bool hasButton;
  };
  // An empty library offers no button, while a filter without matches does, even for
  // LibraryFilter::all, which shares the empty library's symbol.
  const Case cases[] = {
      {LibraryEmptyView::Kind::noItems(std::nullopt), "photo.on.rectangle.angled", false},
      {LibraryEmptyView::Kind::nothingForFilter(LibraryFilter::all), "photo.on.rectangle.angled", true},
      {LibraryEmptyView::Kind::nothingForFilter(LibraryFilter::screenshots), "photo", true},
      {LibraryEmptyView::Kind::nothingForFilter(LibraryFilter::recordings), "video", true},
      {LibraryEmptyView::Kind::nothingForFilter(LibraryFilter::gifs), "photo.stack", true},
      {LibraryEmptyView::Kind::unavailable(), "exclamationmark.triangle", true},
  };
  for (const Case& sample : cases) {
    const auto content = LibraryEmptyView::content(sample.kind);
    EXPECT_EQ(content.symbol, sample.symbol);
    EXPECT_EQ(content.button.has_value(), sample.hasButton);
  }
  EXPECT_EQ(LibraryEmptyView::content(LibraryEmptyView::Kind::nothingForFilter(LibraryFilter::all)).title,
            QString::fromStdString(L10n::Library::emptyTitle().resolved()));
}

TEST(LibraryEmptyView, buttonsRunTheirOwnActionAndLoadingShowsOnlyItsWord) {
  int shownAll = 0;
  int retried = 0;
  LibraryEmptyView filtered(
      LibraryEmptyView::Kind::nothingForFilter(LibraryFilter::gifs), [&] { ++shownAll; }, [&] { ++retried; });
  // findChild returns null when a view has no button, so this click also relies on the filtered
  // kind offering one. Both views share the two counters: ending at 1 and 1 shows that each button
  // ran its own callback and not the other's.
  filtered.findChild<QPushButton*>()->click();
  LibraryEmptyView unavailable(
      LibraryEmptyView::Kind::unavailable(), [&] { ++shownAll; }, [&] { ++retried; });
  unavailable.findChild<QPushButton*>()->click();
  EXPECT_EQ(shownAll, 1);
  EXPECT_EQ(retried, 1);
  LibraryEmptyView loading(
      LibraryEmptyView::Kind::loading(), [] {}, [] {});
  EXPECT_EQ(loading.findChild<QPushButton*>(), nullptr);
  EXPECT_EQ(loading.findChild<QLabel*>()->text(), QString::fromStdString(L10n::Library::loading().resolved()));

  LibraryEmptyView empty(
      LibraryEmptyView::Kind::noItems("Ctrl+Shift+5"), [] {}, [] {});
  empty.resize(700, 460);
  // Resizing first fixes the picture at 700 by 460, whatever size the view would choose itself.
  EXPECT_TRUE(testing::savePicture(empty, "library", "empty-library"));
  filtered.resize(700, 460);
  EXPECT_TRUE(testing::savePicture(filtered, "library", "empty-filter"));
}

}  // namespace
}  // namespace quorvel
