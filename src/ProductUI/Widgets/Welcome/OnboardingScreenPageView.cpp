/*
 * Chooses the page's sentences and button from two followed values: the access state and whether
 * the permission was already asked for. Allowed has a short page of its own without a button. Any
 * other state gets the explanation, and then a button unless the state is unknown. A change of
 * either value builds the page again.
 */
#include "ProductUI/Widgets/Welcome/OnboardingScreenPageView.h"

#include <utility>

#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Welcome/OnboardingAllowedView.h"
#include "ProductUI/Widgets/Welcome/OnboardingHeadingView.h"
#include "ProductUI/Widgets/Welcome/OnboardingSentenceView.h"

namespace quorvel {

OnboardingScreenPageView::OnboardingScreenPageView(std::shared_ptr<OnboardingModel> model, Executor& mainExecutor,
                                                   QWidget* parent)
    : OnboardingModelPageView(std::move(model), mainExecutor, parent) {
  follow(this->model()->screenRecording());
  // Followed separately, since asking can change this flag while the access state stays as it was.
  follow(this->model()->screenRecordingAsked());
  rebuild();
}

void OnboardingScreenPageView::build() {
  namespace Capture = L10n::Capture;
  using Palette::Token;
  const std::string& product = model()->productName();
  const ScreenRecordingAccessState state = model()->screenRecording().get();
  const bool asked = model()->screenRecordingAsked().get();

  // Only an X11 display answers allowed, and it lets every client read the screen without asking anyone:
  // the page then speaks of no permission to wait for and no question to come.
  if (state == ScreenRecordingAccessState::allowed) {
    add(new OnboardingHeadingView("lock.shield", L10n::Shell::welcomeScreenTitle()));
    add(new OnboardingSentenceView(L10n::Shell::welcomeScreenBody(product), Token::textPrimary));
    add(new OnboardingAllowedView(L10n::Shell::welcomeScreenAllowed(product)));
    add(new OnboardingSentenceView(L10n::Shell::welcomeScreenNeverAsks(), Token::textSecondary));
    // Returns before addTaskButton(), so a keyboard that was on the old button goes to the
    // fallback.
    return;
  }
  add(new OnboardingHeadingView("lock.shield", Capture::explainerTitle()));
  add(new OnboardingSentenceView(Capture::explainerBody(product), Token::textPrimary));
  // Once asked, the sentence takes the warning colour, and the button below changes along with it.
  if (asked) {
    add(new OnboardingSentenceView(Capture::explainerAsked(product), Token::warning));
  } else {
    add(new OnboardingSentenceView(Capture::explainerReopen(product), Token::textPrimary));
  }
  add(new OnboardingSentenceView(Capture::monthlyAlertNotice(product), Token::textSecondary));
  // An unknown state offers neither a button nor the closing sentence about doing it later; the
  // explanation above still stands.
  if (state == ScreenRecordingAccessState::unknown) return;
  // If the flag turns true while the allow button has the keyboard, the rebuild puts the focus on
  // the check button, so the person can go on from the keys.
  if (asked) {
    addTaskButton(Capture::explainerCheckAgain(), false, &OnboardingModel::recheckScreenRecording);
  } else {
    addTaskButton(Capture::explainerAllow(), true, &OnboardingModel::requestScreenRecording);
  }
  add(new OnboardingSentenceView(L10n::Shell::welcomeScreenLater(), Token::textSecondary));
}

}  // namespace quorvel
