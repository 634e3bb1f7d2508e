#pragma once
// The state behind the welcome window: the page on screen, the two permissions as last read or
// answered, and the shortcuts and library folders that the last pages show. Entering a permission page
// reads its permission in a task of its own, which the next page change, begin() or finish() cancels,
// so a late answer never overwrites what a newer read or request stored. A request is the person's own
// act: it runs in the caller's task, is never cancelled, and its answer is always stored; only one
// request of either kind waits at a time. Main executor only; made by make().
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ProductUI/Models/Help/ShellWindowKey.h"
#include "ProductUI/Models/Observation/Observed.h"
#include "ProductUI/Models/Settings/ShellFolders.h"
#include "ProductUI/Models/Settings/ShellShortcuts.h"
#include "ProductUI/Models/Welcome/OnboardingPage.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Desktop/ScreenRecordingAccess.h"
#include "QuorvelCore/Settings/ShellSettings.h"
#include "Recording/MicrophoneAccess.h"

namespace quorvel {

class OnboardingModel final : public std::enable_shared_from_this<OnboardingModel> {
 public:
  using ReadShortcuts = std::function<ShellShortcuts()>;
  using ReadFolders = std::function<ShellFolders()>;

  static constexpr std::int64_t pageCount = 5;

  // Reads nothing until a page is entered.
  static std::shared_ptr<OnboardingModel> make(Executor& mainExecutor, std::string productName,
                                               std::shared_ptr<ScreenRecordingAccess> screen,
                                               std::shared_ptr<MicrophoneAccess> voice, ShellSettings settings,
                                               ReadShortcuts readShortcuts, ReadFolders readFolders);

  const std::string& productName() const { return productName_; }
  Observed<OnboardingPage>& page() { return page_; }
  Observed<ScreenRecordingAccessState>& screenRecording() { return screenRecording_; }
  // Asked through this model since the last begin().
  Observed<bool>& screenRecordingAsked() { return screenRecordingAsked_; }
  // None until first read.
  Observed<std::optional<MicrophoneAccessState>>& microphone() { return microphone_; }
  Observed<std::optional<ShellShortcuts>>& shortcuts() { return shortcuts_; }
  Observed<std::optional<ShellFolders>>& folders() { return folders_; }

  bool isFirstPage() const { return page_.get() == OnboardingPage::welcome; }
  bool isLastPage() const { return page_.get() == OnboardingPage::library; }
  // 1...5.
  std::int64_t pageNumber() const { return rawValue(page_.get()) + 1; }
  bool showsAtLaunch() const { return !settings_.hasSeenWelcome(); }
  const ShellSettings& settings() const { return settings_; }
  bool isAsking() const { return isAsking_; }

  // Called by finish(); hides the window.
  void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

  // A fresh walk from the first page; permissions, shortcuts and folders read before stay until their
  // pages are entered again.
  void begin();
  // Records that the welcome was seen, first of all, then closes.
  void finish();
  // Entering the page shown already reads nothing again.
  void go(OnboardingPage target);
  void next();
  void back();
  // The next page, or finish() on the last.
  void advance();
  // The window's keys: true when the key was used, even where it changed nothing.
  bool handle(ShellWindowKey key);

  Task<void> recheckScreenRecording();
  Task<void> recheckMicrophone();
  Task<void> requestScreenRecording();
  Task<void> requestMicrophone();

 private:
  OnboardingModel(Executor& mainExecutor, std::string productName, std::shared_ptr<ScreenRecordingAccess> screen,
                  std::shared_ptr<MicrophoneAccess> voice, ShellSettings settings, ReadShortcuts readShortcuts,
                  ReadFolders readFolders);

  void stopReading();

  Executor& main_;
  const std::string productName_;
  const std::shared_ptr<ScreenRecordingAccess> screen_;
  const std::shared_ptr<MicrophoneAccess> voice_;
  ShellSettings settings_;
  const ReadShortcuts readShortcuts_;
  const ReadFolders readFolders_;
  std::function<void()> onClose_;

  Observed<OnboardingPage> page_{OnboardingPage::welcome};
  Observed<ScreenRecordingAccessState> screenRecording_{ScreenRecordingAccessState::unknown};
  Observed<bool> screenRecordingAsked_{false};
  Observed<std::optional<MicrophoneAccessState>> microphone_;
  Observed<std::optional<ShellShortcuts>> shortcuts_;
  Observed<std::optional<ShellFolders>> folders_;

  std::optional<TaskHandle<void>> reading_;
  bool isAsking_ = false;
};

}  // namespace quorvel
