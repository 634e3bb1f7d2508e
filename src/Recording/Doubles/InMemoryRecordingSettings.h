#pragma once
// The consent flag in memory; any thread may read and write it.
#include "QuorvelCore/Concurrency/Locked.h"
#include "Recording/RecordingSettings.h"

namespace quorvel {

class InMemoryRecordingSettings final : public RecordingSettings {
 public:
  explicit InMemoryRecordingSettings(bool consentReminderAcknowledged) : acknowledged_(consentReminderAcknowledged) {}

  bool consentReminderAcknowledged() const override {
    return acknowledged_.withLock([](const bool& acknowledged) { return acknowledged; });
  }
  void setConsentReminderAcknowledged(bool acknowledged) override {
    acknowledged_.withLock([acknowledged](bool& stored) { stored = acknowledged; });
  }

 private:
  Locked<bool> acknowledged_;
};

}  // namespace quorvel
