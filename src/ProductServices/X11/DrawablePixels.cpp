/*
 * Reads a rectangle of a drawable as four bytes a pixel, through memory shared with the X server
 * where possible and through the connection otherwise. A shared read takes a segment from the pool
 * or makes one, and the segment then travels inside the returned picture until its last copy goes.
 * The pool is thus shared between the reader and its pictures, behind a lock. Calling prepare
 * beforehand fills it by the same path, so that later reads find segments ready.
 */
#include "ProductServices/X11/DrawablePixels.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <mutex>
#include <vector>

#include "ProductServices/X11/Xcb.h"

namespace quorvel {

// Holds the connection itself, since a picture can outlive the reader and the segment must still
// be detached then. The defaults mark what has not been done yet, so a segment abandoned halfway
// through make undoes only the steps that succeeded.
struct DrawablePixels::Segment {
  std::shared_ptr<X11Connection> connection;
  xcb_shm_seg_t id = 0;
  void* memory = MAP_FAILED;
  std::size_t size = 0;

  ~Segment() {
    if (id != 0) {
      xcb_shm_detach(connection->xcb(), id);
      // Sends the detach now, as no later request may come along to carry it out; until the server
      // handles it, it keeps the memory mapped.
      xcb_flush(connection->xcb());
    }
    if (memory != MAP_FAILED) munmap(memory, size);
  }

  // A memory file shared with the server; xcb closes the descriptor it sends.
  static std::unique_ptr<Segment> make(std::shared_ptr<X11Connection> connection, std::size_t size) {
    auto segment = std::make_unique<Segment>();
    segment->connection = std::move(connection);
    xcb_connection_t* xcb = segment->connection->xcb();
    const int file = memfd_create("screen-pixels", MFD_CLOEXEC);
    if (file < 0) return nullptr;
    // A new memory file is empty, and touching mapped pages beyond its end would kill the process,
    // so it gets its size before the mapping.
    if (ftruncate(file, static_cast<off_t>(size)) != 0) {
      close(file);
      return nullptr;
    }
    // Its pages are made and mapped here, so that neither the server's first write nor our first read
    // of the pictures has to fault them in one by one.
    segment->memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, file, 0);
    if (segment->memory == MAP_FAILED) {
      close(file);
      return nullptr;
    }
    segment->size = size;
    segment->id = xcb_generate_id(xcb);
    // The last argument, 0, lets the server write to the segment, which it must do to deliver
    // pictures. On failure the id is cleared so that the destructor unmaps the memory without
    // detaching.
    if (xcb_generic_error_t* error = xcb_request_check(xcb, xcb_shm_attach_fd_checked(xcb, segment->id, file, 0))) {
      std::free(error);
      segment->id = 0;
      return nullptr;
    }
    return segment;
  }
};

// Segments whose pictures are gone, ready for the next read.
class DrawablePixels::Pool {
 public:
  explicit Pool(std::size_t kept) : kept_(kept) {}

  // One of at least `size` bytes, when one is free.
  std::unique_ptr<Segment> take(std::size_t size) {
    // Pictures may be let go on a different thread from the one that reads, so both ways into the
    // list take the lock.
    const std::lock_guard lock(lock_);
    for (auto each = free_.begin(); each != free_.end(); ++each) {
      // The first one large enough is taken, even when it is much larger than asked.
      if ((*each)->size >= size) {
        auto segment = std::move(*each);
        free_.erase(each);
        return segment;
      }
    }
    return nullptr;
  }

  void giveBack(std::unique_ptr<Segment> segment) {
    // Declared before the lock, so it is destroyed after the lock is released, and the detaching
    // and unmapping hold up nobody else.
    std::unique_ptr<Segment> dropped;
    const std::lock_guard lock(lock_);
    free_.push_back(std::move(segment));
    // The oldest goes first, so segments of a size no longer read drop out in time. With kept_ at
    // 2, giving back a third frees the one that has lain there longest.
    if (free_.size() > kept_) {
      dropped = std::move(free_.front());
      free_.erase(free_.begin());
    }
  }

 private:
  const std::size_t kept_;
  std::mutex lock_;
  std::vector<std::unique_ptr<Segment>> free_;
};

DrawablePixels::DrawablePixels(std::shared_ptr<X11Connection> connection, std::size_t kept)
    : connection_(std::move(connection)) {
  if (connection_->extensions().shm) {
    xcb_connection_t* xcb = connection_->xcb();
    const auto version =
        Xcb::answer<xcb_shm_query_version_reply_t>(xcb, xcb_shm_query_version(xcb), xcb_shm_query_version_reply);
    // Descriptor passing came with version 1.2.
    sharedMemory_ = version.reply && (version.reply->major_version > 1 ||
                                      (version.reply->major_version == 1 && version.reply->minor_version >= 2));
  }
  // Without shared memory there is no pool, and readShared uses it untested, so its callers check
  // sharedMemory_ first.
  if (sharedMemory_) pool_ = std::make_shared<Pool>(kept);
}

DrawablePixels::~DrawablePixels() = default;

Expected<PixelImage, std::uint8_t> DrawablePixels::read(std::uint32_t drawable, const PixelRect& rect) {
  if (sharedMemory_) {
    // An X error is returned as it is. Only 0, meaning no segment could be had or the size was not
    // as expected, leads on to the plain read.
    if (auto image = readShared(drawable, rect); image || image.error() != 0) return image;
  }
  return readPlain(drawable, rect);
}

void DrawablePixels::prepare(std::uint32_t drawable, const PixelRect& rect, std::size_t count) {
  if (!sharedMemory_) return;
  // Held together, each read takes a segment of its own; they all go back to the pool at the end.
  std::vector<PixelImage> held;
  while (held.size() < count) {
    auto read = readShared(drawable, rect);
    // Those read so far still go back to the pool as the vector is destroyed.
    if (!read) return;
    held.push_back(std::move(*read));
  }
}

Expected<PixelImage, std::uint8_t> DrawablePixels::readShared(std::uint32_t drawable, const PixelRect& rect) {
  const std::size_t size = static_cast<std::size_t>(rect.width * rect.height * 4);
  std::unique_ptr<Segment> segment = pool_->take(size);
  if (!segment) segment = Segment::make(connection_, size);
  if (!segment) return unexpected(std::uint8_t{0});
  xcb_connection_t* xcb = connection_->xcb();
  const auto answered = Xcb::answer<xcb_shm_get_image_reply_t>(
      xcb,
      xcb_shm_get_image(xcb, drawable, static_cast<std::int16_t>(rect.x), static_cast<std::int16_t>(rect.y),
                        static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rect.height), ~0u,
                        XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id, 0),
      xcb_shm_get_image_reply);
  // The size must be exactly four bytes a pixel, 8,294,400 for 1920 by 1080; a drawable with
  // another pixel size fails here. The segment itself is sound and goes back to the pool.
  if (!answered.reply || answered.reply->size != size) {
    pool_->giveBack(std::move(segment));
    if (!answered.reply) return unexpected(answered.errorCode);
    return unexpected(std::uint8_t{0});
  }
  // Covers only this picture's bytes, as a segment from the pool may be larger.
  const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(segment->memory), size);
  // The picture keeps the segment; the last copy of it hands the segment back, or frees it when this
  // reader is gone.
  std::shared_ptr<Segment> lent(segment.release(), [pool = std::weak_ptr<Pool>(pool_)](Segment* returned) {
    std::unique_ptr<Segment> owned(returned);
    if (auto alive = pool.lock()) alive->giveBack(std::move(owned));
  });
  return PixelImage{rect.width, rect.height, rect.width * 4, PixelBytes(bytes, std::move(lent))};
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
  // The same rule as for shared reads: data of any other length is refused with 0, so the copy
  // below stays within the reply.
  if (static_cast<std::size_t>(xcb_get_image_data_length(answered.reply.get())) != size) {
    return unexpected(std::uint8_t{0});
  }
  const std::uint8_t* data = xcb_get_image_data(answered.reply.get());
  return PixelImage{rect.width, rect.height, rect.width * 4, PixelBytes(std::vector<std::uint8_t>(data, data + size))};
}

}  // namespace quorvel
