#pragma once
// What the application and its HEIC decoding child agree on. The child is started as
// `quorvel-heic-decoder <address space bytes> <CPU seconds> alpha|opaque` with the file's bytes in a
// memory file on descriptor 3 and an empty memory file on descriptor 4. It bounds itself before it
// reads a byte: the address space to what it holds at start, the file's mapping and the bytes given,
// the CPU time to the seconds given (SIGXCPU at the soft limit, SIGKILL a second later). A picture
// decoded goes into the second file, a header and then its BGRA rows without padding, and the child
// ends with `decoded`; any other end leaves nothing there that counts.
#include <cstdint>

namespace quorvel::HeicDecoderChildProtocol {

inline constexpr int fileDescriptor = 3;
inline constexpr int pixelsDescriptor = 4;
// The rows start a page in, so that the application maps them where they lie.
inline constexpr std::int64_t pixelsOffset = 4096;

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t hasAlpha = 0;
};

enum ExitStatus : int {
  decoded = 0,
  // Not a picture the decoder reads, or beyond what the box reader allows.
  refused = 1,
  badArguments = 2,
  // An allocation failed against the address space bound.
  outOfMemory = 3,
  // The picture was decoded but could not be written into the second file.
  unwritten = 4,
};

}  // namespace quorvel::HeicDecoderChildProtocol
