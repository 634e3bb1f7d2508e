#pragma once
// Every pane model of the settings window over in-memory services, a capture bar preview and fixed
// values, counting how often the General pane asks for the welcome again. For previews and tests;
// nothing in the running application builds it. The home folder is "/nonexistent/home", so that the
// pane shows the same "~" paths on every machine.
#include <cstdint>
#include <memory>

#include "CaptureBar/Doubles/CaptureBarPreview.h"
#include "CaptureBar/Doubles/FakeHotKeyRegistrar.h"
#include "ProductUI/Models/Doubles/FakeLoginItem.h"
#include "ProductUI/Models/Settings/AppVersion.h"
#include "ProductUI/Models/Settings/SettingsParts.h"

namespace quorvel {

struct SettingsSample {
  // The bar's shortcut is offered to `registrar` (a refusal stays) and the search shortcut model is
  // started over it.
  SettingsSample(Executor& main, std::shared_ptr<FakeLoginItem> login, std::shared_ptr<FakeHotKeyRegistrar> keys,
                 CaptureOptions options, AppVersion shown);

  // 1.0 (42).
  static AppVersion version();
  static constexpr char home[] = "/nonexistent/home";

  std::int64_t welcomeCount() const { return *welcome; }

  SettingsParts parts;
  std::shared_ptr<FakeLoginItem> loginItem;
  std::shared_ptr<FakeHotKeyRegistrar> registrar;
  CaptureBarPreview bar;
  std::shared_ptr<std::int64_t> welcome = std::make_shared<std::int64_t>(0);
};

}  // namespace quorvel
