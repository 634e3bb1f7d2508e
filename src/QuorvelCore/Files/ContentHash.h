#pragma once
// SHA-256 digests of content, at once or in pieces, as bytes or as lower-case hexadecimal text; and
// the size of a file as the file system reports it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/PosixHelpers.h"

struct evp_md_ctx_st;

namespace quorvel::ContentHash {

using Digest = std::array<std::uint8_t, 32>;

Digest sha256(std::span<const std::byte> content);
Digest sha256(std::span<const std::uint8_t> content);
Digest sha256(std::string_view content);

// 64 characters "0123456789abcdef", two per byte, the high half first.
std::string hexText(const Digest& digest);

std::string sha256Hex(std::span<const std::byte> content);
std::string sha256Hex(std::span<const std::uint8_t> content);
std::string sha256Hex(std::string_view content);

// A running SHA-256. A copy continues independently from the point where it was copied; a moved-from
// hasher may only be assigned to or destroyed.
class Hasher {
 public:
  Hasher();
  ~Hasher();
  Hasher(const Hasher& other);
  Hasher& operator=(const Hasher& other);
  Hasher(Hasher&&) noexcept;
  Hasher& operator=(Hasher&&) noexcept;

  void update(std::span<const std::byte> content);
  void update(std::span<const std::uint8_t> content);
  void update(std::string_view content);
  // Feeds a buffer in place, without copying it.
  void update(const void* data, std::size_t count);

  // The digest text of everything fed so far. The hasher is not changed: finalising twice gives the
  // same text, and further updates continue the same stream.
  std::string finalize() const;

 private:
  struct FreeContext {
    void operator()(evp_md_ctx_st* context) const noexcept;
  };
  std::unique_ptr<evp_md_ctx_st, FreeContext> context_;
};

// The size of a regular file in bytes, not following a final symbolic link; other kinds of entry
// (folders, links, devices) have no size and give 0. Fails with errno when the entry cannot be read.
Expected<std::int64_t, PosixError> fileSizeBytes(const std::filesystem::path& path);

}  // namespace quorvel::ContentHash
