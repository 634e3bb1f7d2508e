#pragma once
// The export window's view of the loaded recording: the one moving picture the preview player's frames
// go to, the same on every call for the player's life.
namespace quorvel {

class MoviePicture;

class ExportPicturing {
 public:
  virtual ~ExportPicturing() = default;

  // Owned by the player; valid while it lives.
  virtual MoviePicture* makePictureLayer() = 0;
};

}  // namespace quorvel
