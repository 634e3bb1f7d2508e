/*
 * Puts a card for the standing notice into the floating panel and routes the chosen button back
 * through chosen(), which runs the action as a task on the main executor.
 */
#include "ProductUI/Presentation/SeriesNoticePanel.h"

#include <QString>

#include <utility>

#include "ProductUI/Presentation/SeriesNoticeView.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

// panel_ is built from the member, as the parameter has already been moved from; productName_ must
// therefore stay declared before panel_.
SeriesNoticePanel::SeriesNoticePanel(Executor& mainExecutor, std::shared_ptr<SeriesControlling> controller,
                                     std::string productName, std::function<void()> showLibrary, Presenting presenting)
    : main_(mainExecutor),
      controller_(std::move(controller)),
      productName_(std::move(productName)),
      showLibrary_(std::move(showLibrary)),
      panel_(QString::fromStdString(productName_), std::move(presenting)) {}

// The cast holds because show() gives the panel nothing but a SeriesNoticeView or null.
SeriesNoticeView* SeriesNoticePanel::view() const { return static_cast<SeriesNoticeView*>(panel_.content()); }

void SeriesNoticePanel::show(const std::optional<SeriesNotice>& notice) {
  standing_ = notice;
  if (!notice) {
    panel_.show(nullptr, false);
    return;
  }
  panel_.show(new SeriesNoticeView(*notice, productName_, [this](SeriesNotice::Action action) { chosen(action); }),
              notice->takesKeyboard());
}

void SeriesNoticePanel::chosen(SeriesNotice::Action action) {
  panel_.answered();
  // Comes before the spawn, so that the library window is asked for before the action can dismiss
  // the notice; an empty function is skipped.
  if (action == SeriesNotice::Action::show && showLibrary_) showLibrary_();
  spawn(main_, SeriesNotice::perform(action, controller_));
}

}  // namespace quorvel
