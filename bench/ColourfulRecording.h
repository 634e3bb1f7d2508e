#pragma once
// A movie's pictures for the export benchmarks: moving waves of colour, so that every pixel changes in
// every picture and the coder works as on a busy screen.
extern "C" {
#include <libavutil/frame.h>
}

#include <cmath>
#include <cstdint>

namespace quorvel {

inline void paintColours(AVFrame* frame, int index) {
  const double t = index / 30.0;
  for (int y = 0; y < frame->height; ++y) {
    std::uint8_t* row = frame->data[0] + y * frame->linesize[0];
    for (int x = 0; x < frame->width; ++x) {
      row[x] = static_cast<std::uint8_t>(126 + 50 * std::sin(x / 37.0 + 2 * t) + 40 * std::sin(y / 23.0 - 3 * t));
    }
  }
  for (int plane = 1; plane < 3; ++plane) {
    for (int y = 0; y < frame->height / 2; ++y) {
      std::uint8_t* row = frame->data[plane] + y * frame->linesize[plane];
      for (int x = 0; x < frame->width / 2; ++x) {
        const double wave = plane == 1 ? std::sin((x + y) / 29.0 + t) : std::cos((x - y) / 31.0 - 1.5 * t);
        row[x] = static_cast<std::uint8_t>(128 + 90 * wave);
      }
    }
  }
}

}  // namespace quorvel
