#pragma once
// The strength of one tone in what the test services' null sink plays, in tenths of a second of its
// monitor, recorded on a thread of its own from the moment it is made. Other tests may play beside this
// one, so the tone is told apart by its frequency.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

struct pa_simple;

namespace quorvel::testing {

class SinkTone {
 public:
  static constexpr int rate = 48000;
  static constexpr std::size_t tenth = rate / 10;

  // Fails the running test when the monitor cannot be read.
  explicit SinkTone(double frequency);
  ~SinkTone();
  SinkTone(const SinkTone&) = delete;
  SinkTone& operator=(const SinkTone&) = delete;

  // The tone's peak in each tenth recorded so far.
  std::vector<double> peaks() const;
  // Where what is heard after this moment begins: sound played before may still be on its way through
  // the server's buffers.
  std::size_t afterNow() const { return peaks().size() + 3; }
  // The peaks from tenth `from` on, once five of them came, Qt's event loop turning meanwhile for the
  // player that plays the tone; empty when they never came, which only a hang gives.
  std::vector<double> peaksFrom(std::size_t from) const;

 private:
  void read();

  double frequency_;
  pa_simple* stream_ = nullptr;
  std::atomic<bool> stop_ = false;
  mutable std::mutex lock_;
  std::vector<double> peaks_;
  std::thread reader_;
};

}  // namespace quorvel::testing
