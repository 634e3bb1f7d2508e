/*
 * Lists the capture and search shortcuts, then explains how the system's screenshot key can be
 * handed over. Everything comes from the followed shortcuts value, and a change rebuilds the page.
 * It adds no task button, so a rebuild here never moves the keyboard.
 */
#include "ProductUI/Widgets/Welcome/OnboardingShortcutsPageView.h"

#include <QVBoxLayout>

#include <utility>

#include "ProductUI/Models/Help/HelpContent.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Accessibility/AccessibleHeading.h"
#include "ProductUI/Widgets/Settings/NumberedStepsView.h"
#include "ProductUI/Widgets/Settings/ShortcutRowView.h"
#include "ProductUI/Widgets/Welcome/OnboardingHeadingView.h"
#include "ProductUI/Widgets/Welcome/OnboardingSentenceView.h"

namespace quorvel {

OnboardingShortcutsPageView::OnboardingShortcutsPageView(std::shared_ptr<OnboardingModel> model, Executor& mainExecutor,
                                                         QWidget* parent)
    : OnboardingModelPageView(std::move(model), mainExecutor, parent) {
  follow(this->model()->shortcuts());
  // Comes after the base is constructed, when the virtual build() reaches this class.
  rebuild();
}

void OnboardingShortcutsPageView::build() {
  namespace Shell = L10n::Shell;
  using Palette::Token;
  const std::optional<ShellShortcuts>& shortcuts = model()->shortcuts().get();
  // Not yet read and read but not set both become none here, so the check further down needs
  // shortcuts itself to tell them apart.
  const std::optional<ShortcutKeys> capture = shortcuts ? shortcuts->capture : std::nullopt;
  const std::optional<ShortcutKeys> search = shortcuts ? shortcuts->search : std::nullopt;

  add(new OnboardingHeadingView("keyboard", Shell::welcomeShortcutsTitle()));
  // A container of their own keeps the two rows 6 px apart, closer than the page's 12.
  auto* rows = new QWidget;
  auto* stack = new QVBoxLayout(rows);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(6);
  stack->addWidget(new ShortcutRowView(Shell::shortcutCapture(), capture, rows));
  stack->addWidget(new ShortcutRowView(Shell::shortcutSearch(), search, rows));
  add(rows);
  // The rows show only that a shortcut is not set; why it is not, once both have been read.
  if (shortcuts && (!capture || !search)) {
    add(new OnboardingSentenceView(Shell::welcomeShortcutsNotSet(), Token::textPrimary));
  }
  add(new OnboardingSentenceView(Shell::shortcutsChange(), Token::textSecondary));

  auto* title =
      add(new OnboardingSentenceView(Shell::handoverTitle(Shell::keyCaps(ShortcutKeys::systemScreenshotTool)),
                                     Token::textPrimary),
          6);
  // The sentence view is always built in the body style, so the headline font has to be set
  // afterwards. Together with the heading mark this makes a plain sentence the title of the second
  // part, set off by 6 px of extra space.
  title->setFont(textFont(TextStyle::headline));
  markAsHeading(*title);
  // Capture may be none here, before the shortcuts are read as well as when it is not set.
  const HelpContent::Handover handover = HelpContent::handover(model()->productName(), capture, false);
  add(new OnboardingSentenceView(handover.sentence, Token::textPrimary));
  // Some handovers are a sentence alone; an empty step list adds no view, and so no stray gap.
  if (!handover.steps.empty()) add(new NumberedStepsView(handover.steps));
}

}  // namespace quorvel
