#pragma once
// Why a series did not start.
namespace quorvel {

enum class SeriesRefusal {
  diskFull,       // too little free space, or no space to create the working folder
  notAllowed,     // the screen-recording permission is not granted
  captureFailed,  // the capture or the working folder failed for another reason
};

}  // namespace quorvel
