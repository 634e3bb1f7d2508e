#include "ProductUI/Models/Detail/TranscriptLayout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "ProductUI/Models/Texts/ClockText.h"
#include "ProductUI/Models/Texts/WholeNumber.h"

namespace quorvel::TranscriptLayout {

std::string clock(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return "00:00";
  const auto total = *WholeNumber::of(std::min(seconds, ClockText::longestSeconds), WholeNumber::Rounding::down);
  if (total < 3600) return fmt::format("{:02}:{:02}", total / 60, total % 60);
  return fmt::format("{}:{:02}:{:02}", total / 3600, total % 3600 / 60, total % 60);
}

}  // namespace quorvel::TranscriptLayout
