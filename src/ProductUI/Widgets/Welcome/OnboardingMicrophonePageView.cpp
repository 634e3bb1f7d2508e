/*
 * Explains the use of the microphone and then shows what fits its permission state. The state is
 * followed, so an answer that changes it clears the page and runs build() again. At most one task
 * button is added per build, which lets the base class hand the keyboard from the old button to
 * the new one.
 */
#include "ProductUI/Widgets/Welcome/OnboardingMicrophonePageView.h"

#include <utility>

#include "ProductUI/Models/Recording/RecordingTexts.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Welcome/OnboardingAllowedView.h"
#include "ProductUI/Widgets/Welcome/OnboardingHeadingView.h"
#include "ProductUI/Widgets/Welcome/OnboardingSentenceView.h"

namespace quorvel {

OnboardingMicrophonePageView::OnboardingMicrophonePageView(std::shared_ptr<OnboardingModel> model,
                                                           Executor& mainExecutor, QWidget* parent)
    : OnboardingModelPageView(std::move(model), mainExecutor, parent) {
  // The accessor is needed here: the parameter of the same name was moved into the base.
  follow(this->model()->microphone());
  rebuild();
}

void OnboardingMicrophonePageView::build() {
  namespace Recording = L10n::Recording;
  using Action = RecordingNotice::Action;
  using Palette::Token;
  const std::string& product = model()->productName();

  add(new OnboardingHeadingView("mic", L10n::Shell::welcomeMicrophoneTitle()));
  add(new OnboardingSentenceView(Recording::microphoneExplanation(), Token::textPrimary));
  add(new OnboardingSentenceView(Recording::consentReminder(), Token::textSecondary));
  const std::optional<MicrophoneAccessState> state = model()->microphone().get();
  // While the state has no value, the page ends after the heading and the two general sentences,
  // with no button.
  if (!state) return;
  switch (*state) {
    case MicrophoneAccessState::notAsked:
      add(new OnboardingSentenceView(Recording::microphoneAsks(product), Token::textPrimary));
      // Primary, as the step the page asks for; the check after a refusal uses the secondary
      // style.
      addTaskButton(Recording::action(Action::allowMicrophone), true, &OnboardingModel::requestMicrophone);
      add(new OnboardingSentenceView(L10n::Shell::welcomeMicrophoneLater(), Token::textSecondary));
      break;
    case MicrophoneAccessState::refused:
      add(new OnboardingSentenceView(Recording::microphoneRefused(product), Token::warning));
      addTaskButton(Recording::action(Action::checkMicrophoneAgain), false, &OnboardingModel::recheckMicrophone);
      break;
    case MicrophoneAccessState::allowed:
      // No button in this state: if the keyboard was on the button that led here, rebuild() finds
      // none to focus and calls the fallback.
      add(new OnboardingAllowedView(L10n::Shell::welcomeMicrophoneAllowed(product)));
      break;
  }
}

}  // namespace quorvel
