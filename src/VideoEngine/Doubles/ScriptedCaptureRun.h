#pragma once
// A capture run that notes its stops in the call order under its name ("screen.stop", "sound.stop").
#include <atomic>
#include <memory>
#include <string>

#include "VideoEngine/Doubles/ScriptedCallOrder.h"
#include "VideoRecorderModel/CaptureBackends.h"

namespace quorvel {

class ScriptedCaptureRun final : public WindowCaptureRun {
 public:
  ScriptedCaptureRun(std::string name, std::shared_ptr<ScriptedCallOrder> order)
      : name_(std::move(name)), order_(std::move(order)) {}

  Task<void> stop() override;
  int stops() const { return stops_; }

 private:
  std::string name_;
  std::shared_ptr<ScriptedCallOrder> order_;
  std::atomic<int> stops_ = 0;
};

}  // namespace quorvel
