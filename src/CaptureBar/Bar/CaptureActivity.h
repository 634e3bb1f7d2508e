#pragma once
// What else is under way when the capture bar opens.
namespace quorvel {

enum class CaptureActivity {
  idle,
  recording,  // a window recording runs
  series,     // a series of screenshots runs
};

}  // namespace quorvel
