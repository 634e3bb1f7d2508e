// Draws every kind of series notice, the controls while running and finishing, and the chip, in light
// and dark appearance, and writes one PNG each under the build tree
// (series-presentation/<appearance>/<name>.png), for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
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
#include "Support/Patience.h"

namespace quorvel {
namespace {

void writeSeriesPicture(const QDir& folder, const std::string& name, QWidget& widget) {
  // As in their windows, the views have the keyboard, not their first button.
  widget.setFocus(Qt::OtherFocusReason);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, testing::patienceMs));
  const QString path = folder.filePath(QString::fromStdString(name + ".png"));
  EXPECT_TRUE(widget.grab().toImage().save(path)) << path.toStdString();
}

void writeNoticePicture(const QDir& folder, const std::string& name, SeriesNotice notice) {
  SeriesNoticeView view(std::move(notice), "Quorvel", nullptr);
  writeSeriesPicture(folder, "notice-" + name, view);
}

TEST(SeriesPresentationPictures, AreWrittenInLightAndDark) {
  ManualAppearanceSource source;
  Palette::follow(source);
  using Kind = SeriesEnding::Kind;
  for (const bool dark : {false, true}) {
    source.set(DesktopAppearance{dark, false, false});
    const QDir folder(QString(QUORVEL_TEST_BINARY_DIR) + "/series-presentation/" + (dark ? "dark" : "light"));
    ASSERT_TRUE(folder.mkpath("."));

    writeNoticePicture(folder, "reminder", SeriesNotice::reminder());
    writeNoticePicture(folder, "saved", SeriesNotice::ended(SeriesEnding::ran(Kind::stopped, 12)));
    writeNoticePicture(folder, "longest", SeriesNotice::ended(SeriesEnding::ran(Kind::atLongest, 4210)));
    writeNoticePicture(folder, "window-gone", SeriesNotice::ended(SeriesEnding::ran(Kind::windowGone, 3)));
    writeNoticePicture(folder, "disk-full", SeriesNotice::ended(SeriesEnding::ran(Kind::diskFull, 3)));
    writeNoticePicture(folder, "not-started", SeriesNotice::ended(SeriesEnding::notStarted(SeriesRefusal::notAllowed)));
    writeNoticePicture(folder, "no-screenshot", SeriesNotice::ended(SeriesEnding::noScreenshot()));
    writeNoticePicture(folder, "recovered", SeriesNotice::recovered(2));

    const auto progress = SeriesSample::progress(12, 340, 5'000'000);
    for (const auto& [name, state] : {std::pair{"controls-running", SeriesState{SeriesState::Running{progress}}},
                                      std::pair{"controls-finishing", SeriesState{SeriesState::Finishing{progress}}},
                                      std::pair{"controls-idle", SeriesState{}}}) {
      SeriesControlsView view(std::make_shared<FakeSeriesControls>(state));
      writeSeriesPicture(folder, name, view);
    }

    StatusChip chip(nullptr);
    chip.update(SeriesStatusItem::look(SeriesIndicator{12, true}, RecordingMenuBarMark::image()));
    writeSeriesPicture(folder, "chip", chip);
    StatusChip wide(nullptr);
    wide.update(SeriesStatusItem::look(SeriesIndicator{123456789012345, true}, std::nullopt));
    writeSeriesPicture(folder, "chip-wide", wide);
  }
}

}  // namespace
}  // namespace quorvel
