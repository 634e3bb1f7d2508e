#include "ProductServices/X11/DrawablePixels.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <cstring>
#include <vector>

#include "ProductServices/X11/Xcb.h"

namespace quorvel {

struct DrawablePixels::Segment {
  xcb_connection_t* xcb = nullptr;
  xcb_shm_seg_t id = 0;
  void* memory = MAP_FAILED;
  std::size_t size = 0;

  ~Segment() {
    if (id != 0) xcb_shm_detach(xcb, id);
    if (memory != MAP_FAILED) munmap(memory, size);
  }

  // A memory file shared with the server; xcb closes the descriptor it sends.
  static std::unique_ptr<Segment> make(xcb_connection_t* xcb, std::size_t size) {
    auto segment = std::make_unique<Segment>();
    segment->xcb = xcb;
    const int file = memfd_create("screen-pixels", MFD_CLOEXEC);
    if (file < 0) return nullptr;
    if (ftruncate(file, static_cast<off_t>(size)) != 0) {
      close(file);
      return nullptr;
    }
    segment->memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (segment->memory == MAP_FAILED) {
      close(file);
      return nullptr;
    }
    segment->size = size;
    segment->id = xcb_generate_id(xcb);
    const xcb_void_cookie_t attached = xcb_shm_attach_fd_checked(xcb, segment->id, file, 0);
    if (xcb_generic_error_t* error = xcb_request_check(xcb, attached)) {
      std::free(error);
      segment->id = 0;
      return nullptr;
    }
    return segment;
  }
};

DrawablePixels::DrawablePixels(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection)) {
  if (connection_->extensions().shm) {
    xcb_connection_t* xcb = connection_->xcb();
    const auto version = Xcb::answer<xcb_shm_query_version_reply_t>(xcb, xcb_shm_query_version(xcb),
                                                                    xcb_shm_query_version_reply);
    // Descriptor passing came with version 1.2.
    sharedMemory_ = version.reply && (version.reply->major_version > 1 ||
                                      (version.reply->major_version == 1 && version.reply->minor_version >= 2));
  }
}

DrawablePixels::~DrawablePixels() = default;

Expected<PixelImage, std::uint8_t> DrawablePixels::read(std::uint32_t drawable, const PixelRect& rect) {
  if (sharedMemory_) {
    const std::size_t size = static_cast<std::size_t>(rect.width * rect.height * 4);
    if (!segment_ || segment_->size < size) segment_ = Segment::make(connection_->xcb(), size);
    if (segment_) return readShared(drawable, rect);
  }
  return readPlain(drawable, rect);
}

Expected<PixelImage, std::uint8_t> DrawablePixels::readShared(std::uint32_t drawable, const PixelRect& rect) {
  xcb_connection_t* xcb = connection_->xcb();
  const auto answered = Xcb::answer<xcb_shm_get_image_reply_t>(
      xcb,
      xcb_shm_get_image(xcb, drawable, static_cast<std::int16_t>(rect.x), static_cast<std::int16_t>(rect.y),
                        static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rect.height), ~0u,
                        XCB_IMAGE_FORMAT_Z_PIXMAP, segment_->id, 0),
      xcb_shm_get_image_reply);
  if (!answered.reply) return unexpected(answered.errorCode);
  const std::size_t size = static_cast<std::size_t>(rect.width * rect.height * 4);
  if (answered.reply->size != size) return unexpected(std::uint8_t{0});
  std::vector<std::uint8_t> bytes(size);
  std::memcpy(bytes.data(), segment_->memory, size);
  return PixelImage{rect.width, rect.height, rect.width * 4, PixelBytes(std::move(bytes))};
}

Expected<PixelImage, std::uint8_t> DrawablePixels::readPlain(std::uint32_t drawable, const PixelRect& rect) {
  xcb_connection_t* xcb = connection_->xcb();
  const auto answered = Xcb::answer<xcb_get_image_reply_t>(
      xcb,
      xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<std::int16_t>(rect.x),
                    static_cast<std::int16_t>(rect.y), static_cast<std::uint16_t>(rect.width),
                    static_cast<std::uint16_t>(rect.height), ~0u),
      xcb_get_image_reply);
  if (!answered.reply) return unexpected(answered.errorCode);
  const std::size_t size = static_cast<std::size_t>(rect.width * rect.height * 4);
  if (static_cast<std::size_t>(xcb_get_image_data_length(answered.reply.get())) != size) {
    return unexpected(std::uint8_t{0});
  }
  const std::uint8_t* data = xcb_get_image_data(answered.reply.get());
  return PixelImage{rect.width, rect.height, rect.width * 4, PixelBytes(std::vector<std::uint8_t>(data, data + size))};
}

}  // namespace quorvel
