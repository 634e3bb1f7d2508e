#include "CaptureBar/Series/SeriesEnding.h"

namespace quorvel {

std::string_view SeriesEnding::code() const {
  switch (kind) {
    case Kind::stopped:
      return "stopped";
    case Kind::atLongest:
      return "longest";
    case Kind::diskFull:
      return "diskFull";
    case Kind::windowGone:
      return "windowGone";
    case Kind::displayGone:
      return "displayGone";
    case Kind::computerSlept:
      // The word that manifests and saved series keep for this case.
      return "macSlept";
    case Kind::userSwitched:
      return "userSwitched";
    case Kind::notAllowed:
      return "notAllowed";
    case Kind::captureEnded:
      return "captureEnded";
    case Kind::notSaved:
      return "notSaved";
    case Kind::notStarted:
      return "notStarted";
    case Kind::noScreenshot:
      return "noScreenshot";
  }
  return "stopped";
}

}  // namespace quorvel
