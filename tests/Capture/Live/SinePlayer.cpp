// A player for the live capture tests: plays steady sine waves into one sink, each tone on a sink input
// of its own, until it is ended. Usage: quorvel-sine-player SINK TONE... where a TONE is
// FREQUENCY:AMPLITUDE[/PERIOD][@later]; the inputs of later tones open when the player receives SIGUSR1,
// so that a test opens them once it has heard what came before, however slowly the machine runs. A
// tone with a period is a click: it sounds for the first 20 ms of every PERIOD seconds.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t sineRate = 48000;
constexpr std::size_t sineBlock = 480;
constexpr std::uint64_t clickFrames = sineRate / 50;

struct Tone {
  double frequency = 0;
  double amplitude = 0;
  // Frames from one click to the next; 0 for a steady tone.
  std::uint64_t period = 0;
  bool later = false;
};

bool parseTone(const std::string& text, Tone& tone) {
  char* end = nullptr;
  tone.frequency = std::strtod(text.c_str(), &end);
  if (*end != ':') return false;
  tone.amplitude = std::strtod(end + 1, &end);
  if (*end == '/') {
    const double seconds = std::strtod(end + 1, &end);
    if (!(seconds > 0.04)) return false;
    tone.period = static_cast<std::uint64_t>(seconds * sineRate);
  }
  if (std::strcmp(end, "@later") == 0) {
    tone.later = true;
    end += std::strlen(end);
  }
  return *end == '\0' && tone.frequency > 0;
}

void play(const std::string& sink, Tone tone) {
  const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, sineRate, 2};
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "quorvel sine player", PA_STREAM_PLAYBACK, sink.c_str(), "tone",
                                    &sampleFormat, nullptr, nullptr, &error);
  if (stream == nullptr) {
    std::fprintf(stderr, "no stream: %s\n", pa_strerror(error));
    std::exit(1);
  }
  std::vector<float> block(sineBlock * 2);
  std::uint64_t frame = 0;
  for (;;) {
    for (std::size_t index = 0; index < sineBlock; ++index, ++frame) {
      // The phase from the frame number, so that no rounding accumulates over a long run.
      const double cycles = std::fmod(static_cast<double>(frame) * tone.frequency / sineRate, 1.0);
      const bool sounds = tone.period == 0 || frame % tone.period < clickFrames;
      const auto sample = sounds ? static_cast<float>(tone.amplitude * std::sin(2 * std::numbers::pi * cycles)) : 0.0F;
      block[index * 2] = block[index * 2 + 1] = sample;
    }
    if (pa_simple_write(stream, block.data(), block.size() * sizeof(float), &error) < 0) {
      std::fprintf(stderr, "write failed: %s\n", pa_strerror(error));
      std::exit(1);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SINK FREQUENCY:AMPLITUDE[/PERIOD][@later]...\n", argv[0]);
    return 2;
  }
  std::vector<Tone> now;
  std::vector<Tone> later;
  for (int index = 2; index < argc; ++index) {
    Tone tone;
    if (!parseTone(argv[index], tone)) {
      std::fprintf(stderr, "not a tone: %s\n", argv[index]);
      return 2;
    }
    (tone.later ? later : now).push_back(tone);
  }
  // Blocked before any input opens, and so before a test can see the player: a signal that comes
  // early waits here instead of ending the player.
  sigset_t opening;
  sigemptyset(&opening);
  sigaddset(&opening, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &opening, nullptr);
  std::vector<std::thread> players;
  for (const Tone& tone : now) players.emplace_back(play, std::string(argv[1]), tone);
  if (!later.empty()) {
    int received = 0;
    sigwait(&opening, &received);
    for (const Tone& tone : later) players.emplace_back(play, std::string(argv[1]), tone);
  }
  for (auto& player : players) player.join();
  return 0;
}
