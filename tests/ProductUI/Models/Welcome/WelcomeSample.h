/*
 * Builds an OnboardingModel whose two providers hand out this object's own shortcuts and folders
 * and log each call by name. A test can change those fields, and the next provider call returns
 * the new value.
 */
#pragma once
// A welcome model over in-memory permissions and settings, with providers that count their reads.
#include <memory>
#include <string>
#include <vector>

#include "ProductUI/Models/Doubles/FakeScreenRecordingAccess.h"
#include "ProductUI/Models/Welcome/OnboardingModel.h"
#include "QuorvelCore/Doubles/InMemorySettingsStorage.h"
#include "Recording/Doubles/FakeMicrophoneAccess.h"

namespace quorvel {

struct WelcomeSample {
  explicit WelcomeSample(Executor& main) {
    // Runs in the constructor body, after the default member initializers have built the store and
    // both access fakes it passes on. The lambdas capture this, so a copied or moved sample would
    // share a model that still reads the first object.
    model = OnboardingModel::make(
        main, "Quorvel", screen, voice, ShellSettings(store),
        [this] {
          reads.push_back("shortcuts");
          return shortcuts;
        },
        [this] {
          reads.push_back("folders");
          return folders;
        });
  }

  std::shared_ptr<InMemorySettingsStorage> store = std::make_shared<InMemorySettingsStorage>();
  std::shared_ptr<FakeScreenRecordingAccess> screen = std::make_shared<FakeScreenRecordingAccess>(
      ScreenRecordingAccessState::notAllowed, ScreenRecordingAccessState::notAllowed);
  std::shared_ptr<FakeMicrophoneAccess> voice =
      std::make_shared<FakeMicrophoneAccess>(MicrophoneAccessState::notAsked, MicrophoneAccessState::allowed);
  ShellShortcuts shortcuts = ShellShortcuts::defaults();
  ShellFolders folders{"~/Pictures/Quorvel", "~/Videos/Quorvel/Videos"};
  // The providers' calls, in order.
  std::vector<std::string> reads;
  std::shared_ptr<OnboardingModel> model;
};

}  // namespace quorvel
