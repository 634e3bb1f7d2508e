#pragma once
// A series text reader with scripted lines, for previews and tests: every part asked gets the same
// lines.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "Understanding/Doubles/ScriptedAnswer.h"
#include "Understanding/Text/SeriesShownText.h"
#include "Understanding/Text/SeriesTextReading.h"
#include "Understanding/Text/ShownText.h"

namespace quorvel {

class FakeSeriesTextReader final : public SeriesTextReading {
 public:
  struct Request {
    std::filesystem::path folder;
    std::int64_t part = 0;
    bool operator==(const Request&) const = default;
  };

  // "Notes for the week" (0-30 s) and "Water the plants" (31-90 s).
  static const std::vector<ShownText>& sample();

  explicit FakeSeriesTextReader(std::vector<ShownText> lines = {},
                                std::optional<UnderstandingError> error = std::nullopt)
      : script_(std::move(lines), error) {}

  void setError(std::optional<UnderstandingError> error) { script_.setError(error); }
  // Every folder and part asked, in order.
  std::vector<Request> requests() const { return script_.requests(); }
  // The parts asked, in order.
  std::vector<std::int64_t> parts() const;

  Task<Expected<SeriesShownText, UnderstandingError>> readSeriesText(std::filesystem::path inFolder,
                                                                     std::int64_t part) override;

 private:
  ScriptedAnswer<Request, std::vector<ShownText>> script_;
};

}  // namespace quorvel
