#pragma once
// Keeps the computer awake while a series runs. A second begin() while awake, and end() without a
// begin(), do nothing.
namespace quorvel {

class SeriesWakefulness {
 public:
  virtual ~SeriesWakefulness() = default;

  virtual void begin() = 0;
  virtual void end() = 0;
};

}  // namespace quorvel
