#pragma once
// The series reminder's flag in memory. Safe to use from any thread.
#include "CaptureBar/Series/SeriesSettingsStoring.h"
#include "QuorvelCore/Concurrency/Locked.h"

namespace quorvel {

class InMemorySeriesSettings final : public SeriesSettingsStoring {
 public:
  explicit InMemorySeriesSettings(bool reminderAcknowledged) : acknowledged_(reminderAcknowledged) {}

  bool loadReminderAcknowledged() override {
    return acknowledged_.withLock([](bool acknowledged) { return acknowledged; });
  }
  void saveReminderAcknowledged() override {
    acknowledged_.withLock([](bool& acknowledged) { acknowledged = true; });
  }

 private:
  Locked<bool> acknowledged_;
};

}  // namespace quorvel
