#pragma once
// The desktop's appearance from the desktop portal's settings on a D-Bus connection: dark from
// org.freedesktop.appearance color-scheme (1), increased contrast from its contrast (1) where the
// portal has it, else from GNOME's high-contrast; reduced motion when GNOME's enable-animations is
// false. Read without blocking and followed as the settings change. Values of another type, missing
// keys, no portal and no bus read as not set: light, standard contrast, with motion.
#include <memory>

#include "ProductUI/Models/Look/AppearanceSource.h"

class QDBusConnection;

namespace quorvel {

class LiveAppearanceSource final : public AppearanceSource {
 public:
  explicit LiveAppearanceSource(const QDBusConnection& bus);
  ~LiveAppearanceSource() override;

  DesktopAppearance current() const override;
  Observers::Token observe(Observers::Callback callback) override;

 private:
  class Reader;
  std::unique_ptr<Reader> reader_;
};

}  // namespace quorvel
