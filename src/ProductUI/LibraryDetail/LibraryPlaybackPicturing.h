#pragma once
// A playback that can show its video: it offers the one video sink its frames go to. The same sink is
// given on every call for the playback's life, so a host must cope with a sink another host showed
// before (installing it in a VideoFrameView takes it from the earlier one).
class QVideoSink;

namespace quorvel {

class LibraryPlaybackPicturing {
 public:
  virtual ~LibraryPlaybackPicturing() = default;

  // Owned by the playback; valid while it lives.
  virtual QVideoSink* makePictureLayer() = 0;
};

}  // namespace quorvel
