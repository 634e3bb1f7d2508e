#pragma once
// The screen-recording permission on X11: granted to every client of an X display, except on the X
// server of a Wayland session (see ScreenAccess). Nothing is cached: each call asks again, and asking
// for the permission only reads it again, since there is no one to ask. Safe from any thread.
#include <memory>

#include "CaptureBar/Bar/ScreenRecordingPermitting.h"
#include "ProductServices/X11/X11Connection.h"
#include "QuorvelCore/Desktop/ScreenRecordingAccess.h"
#include "Recording/ScreenRecordingReading.h"

namespace quorvel {

class LiveScreenRecordingAccess final : public ScreenRecordingPermitting, public ScreenRecordingAccess {
 public:
  // No connection: no display to read, so never allowed.
  explicit LiveScreenRecordingAccess(std::shared_ptr<const X11Connection> connection)
      : connection_(std::move(connection)) {}

  Task<bool> isScreenRecordingAllowed() override;
  Task<bool> requestScreenRecording() override;
  // allowed or notAllowed, never unknown.
  Task<ScreenRecordingAccessState> currentState() override;
  Task<ScreenRecordingAccessState> request() override;

 private:
  std::shared_ptr<const X11Connection> connection_;
};

class LiveScreenRecordingReader final : public ScreenRecordingReading {
 public:
  explicit LiveScreenRecordingReader(std::shared_ptr<const X11Connection> connection)
      : connection_(std::move(connection)) {}

  Task<bool> isAllowed() override;

 private:
  std::shared_ptr<const X11Connection> connection_;
};

}  // namespace quorvel
