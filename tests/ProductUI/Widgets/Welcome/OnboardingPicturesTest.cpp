// Draws the welcome window's five pages in each state the pages tell apart, in light and dark, and
// writes one PNG each under the build tree (welcome/<appearance>/<name>.png), for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <string>
#include <vector>

#include "../../Models/Welcome/WelcomeSample.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Welcome/OnboardingView.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/AppearancePictures.h"

namespace quorvel {
namespace {

using Page = OnboardingPage;
using Screen = ScreenRecordingAccessState;
using Voice = MicrophoneAccessState;

// Pairs a file name and a page with the step that brings the sample into the state to draw. That
// step runs on a fresh sample after the view is shown and before the model goes to the page, so
// the read on arrival already finds the arranged fakes. The names have to differ, since each
// becomes one file within an appearance.
struct Picture {
  std::string name;
  Page page;
  std::function<void(WelcomeSample&)> arrange;
};

// The executor must be the one the sample was made with; the operation has run as far as it can on
// return.
void run(ManualExecutor& main, WelcomeSample& sample, Task<void> (OnboardingModel::*operation)()) {
  spawn(main, [model = sample.model, operation] { return ((*model).*operation)(); });
  main.runUntilIdle();
}

TEST(OnboardingPictures, AreWrittenInLightAndDark) {
  ManualExecutor main;
  // Makes the arranging step for one permission state. State and answer are set alike, so the
  // model ends in the same state whether it rechecks or requests; the flag only decides whether
  // the page counts as asked.
  const auto screen = [&main](Screen state, bool asked) {
    return [&main, state, asked](WelcomeSample& sample) {
      sample.screen->setState(state);
      sample.screen->setAnswer(state);
      run(main, sample, asked ? &OnboardingModel::requestScreenRecording : &OnboardingModel::recheckScreenRecording);
    };
  };
  const auto voice = [&main](Voice state) {
    return [&main, state](WelcomeSample& sample) {
      sample.voice->setState(state);
      run(main, sample, &OnboardingModel::recheckMicrophone);
    };
  };
  const auto nothing = [](WelcomeSample&) {};
  // The two pictures of an unread permission hold the fake, so the read started on arrival is
  // still open when the picture is taken.
  const std::vector<Picture> pictures{
      {"1-welcome", Page::welcome, nothing},
      {"2-screen-unknown", Page::screenRecording, [](WelcomeSample& sample) { sample.screen->hold(); }},
      {"2-screen-not-allowed", Page::screenRecording, screen(Screen::notAllowed, false)},
      {"2-screen-not-allowed-asked", Page::screenRecording, screen(Screen::notAllowed, true)},
      {"2-screen-allowed", Page::screenRecording, screen(Screen::allowed, false)},
      {"3-microphone-unread", Page::microphone, [](WelcomeSample& sample) { sample.voice->hold(); }},
      {"3-microphone-not-asked", Page::microphone, voice(Voice::notAsked)},
      {"3-microphone-refused", Page::microphone, voice(Voice::refused)},
      {"3-microphone-allowed", Page::microphone, voice(Voice::allowed)},
      {"4-shortcuts-handover", Page::shortcuts, nothing},
      {"4-shortcuts-done", Page::shortcuts,
       [](WelcomeSample& sample) { sample.shortcuts.capture = ShortcutKeys::systemScreenshotTool; }},
      {"4-shortcuts-none", Page::shortcuts, [](WelcomeSample& sample) { sample.shortcuts = {}; }},
      {"5-library", Page::library,
       [](WelcomeSample& sample) { sample.folders.pictures = "~/Pictures/Quorvel/" + std::string(90, 'x'); }},
      {"5-library-no-search", Page::library, [](WelcomeSample& sample) { sample.shortcuts.search.reset(); }},
  };

  ManualAppearanceSource source;
  // The palette has to follow the same source the writer switches, or the light and dark pictures
  // would come out in the same colours.
  Palette::follow(source);
  testing::AppearancePictures writer{source, "welcome"};
  writer.forEach([&] {
    for (const auto& [name, page, arrange] : pictures) {
      // A new sample and view for each picture, so no permission, shortcut or folder carries over
      // into the next one.
      WelcomeSample sample(main);
      OnboardingView view(sample.model, main);
      view.show();
      arrange(sample);
      sample.model->go(page);
      main.runUntilIdle();
      // Two turns, because the page area measures the content only after the content itself is
      // laid out.
      QApplication::processEvents();
      QApplication::processEvents();
      writer.save(view, name);
      // Lets a held read finish while its sample still exists. The executor is shared by all the
      // pictures, so an open read would otherwise reach into the next one. Where nothing was held,
      // this changes no picture.
      sample.screen->release();
      sample.voice->release();
      main.runUntilIdle();
    }
  });
}

}  // namespace
}  // namespace quorvel
