#pragma once
// Picture files found unreadable by what they hold, remembered for as long as each is unchanged (the
// same device, inode, size and time of modification), so that showing one again reads and decodes
// nothing: a crafted HEIC file may cost its decoder half a minute of processor time each time. Process-
// wide and thread-safe; the oldest are forgotten beyond a few thousand.
//
// Two readers may ask for one file at once, as its thumbnail and its text reading do when it arrives:
// while one decodes it, the other waits, and asks the memory once the first is done.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <stop_token>

namespace quorvel::UnreadablePictures {

struct FileVersion {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  auto operator<=>(const FileVersion&) const = default;
};

// Nothing when the descriptor cannot be read.
std::optional<FileVersion> versionOf(int descriptor);

bool known(const FileVersion& version);
void remember(const FileVersion& version);

// One decoding of a file under way; the next decoding of the same version begins once it goes.
class Decoding {
 public:
  Decoding(Decoding&& other) noexcept;
  Decoding& operator=(Decoding&&) = delete;
  Decoding(const Decoding&) = delete;
  ~Decoding();

 private:
  friend std::optional<Decoding> beginDecoding(const FileVersion& version, const std::stop_token& stop);
  explicit Decoding(FileVersion version) : version_(version) {}

  std::optional<FileVersion> version_;
};

// Waits while another decoding of `version` is under way; nothing when `stop` is requested first.
std::optional<Decoding> beginDecoding(const FileVersion& version, const std::stop_token& stop);

}  // namespace quorvel::UnreadablePictures
