#pragma once
// What the .cpp files of the X11 services share on top of xcb: replies that say which error came and
// property reads that never take more than they ask for. Included only from .cpp files.
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "QuorvelCore/Desktop/XcbReply.h"
#include "Understanding/Pictures/PixelRect.h"

namespace quorvel::Xcb {

// A reply, or nothing with the error's code (BadWindow and the like) when one came instead.
template <class T>
struct Answer {
  XcbReply<T> reply;
  std::uint8_t errorCode = 0;
};

template <class T, class Cookie, class Fetch>
Answer<T> answer(xcb_connection_t* connection, Cookie cookie, Fetch fetch) {
  xcb_generic_error_t* error = nullptr;
  Answer<T> result{XcbReply<T>(fetch(connection, cookie, &error)), 0};
  if (error != nullptr) {
    result.errorCode = error->error_code;
    std::free(error);
  }
  return result;
}

// One event of the 32 bytes an event thread hands on, copied out rather than cast, as the bytes carry no
// alignment of their own.
template <class Event>
Event event(std::span<const std::uint8_t, 32> bytes) {
  static_assert(sizeof(Event) <= 32);
  Event read;
  std::memcpy(&read, bytes.data(), sizeof read);
  return read;
}

// The 32 bytes of an event xcb handed over, which is freed.
std::array<std::uint8_t, 32> eventBytes(xcb_generic_event_t* event);

struct Property {
  std::uint32_t type = 0;
  std::uint8_t format = 0;
  std::vector<std::uint8_t> bytes;

  // The 32-bit items of a format-32 property; empty for another format.
  std::vector<std::uint32_t> longs() const;
};

// A property read in two steps, so that many can be asked for before the first answer is awaited.
xcb_get_property_cookie_t requestProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type, std::uint32_t maxLongs);
std::optional<Property> property(xcb_connection_t* connection, xcb_get_property_cookie_t cookie, xcb_atom_t type);

// At most `maxLongs` 32-bit units of the property, of any type when `type` is 0 (XCB_GET_PROPERTY_TYPE_ANY);
// nothing when the window or the property is missing or the type differs.
std::optional<Property> readProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type, std::uint32_t maxLongs);

// The first 32-bit item of a format-32 property of that type.
std::optional<std::uint32_t> readCardinal(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type);

// Rectangles of root pixels as the protocol carries them.
std::vector<xcb_rectangle_t> rectangles(const std::vector<PixelRect>& rects);

}  // namespace quorvel::Xcb
