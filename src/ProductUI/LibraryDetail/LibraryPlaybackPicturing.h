#pragma once
// A playback that can show its video: it offers the one moving picture its frames go to. The same picture
// is given on every call for the playback's life, so a host must cope with a picture another host showed
// before (installing it in a VideoFrameView takes it from the earlier one).
namespace quorvel {

class MoviePicture;

class LibraryPlaybackPicturing {
 public:
  virtual ~LibraryPlaybackPicturing() = default;

  // Owned by the playback; valid while it lives.
  virtual MoviePicture* makePictureLayer() = 0;
};

}  // namespace quorvel
