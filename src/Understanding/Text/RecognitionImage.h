#pragma once
// What a text recogniser is asked to read: a picture file, or a picture already in memory.
#include <filesystem>
#include <variant>

#include "Understanding/Pictures/PixelImage.h"

namespace quorvel {

struct RecognitionImage {
  // The first picture in the file is read.
  struct File {
    std::filesystem::path url;
    bool operator==(const File&) const = default;
  };

  std::variant<File, PixelImage> source;

  static RecognitionImage file(std::filesystem::path url) { return {File{std::move(url)}}; }
  static RecognitionImage pixels(PixelImage image) { return {std::move(image)}; }

  // A file never equals pixels, whatever they show.
  bool operator==(const RecognitionImage&) const = default;
};

}  // namespace quorvel
