#pragma once
// In-memory surfaces for the interfaces of recordings and series: a status item host, its items and
// the controls write every step they take into one list, and the notice panel is presented by steps
// on a fixed 1000 x 800 usable area.
#include <QMenu>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ProductUI/Presentation/NoticePanel.h"
#include "ProductUI/Presentation/RecordingControlsShowing.h"
#include "ProductUI/Presentation/StatusItem.h"

namespace quorvel::testing {

// Every step the interface takes on screen, in order.
using InterfaceSteps = std::vector<std::string>;

// Writes its title as a step and keeps its whole look in `shown`.
class CollectingStatusItem final : public StatusItem {
 public:
  CollectingStatusItem(InterfaceSteps& steps, StatusItemLook& shown) : steps_(steps), shown_(shown) {}
  ~CollectingStatusItem() override { steps_.push_back("item removed"); }

  void update(const StatusItemLook& look) override {
    steps_.push_back("item " + look.title.toStdString());
    shown_ = look;
  }
  QRect anchor() const override { return {900, 0, 60, 24}; }

 private:
  InterfaceSteps& steps_;
  StatusItemLook& shown_;
};

class CollectingStatusItemHost final : public StatusItemHost {
 public:
  explicit CollectingStatusItemHost(InterfaceSteps& steps) : steps_(steps) {}

  std::unique_ptr<StatusItem> makeItem(std::function<void()> activated, QMenu* itemMenu) override {
    steps_.push_back("item made");
    click = std::move(activated);
    menu = itemMenu;
    return std::make_unique<CollectingStatusItem>(steps_, look);
  }

  std::function<void()> click;
  QMenu* menu = nullptr;
  // The last look of an item.
  StatusItemLook look;

 private:
  InterfaceSteps& steps_;
};

class CollectingControls final : public RecordingControlsShowing {
 public:
  explicit CollectingControls(InterfaceSteps& steps) : steps_(steps) {}

  bool isShown() const override { return shown_; }
  void show(QRect anchor) override {
    shown_ = true;
    steps_.push_back("controls below " + std::to_string(anchor.x()));
  }
  void close() override {
    shown_ = false;
    steps_.push_back("controls closed");
  }

 private:
  InterfaceSteps& steps_;
  bool shown_ = false;
};

inline NoticePanel::Presenting collectingPresenting(InterfaceSteps& steps) {
  return {
      [&steps](QWidget& window, bool key) {
        window.show();
        steps.push_back(key ? "notice key" : "notice front");
      },
      [&steps](QWidget&) { steps.push_back("notice made key"); },
      [] { return QRect(0, 0, 1000, 800); },
  };
}

}  // namespace quorvel::testing
