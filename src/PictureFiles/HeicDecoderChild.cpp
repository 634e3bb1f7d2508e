// The HEIC decoding child: decodes one file from outside the application under the bounds its parent
// gives, so that whatever libheif does with the file costs the application neither memory nor time.
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "PictureFiles/HeicDecoderChildProtocol.h"
#include "PictureFiles/HeicInProcess.h"

namespace {

using namespace quorvel::HeicDecoderChildProtocol;

// The whole text has to be a decimal number above zero. "12x", " 12", "+12", "0", an empty text
// and a value beyond 64 bits all give nothing, because from_chars skips no space or plus sign and
// must stop exactly at the end.
std::optional<std::int64_t> positiveNumber(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

// What the process holds mapped now, its libraries and stacks among it: the bound is set above it.
std::optional<std::int64_t> addressSpaceHeld() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return std::nullopt;
  long long pages = 0;
  const bool read = std::fscanf(statm, "%lld", &pages) == 1;
  std::fclose(statm);
  if (!read) return std::nullopt;
  // The first field of statm counts pages, so 5000 pages of 4096 bytes come to 20480000 bytes.
  return pages * sysconf(_SC_PAGESIZE);
}

bool bound(int resource, std::int64_t soft, std::int64_t hard) {
  const rlimit limit{static_cast<rlim_t>(soft), static_cast<rlim_t>(hard)};
  return setrlimit(resource, &limit) == 0;
}

// pwrite may take fewer bytes than asked, so the loop goes on from where it stopped. A result of 0
// counts as failure, or the loop could spin without progress.
bool writeAll(int descriptor, const std::uint8_t* bytes, std::size_t size, std::int64_t at) {
  while (size > 0) {
    const ssize_t written = pwrite(descriptor, bytes, size, at);
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
    at += written;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Ends with the thread that waits for it, should the application end first.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A parent that ended before prctl took effect sends no signal, so a child already handed to
  // process 1 stops here.
  if (getppid() == 1 || argc != 4) return badArguments;
  const std::optional<std::int64_t> addressSpace = positiveNumber(argv[1]);
  const std::optional<std::int64_t> cpuSeconds = positiveNumber(argv[2]);
  const std::string_view transparency = argv[3];
  struct stat file {};
  if (!addressSpace || !cpuSeconds || (transparency != "alpha" && transparency != "opaque") ||
      fstat(fileDescriptor, &file) != 0 || file.st_size <= 0) {
    return badArguments;
  }
  const std::optional<std::int64_t> held = addressSpaceHeld();
  // The address space held is measured before the file is mapped, so the file's size is added
  // separately. With 20 MB held, a 5 MB file and 500 MB given, the limit is 525 MB.
  if (!held || !bound(RLIMIT_CORE, 0, 0) || !bound(RLIMIT_CPU, *cpuSeconds, *cpuSeconds + 1) ||
      !bound(RLIMIT_AS, *held + file.st_size + *addressSpace, *held + file.st_size + *addressSpace)) {
    return badArguments;
  }
  // A failing operator new ends the process at once with its own status, before an exception could
  // be caught on the way and pass for a refused picture.
  std::set_new_handler([] { _exit(outOfMemory); });

  const auto size = static_cast<std::size_t>(file.st_size);
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fileDescriptor, 0);
  if (mapped == MAP_FAILED) return outOfMemory;
  const std::optional<quorvel::PictureDecoders::TransparentPixels> picture = quorvel::HeicInProcess::decode(
      std::span(static_cast<const std::uint8_t*>(mapped), size), transparency == "alpha");
  if (!picture) return refused;

  const quorvel::PixelImage& pixels = picture->pixels;
  const Header header{static_cast<std::uint32_t>(pixels.width), static_cast<std::uint32_t>(pixels.height),
                      picture->hasAlpha ? 1U : 0U};
  // The source rows may be padded, so only the pixels of each are written. At width 3 a row takes
  // 12 bytes, and row 2 starts at 4096 + 24 = 4120.
  const std::size_t rowBytes = 4 * static_cast<std::size_t>(pixels.width);
  if (!writeAll(pixelsDescriptor, reinterpret_cast<const std::uint8_t*>(&header), sizeof header, 0)) return unwritten;
  for (std::int64_t y = 0; y < pixels.height; ++y) {
    if (!writeAll(pixelsDescriptor, pixels.bgra.bytes().data() + y * pixels.bytesPerRow, rowBytes,
                  pixelsOffset + y * static_cast<std::int64_t>(rowBytes))) {
      return unwritten;
    }
  }
  // Reached only once the header and every row are written.
  return decoded;
}
