#pragma once
// The export window's view of the loaded recording: the one video sink the preview player's frames go
// to, the same on every call for the player's life.
class QVideoSink;

namespace quorvel {

class ExportPicturing {
 public:
  virtual ~ExportPicturing() = default;

  // Owned by the player; valid while it lives.
  virtual QVideoSink* makePictureLayer() = 0;
};

}  // namespace quorvel
