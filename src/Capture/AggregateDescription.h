#pragma once
// What a capture device is made of, as plain data: a fresh identifier, the product's capture device
// name, private to this program, the one tap with drift compensation, and, when clocked, the default
// output device as its one sub-device and main device. Fails with `outputDeviceUnavailable` when a
// clocked device has no output device to be clocked by.
#include <optional>
#include <string>
#include <vector>

#include "Capture/AggregateComposition.h"
#include "Capture/CaptureError.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

struct AggregateDescription {
  struct Tap {
    std::string uid;
    bool driftCompensated = true;
    bool operator==(const Tap&) const = default;
  };

  std::string uid;
  std::string name;
  bool isPrivate = true;
  bool isStacked = false;
  std::vector<Tap> taps;
  std::vector<std::string> subDevices;
  std::optional<std::string> mainSubDevice;

  // The label of "capture." and a new random identifier: no two devices share one.
  static std::string newUID();
  static Expected<AggregateDescription, CaptureError> make(const std::string& tapUID, AggregateComposition composition,
                                                           const std::optional<std::string>& outputDeviceUID);

  bool operator==(const AggregateDescription&) const = default;
};

}  // namespace quorvel
