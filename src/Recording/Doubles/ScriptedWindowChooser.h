#pragma once
// A window chooser that answers what it was told, records what it was asked, and can hold the questions
// about a numbered window or a display. Confined to the main executor, as the live chooser is.
#include <cstdint>
#include <optional>
#include <vector>

#include "QuorvelCore/Concurrency/HeldCalls.h"
#include "VideoRecorderModel/VideoRecordingEngineProtocol.h"

namespace quorvel {

class ScriptedWindowChooser final : public WindowChoosing {
 public:
  ScriptedWindowChooser(WindowChoice answer, WindowChoice pictureInPictureAnswer);

  // Never held.
  Task<WindowChoice> chooseWindow() override;
  Task<WindowChoice> choosePictureInPicture() override;
  // The numbered answer when set, else the sample window with this number; read once the question goes on.
  Task<WindowChoice> chooseWindowWithID(std::uint32_t windowID) override;
  // The display answer when set, else the sample display's area, or a failure when that area is empty.
  Task<WindowChoice> chooseDisplay(std::uint32_t displayID, std::optional<CaptureRect> sourceRect) override;

  // Holds, or lets go, the numbered-window and display questions.
  void setHoldsAnswers(bool holds);
  void releaseAnswers();
  bool holdsAnswers() const { return holdsAnswers_; }

  WindowChoice answer;
  WindowChoice pictureInPictureAnswer;
  std::optional<WindowChoice> numberedAnswer;
  std::optional<WindowChoice> displayAnswer;

  int asked() const { return asked_; }
  int askedForPictureInPicture() const { return askedForPictureInPicture_; }
  const std::vector<std::uint32_t>& askedWindowIDs() const { return askedWindowIDs_; }
  const std::vector<VideoDisplayArea>& askedDisplays() const { return askedDisplays_; }

  // An example player window, always with the same identifier.
  static const VideoSource& sampleSource();
  static VideoSource sampleSource(std::uint32_t windowID);
  // An area of a 1440 x 900 point display at scale 2, with a fresh identifier; nothing when the area is
  // refused.
  static std::optional<VideoSource> sampleDisplaySource(std::uint32_t displayID,
                                                        const std::optional<CaptureRect>& sourceRect);

 private:
  int asked_ = 0;
  int askedForPictureInPicture_ = 0;
  std::vector<std::uint32_t> askedWindowIDs_;
  std::vector<VideoDisplayArea> askedDisplays_;
  bool holdsAnswers_ = false;
  HeldCalls held_;
};

}  // namespace quorvel
