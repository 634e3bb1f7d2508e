#pragma once
// Where the desktop's appearance comes from. Colours drawn with Qt do not re-resolve themselves, so
// views observe the source and repaint when it changes. For the main thread.
#include "ProductUI/Models/Look/DesktopAppearance.h"
#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class AppearanceSource {
 public:
  virtual ~AppearanceSource();

  virtual DesktopAppearance current() const = 0;
  // The callback runs after current() took a value different from before.
  virtual Observers::Token observe(Observers::Callback callback) = 0;
};

}  // namespace quorvel
