/*
 * Shows where captures are saved and how to find them again, from the model's folders and
 * shortcuts. A change in either value rebuilds the whole page through the base class, so build()
 * reads the current values afresh and keeps nothing between runs.
 */
#include "ProductUI/Widgets/Welcome/OnboardingLibraryPageView.h"

#include <utility>

#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Welcome/OnboardingHeadingView.h"
#include "ProductUI/Widgets/Welcome/OnboardingSentenceView.h"

namespace quorvel {

OnboardingLibraryPageView::OnboardingLibraryPageView(std::shared_ptr<OnboardingModel> model, Executor& mainExecutor,
                                                     QWidget* parent)
    : OnboardingModelPageView(std::move(model), mainExecutor, parent) {
  // The parameter model hides the accessor of that name and has been moved from, hence
  // this->model().
  follow(this->model()->shortcuts());
  follow(this->model()->folders());
  // Called here and not in the base constructor, where the virtual build() could not yet reach
  // this class.
  rebuild();
}

void OnboardingLibraryPageView::build() {
  namespace Shell = L10n::Shell;
  using Palette::Token;
  const std::string& product = model()->productName();

  add(new OnboardingHeadingView("folder", Shell::welcomeLibraryTitle()));
  // Without folders both path sentences are left out; the page is rebuilt when the folders change.
  if (const std::optional<ShellFolders>& folders = model()->folders().get()) {
    add(new OnboardingSentenceView(Shell::filesPictures(breakableAnywhere(folders->pictures)), Token::textPrimary));
    add(new OnboardingSentenceView(Shell::filesMovies(breakableAnywhere(folders->recordings)), Token::textPrimary));
  }
  add(new OnboardingSentenceView(Shell::welcomeLibraryWindow(product), Token::textPrimary));
  const std::optional<ShellShortcuts>& shortcuts = model()->shortcuts().get();
  // Shortcuts that have no value yet and a search shortcut that is not set lead to the same
  // sentence, the one that names no keys.
  if (shortcuts && shortcuts->search) {
    add(new OnboardingSentenceView(Shell::welcomeLibrarySearch(Shell::keyCaps(*shortcuts->search)),
                                   Token::textPrimary));
  } else {
    add(new OnboardingSentenceView(Shell::welcomeLibrarySearchNoShortcut(), Token::textPrimary));
  }
  add(new OnboardingSentenceView(Shell::welcomeLibrarySpeech(), Token::textPrimary));
  add(new OnboardingSentenceView(Shell::welcomeLibraryAgain(), Token::textSecondary));
}

}  // namespace quorvel
