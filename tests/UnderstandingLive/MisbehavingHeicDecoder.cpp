// Started by the bounded HEIC decoder's tests in the decoder's place, as
// `quorvel-misbehaving-heic-decoder <way> <address space bytes> <CPU seconds> alpha|opaque`, with the file
// on descriptor 3 and the pixels' file on descriptor 4, it ends in one way a faulty decoder might.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

#include "PictureFiles/HeicDecoderChildProtocol.h"

using namespace quorvel::HeicDecoderChildProtocol;

int main(int argc, char** argv) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (argc != 5) return badArguments;
  const std::string_view way = argv[1];
  if (way == "claims-large" || way == "claims-largest") {
    // A header for 1000 x 1000 pixels, or for the most its fields hold, over a few bytes of rows.
    const Header header = way == "claims-large" ? Header{1000, 1000, 0} : Header{0xFFFFFFFF, 0xFFFFFFFF, 0};
    const char rows[16] = {};
    const bool written = pwrite(pixelsDescriptor, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
                         pwrite(pixelsDescriptor, rows, sizeof rows, pixelsOffset) == static_cast<ssize_t>(sizeof rows);
    return written ? decoded : badArguments;
  }
  if (way == "writes-nothing") return decoded;
  if (way == "decodes-when-told") {
    // Two grey pixels once the test sends SIGUSR1, which it does once it sees the signal caught.
    static volatile sig_atomic_t told = 0;
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    sigprocmask(SIG_BLOCK, &usr1, nullptr);
    signal(SIGUSR1, [](int) { told = 1; });
    sigset_t none;
    sigemptyset(&none);
    while (told == 0) sigsuspend(&none);
    const Header header{2, 1, 0};
    const unsigned char rows[8] = {0x80, 0x80, 0x80, 0xFF, 0x80, 0x80, 0x80, 0xFF};
    const bool written = pwrite(pixelsDescriptor, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
                         pwrite(pixelsDescriptor, rows, sizeof rows, pixelsOffset) == static_cast<ssize_t>(sizeof rows);
    return written ? decoded : badArguments;
  }
  if (way == "ignores-cpu-signal") {
    const rlim_t seconds = std::strtoull(argv[3], nullptr, 10);
    const rlimit limit{seconds, seconds + 1};
    if (setrlimit(RLIMIT_CPU, &limit) != 0) return badArguments;
    signal(SIGXCPU, SIG_IGN);
    std::atomic<unsigned long> spins = 0;
    for (;;) spins.fetch_add(1, std::memory_order_relaxed);
  }
  if (way == "leaves-grandchild") {
    const pid_t grandchild = fork();
    if (grandchild < 0) return badArguments;
    if (grandchild == 0) {
      for (;;) pause();
    }
    return refused;
  }
  if (way == "crashes" || way == "crashes-when-told") {
    // No core file for the crash the test asks for. An abort, which the sanitizers leave to the system
    // where they would catch a fault and exit; when told, the test sends it.
    prctl(PR_SET_DUMPABLE, 0);
    signal(SIGABRT, SIG_DFL);
    if (way == "crashes") raise(SIGABRT);
    for (;;) pause();
  }
  if (way == "sleeps") {
    for (;;) pause();
  }
  return badArguments;
}
