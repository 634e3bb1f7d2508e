#pragma once
// The export benchmarks' busiest recording: pictures of moving waves of colour, so that every pixel
// changes in every picture and the coder works as on a busy screen, at 1080p30 with the computer's sound.
extern "C" {
#include <libavutil/frame.h>
}

#include <cmath>
#include <cstdint>

#include "Export/Engine/ExportTestMovie.h"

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

inline testing::ExportTestMovie colourfulRecording(int seconds) {
  testing::ExportTestMovie movie;
  movie.width = 1920;
  movie.height = 1080;
  movie.frameCount = seconds * 30;
  movie.keyInterval = 60;
  movie.quality = 18;
  movie.paint = paintColours;
  movie.tones = {{"Computer", 440, 0.2}};
  return movie;
}

}  // namespace quorvel
