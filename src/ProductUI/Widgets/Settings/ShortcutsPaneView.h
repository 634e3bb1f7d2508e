#pragma once
// The Shortcuts pane: the capture and search shortcuts with their recorders, and how to hand the
// desktop screenshot tool's keys over to the capture bar, which follows the capture shortcut as it
// changes or its registration fails. Leaving the pane ends both recordings, so the registered shortcuts
// are back in force.
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/SettingsPane/CaptureSettingsModel.h"
#include "ProductUI/Models/Help/HelpContent.h"
#include "ProductUI/Models/Search/SearchShortcutModel.h"

class QFormLayout;
class QGroupBox;
class QLabel;

namespace quorvel {

class CaptureShortcutSection;
class NumberedStepsView;
class SearchShortcutSection;

class ShortcutsPaneView final : public QWidget {
 public:
  ShortcutsPaneView(std::shared_ptr<CaptureSettingsModel> capture, std::shared_ptr<CaptureBarModel> bar,
                    std::shared_ptr<SearchShortcutModel> search, std::string productName, QWidget* parent = nullptr);
  ~ShortcutsPaneView() override;

  CaptureShortcutSection* captureSection() const { return captureSection_; }
  SearchShortcutSection* searchSection() const { return searchSection_; }
  QGroupBox* handoverSection() const { return handoverSection_; }
  QLabel* handoverSentence() const { return sentence_; }
  // The numbered steps; none once the hand-over is done.
  NumberedStepsView* handoverSteps() const { return steps_; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void updateHandover();

  std::shared_ptr<CaptureSettingsModel> capture_;
  std::shared_ptr<SearchShortcutModel> search_;
  const std::string productName_;
  CaptureShortcutSection* captureSection_ = nullptr;
  SearchShortcutSection* searchSection_ = nullptr;
  QGroupBox* handoverSection_ = nullptr;
  QFormLayout* handoverRows_ = nullptr;
  QLabel* sentence_ = nullptr;
  // What the section shows, so that the bar's many other changes rebuild nothing.
  std::optional<HelpContent::Handover> handover_;
  NumberedStepsView* steps_ = nullptr;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
