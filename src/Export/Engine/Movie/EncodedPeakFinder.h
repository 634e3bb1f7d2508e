#pragma once
// Decodes the export's AAC packets back, as a player does, and lowers the mix's level over each stretch
// whose decoded sound reaches `limit`: there the encoder lifted a peak by more than the limiter's
// ceiling leaves room for, as it does just after a sharp onset such as a click. The stretch is lowered
// by as much as the sound went over the ceiling, so that encoded again it comes out near the ceiling.
// One thread at a time.
#include <cstdint>
#include <memory>
#include <vector>

#include "Export/Engine/Movie/MixCeilings.h"
#include "Export/Values/ExportError.h"
#include "QuorvelCore/Expected.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace quorvel {

class EncodedPeakFinder {
 public:
  // The decoded level at or over which a stretch is lowered: -0.63 dBFS, a little under the -0.5 dBFS
  // a movie may reach, so that a decoder that rounds otherwise stays under that too.
  static constexpr double limit = 0.93;

  // Decodes what `encoder` (opened) makes.
  static Expected<std::unique_ptr<EncodedPeakFinder>, ExportError> open(const AVCodecContext* encoder);
  EncodedPeakFinder(const EncodedPeakFinder&) = delete;
  EncodedPeakFinder& operator=(const EncodedPeakFinder&) = delete;
  ~EncodedPeakFinder();

  // A frame of the mix as handed to the encoder: planar float stereo, stamped with the mix's frame
  // number of its first sample.
  void sent(const AVFrame* samples);
  // A packet the encoder made, or none after its last; lowers `ceilings` where its sound goes over.
  Expected<void, ExportError> take(const AVPacket* packet, MixCeilings& ceilings);
  // How many decoded blocks went over the limit.
  int found() const { return found_; }

 private:
  EncodedPeakFinder() = default;
  void measure(const AVFrame* decoded, MixCeilings& ceilings);
  // The loudest sample sent in frames `first` to `end` (excluded) that are still held.
  double sentPeak(std::int64_t first, std::int64_t end) const;

  AVCodecContext* decoder_ = nullptr;
  AVFrame* decoded_ = nullptr;
  // The last frames sent, by frame number modulo their count, and the number after the last.
  std::vector<float> left_;
  std::vector<float> right_;
  std::int64_t sentEnd_ = 0;
  int found_ = 0;
};

}  // namespace quorvel
