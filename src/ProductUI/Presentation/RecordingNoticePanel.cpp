/*
 * Turns each notice into a new view in the shared panel, and the chosen button into a task on the
 * controller. No notice hides the panel; a question takes the keyboard.
 */
#include "ProductUI/Presentation/RecordingNoticePanel.h"

#include <QString>

#include <utility>

#include "ProductUI/Presentation/RecordingNoticeView.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

RecordingNoticePanel::RecordingNoticePanel(Executor& mainExecutor, std::shared_ptr<RecordingControlling> controller,
                                           std::string productName, NoticePanel::Presenting presenting)
    : main_(mainExecutor),
      controller_(std::move(controller)),
      productName_(std::move(productName)),
      panel_(QString::fromStdString(productName_), std::move(presenting)) {}

// The cast holds because show() puts no other kind of widget in the panel.
RecordingNoticeView* RecordingNoticePanel::view() const { return static_cast<RecordingNoticeView*>(panel_.content()); }

void RecordingNoticePanel::show(const std::optional<RecordingNotice>& notice) {
  standing_ = notice;
  if (!notice) {
    panel_.show(nullptr, false);
    return;
  }
  panel_.show(new RecordingNoticeView(*notice, productName_,
                                      [this, shown = *notice](RecordingNotice::Action action) {
                                        panel_.answered();
                                        spawn(main_, RecordingNotice::perform(shown, action, controller_));
                                      }),
              notice->isQuestion());
}

}  // namespace quorvel
