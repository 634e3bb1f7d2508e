#pragma once
// Offers a file to the person's other applications through the desktop portal
// (org.freedesktop.portal.OpenURI.OpenFile on the session bus): the portal asks which application gets
// it, over the anchor's window. The file travels as an open descriptor, never as a command line. Only an
// anchor inside a shown window gets a chooser; without a portal nothing happens but a log line.
#include <filesystem>
#include <functional>

class QWidget;

namespace quorvel::PortalFileSharing {

// The view the chooser belongs to, or none; asked on Qt's main thread.
using Anchor = std::function<QWidget*()>;

// Qt's main thread only; the portal is called on a pool thread.
void share(const Anchor& anchor, const std::filesystem::path& file);

}  // namespace quorvel::PortalFileSharing
