#pragma once
// A preview player that plays nothing: it records every call, and a test hands events to the window
// model through send(). On the main executor.
#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

#include "Export/Contracts/ExportPlaying.h"

namespace quorvel {

class FakeExportPlayer final : public ExportPlaying {
 public:
  struct Load {
    std::filesystem::path file;
    bool operator==(const Load&) const = default;
  };
  struct Show {
    ExportTime time;
    bool operator==(const Show&) const = default;
  };
  struct Play {
    ExportTime from;
    ExportTime to;
    bool operator==(const Play&) const = default;
  };
  struct Pause {
    bool operator==(const Pause&) const = default;
  };
  struct Unload {
    bool operator==(const Unload&) const = default;
  };
  using Call = std::variant<Load, Show, Play, Pause, Unload>;

  const std::vector<Call>& calls() const { return calls_; }
  // The time of the latest `show`.
  std::optional<ExportTime> shown() const;
  // Hands the event to `onEvent`, when one is set.
  void send(const ExportPlaybackEvent& event) const;

  void load(const std::filesystem::path& file) override { calls_.emplace_back(Load{file}); }
  void show(const ExportTime& time) override { calls_.emplace_back(Show{time}); }
  void play(const ExportTime& from, const ExportTime& to) override { calls_.emplace_back(Play{from, to}); }
  void pause() override { calls_.emplace_back(Pause{}); }
  void unload() override { calls_.emplace_back(Unload{}); }

 private:
  std::vector<Call> calls_;
};

}  // namespace quorvel
