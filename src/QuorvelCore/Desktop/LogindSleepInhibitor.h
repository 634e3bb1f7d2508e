#pragma once
// Idle-sleep holds from systemd-logind: an "idle:sleep" inhibitor in "block" mode, asked for over the
// system bus. logind keeps the inhibitor for as long as its file descriptor stays open, so a hold is
// that descriptor and closing it gives the hold back. Without a system bus or logind there is no hold,
// only a log line.
#include <string>

#include "QuorvelCore/Desktop/SleepInhibiting.h"

namespace quorvel {

class LogindSleepInhibitor final : public SleepInhibiting {
 public:
  // `who` is the name logind shows as the holder (the product's name).
  explicit LogindSleepInhibitor(std::string who);

  std::optional<std::uint32_t> inhibit(const std::string& name) override;
  void release(std::uint32_t hold) override;

 private:
  std::string who_;
};

}  // namespace quorvel
