/*
 * Puts the settings model on top of a complete bar preview that offers recording on the sample
 * display layout. The bar and the registrar come first, because the constructor body registers the
 * bar's current shortcut and then hands both to the settings model.
 */
#include "CaptureBar/Doubles/CaptureSettingsSample.h"

#include <utility>

#include "CaptureBar/Keys/AnsiKeyLabels.h"

namespace quorvel {

CaptureSettingsSample::CaptureSettingsSample(Executor& main, CaptureOptions options,
                                             std::unordered_set<KeyCombination> unavailable,
                                             std::unordered_set<KeyCombination> heldBySystem)
    : bar(main, FixedDisplayLister::sampleLayout(), options, true),
      keys(std::make_shared<FakeHotKeyRegistrar>(main, std::move(unavailable), std::move(heldBySystem))) {
  static_cast<void>(bar.model->changeShortcut(bar.model->shortcut(), *keys));
  model = std::make_shared<CaptureSettingsModel>(bar.model, keys, std::make_shared<AnsiKeyLabels>());
}

}  // namespace quorvel
