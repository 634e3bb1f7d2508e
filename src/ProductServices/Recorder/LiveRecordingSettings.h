#pragma once
// Whether the person acknowledged the consent reminder before recording, kept in the settings store.
// Holds nothing but the store; safe from any thread as the store is.
#include <memory>
#include <string_view>

#include "QuorvelCore/Settings/SettingsStorage.h"
#include "Recording/RecordingSettings.h"

namespace quorvel {

class LiveRecordingSettings final : public RecordingSettings {
 public:
  static constexpr std::string_view consentReminderAcknowledgedKey = "recording.consentReminderAcknowledged";

  explicit LiveRecordingSettings(std::shared_ptr<SettingsStorage> storage) : storage_(std::move(storage)) {}

  // Missing, or stored as another kind: not acknowledged.
  bool consentReminderAcknowledged() const override {
    return storage_->boolValue(consentReminderAcknowledgedKey).value_or(false);
  }
  void setConsentReminderAcknowledged(bool acknowledged) override {
    storage_->set(SettingsValue(acknowledged), consentReminderAcknowledgedKey);
  }

 private:
  std::shared_ptr<SettingsStorage> storage_;
};

}  // namespace quorvel
