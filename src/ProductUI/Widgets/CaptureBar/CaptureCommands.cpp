/*
 * Which items exist is settled once, in the constructor, by what the caller passes; after that
 * only their enabled states change. The preview item is pulled up to date as the menu is about to
 * open, while the stop item is pushed by notices from the series model.
 */
#include "ProductUI/Widgets/CaptureBar/CaptureCommands.h"

#include <QAction>

#include "ProductUI/Models/Series/SeriesMenuModel.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

CaptureCommands::CaptureCommands(std::shared_ptr<SeriesMenuModel> series, std::function<void()> showBar,
                                 std::function<void()> goToPreview, std::function<bool()> previewShown,
                                 QWidget* parent)
    : QMenu(shown(L10n::Capture::menuTitle()), parent), series_(std::move(series)) {
  connect(addAction(shown(L10n::Capture::showBar())), &QAction::triggered, this, [run = std::move(showBar)] {
    if (run) run();
  });
  if (goToPreview) {
    goToPreview_ = addAction(shown(L10n::Capture::goToPreview()));
    connect(goToPreview_, &QAction::triggered, this, [run = std::move(goToPreview)] { run(); });
    const auto follow = [this, shownNow = std::move(previewShown)] {
      goToPreview_->setEnabled(shownNow && shownNow());
    };
    // Run once by hand as well, so the item has the right state before the menu first opens.
    follow();
    connect(this, &QMenu::aboutToShow, this, follow);
  }
  if (!series_) return;
  addSeparator();
  stopSeries_ = addAction(shown(L10n::Capture::stopSeries()));
  // The series checks again that it still runs: the item may be chosen just as it ends.
  connect(stopSeries_, &QAction::triggered, this, [this] { series_->stop(); });
  stopSeries_->setEnabled(series_->canStop());
  // Registered after the item is made, since the callback uses stopSeries_ without a null check.
  token_ = series_->observe([this] { stopSeries_->setEnabled(series_->canStop()); });
}

CaptureCommands::~CaptureCommands() = default;

}  // namespace quorvel
