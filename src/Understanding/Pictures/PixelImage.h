#pragma once
// A picture held in memory as raw BGRA pixels (a decoded movie frame, a captured frame).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quorvel {

// Pixel bytes shared between copies until one copy changes them, so that a full-screen picture is
// handed around without copying tens of megabytes.
class PixelBytes {
 public:
  PixelBytes() = default;
  explicit PixelBytes(std::vector<std::uint8_t> bytes);
  // Bytes that live elsewhere (a locked frame buffer) for as long as `keeper` is held; nothing is
  // copied.
  PixelBytes(std::span<const std::uint8_t> bytes, std::shared_ptr<const void> keeper);

  std::span<const std::uint8_t> bytes() const;
  std::size_t size() const { return bytes().size(); }
  // Writable bytes; copied first when another value or an outside owner shares them.
  std::span<std::uint8_t> mutableBytes();

  // Same length and same content.
  bool operator==(const PixelBytes& other) const;

 private:
  struct Storage;
  std::shared_ptr<Storage> storage_;
};

struct PixelImage {
  std::int64_t width = 0;
  std::int64_t height = 0;
  // From the start of one row to the start of the next; bytes past 4 × width are padding.
  std::int64_t bytesPerRow = 0;
  // Rows from the top down, pixels from the left, 4 bytes each: blue, green, red and an alpha
  // that readers ignore (every pixel is opaque).
  PixelBytes bgra;

  // At least one pixel, rows wide enough for their pixels and a buffer that holds every row; looks
  // only at the sizes, never at the bytes.
  bool isValid() const;

  bool operator==(const PixelImage&) const = default;
};

}  // namespace quorvel
