// Draws every kind of series notice, the controls while running and finishing, and the chip, in light
// and dark appearance, and writes one PNG each under the build tree
// (series-presentation/<appearance>/<name>.png), for a person to look at.
#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <utility>

#include "ProductUI/Models/Doubles/FakeSeriesControls.h"
#include "ProductUI/Models/Doubles/SeriesSample.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Presentation/RecordingMenuBarMark.h"
#include "ProductUI/Presentation/SeriesControlsView.h"
#include "ProductUI/Presentation/SeriesNoticeView.h"
#include "ProductUI/Presentation/SeriesStatusItem.h"
#include "ProductUI/Presentation/StatusChip.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "Support/AppearancePictures.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

// The view lives only for one picture. It gets no callback, because nothing is pressed while it is
// drawn.
void writeNoticePicture(testing::AppearancePictures& pictures, const std::string& name, SeriesNotice notice) {
  SeriesNoticeView view(std::move(notice), "Quorvel", nullptr);
  pictures.saveShown(view, "notice-" + name);
}

TEST(SeriesPresentationPictures, AreWrittenInLightAndDark) {
  ManualAppearanceSource source;
  // The palette and the picture writer share this one source, so an appearance set on it reaches
  // the colours that the views draw with.
  Palette::follow(source);
  using Kind = SeriesEnding::Kind;
  testing::AppearancePictures pictures{source, "series-presentation"};
  // The views are built inside the callback, so each appearance gets fresh ones and no colours are
  // carried over from the one before.
  pictures.forEach([&] {
    writeNoticePicture(pictures, "reminder", SeriesNotice::reminder());
    writeNoticePicture(pictures, "saved", SeriesNotice::ended(SeriesEnding::ran(Kind::stopped, 12)));
    // A four-digit count shows how the sentence of an ending copes with a longer number.
    writeNoticePicture(pictures, "longest", SeriesNotice::ended(SeriesEnding::ran(Kind::atLongest, 4210)));
    writeNoticePicture(pictures, "window-gone", SeriesNotice::ended(SeriesEnding::ran(Kind::windowGone, 3)));
    writeNoticePicture(pictures, "disk-full", SeriesNotice::ended(SeriesEnding::ran(Kind::diskFull, 3)));
    writeNoticePicture(pictures, "not-started",
                       SeriesNotice::ended(SeriesEnding::notStarted(SeriesRefusal::notAllowed)));
    writeNoticePicture(pictures, "no-screenshot", SeriesNotice::ended(SeriesEnding::noScreenshot()));
    writeNoticePicture(pictures, "recovered", SeriesNotice::recovered(2));

    // Running and finishing use the same progress, so their two pictures differ only by what the
    // state itself changes.
    const auto progress = SeriesSample::progress(12, 340, 5'000'000);
    for (const auto& [name, state] : {std::pair{"controls-running", SeriesState{SeriesState::Running{progress}}},
                                      std::pair{"controls-finishing", SeriesState{SeriesState::Finishing{progress}}},
                                      std::pair{"controls-idle", SeriesState{}}}) {
      // The fake already holds its state when the view is made, so the first drawing shows it and
      // no executor has to run.
      SeriesControlsView view(std::make_shared<FakeSeriesControls>(state));
      pictures.saveShown(view, name);
    }

    // The ordinary chip: a two-digit count together with the recording mark.
    StatusChip chip(nullptr);
    chip.update(SeriesStatusItem::look(SeriesIndicator{12, true}, RecordingMenuBarMark::image()));
    pictures.saveShown(chip, "chip");
    // The other extreme: a fifteen-digit count that has to be cut short, and no mark image, so the
    // look falls back to a named symbol.
    StatusChip wide(nullptr);
    wide.update(SeriesStatusItem::look(SeriesIndicator{123456789012345, true}, std::nullopt));
    pictures.saveShown(wide, "chip-wide");
  });
}

}  // namespace
}  // namespace quorvel
