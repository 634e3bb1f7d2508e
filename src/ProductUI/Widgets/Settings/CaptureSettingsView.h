#pragma once
// The capture side's settings form: the capture shortcut's section, the screenshot options' section,
// or both (shortcut first), as the settings window's panes choose. Hiding it ends a shortcut
// recording, so that leaving the pane never leaves the capture shortcut unregistered.
#include <QWidget>

#include <memory>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/SettingsPane/CaptureSettingsModel.h"

namespace quorvel {

class CaptureScreenshotSection;
class CaptureShortcutSection;

class CaptureSettingsView final : public QWidget {
 public:
  // Which sections the form shows.
  struct Parts {
    int rawValue = 0;

    static const Parts shortcut;
    static const Parts screenshots;
    static const Parts all;

    constexpr bool contains(Parts other) const { return (rawValue & other.rawValue) == other.rawValue; }
    bool operator==(const Parts&) const = default;
  };

  static constexpr int minimumFormWidth = 480;

  CaptureSettingsView(std::shared_ptr<CaptureSettingsModel> model, std::shared_ptr<CaptureBarModel> bar, Parts parts,
                      QWidget* parent = nullptr);
  ~CaptureSettingsView() override;

  // Null when the parts leave it out.
  CaptureShortcutSection* shortcutSection() const { return shortcut_; }
  CaptureScreenshotSection* screenshotSection() const { return screenshots_; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  std::shared_ptr<CaptureSettingsModel> model_;
  CaptureShortcutSection* shortcut_ = nullptr;
  CaptureScreenshotSection* screenshots_ = nullptr;
};

inline constexpr CaptureSettingsView::Parts CaptureSettingsView::Parts::shortcut{1};
inline constexpr CaptureSettingsView::Parts CaptureSettingsView::Parts::screenshots{2};
inline constexpr CaptureSettingsView::Parts CaptureSettingsView::Parts::all{3};

}  // namespace quorvel
