#pragma once
// Offers a file to the person's other applications through the desktop portal
// (org.freedesktop.portal.OpenURI.OpenFile on the session bus): the portal asks which application gets
// it, over the anchor's window. The file travels as an open descriptor, never as a command line. Only an
// anchor inside a shown window gets a chooser; a share that no portal takes (none on the session bus, or
// it refused the call) is logged and told to the caller.
#include <filesystem>
#include <functional>

class QWidget;

namespace quorvel {

class Executor;

namespace PortalFileSharing {

// The view the chooser belongs to, or none; asked on Qt's main thread.
using Anchor = std::function<QWidget*()>;

// Qt's main thread only; the portal is called on a pool thread. `failed`, when given, runs on `main` once
// no portal took the file.
void share(Executor& main, const Anchor& anchor, const std::filesystem::path& file, std::function<void()> failed);

}  // namespace PortalFileSharing
}  // namespace quorvel
