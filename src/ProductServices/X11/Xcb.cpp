#include "ProductServices/X11/Xcb.h"

#include <cstring>

namespace quorvel::Xcb {

std::vector<std::uint32_t> Property::longs() const {
  if (format != 32) return {};
  std::vector<std::uint32_t> items(bytes.size() / 4);
  // An empty value has no storage to copy from or to.
  if (items.empty()) return items;
  std::memcpy(items.data(), bytes.data(), items.size() * 4);
  return items;
}

xcb_get_property_cookie_t requestProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type, std::uint32_t maxLongs) {
  return xcb_get_property(connection, 0, window, property, type, 0, maxLongs);
}

std::optional<Property> property(xcb_connection_t* connection, xcb_get_property_cookie_t cookie, xcb_atom_t type) {
  const auto answered = answer<xcb_get_property_reply_t>(connection, cookie, xcb_get_property_reply);
  const auto* reply = answered.reply.get();
  if (reply == nullptr || reply->type == XCB_ATOM_NONE) return std::nullopt;
  if (type != XCB_GET_PROPERTY_TYPE_ANY && reply->type != type) return std::nullopt;
  const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply));
  const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply));
  return Property{reply->type, reply->format, std::vector<std::uint8_t>(data, data + length)};
}

std::optional<Property> readProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type, std::uint32_t maxLongs) {
  // Asking for the atom None would be refused with an error.
  if (property == XCB_ATOM_NONE) return std::nullopt;
  return Xcb::property(connection, requestProperty(connection, window, property, type, maxLongs), type);
}

std::optional<std::uint32_t> readCardinal(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type) {
  const auto value = readProperty(connection, window, property, type, 1);
  if (!value) return std::nullopt;
  const auto items = value->longs();
  if (items.empty()) return std::nullopt;
  return items.front();
}

std::array<std::uint8_t, 32> eventBytes(xcb_generic_event_t* event) {
  const XcbReply<xcb_generic_event_t> owned(event);
  std::array<std::uint8_t, 32> bytes{};
  std::memcpy(bytes.data(), event, bytes.size());
  return bytes;
}

std::vector<xcb_rectangle_t> rectangles(const std::vector<PixelRect>& rects) {
  std::vector<xcb_rectangle_t> converted;
  converted.reserve(rects.size());
  for (const PixelRect& each : rects) {
    converted.push_back({static_cast<std::int16_t>(each.x), static_cast<std::int16_t>(each.y),
                         static_cast<std::uint16_t>(each.width), static_cast<std::uint16_t>(each.height)});
  }
  return converted;
}

}  // namespace quorvel::Xcb
