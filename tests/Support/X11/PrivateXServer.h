#pragma once
// A virtual X display of the test process's own: CTest runs test processes side by side, so none of
// them may share a display with another. Started on first use and stopped when the process ends;
// a window manager can be started on it for what only a real one shows (frames, work areas, stacking).
#include <sys/types.h>

#include <string>
#include <vector>

namespace quorvel::testing {

class PrivateXServer {
 public:
  // 1280 × 800 pixels at depth 24, with the extensions the screen services use.
  static PrivateXServer& shared();

  PrivateXServer(int width, int height);
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // ":<number>", for connecting to it.
  const std::string& display() const { return display_; }
  // Starts openbox once and returns when it manages the screen.
  void startWindowManager();
  // Ends it, so that what runs later in the same process meets an unmanaged screen again.
  void stopWindowManager();
  // Holds the running manager still, as a loaded machine can for seconds: what clients ask of it meanwhile
  // waits in its queue until it goes on. Each returns once the manager has stopped or gone on.
  void pauseWindowManager();
  void resumeWindowManager();
  // Starts a compositing manager (picom, xcompmgr) with these arguments and returns once it has drawn the
  // screen; ended with the server, or before by the stop.
  void startCompositor(const std::vector<std::string>& command);
  void stopCompositor();

 private:
  pid_t server_ = -1;
  pid_t windowManager_ = -1;
  pid_t compositor_ = -1;
  std::string display_;
};

// A window manager on the process's shared server for one test's scope: the tests after it, in the
// same process, expect a screen nobody manages.
class SharedScreenManaged {
 public:
  SharedScreenManaged() { PrivateXServer::shared().startWindowManager(); }
  ~SharedScreenManaged() { PrivateXServer::shared().stopWindowManager(); }
  SharedScreenManaged(const SharedScreenManaged&) = delete;
  SharedScreenManaged& operator=(const SharedScreenManaged&) = delete;
};

}  // namespace quorvel::testing
