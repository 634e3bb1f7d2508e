#include "XdndTarget.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <system_error>

#include "QuorvelCore/Files/NativeFilePath.h"

namespace quorvel::testing {
namespace {

constexpr std::uint32_t xdndVersion = 5;

}  // namespace

XdndTarget::XdndTarget(const std::string& display, PixelRect rect, std::filesystem::path folder)
    : client_(display), folder_(std::move(folder)) {
  window_ = client_.create({.rect = rect, .colour = 0x3070b0, .title = std::string("Drop target")});
  client_.setProperty(window_, "XdndAware", XCB_ATOM_ATOM, 32, &xdndVersion, 1);
  thread_ = std::thread([this] { run(); });
}

XdndTarget::~XdndTarget() {
  send(window_, client_.atom("QUORVEL_STOP"), 0, 0, 0, 0, 0);
  thread_.join();
}

void XdndTarget::send(xcb_window_t to, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1, std::uint32_t d2,
                      std::uint32_t d3, std::uint32_t d4) {
  const xcb_client_message_event_t message = clientMessage(to, type, {d0, d1, d2, d3, d4});
  xcb_send_event(client_.xcb(), 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(client_.xcb());
}

std::string XdndTarget::atomName(xcb_atom_t atom) {
  std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> reply(
      xcb_get_atom_name_reply(client_.xcb(), xcb_get_atom_name(client_.xcb(), atom), nullptr), &std::free);
  if (!reply) return {};
  return {xcb_get_atom_name_name(reply.get()), static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get()))};
}

void XdndTarget::received(const std::string& uriList) {
  std::istringstream lines(uriList);
  std::vector<std::filesystem::path> made;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    // The address's bytes, as a file manager reads them: a name need not be UTF-8.
    const auto file = nativeFilePath(line);
    if (!file) continue;
    const std::filesystem::path copy = folder_ / file->filename();
    std::error_code error;
    if (std::filesystem::copy_file(*file, copy, std::filesystem::copy_options::overwrite_existing, error)) {
      made.push_back(copy);
    }
  }
  const std::lock_guard lock(mutex_);
  copies_.insert(copies_.end(), made.begin(), made.end());
}

void XdndTarget::run() {
  xcb_connection_t* xcb = client_.xcb();
  const xcb_atom_t enter = client_.atom("XdndEnter");
  const xcb_atom_t position = client_.atom("XdndPosition");
  const xcb_atom_t drop = client_.atom("XdndDrop");
  const xcb_atom_t stop = client_.atom("QUORVEL_STOP");
  const xcb_atom_t property = client_.atom("QUORVEL_DROP");
  while (true) {
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(xcb), &std::free);
    if (!event) return;
    const std::uint8_t kind = event->response_type & 0x7f;
    if (kind == XCB_CLIENT_MESSAGE) {
      const auto& message = *reinterpret_cast<const xcb_client_message_event_t*>(event.get());
      const std::uint32_t* data = message.data.data32;
      if (message.type == stop) return;
      if (message.type == enter) {
        source_ = data[0];
        std::vector<std::string> types;
        for (int index = 2; index < 5; ++index) {
          if (data[index] != XCB_ATOM_NONE) types.push_back(atomName(data[index]));
        }
        const std::lock_guard lock(mutex_);
        offered_ = types;
      } else if (message.type == position) {
        source_ = data[0];
        send(source_, client_.atom("XdndStatus"), window_, 0b11, 0, 0, client_.atom("XdndActionCopy"));
        // The server must have queued the answer for the source before anyone hears of the position: a button
        // released on that news, through another connection, could otherwise reach the source first, and a
        // drop before any answer is refused.
        client_.sync();
        const std::lock_guard lock(mutex_);
        positioned_ = true;
        changed_.notify_all();
      } else if (message.type == drop) {
        source_ = data[0];
        xcb_convert_selection(xcb, window_, client_.atom("XdndSelection"), client_.atom("text/uri-list"), property,
                              data[2]);
        xcb_flush(xcb);
      }
    } else if (kind == XCB_SELECTION_NOTIFY) {
      const auto& notify = *reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
      if (notify.property != XCB_ATOM_NONE) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                xcb, xcb_get_property(xcb, 1, window_, notify.property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
                nullptr),
            &std::free);
        if (reply) {
          received({static_cast<const char*>(xcb_get_property_value(reply.get())),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))});
        }
      }
      send(source_, client_.atom("XdndFinished"), window_, notify.property != XCB_ATOM_NONE ? 1u : 0u,
           client_.atom("XdndActionCopy"), 0, 0);
      const std::lock_guard lock(mutex_);
      dropped_ = true;
    }
  }
}

bool XdndTarget::waitForPosition() {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(200), [this] { return positioned_; });
}

bool XdndTarget::hasDropped() {
  const std::lock_guard lock(mutex_);
  return dropped_;
}

std::vector<std::string> XdndTarget::offeredTypes() {
  const std::lock_guard lock(mutex_);
  return offered_;
}

std::vector<std::filesystem::path> XdndTarget::copies() {
  const std::lock_guard lock(mutex_);
  return copies_;
}

}  // namespace quorvel::testing
