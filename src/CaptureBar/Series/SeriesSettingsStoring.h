#pragma once
// Whether the person has acknowledged the one-time series reminder. Once acknowledged, it stays so.
namespace quorvel {

class SeriesSettingsStoring {
 public:
  virtual ~SeriesSettingsStoring() = default;

  // False when nothing is stored.
  virtual bool loadReminderAcknowledged() = 0;
  virtual void saveReminderAcknowledged() = 0;
};

}  // namespace quorvel
