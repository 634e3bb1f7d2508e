/*
 * Lists the processes behind the ordinary windows on screen by filtering the window tree, then
 * asking the server for each remaining window's application id. The reader wraps this in a
 * function that repeats it on every call.
 */
#include "ProductServices/X11/DesktopWindowOwners.h"

#include <utility>

#include "ProductServices/X11/PropertyText.h"
#include "ProductServices/X11/WindowTree.h"
#include "ProductServices/X11/Xcb.h"

namespace quorvel::DesktopWindowOwners {
namespace {

// 4 KiB, in 32-bit units, of another client's application id.
constexpr std::uint32_t ownerIDLongs = 1024;

}  // namespace

std::vector<DesktopWindowOwner> read(const X11Connection& connection, const std::string& panelMarkerAtom) {
  if (connection.hasFailed()) return {};
  xcb_connection_t* xcb = connection.xcb();
  const xcb_atom_t applicationID = connection.atom("_GTK_APPLICATION_ID");
  const xcb_atom_t utf8String = connection.atom("UTF8_STRING");
  std::vector<ContentWindow> owned;
  for (ContentWindow& window : WindowTree::read(connection, panelMarkerAtom)) {
    if (window.isOnScreen && window.layer == 0 && !window.isPanel && window.processID > 0) {
      owned.push_back(std::move(window));
    }
  }
  std::vector<xcb_get_property_cookie_t> asked;
  asked.reserve(owned.size());
  for (const ContentWindow& window : owned) {
    // All requests go out before the first answer is awaited, so the wait is about one round trip
    // instead of one per window. Answers are matched to windows by index, so both lists must keep
    // the same order.
    asked.push_back(Xcb::requestProperty(xcb, window.id.rawValue, applicationID, utf8String, ownerIDLongs));
  }
  std::vector<DesktopWindowOwner> owners;
  owners.reserve(owned.size());
  for (std::size_t index = 0; index < owned.size(); ++index) {
    DesktopWindowOwner owner{owned[index].processID, std::nullopt, owned[index].appName};
    // A window without a usable id still gets its entry, with the process and the class name
    // alone.
    if (const auto id = Xcb::property(xcb, asked[index], utf8String); id && id->format == 8) {
      owner.applicationID = PropertyText::nonEmpty(PropertyText::utf8(id->bytes));
    }
    owners.push_back(std::move(owner));
  }
  return owners;
}

LiveProcessInfoProvider::WindowOwners reader(std::shared_ptr<X11Connection> connection, std::string panelMarkerAtom) {
  // The function shares ownership of the connection, which therefore lives at least as long as the
  // function does.
  return [connection = std::move(connection), panelMarkerAtom = std::move(panelMarkerAtom)] {
    return read(*connection, panelMarkerAtom);
  };
}

}  // namespace quorvel::DesktopWindowOwners
