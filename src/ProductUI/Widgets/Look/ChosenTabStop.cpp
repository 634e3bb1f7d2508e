/*
 * Keeps the Tab bit of the focus policy on the checked button of a group by rewriting the buttons'
 * policies at each choice.
 */
#include "ProductUI/Widgets/Look/ChosenTabStop.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace quorvel::ChosenTabStop {

void place(QButtonGroup& group) {
  const QAbstractButton* chosen = group.checkedButton();
  if (chosen == nullptr) return;
  for (QAbstractButton* each : group.buttons()) {
    const Qt::FocusPolicy policy = each->focusPolicy();
    // Only the Tab bit changes, so a button that took focus on a click still does.
    each->setFocusPolicy(each == chosen ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                        : Qt::FocusPolicy(policy & ~Qt::TabFocus));
  }
}

void follow(QButtonGroup& group) {
  place(group);
  QObject::connect(&group, &QButtonGroup::buttonToggled, &group, [&group](QAbstractButton*, bool on) {
    if (on) place(group);
  });
}

}  // namespace quorvel::ChosenTabStop
