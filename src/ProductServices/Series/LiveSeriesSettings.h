#pragma once
// Whether the series reminder was acknowledged, kept in the settings store. Holds nothing but the
// store; safe from any thread as the store is.
#include <memory>
#include <string_view>

#include "CaptureBar/Series/SeriesSettingsStoring.h"
#include "QuorvelCore/Settings/SettingsStorage.h"

namespace quorvel {

class LiveSeriesSettings final : public SeriesSettingsStoring {
 public:
  static constexpr std::string_view reminderAcknowledgedKey = "series.reminderAcknowledged";

  explicit LiveSeriesSettings(std::shared_ptr<SettingsStorage> storage) : storage_(std::move(storage)) {}

  bool loadReminderAcknowledged() override { return storage_->boolValue(reminderAcknowledgedKey).value_or(false); }
  void saveReminderAcknowledged() override { storage_->set(SettingsValue(true), reminderAcknowledgedKey); }

 private:
  std::shared_ptr<SettingsStorage> storage_;
};

}  // namespace quorvel
