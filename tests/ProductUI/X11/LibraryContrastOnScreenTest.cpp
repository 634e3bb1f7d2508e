// The library window on a screen of its own under a window manager, in light and in dark: what the
// screen shows of the found words on their marker and of the chosen filter must stand apart from what
// lies around it, measured as the accessibility guidelines measure contrast.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "../Models/Search/SearchSamples.h"
#include "../Widgets/Library/LibraryWindowSamples.h"
#include "../Widgets/LookPixels.h"
#include "ProductUI/Models/Doubles/FakeLibraryBrowser.h"
#include "ProductUI/Models/Doubles/FakeLibrarySearcher.h"
#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"
#include "ProductUI/Widgets/Library/LibrarySearchResultsView.h"
#include "ProductUI/Widgets/Library/LibraryWindowView.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/Patience.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/WaitOnScreen.h"

namespace quorvel {
namespace {

// What the screen shows of the widget.
QImage onScreen(const QWidget& widget) {
  const QRect place(widget.mapToGlobal(QPoint()), widget.size());
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, place.x(), place.y(), place.width(), place.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

bool nearColor(QRgb pixel, const QColor& color) {
  constexpr int tolerance = 3;
  return std::abs(qRed(pixel) - color.red()) <= tolerance && std::abs(qGreen(pixel) - color.green()) <= tolerance &&
         std::abs(qBlue(pixel) - color.blue()) <= tolerance;
}

// The contrast of the first marked word in the picture against its marker: the marker is the first
// stretch of the mark's colour met, followed through its pixels; what lies between its pixels on each
// line is the word, and the word's pixel that stands out most counts, as a stroke drawn in full does
// where the rest are softened at their edges. Nothing when no marker shows.
std::optional<double> firstMarkedWordContrast(const QImage& picture, const QColor& mark) {
  std::vector<bool> band(static_cast<std::size_t>(picture.width() * picture.height()), false);
  const auto at = [&](int x, int y) { return static_cast<std::size_t>(y * picture.width() + x); };
  std::vector<QPoint> pending;
  for (int y = 0; y < picture.height() && pending.empty(); ++y) {
    for (int x = 0; x < picture.width() && pending.empty(); ++x) {
      if (nearColor(picture.pixel(x, y), mark)) pending.push_back({x, y});
    }
  }
  if (pending.empty()) return std::nullopt;
  std::map<int, std::pair<int, int>> spans;
  band[at(pending.front().x(), pending.front().y())] = true;
  while (!pending.empty()) {
    const QPoint point = pending.back();
    pending.pop_back();
    const auto span = spans.try_emplace(point.y(), point.x(), point.x()).first;
    span->second = {std::min(span->second.first, point.x()), std::max(span->second.second, point.x())};
    for (const QPoint next : {point + QPoint(1, 0), point - QPoint(1, 0), point + QPoint(0, 1), point - QPoint(0, 1)}) {
      if (!picture.rect().contains(next) || band[at(next.x(), next.y())]) continue;
      if (!nearColor(picture.pixel(next), mark)) continue;
      band[at(next.x(), next.y())] = true;
      pending.push_back(next);
    }
  }
  double strongest = 1;
  for (const auto& [y, span] : spans) {
    for (int x = span.first + 1; x < span.second; ++x) {
      if (!band[at(x, y)]) strongest = std::max(strongest, testing::contrastRatio(QColor(picture.pixel(x, y)), mark));
    }
  }
  return strongest;
}

// The fill of a segment as the eye takes it in: the pixel of median luminance, which is the fill's
// even where the fill is a gradient and its title covers less than half of it.
QColor segmentFill(const QImage& picture) {
  std::vector<QColor> pixels;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) pixels.emplace_back(picture.pixel(x, y));
  }
  const auto middle = pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 2);
  std::ranges::nth_element(pixels, middle, {}, testing::relativeLuminance);
  return *middle;
}

class LibraryContrastOnScreen : public ::testing::Test {
 protected:
  LibraryContrastOnScreen() { Palette::follow(appearance); }

  // The window in the appearance, searched for a word every item shows, once the screen shows the
  // marker behind the found words.
  void show(bool dark) {
    appearance.set(DesktopAppearance{.dark = dark});
    items = samples::sampleItems(8, 4);
    std::unordered_map<Uuid, LibraryItemTexts> texts;
    for (LibraryItem& item : items) {
      item.kind = LibraryItemKind::screenshot;
      texts[item.id] = samples::shotTexts({"invoice", "total"});
    }
    searcher = std::make_shared<FakeLibrarySearcher>(main, items, texts);
    LibraryWindowModel::Services services;
    library = std::make_shared<FakeLibraryBrowser>(items);
    services.browser = library;
    model = samples::sampleWindowModel(main, items, services, LibrarySearchModel::make(main, searcher, nullptr, 50));
    window = std::make_unique<LibraryWindowView>(main, model, libraryThumbnailCacheSample(items),
                                                 LibraryWindowView::DetailBuilder{});
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), testing::patienceMs));
    model->setSearchQuery("invoice");
    main.runUntilIdle();
    results = dynamic_cast<LibrarySearchResultsView*>(window->contentView());
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(testing::waitOnScreen([&] { return firstFoundWordContrast().has_value(); }))
        << "the found words never showed on their marker";
  }

  // The first result's words as the screen shows them, against their marker.
  std::optional<double> firstFoundWordContrast() const {
    const std::optional<QRectF> row = results->rowFrame(model->search()->groups().get().front().rows.front().id);
    if (!row) return std::nullopt;
    return firstMarkedWordContrast(onScreen(*results->viewport()).copy(row->toAlignedRect()),
                                   Palette::color(Palette::Token::mark));
  }

  // Held searches go on and the library's change streams end before the window and its model go.
  void close() {
    if (searcher) searcher->release();
    if (library) library->finish();
    window.reset();
    model.reset();
    searcher.reset();
    library.reset();
    main.runUntilIdle();
  }

  void TearDown() override {
    close();
    appearance.set(DesktopAppearance{});
  }

  testing::SharedScreenManaged manager;
  ManualAppearanceSource appearance;
  ManualExecutor main;
  std::vector<LibraryItem> items;
  std::shared_ptr<FakeLibrarySearcher> searcher;
  std::shared_ptr<FakeLibraryBrowser> library;
  std::shared_ptr<LibraryWindowModel> model;
  std::unique_ptr<LibraryWindowView> window;
  LibrarySearchResultsView* results = nullptr;
};

// The marker is the same light yellow in both appearances, so the words on it are dark in both.
TEST_F(LibraryContrastOnScreen, theFoundWordsReadOnTheirMarkerInEitherAppearance) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    show(dark);
    const std::optional<double> contrast = firstFoundWordContrast();
    ASSERT_TRUE(contrast.has_value());
    EXPECT_GE(*contrast, 4.5) << "the contrast text of this size needs";
    close();
  }
}

// The chosen segment's fill is the part of the picker that shows the choice, so it needs the contrast
// the guidelines ask of a control's state against what is beside it: 3 to 1 against a segment not
// chosen.
TEST_F(LibraryContrastOnScreen, theChosenFilterStandsApartFromTheOthersInEitherAppearance) {
  const auto segment = [&](LibraryFilter filter) -> QAbstractButton* {
    const QString title = QString::fromStdString(L10n::Library::filter(filter).resolved());
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
      if (button->text() == title) return button;
    }
    return nullptr;
  };
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    show(dark);
    QAbstractButton* chosen = segment(LibraryFilter::all);
    QAbstractButton* other = segment(LibraryFilter::screenshots);
    ASSERT_TRUE(chosen != nullptr && other != nullptr);
    ASSERT_TRUE(chosen->isChecked());
    const QColor chosenFill = segmentFill(onScreen(*chosen));
    const QColor otherFill = segmentFill(onScreen(*other));
    EXPECT_GE(testing::contrastRatio(chosenFill, otherFill), 3)
        << chosenFill.name().toStdString() << " chosen beside " << otherFill.name().toStdString();
    close();
  }
}

}  // namespace
}  // namespace quorvel
