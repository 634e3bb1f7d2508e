#pragma once
// The controls that open from a status item of a running recording or series, in a small window
// below it. Main thread only.
#include <QRect>

namespace quorvel {

class RecordingControlsShowing {
 public:
  virtual ~RecordingControlsShowing() = default;

  virtual bool isShown() const = 0;
  // `anchor`, in Qt's global space, is what the controls open below: the tray icon or the chip; empty,
  // they open below the pointer.
  virtual void show(QRect anchor) = 0;
  // Drops the controls; the next show() makes them anew.
  virtual void close() = 0;
};

}  // namespace quorvel
