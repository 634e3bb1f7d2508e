#pragma once
// Backs the capture menu's Stop Series item: it follows the series feature once the shell hands it
// over and says whether a series can be stopped now. Main executor only.
#include <memory>

#include "CaptureBar/Series/SeriesControlling.h"
#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class SeriesMenuModel {
 public:
  // None until follow().
  const std::shared_ptr<SeriesControlling>& controller() const { return controller_; }
  void follow(std::shared_ptr<SeriesControlling> controller);

  // A controller is followed and its series runs.
  bool canStop() const;
  // Stops the followed series while it runs; otherwise nothing.
  void stop();

  // Told when the controller is set and when canStop() changes; the many progress changes of a
  // running series are not passed on.
  Observers::Token observe(Observers::Callback callback) { return observers_.add(std::move(callback)); }

 private:
  void controllerChanged();

  std::shared_ptr<SeriesControlling> controller_;
  Observers::Token following_;
  bool couldStop_ = false;
  Observers observers_;
};

}  // namespace quorvel
