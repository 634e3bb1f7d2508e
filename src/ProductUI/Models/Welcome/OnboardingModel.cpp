/*
 * Walks the welcome window through its pages and loads what a page shows when it is entered.
 * next(), back() and the arrow keys lead to go(), which sets the page, cancels the read still held
 * in reading_ and starts the new page's own. Permissions are read in a task, while shortcuts and
 * folders come at once from the supplied functions. Requests and rechecks stay out of reading_ and
 * run as tasks handed to the caller.
 */
#include "ProductUI/Models/Welcome/OnboardingModel.h"

#include <utility>

#include "QuorvelCore/Concurrency/Cancellation.h"

namespace quorvel {
namespace {

// Reads one permission into one field of the model, without holding the model while it waits: a model
// that is gone, or a read that was cancelled meanwhile, keeps what it has.
template <class Service, class Field>
Task<void> readPermission(std::weak_ptr<OnboardingModel> model, std::shared_ptr<Service> service,
                          Observed<Field>& (OnboardingModel::*field)()) {
  auto reading = service->currentState();
  const auto state = co_await std::move(reading);
  // Locked only after the wait, then held through the store, so the model cannot go away between
  // the check and set().
  const std::shared_ptr<OnboardingModel> self = model.lock();
  if (!self || isCancelled()) co_return;
  ((*self).*field)().set(Field(state));
}

}  // namespace

std::shared_ptr<OnboardingModel> OnboardingModel::make(Executor& mainExecutor, std::string productName,
                                                       std::shared_ptr<ScreenRecordingAccess> screen,
                                                       std::shared_ptr<MicrophoneAccess> voice, ShellSettings settings,
                                                       ReadShortcuts readShortcuts, ReadFolders readFolders) {
  // std::make_shared cannot reach the private constructor, hence the plain new. A shared_ptr must
  // own the model: without one, weak_from_this() gives an empty pointer and the permission reads
  // store nothing.
  return std::shared_ptr<OnboardingModel>(new OnboardingModel(mainExecutor, std::move(productName), std::move(screen),
                                                              std::move(voice), std::move(settings),
                                                              std::move(readShortcuts), std::move(readFolders)));
}

OnboardingModel::OnboardingModel(Executor& mainExecutor, std::string productName,
                                 std::shared_ptr<ScreenRecordingAccess> screen, std::shared_ptr<MicrophoneAccess> voice,
                                 ShellSettings settings, ReadShortcuts readShortcuts, ReadFolders readFolders)
    : main_(mainExecutor),
      productName_(std::move(productName)),
      screen_(std::move(screen)),
      voice_(std::move(voice)),
      settings_(std::move(settings)),
      readShortcuts_(std::move(readShortcuts)),
      readFolders_(std::move(readFolders)) {}

void OnboardingModel::stopReading() {
  if (reading_) reading_->cancel();
  reading_.reset();
}

void OnboardingModel::begin() {
  stopReading();
  page_.set(OnboardingPage::welcome);
  screenRecordingAsked_.set(false);
}

void OnboardingModel::finish() {
  settings_.markWelcomeSeen();
  stopReading();
  // Calls a copy, so the callback may itself replace onClose_ without destroying the function that
  // is running.
  if (const std::function<void()> onClose = onClose_) onClose();
}

void OnboardingModel::go(OnboardingPage target) {
  if (target == page_.get()) return;
  page_.set(target);
  stopReading();
  switch (target) {
    case OnboardingPage::welcome:
      break;
    case OnboardingPage::screenRecording:
      reading_ = spawn(main_, readPermission(weak_from_this(), screen_, &OnboardingModel::screenRecording));
      break;
    case OnboardingPage::microphone:
      reading_ = spawn(main_, readPermission(weak_from_this(), voice_, &OnboardingModel::microphone));
      break;
    case OnboardingPage::shortcuts:
      shortcuts_.set(readShortcuts_());
      break;
    case OnboardingPage::library:
      // Read again rather than kept from the page before, so this page shows the shortcuts as they
      // are on entry.
      shortcuts_.set(readShortcuts_());
      folders_.set(readFolders_());
      break;
  }
}

void OnboardingModel::next() {
  // onboardingPage() gives none outside 0 to 4: on the last page 4 + 1 = 5 finds no page and
  // nothing happens, and back() on the first page asks for -1 with the same result.
  if (const auto following = onboardingPage(rawValue(page_.get()) + 1)) go(*following);
}

void OnboardingModel::back() {
  if (const auto previous = onboardingPage(rawValue(page_.get()) - 1)) go(*previous);
}

void OnboardingModel::advance() {
  if (isLastPage()) {
    finish();
  } else {
    next();
  }
}

bool OnboardingModel::handle(ShellWindowKey key) {
  switch (key) {
    case ShellWindowKey::escape:
      finish();
      return true;
    case ShellWindowKey::confirm:
      advance();
      return true;
    case ShellWindowKey::left:
      back();
      return true;
    // Right on the last page stays there, whereas confirm goes through advance() and finishes.
    case ShellWindowKey::right:
      next();
      return true;
    case ShellWindowKey::up:
    case ShellWindowKey::down:
    case ShellWindowKey::find:
      return false;
  }
  return false;
}

// The task goes to the caller and not into reading_, so stopReading() does not reach it.
Task<void> OnboardingModel::recheckScreenRecording() {
  return readPermission(weak_from_this(), screen_, &OnboardingModel::screenRecording);
}

Task<void> OnboardingModel::recheckMicrophone() {
  return readPermission(weak_from_this(), voice_, &OnboardingModel::microphone);
}

Task<void> OnboardingModel::requestScreenRecording() {
  // The flag is shared with requestMicrophone(): while either request waits, another returns at
  // once and changes no field. It is set before the wait and cleared only after the answer is
  // stored.
  if (isAsking_) co_return;
  isAsking_ = true;
  auto asking = screen_->request();
  const ScreenRecordingAccessState answer = co_await std::move(asking);
  screenRecording_.set(answer);
  screenRecordingAsked_.set(true);
  isAsking_ = false;
}

Task<void> OnboardingModel::requestMicrophone() {
  if (isAsking_) co_return;
  isAsking_ = true;
  auto asking = voice_->request();
  const MicrophoneAccessState answer = co_await std::move(asking);
  microphone_.set(answer);
  isAsking_ = false;
}

}  // namespace quorvel
