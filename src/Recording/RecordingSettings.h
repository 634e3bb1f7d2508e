#pragma once
// What the recording feature remembers across launches.
namespace quorvel {

class RecordingSettings {
 public:
  virtual ~RecordingSettings() = default;

  // Whether the person has read the consent reminder once.
  virtual bool consentReminderAcknowledged() const = 0;
  virtual void setConsentReminderAcknowledged(bool acknowledged) = 0;
};

}  // namespace quorvel
